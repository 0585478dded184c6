// A profile loaded onto the mouse: the whole file checked before the mouse is
// touched, only what differs written, and an account of every setting. What a
// profile may hold and how it is written is the profile library's.
#include <string>

#include "core_texts_translated.h"
#include "file_name_text.h"
#include "live_mouse.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"
#include "zep_models.h"

namespace {

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

QString model_name(std::int32_t model) {
    const std::string_view name = zep_model(model).name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A text begun as a line or a sentence is: the profile core's start in lower case.
QString as_line(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString line_of(const std::vector<zep_message>& messages) {
    return as_line(translated(messages));
}

// The busy text, begun as a sentence.
QString busy_sentence() {
    return as_line(translated(mouse_busy_text));
}

// A setting's outcome as other programs read it, in English whatever the
// session's language.
QString outcome_word(setting_outcome outcome) {
    switch (outcome) {
        case setting_outcome::unchanged:
            return QStringLiteral("held");
        case setting_outcome::written:
            return QStringLiteral("written");
        case setting_outcome::refused:
            return QStringLiteral("refused");
        case setting_outcome::not_verified:
            return QStringLiteral("unverified");
        case setting_outcome::not_reached:
            return QStringLiteral("not sent");
    }
    return QStringLiteral("note");
}

// A headline and nothing under it.
LiveMouse::ProfileLoad told(const QString& headline, const QStringList& lines = {}) {
    LiveMouse::ProfileLoad load{headline, {}, {}, {}, 0, {}};
    for (const QString& line : lines) load.add(line);
    return load;
}

// The model the file is checked against: the mouse's, or its receiver's while
// it sleeps; with no mouse known, the model the file names.
std::optional<int> model_to_check(const std::string& text) {
    if (ret && ret->status != -1 && ret->model >= 0) return ret->model;
    return profile_model_named(text);
}

}  // namespace

void LiveMouse::ProfileLoad::add(const QString& line, bool held, const QString& outcome) {
    lines << line;
    outcomes << outcome;
    if (held)
        ++already_held;
    else
        changes << line;
}

void LiveMouse::set_active_profile(const QString& name) {
    if (name == active) return;
    active = name;
    emit active_profile_changed(active);
}

QString LiveMouse::profile_name(const QString& path) {
    return readable_text(file_name_text(path_of(path).stem()));
}

LiveMouse::ProfileLoad LiveMouse::refused_whole(const QString& path, const profile_error& error) {
    const std::string file = readable_text(file_name_text(path_of(path).filename())).toStdString();
    ProfileLoad load =
        told(tr("The profile \"%1\" cannot be loaded; nothing was written.").arg(profile_name(path)),
             {line_of(refusal_in_file(error, file))});
    load.reader_words = QString::fromStdString(error.reader_words());
    return load;
}

std::optional<LiveMouse::ProfileLoad> LiveMouse::load_profile(const QString& path,
                                                              const Question& other_model) {
    std::string text;
    try {
        text = read_profile_file(path_of(path), profile_source::regular_file);
    } catch (const profile_error& error) {
        return refused_whole(path, error);
    }
    std::optional<ProfileLoad> loaded = load_text(path, text, other_model);
    // Only a saved profile the mouse holds whole is its active one; a text
    // from memory (the settings from before an automatic switch) is none.
    if (loaded && loaded->whole) set_active_profile(profile_name(path));
    return loaded;
}

std::optional<LiveMouse::ProfileLoad> LiveMouse::load_profile_text(const QString& name,
                                                                   const std::string& text,
                                                                   const Question& other_model) {
    return load_text(
        name + QString::fromUtf8(PROFILE_EXTENSION.data(), static_cast<qsizetype>(PROFILE_EXTENSION.size())),
        text, other_model);
}

std::optional<LiveMouse::ProfileLoad> LiveMouse::load_text(const QString& path, const std::string& text,
                                                           const Question& other_model) {
    const QString name = profile_name(path);
    // The whole profile is checked first, whatever the mouse is doing, and
    // before the mouse is touched.
    model_profile profile;
    try {
        if (const std::optional<int> model = model_to_check(text)) profile = profile_for_model(text, *model);
    } catch (const profile_error& error) {
        return refused_whole(path, error);
    }
    if (current == State::asleep)
        return told(tr("The %1 is asleep or off; the profile \"%2\" was not loaded.")
                        .arg(model_name(ret->model), name),
                    {tr("Wake the mouse with a click or a move, then load the profile again.")});
    if (current != State::present || !mouse_found(ret))
        return told(tr("No mouse to load the profile \"%1\" onto.").arg(name));
    const std::int32_t model = ret->model;
    if (profile.other_model) {
        const QString question = tr("This profile is for the %1. Write what the %2 can take of it?")
                                     .arg(text_of(profile.model), model_name(model));
        if (!other_model(question)) return std::nullopt;
        // The mouse may have gone while the question waited for an answer.
        if (current != State::present || !mouse_found(ret) || ret->model != model)
            return told(tr("No mouse to load the profile \"%1\" onto.").arg(name));
    }

    // Compared with what the mouse holds now, not with what was last shown.
    mouse_settings held = snapshot_settings();
    if (!read_mouse(held).empty()) {
        // Asked before mouse_lost(), whose own look at the mouse may clear it.
        const bool busy = zep_mouse_busy();
        const bool lost = mouse_lost();
        if (busy) return told(tr("%1; the profile \"%2\" was not loaded.").arg(busy_sentence(), name));
        return told(lost ? tr("The mouse is gone; the profile \"%1\" was not loaded.").arg(name)
                         : tr("The mouse did not answer; the profile \"%1\" was not loaded.").arg(name));
    }
    mouse_settings wanted;
    try {
        wanted = apply_profile(profile.request, held);
    } catch (const profile_error& error) {
        take_into_snapshot(held);
        emit settings_read();
        return refused_whole(path, error);
    }
    const apply_report report = write_profile(profile.request, wanted, held, model, false);

    ProfileLoad load = told(tr("The profile \"%1\" was loaded only in part.").arg(name));
    for (const setting_report& setting : report.settings)
        load.add(line_of(setting_line(setting)), setting.outcome == setting_outcome::unchanged,
                 outcome_word(setting.outcome));
    for (const profile_error& reason : profile.left_out)
        load.add(line_of(left_out_line(reason)), false, QStringLiteral("left out"));
    if (report.busy && report.nothing_sent()) {
        load.headline = tr("%1; the profile \"%2\" was not loaded.").arg(busy_sentence(), name);
    } else if (report.busy) {
        // Why the rest was not reached comes first.
        load.lines.prepend(busy_sentence());
        load.outcomes.prepend(QStringLiteral("busy"));
        load.changes.prepend(busy_sentence());
    } else if (report.nothing_to_change() && profile.left_out.empty()) {
        load.headline = tr("The mouse already holds the profile \"%1\"; nothing was written.").arg(name);
        load.icon = BoxIcon::information;
        load.whole = true;
    } else if (report.complete() && profile.left_out.empty()) {
        load.headline = tr("The profile \"%1\" was loaded.").arg(name);
        load.icon = BoxIcon::information;
        load.whole = true;
    }

    take_into_snapshot(report.held);
    if (!report.mouse_stopped() || !mouse_lost()) {
        emit settings_read();
    } else {
        emit settings_written();
    }
    return load;
}
