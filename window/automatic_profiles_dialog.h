// The "Automatic profiles…" dialog: the rules that tie an application to a
// saved profile, the default for the others, and whether the focus is
// followed at all. It edits a copy; OK writes rules.json whole, Cancel
// writes nothing.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <filesystem>

#include "rules_file.h"
#include "saved_profile_entries.h"
#include "window_seams.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

class AutomaticProfilesDialog : public QDialog {
    Q_OBJECT

public:
    // The rules as read from the file at `file`; `open_applications` are
    // offered for a new rule, and `profiles` for its profile and the default.
    AutomaticProfilesDialog(std::filesystem::path file, const profile_rules& rules,
                            const QStringList& open_applications, const QList<SavedProfileEntry>& profiles,
                            const WindowSeams& seams, QWidget* parent = nullptr);

    // The rules as the dialog holds them now.
    profile_rules rules() const;

    // Writes the rules; a failure is told and the dialog stays open, with
    // everything in it kept.
    void accept() override;

protected:
    // Return in the application's name adds the rule rather than pressing OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void add_rule();
    void remove_rule();
    void show_rules();
    void update_buttons();
    // The entry of a profile named by its bytes in the combo box, added at
    // the end where the folder no longer has it, so that nothing read is
    // lost.
    int profile_index(QComboBox& combo, const std::string& profile);

    std::filesystem::path file;
    const WindowSeams& seams;
    std::vector<profile_rule> rule_list;
    QCheckBox* follow = nullptr;
    QTableWidget* table = nullptr;
    QComboBox* application = nullptr;
    QComboBox* rule_profile = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QComboBox* fallback = nullptr;
};

// Opens the dialog on the rules file of the profile folder, modally. A file
// that cannot be read is said, with its reason, and the dialog starts from
// no rules only when the user agrees: a broken file is never overwritten
// unasked.
void edit_automatic_profiles(QWidget* parent, const WindowSeams& seams);
