#include "open_applications_now.h"

// No desktop here says which applications are open: a rule's application is typed.
QStringList open_applications_now() {
    return {};
}
