#include "saved_profile_entries.h"

#include "file_name_text.h"
#include "file_names.h"
#include "profile_file.h"
#include "profile_format.h"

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
    for (const saved_profile& profile : profiles) {
        // A menu takes "&" for the mnemonic's mark.
        QString label = QString::fromStdString(readable_name(profile.name));
        entries.append({label.replace(u'&', QStringLiteral("&&")), file_name_text(profile.path)});
    }
    return entries;
}
