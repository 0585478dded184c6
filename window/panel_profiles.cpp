// The Profile button: the mouse saved to a file, a file loaded onto the
// mouse, and the profiles of the profile folder. What a profile may hold and
// how it is written is the profile library's; here it is asked for and told.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "file_name_text.h"
#include "form_zep.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"
#include "saved_profile_entries.h"
#include "snapshot.h"
#include "translated_text.h"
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

QString setting_name(mouse_record record) {
    switch (record) {
        case mouse_record::polling:
            return FormZEP::tr("Polling rate");
        case mouse_record::debounce:
            return FormZEP::tr("Debounce time");
        case mouse_record::lift_off:
            return FormZEP::tr("Lift-off distance");
        case mouse_record::angle:
            return FormZEP::tr("Angle snapping");
        case mouse_record::motion:
            return FormZEP::tr("Motion sync");
        case mouse_record::led:
            return FormZEP::tr("LED");
        case mouse_record::dpi:
            return FormZEP::tr("DPI levels");
        case mouse_record::keys:
            break;
    }
    return FormZEP::tr("Button functions");
}

// One setting's line: its name and what became of it.
QString setting_line(const setting_report& setting) {
    const QString name = setting_name(setting.record);
    switch (setting.outcome) {
        case setting_outcome::unchanged:
            return FormZEP::tr("%1: already held").arg(name);
        case setting_outcome::written:
            return FormZEP::tr("%1: written").arg(name);
        case setting_outcome::refused: {
            QString line = FormZEP::tr("%1: refused by the mouse").arg(name);
            // The keys and values themselves are named as the profile names them.
            for (const zep_message& difference : setting.differences)
                line += QStringLiteral("\n    ") + translated(difference);
            return line;
        }
        case setting_outcome::not_verified:
            return FormZEP::tr("%1: not verified, the mouse stopped answering").arg(name);
        case setting_outcome::not_reached:
            break;
    }
    return FormZEP::tr("%1: not reached").arg(name);
}

// The status strip's busy text, begun as a sentence for a dialog.
QString busy_sentence() {
    QString text = translated(mouse_busy_text);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString busy_nothing_written() {
    return FormZEP::tr("%1; nothing was written.").arg(busy_sentence());
}

FormZEP::ProfileLoad refused_whole(const QString& reason) {
    return {FormZEP::tr("This profile cannot be loaded; nothing was written."), reason};
}

}  // namespace

void FormZEP::build_profile_menu() {
    zep_profile_menu = new QMenu(components.get());
    zep_profile_menu->setObjectName(QStringLiteral("zep_profile_menu"));
    QAction* save = zep_profile_menu->addAction(tr("&Save profile…"), this, &FormZEP::save_profile);
    save->setObjectName(QStringLiteral("save_profile_action"));
    QAction* load = zep_profile_menu->addAction(tr("&Load profile…"), this, &FormZEP::choose_and_load_profile);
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
            seams.show_box(this, {BoxIcon::warning, tr("The mouse did not answer; no profile was saved."), {}, {}});
        else if (busy)
            seams.show_box(this, {BoxIcon::warning, tr("%1; no profile was saved.").arg(busy_sentence()), {}, {}});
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
        seams.show_box(this, {loaded->icon, loaded->headline, loaded->details, {}});
}

void FormZEP::offer_profile(const QString& path) {
    // Handed over from outside: a FIFO or a device is refused before the
    // question, without being opened.
    try {
        refuse_unless_regular_file(path_of(path));
    } catch (const profile_error& error) {
        const ProfileLoad refused = refused_whole(translated(error.message()));
        seams.show_box(this, {refused.icon, refused.headline, refused.details, {}});
        return;
    }
    const QString question = tr("Load the profile \"%1\" onto the mouse?")
                                 .arg(readable_text(file_name_text(path_of(path).stem())));
    if (seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"))) load_profile_and_tell(path);
}

std::optional<FormZEP::ProfileLoad> FormZEP::load_profile(const QString& path) {
    if (state != MouseState::present || !mouse_found(ret)) return ProfileLoad{tr("No mouse to load the profile onto."), {}};
    const std::int32_t model = ret->model;
    // The whole file is checked before the mouse is touched.
    model_profile profile;
    try {
        profile = profile_for_model(read_profile_file(path_of(path), profile_source::regular_file), model);
    } catch (const profile_error& error) {
        return refused_whole(translated(error.message()));
    }
    if (profile.other_model) {
        const QString question = tr("This profile is for the %1. Write what the %2 can take of it?")
                                     .arg(text_of(profile.model), model_name(model));
        if (!seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"))) return std::nullopt;
        // The mouse may have gone while the question waited for an answer.
        if (state != MouseState::present || !mouse_found(ret) || ret->model != model)
            return ProfileLoad{tr("No mouse to load the profile onto."), {}};
    }

    // Compared with what the mouse holds now, not with what was last shown.
    mouse_settings held = snapshot_settings();
    if (!read_mouse(held).empty()) {
        // Asked before mouse_lost(), whose own look at the mouse may clear it.
        const bool busy = zep_mouse_busy();
        const bool lost = mouse_lost();
        if (busy) return ProfileLoad{busy_nothing_written(), {}};
        return ProfileLoad{lost ? tr("The mouse is gone; nothing was written.")
                                : tr("The mouse did not answer; nothing was written."),
                           {}};
    }
    mouse_settings wanted;
    try {
        wanted = apply_profile(profile.request, held);
    } catch (const profile_error& error) {
        take_into_snapshot(held);
        update_ui();
        return refused_whole(translated(error.message()));
    }
    const apply_report report = write_profile(profile.request, wanted, held, model, false);

    QStringList lines;
    for (const setting_report& setting : report.settings) lines << setting_line(setting);
    for (const profile_error& reason : profile.left_out)
        lines << tr("Not for this model: %1").arg(translated(reason.message()));
    QString headline = tr("The profile was loaded only in part.");
    BoxIcon icon = BoxIcon::warning;
    if (report.busy && report.nothing_sent()) {
        headline = busy_nothing_written();
    } else if (report.busy) {
        // Why the rest was not reached comes first.
        lines.prepend(busy_sentence());
    } else if (report.nothing_to_change() && profile.left_out.empty()) {
        headline = tr("The mouse already holds this profile; nothing was written.");
        icon = BoxIcon::information;
    } else if (report.complete() && profile.left_out.empty()) {
        headline = tr("Profile loaded.");
        icon = BoxIcon::information;
    }

    take_into_snapshot(report.held);
    if (!report.mouse_stopped() || !mouse_lost()) update_ui();
    return ProfileLoad{headline, lines.join(u'\n'), icon};
}
