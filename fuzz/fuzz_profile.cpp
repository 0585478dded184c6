// The profile parser on any text, for any model: a profile is a file a user
// edits or is sent, the program's most exposed input. No crash, no read
// outside a buffer, no leak; only profile_error refuses a document; and the
// ways of reading one agree: a profile taken for its own model is taken the
// same with --any-model, and by the window's reading, which then asks nothing
// and leaves nothing out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "profile_format.h"
#include "zep_models.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken property: %s\n", what);
    std::abort();
}

bool same_request(const profile_request& a, const profile_request& b) {
    return a.polling == b.polling && a.debounce == b.debounce && a.lift_off == b.lift_off &&
           a.angle == b.angle && a.motion == b.motion && a.led_state == b.led_state &&
           a.led_effect == b.led_effect && a.level_count == b.level_count &&
           a.current_level == b.current_level && a.level_dpi == b.level_dpi &&
           a.level_color == b.level_color && a.functions == b.functions;
}

std::optional<profile_request> parsed(std::string_view text, int model, bool any_model) {
    try {
        return parse_profile(text, model, any_model);
    } catch (const profile_error&) {
        return std::nullopt;
    }
}

}  // namespace

// The input's last byte picks the model, the rest is the document: one model
// an input keeps each run short (every other model's reading parses the
// document once more for each of its settings).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int model = data[size - 1] % static_cast<int>(ZEP_MODELS.size());
    const std::string_view text(reinterpret_cast<const char*>(data), size - 1);
    const std::optional<profile_request> own = parsed(text, model, false);
    const std::optional<profile_request> any = parsed(text, model, true);
    std::optional<model_profile> taken;
    try {
        taken = profile_for_model(text, model);
    } catch (const profile_error&) {
    }
    if (!own) return 0;
    require(any && same_request(*own, *any), "a profile for the model was refused with --any-model");
    require(taken.has_value(), "the window refused a profile for its own model");
    require(!taken->other_model && taken->left_out.empty(),
            "the window left out part of its own model's profile");
    require(same_request(*own, taken->request), "the window read its own model's profile differently");
    return 0;
}
