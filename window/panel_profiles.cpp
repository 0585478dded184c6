// The Profile button: the mouse saved to a file, a file loaded onto the
// mouse, and the profiles of the profile folder. What a profile may hold and
// how it is written is the profile library's; here it is asked for and told.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "automatic_profiles_dialog.h"
#include "core_texts_translated.h"
#include "file_name_text.h"
#include "form_zep.h"
#include "profile_file.h"
#include "profile_format.h"
#include "saved_profile_entries.h"
#include "snapshot.h"
#include "whole_file.h"

namespace {

// The busy text, begun as a sentence for a dialog.
QString busy_sentence() {
    QString text = translated(mouse_busy_text);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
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
    QAction* automatic = zep_profile_menu->addAction(tr("&Automatic profiles…"), this,
                                                     [this] { edit_automatic_profiles(this, seams); });
    automatic->setObjectName(QStringLiteral("automatic_profiles_action"));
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
    if (mouse_state() != MouseState::present) return;
    const auto folder = profile_folder();
    if (folder) {
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
    }
    const QString path =
        seams.choose_file_to_save(this, tr("Save profile"), folder ? file_name_text(*folder) : QString());
    if (path.isEmpty() || mouse_state() != MouseState::present) return;

    // The file holds the mouse as it is now, not as it was last shown.
    mouse_settings held;
    const LiveMouse::Outcome read = mouse->read_settings(held);
    if (read == LiveMouse::Outcome::failed) {
        seams.show_box(this,
                       {BoxIcon::warning, tr("The mouse did not answer; no profile was saved."), {}, {}});
        return;
    }
    if (read != LiveMouse::Outcome::done) {
        if (mouse_state() == MouseState::busy)
            seams.show_box(this,
                           {BoxIcon::warning, tr("%1; no profile was saved.").arg(busy_sentence()), {}, {}});
        return;
    }
    const QByteArray document = QByteArray::fromStdString(profile_of(held, ret->model).dump(2) + "\n");
    if (const std::optional<QString> failure = write_whole_file(path, document))
        seams.show_box(this, {BoxIcon::warning, tr("The profile could not be saved."), *failure, {}});
}

void FormZEP::choose_and_load_profile() {
    if (mouse_state() != MouseState::present) return;
    const auto folder = profile_folder();
    const QString path =
        seams.choose_file_to_open(this, tr("Load profile"), folder ? file_name_text(*folder) : QString());
    if (!path.isEmpty()) load_profile_and_tell(path);
}

void FormZEP::load_profile_and_tell(const QString& path) {
    if (const std::optional<ProfileLoad> loaded = load_profile(path))
        seams.show_lines(this, loaded->icon, loaded->headline, loaded->lines, loaded->reader_words);
}

void FormZEP::offer_profile(const QString& path) {
    // Handed over from outside: a FIFO or a device is refused before the
    // question, without being opened.
    try {
        refuse_unless_regular_file(path_of(path));
    } catch (const profile_error& error) {
        const ProfileLoad refused = LiveMouse::refused_whole(path, error);
        seams.show_lines(this, refused.icon, refused.headline, refused.lines, refused.reader_words);
        return;
    }
    const QString question = tr("Load the profile \"%1\" onto the mouse?").arg(LiveMouse::profile_name(path));
    if (seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"))) load_profile_and_tell(path);
}

std::optional<FormZEP::ProfileLoad> FormZEP::load_profile(const QString& path) {
    return mouse->load_profile(path, [this](const QString& question) {
        return seams.ask_ok_cancel(this, question, QStringLiteral("Torvale"));
    });
}
