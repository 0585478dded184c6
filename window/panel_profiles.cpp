// The Profile button: the mouse saved to a file, a file loaded onto the
// mouse, and the profiles of the profile folder. What a profile may hold and
// how it is written is the profile library's; here it is asked for and told.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "core_texts_translated.h"
#include "file_name_text.h"
#include "form_zep.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"
#include "saved_profile_entries.h"
#include "snapshot.h"
#include "whole_file.h"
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

// The status strip's busy text, begun as a sentence for a dialog.
QString busy_sentence() {
    return as_line(translated(mouse_busy_text));
}

// The profile's name as a person reads it: its file's, without ".json".
QString profile_name(const QString& path) {
    return readable_text(file_name_text(path_of(path).stem()));
}

// A headline and nothing under it.
FormZEP::ProfileLoad told(const QString& headline, const QStringList& lines = {}) {
    FormZEP::ProfileLoad load{headline, {}, {}, 0, {}};
    for (const QString& line : lines) load.add(line);
    return load;
}

// The file, refused whole before the mouse is touched.
FormZEP::ProfileLoad refused_whole(const QString& path, const profile_error& error) {
    const std::string file = readable_text(file_name_text(path_of(path).filename())).toStdString();
    FormZEP::ProfileLoad load =
        told(FormZEP::tr("The profile \"%1\" cannot be loaded; nothing was written.").arg(profile_name(path)),
             {line_of(refusal_in_file(error, file))});
    load.reader_words = QString::fromStdString(error.reader_words());
    return load;
}

// The model the file is checked against: the mouse's, or its receiver's while
// it sleeps; with no mouse known, the model the file names.
std::optional<int> model_to_check(const std::string& text) {
    if (ret && ret->status != -1 && ret->model >= 0) return ret->model;
    return profile_model_named(text);
}

}  // namespace

void FormZEP::build_profile_menu() {
    zep_profile_menu = new QMenu(components.get());
    zep_profile_menu->setObjectName(QStringLiteral("zep_profile_menu"));
    QAction* save = zep_profile_menu->addAction(tr("&Save profile…"), this, &FormZEP::save_profile);
    save->setObjectName(QStringLiteral("save_profile_action"));
    QAction* load =
        zep_profile_menu->addAction(tr("&Load profile…"), this, &FormZEP::choose_and_load_profile);
    load->setObjectName(QStringLiteral("load_profile_action"));
    zep_profile_menu->addSeparator()->setObjectName(QStringLiteral("saved_profiles_start"));
    connect(zep_profile_menu, &QMenu::aboutToShow, this, &FormZEP::list_saved_profiles);
}

// The folder is read each time the menu opens: profiles come and go from
// torvalectl and the file manager too.
void FormZEP::list_saved_profiles() {
    const QList<QAction*> actions = zep_profile_menu->actions();
    for (QAction* action : actions) {
        if (action->objectName() != QStringLiteral("saved_profile")) continue;
        zep_profile_menu->removeAction(action);
        delete action;
    }
    for (const SavedProfileEntry& entry : saved_profile_entries()) {
        QAction* action = add_saved_profile_action(*zep_profile_menu, entry);
        action->setObjectName(QStringLiteral("saved_profile"));
        action->setData(entry.path);
        connect(action, &QAction::triggered, this,
                [this, path = entry.path] { load_profile_and_tell(path); });
    }
}

void FormZEP::profile_btn_Click() {
    zep_profile_menu->popup(profile_btn->mapToGlobal(QPoint(0, profile_btn->height())));
}

void FormZEP::save_profile() {
    if (state != MouseState::present) return;
    const auto folder = profile_folder();
    if (folder) {
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
    }
    const QString path =
        seams.choose_file_to_save(this, tr("Save profile"), folder ? file_name_text(*folder) : QString());
    if (path.isEmpty() || state != MouseState::present) return;

    // The file holds the mouse as it is now, not as it was last shown.
    mouse_settings held = snapshot_settings();
    if (!read_mouse(held).empty()) {
        // Asked before mouse_lost(), whose own look at the mouse may clear it.
        const bool busy = zep_mouse_busy();
        if (!mouse_lost())
            seams.show_box(this,
                           {BoxIcon::warning, tr("The mouse did not answer; no profile was saved."), {}, {}});
        else if (busy)
            seams.show_box(this,
                           {BoxIcon::warning, tr("%1; no profile was saved.").arg(busy_sentence()), {}, {}});
        return;
    }
    take_into_snapshot(held);
    update_ui();
    const QByteArray document = QByteArray::fromStdString(profile_of(held, ret->model).dump(2) + "\n");
    if (const std::optional<QString> failure = write_whole_file(path, document))
        seams.show_box(this, {BoxIcon::warning, tr("The profile could not be saved."), *failure, {}});
}

void FormZEP::choose_and_load_profile() {
    if (state != MouseState::present) return;
    const auto folder = profile_folder();
    const QString path =
        seams.choose_file_to_open(this, tr("Load profile"), folder ? file_name_text(*folder) : QString());
    if (!path.isEmpty()) load_profile_and_tell(path);
}

void FormZEP::load_profile_and_tell(const QString& path) {
    if (const std::optional<ProfileLoad> loaded = load_profile(path))
        seams.show_lines(this, loaded->icon, loaded->headline, loaded->lines, loaded->reader_words);
}

void FormZEP::ProfileLoad::add(const QString& line, bool held) {
    lines << line;
    if (held)
        ++already_held;
    else
        changes << line;
}

void FormZEP::offer_profile(const QString& path) {
    // Handed over from outside: a FIFO or a device is refused before the
    // question, without being opened.
    try {
        refuse_unless_regular_file(path_of(path));
    } catch (const profile_error& error) {
        const ProfileLoad refused = refused_whole(path, error);
        seams.show_lines(this, refused.icon, refused.headline, refused.lines, refused.reader_words);
        return;
    }
    const QString question = tr("Load the profile \"%1\" onto the mouse?").arg(profile_name(path));
    if (seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"))) load_profile_and_tell(path);
}

std::optional<FormZEP::ProfileLoad> FormZEP::load_profile(const QString& path) {
    const QString name = profile_name(path);
    // The whole file is checked first, whatever the mouse is doing, and
    // before the mouse is touched.
    model_profile profile;
    try {
        const std::string text = read_profile_file(path_of(path), profile_source::regular_file);
        if (const std::optional<int> model = model_to_check(text)) profile = profile_for_model(text, *model);
    } catch (const profile_error& error) {
        return refused_whole(path, error);
    }
    if (state == MouseState::asleep)
        return told(tr("The %1 is asleep or off; the profile \"%2\" was not loaded.")
                        .arg(model_name(ret->model), name),
                    {tr("Wake the mouse with a click or a move, then load the profile again.")});
    if (state != MouseState::present || !mouse_found(ret))
        return told(tr("No mouse to load the profile \"%1\" onto.").arg(name));
    const std::int32_t model = ret->model;
    if (profile.other_model) {
        const QString question = tr("This profile is for the %1. Write what the %2 can take of it?")
                                     .arg(text_of(profile.model), model_name(model));
        if (!seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"))) return std::nullopt;
        // The mouse may have gone while the question waited for an answer.
        if (state != MouseState::present || !mouse_found(ret) || ret->model != model)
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
        update_ui();
        return refused_whole(path, error);
    }
    const apply_report report = write_profile(profile.request, wanted, held, model, false);

    ProfileLoad load = told(tr("The profile \"%1\" was loaded only in part.").arg(name));
    for (const setting_report& setting : report.settings)
        load.add(line_of(setting_line(setting)), setting.outcome == setting_outcome::unchanged);
    for (const profile_error& reason : profile.left_out) load.add(line_of(left_out_line(reason)));
    if (report.busy && report.nothing_sent()) {
        load.headline = tr("%1; the profile \"%2\" was not loaded.").arg(busy_sentence(), name);
    } else if (report.busy) {
        // Why the rest was not reached comes first.
        load.lines.prepend(busy_sentence());
        load.changes.prepend(busy_sentence());
    } else if (report.nothing_to_change() && profile.left_out.empty()) {
        load.headline = tr("The mouse already holds the profile \"%1\"; nothing was written.").arg(name);
        load.icon = BoxIcon::information;
    } else if (report.complete() && profile.left_out.empty()) {
        load.headline = tr("The profile \"%1\" was loaded.").arg(name);
        load.icon = BoxIcon::information;
    }

    take_into_snapshot(report.held);
    if (!report.mouse_stopped() || !mouse_lost()) update_ui();
    return load;
}
