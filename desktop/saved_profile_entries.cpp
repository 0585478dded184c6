#include "saved_profile_entries.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "file_name_text.h"
#include "file_names.h"
#include "profile_file.h"
#include "profile_format.h"

namespace {

// The widest a name may be drawn: so many characters, and never more than a
// part of the screen.
constexpr int widest_name_in_characters = 40;
constexpr int screen_parts_per_name = 3;

int widest_name(const QMenu& menu) {
    const int by_characters = QFontMetrics(menu.font()).averageCharWidth() * widest_name_in_characters;
    const QScreen* screen = menu.screen();
    if (screen == nullptr) return by_characters;
    return std::min(by_characters, screen->availableGeometry().width() / screen_parts_per_name);
}

}  // namespace

QList<SavedProfileEntry> saved_profile_entries() {
    QList<SavedProfileEntry> entries;
    const auto folder = profile_folder();
    if (!folder) return entries;
    std::vector<saved_profile> profiles;
    try {
        profiles = saved_profiles(*folder);
    } catch (const profile_error&) {
        // A folder that cannot be read lists nothing; a save or load there says why.
        return entries;
    }
    for (const saved_profile& profile : profiles)
        entries.append({QString::fromStdString(readable_name(profile.name)), file_name_text(profile.path)});
    return entries;
}

QAction* add_saved_profile_action(QMenu& menu, const SavedProfileEntry& entry) {
    QString label = QFontMetrics(menu.font()).elidedText(entry.name, Qt::ElideMiddle, widest_name(menu));
    // A menu takes "&" for the mnemonic's mark.
    label.replace(u'&', QStringLiteral("&&"));
    auto* action = new QAction(label, &menu);
    action->setToolTip(entry.name);
    menu.setToolTipsVisible(true);
    menu.addAction(action);
    return action;
}
