/*
 * Edits a copy of the automatic-profile rules in a modal dialog and writes them to the rules file
 * only when OK is pressed. The constructor builds the widgets from the rules read and keeps the
 * rule list in rule_list. add_rule and remove_rule change that vector, then show_rules rebuilds
 * the table from it, so row r always shows rule_list[r]. update_buttons enables Add and Remove
 * from the typed name and the table's selection. accept writes rules() and closes only when the
 * write succeeds; edit_automatic_profiles finds and reads the file first, and offers to start from
 * no rules when reading fails.
 */
#include "automatic_profiles_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "file_name_text.h"
#include "file_names.h"

namespace {

// A profile's name as its file's bytes, as a rule names it.
std::string profile_bytes(const SavedProfileEntry& entry) {
    // The stem of the entry's path, its file name without the extension, is what a rule stores as
    // the profile; for a file named fast.json it is fast.
    return path_of(entry.path).stem().string();
}

// Turns a profile's stored bytes into the text shown in the table, and in combo entries for
// profiles the folder no longer has.
QString readable(const std::string& profile) {
    return QString::fromStdString(readable_name(profile));
}

// Each profile entry carries its bytes as item data; the fallback box's first entry carries none,
// so rules() never reads index 0.
std::string bytes_at(const QComboBox& combo, int index) {
    return combo.itemData(index).toByteArray().toStdString();
}

// A label that names the control it stands before, for the keyboard and for
// a screen reader.
QLabel* label_for(const QString& text, QWidget* control) {
    // Created without a parent; the layout that takes it later gives it one.
    auto* label = new QLabel(text);
    // The buddy lets the label's mnemonic move the focus to the control.
    label->setBuddy(control);
    // Without the mnemonic, whether marked in the word or after it, "(&R)".
    static const QRegularExpression mnemonic_after(QStringLiteral("\\(&.\\)"));
    // The accessible name is the label's text without marks; "Applica&tion:" gives "Application",
    // and "Rules(&R):" gives "Rules".
    QString name = text;
    name.remove(mnemonic_after).remove(QLatin1Char('&')).remove(QLatin1Char(':')).remove(QChar(0xFF1A));
    // Trimming drops the space that may be left before a removed "(&R)".
    control->setAccessibleName(name.trimmed());
    return label;
}

}  // namespace

// rule_list is a copy of rules.rules, so Add and Remove change nothing on disk until accept writes
// it.
AutomaticProfilesDialog::AutomaticProfilesDialog(std::filesystem::path file_, const profile_rules& rules,
                                                 const QStringList& open_applications,
                                                 const QList<SavedProfileEntry>& profiles,
                                                 const WindowSeams& seams_, QWidget* parent)
    : QDialog(parent), file(std::move(file_)), seams(seams_), rule_list(rules.rules) {
    setObjectName(QStringLiteral("automatic_profiles_dialog"));
    setWindowTitle(tr("Automatic profiles"));
    setModal(true);
    // The window's font, fitted to its screen, is the dialog's too.
    setAttribute(Qt::WA_WindowPropagation);

    follow = new QCheckBox(tr("&Follow the active application"));
    follow->setObjectName(QStringLiteral("follow_check"));
    follow->setChecked(rules.enabled);

    // Starts with no rows; show_rules fills them from rule_list.
    table = new QTableWidget(0, 2);
    table->setObjectName(QStringLiteral("rules_table"));
    table->setHorizontalHeaderLabels({tr("Application"), tr("Profile")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells can't be edited in place, so the table changes only through Add and Remove and stays
    // row for row in step with rule_list.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of moving between its cells.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QLabel* rules_label = label_for(tr("&Rules:"), table);

    application = new QComboBox;
    application->setObjectName(QStringLiteral("application_combo"));
    // Editable with NoInsert: a typed name is used as text but never added to the list of open
    // applications.
    application->setEditable(true);
    application->setInsertPolicy(QComboBox::NoInsert);
    application->addItems(open_applications);
    // Index -1 starts the field empty, so Add is disabled until a name is chosen or typed.
    application->setCurrentIndex(-1);
    application->lineEdit()->setPlaceholderText(tr("An open application, or type its name"));
    application->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    application->setMinimumContentsLength(16);
    QLabel* application_label = label_for(tr("Applica&tion:"), application);
    // The line edit, which holds the focus while typing, is given the same accessible name as its
    // combo box.
    application->lineEdit()->setAccessibleName(application->accessibleName());

    rule_profile = new QComboBox;
    rule_profile->setObjectName(QStringLiteral("rule_profile_combo"));
    fallback = new QComboBox;
    fallback->setObjectName(QStringLiteral("default_profile_combo"));
    // Index 0 of the fallback box means no default, and rules() leaves fallback unset for it; the
    // profiles in this box therefore sit one index later than in rule_profile.
    fallback->addItem(tr("The settings from before"));
    for (const SavedProfileEntry& entry : profiles) {
        // Both boxes list the same profiles in the same order, each with its bytes as data.
        for (QComboBox* combo : {rule_profile, fallback})
            combo->addItem(entry.name, QByteArray::fromStdString(profile_bytes(entry)));
    }
    QLabel* rule_profile_label = label_for(tr("&Profile:"), rule_profile);
    QLabel* fallback_label = label_for(tr("&Default profile:"), fallback);
    // A stored default that the folder no longer has is appended by profile_index, so it is still
    // shown and is written back unchanged.
    fallback->setCurrentIndex(rules.fallback ? profile_index(*fallback, *rules.fallback) : 0);
    fallback->setToolTip(tr("The profile for every application without a rule"));

    add = new QPushButton(tr("&Add"));
    add->setObjectName(QStringLiteral("add_rule_button"));
    remove = new QPushButton(tr("Re&move"));
    remove->setObjectName(QStringLiteral("remove_rule_button"));
    // Without auto-default, a focused Add or Remove does not take Return from OK.
    add->setAutoDefault(false);
    remove->setAutoDefault(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("dialog_buttons"));
    // With mnemonics, as the program's question boxes have them.
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("MessageBox", "&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("MessageBox", "&Cancel"));

    auto* new_rule = new QGridLayout;
    new_rule->addWidget(application_label, 0, 0);
    new_rule->addWidget(application, 0, 1);
    new_rule->addWidget(rule_profile_label, 1, 0);
    new_rule->addWidget(rule_profile, 1, 1);
    new_rule->setColumnStretch(1, 1);
    auto* rule_buttons = new QHBoxLayout;
    rule_buttons->addWidget(add);
    rule_buttons->addWidget(remove);
    rule_buttons->addStretch();
    auto* default_row = new QHBoxLayout;
    default_row->addWidget(fallback_label);
    default_row->addWidget(fallback, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(follow);
    layout->addWidget(rules_label);
    layout->addWidget(table, 1);
    layout->addLayout(new_rule);
    layout->addLayout(rule_buttons);
    layout->addLayout(default_row);
    layout->addWidget(buttons);

    // The tab order follows the layout from top to bottom.
    setTabOrder(follow, table);
    setTabOrder(table, application);
    setTabOrder(application, rule_profile);
    setTabOrder(rule_profile, add);
    setTabOrder(add, remove);
    setTabOrder(remove, fallback);
    setTabOrder(fallback, buttons);

    connect(add, &QPushButton::clicked, this, &AutomaticProfilesDialog::add_rule);
    connect(remove, &QPushButton::clicked, this, &AutomaticProfilesDialog::remove_rule);
    // Both the typed name and the table selection decide which buttons are enabled.
    connect(application, &QComboBox::currentTextChanged, this, &AutomaticProfilesDialog::update_buttons);
    connect(table, &QTableWidget::itemSelectionChanged, this, &AutomaticProfilesDialog::update_buttons);
    // accepted goes to the overridden accept, which may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &AutomaticProfilesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AutomaticProfilesDialog::reject);

    show_rules();
    // Run after show_rules: nothing is selected yet, so Remove starts disabled.
    update_buttons();
}

int AutomaticProfilesDialog::profile_index(QComboBox& combo, const std::string& profile) {
    // Matches by the stored bytes, not the shown name; a missing profile is appended with its
    // readable name, so its index is count() - 1.
    const int found = combo.findData(QByteArray::fromStdString(profile));
    if (found >= 0) return found;
    combo.addItem(readable(profile), QByteArray::fromStdString(profile));
    return combo.count() - 1;
}

profile_rules AutomaticProfilesDialog::rules() const {
    profile_rules rules;
    rules.enabled = follow->isChecked();
    // Any index above 0 is a chosen profile whose bytes become the fallback; index 0 leaves it
    // empty.
    if (fallback->currentIndex() > 0) rules.fallback = bytes_at(*fallback, fallback->currentIndex());
    rules.rules = rule_list;
    return rules;
}

void AutomaticProfilesDialog::show_rules() {
    // Every row is rebuilt from rule_list; setRowCount drops rows beyond its size, and the table
    // takes ownership of the new items.
    table->setRowCount(static_cast<int>(rule_list.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const profile_rule& rule = rule_list[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rule.application)));
        table->setItem(row, 1, new QTableWidgetItem(readable(rule.profile)));
    }
}

void AutomaticProfilesDialog::update_buttons() {
    // Add needs a name that isn't blank and a chosen profile; rule_profile's index is -1 only when
    // no profiles were listed.
    add->setEnabled(!application->currentText().trimmed().isEmpty() && rule_profile->currentIndex() >= 0);
    remove->setEnabled(!table->selectedItems().isEmpty());
}

void AutomaticProfilesDialog::add_rule() {
    // Trimmed, so "  game " is stored as "game".
    const QString name = application->currentText().trimmed();
    // Checked again because Return in the name field calls add_rule even while Add is disabled.
    if (name.isEmpty() || rule_profile->currentIndex() < 0) return;
    const std::string named = name.toStdString();
    // same_application decides whether two names are one application; the first rule that matches
    // is the one reported.
    const auto taken = std::find_if(rule_list.begin(), rule_list.end(), [&named](const profile_rule& rule) {
        return same_application(rule.application, named);
    });
    if (taken != rule_list.end()) {
        // The typed name is kept after the warning, so the user can change it or remove the old
        // rule.
        seams.show_box(this, {BoxIcon::warning,
                              tr("\"%1\" already has a rule, for the profile \"%2\".")
                                  .arg(QString::fromStdString(taken->application), readable(taken->profile)),
                              tr("Remove that rule first to give the application another profile."),
                              {}});
        return;
    }
    // The new rule is appended, so it becomes the table's last row, which is then selected.
    rule_list.push_back({named, bytes_at(*rule_profile, rule_profile->currentIndex())});
    show_rules();
    table->selectRow(table->rowCount() - 1);
    // Clearing the field leaves it empty, so update_buttons disables Add until the next name.
    application->setCurrentIndex(-1);
    application->clearEditText();
    update_buttons();
}

void AutomaticProfilesDialog::remove_rule() {
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty()) return;
    // With single selection every selected item is in one row, and that row is the rule's index in
    // rule_list.
    const int row = selected.constFirst()->row();
    // Erased from the vector first; show_rules then shows the shorter list.
    rule_list.erase(rule_list.begin() + row);
    show_rules();
    // Selects the rule that moved into the removed row, or the new last row; removing row 2 of 3
    // leaves 2 rows and selects row 1. An empty table keeps no selection, so Remove is disabled.
    if (table->rowCount() > 0) table->selectRow(std::min(row, table->rowCount() - 1));
    update_buttons();
}

void AutomaticProfilesDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only an unmodified Return or Enter while the focus is in the name field, whose line edit is
    // a child of the combo box, adds a rule.
    if (enter && event->modifiers() == Qt::NoModifier && application->isAncestorOf(focusWidget())) {
        add_rule();
        return;
    }
    // Any other key goes to QDialog, where Return presses OK and Escape cancels.
    QDialog::keyPressEvent(event);
}

void AutomaticProfilesDialog::accept() {
    try {
        // The whole set of rules is written at once; a rules_error is shown and nothing else.
        write_rules(file, rules());
    } catch (const rules_error& error) {
        seams.show_box(this, {BoxIcon::warning, tr("The automatic profiles could not be saved."),
                              tr("Nothing was changed; the dialog keeps what you set."),
                              QString::fromUtf8(error.what())});
        // Returning without QDialog::accept keeps the dialog open with all its edits.
        return;
    }
    QDialog::accept();
}

void edit_automatic_profiles(QWidget* parent, const WindowSeams& seams) {
    // Empty when there is no profile folder, and then there is no file to edit.
    const std::optional<std::filesystem::path> file = rules_path();
    if (!file) {
        seams.show_box(parent,
                       {BoxIcon::warning,
                        AutomaticProfilesDialog::tr("The automatic profiles cannot be set up: there is no "
                                                    "profile folder."),
                        AutomaticProfilesDialog::tr("Set HOME, then try again."),
                        {}});
        return;
    }
    profile_rules rules;
    try {
        // read_rules throws rules_error for a file it cannot read or parse.
        rules = read_rules(*file);
    } catch (const rules_error& error) {
        seams.show_box(parent, {BoxIcon::warning,
                                AutomaticProfilesDialog::tr("The automatic profiles' file cannot be read."),
                                AutomaticProfilesDialog::tr("Automatic profiles stay off until it is fixed."),
                                QString::fromUtf8(error.what())});
        // After the error, the user chooses whether to start from no rules; Cancel returns without
        // opening the dialog.
        const QString question =
            AutomaticProfilesDialog::tr(
                "Start from no rules? The file \"%1\" is replaced only when you press OK.")
                .arg(readable_text(file_name_text(*file)));
        if (!seams.ask_ok_cancel(parent, question, QStringLiteral("Torvale"))) return;
        // Starting empty leaves the file as it is; only OK in the dialog replaces it.
        rules = {};
    }
    // The open applications and saved profiles are gathered as the dialog opens; exec runs it
    // modally and it is destroyed when this function returns.
    AutomaticProfilesDialog dialog(*file, rules, seams.open_applications(), saved_profile_entries(), seams,
                                   parent);
    dialog.exec();
}
