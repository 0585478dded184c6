#include "tray_host_watch.h"

// The notification area of this platform is always there.
std::unique_ptr<TrayHostWatch> TrayHostWatch::create() {
    return nullptr;
}
