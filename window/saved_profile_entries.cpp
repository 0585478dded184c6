#include "saved_profile_entries.h"

#include "profile_file.h"

QList<SavedProfileEntry> saved_profile_entries() {
    QList<SavedProfileEntry> entries;
    const auto folder = profile_folder();
    if (!folder) return entries;
    for (const saved_profile& profile : saved_profiles(*folder)) {
        // A menu takes "&" for the mnemonic's mark.
        QString label = QString::fromStdString(profile.name);
        entries.append(
            {label.replace(u'&', QStringLiteral("&&")), QString::fromStdU16String(profile.path.u16string())});
    }
    return entries;
}
