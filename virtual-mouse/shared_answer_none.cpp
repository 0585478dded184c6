// Platforms without a shared answer slot: every handle keeps its own answer.
#include "shared_answer.h"

namespace virtual_mouse::shared_answer {

bool attach(const std::string& /*path*/, std::string& problem) {
    problem = "a shared answer slot is not available on this platform";
    return false;
}

void detach() {}

bool attached() {
    return false;
}

void put(const Report& /*answer*/) {}

bool take(Report& /*answer*/) {
    return false;
}

}  // namespace virtual_mouse::shared_answer
