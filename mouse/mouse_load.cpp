#include "mouse_load.h"

#ifndef _WIN32
#include <locale.h>

#include <clocale>
#endif

#include "snapshot.h"

namespace {

#ifndef _WIN32
// The toolkit sets the process's locale (setlocale) while this thread runs,
// and hidapi converts the devices' strings by the locale. The thread reads
// by a locale object of its own, which setlocale does not touch.
class own_locale {
public:
    own_locale() : locale_(::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr))) {
        if (locale_ != static_cast<locale_t>(nullptr)) ::uselocale(locale_);
    }
    ~own_locale() {
        if (locale_ == static_cast<locale_t>(nullptr)) return;
        ::uselocale(LC_GLOBAL_LOCALE);
        ::freelocale(locale_);
    }
    own_locale(const own_locale&) = delete;
    own_locale& operator=(const own_locale&) = delete;

private:
    locale_t locale_;
};
#else
// Windows keeps the locale per process too, but the toolkit does not set it there.
struct own_locale {};
#endif

}  // namespace

MouseLoad find_and_load_mouse() {
    MouseLoad load;
    load.discovery = zep_init();
    load.complete = load.discovery && load.discovery->status != -1 && zep_init_all_data();
    return load;
}

std::future<MouseLoad> start_finding_mouse() {
    return std::async(std::launch::async, [] {
        [[maybe_unused]] const own_locale locale;
        return find_and_load_mouse();
    });
}
