// What the window and the tests need to know about each model, and the order
// in which discovery looks for the mice. Model facts live here and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct zep_model_info {
    std::string_view name;
    int buttons;                     // 6, or 5 when the fourth button is missing
    int dpi_slider_max;              // slider position of the highest DPI
    std::string_view dpi_max_label;  // that DPI as the slider's end label shows it
    int polling_slider_min;          // -2 where 2000 and 4000 Hz are offered
    bool motion_sync_adjustable;     // elsewhere motion sync is always on
};

inline constexpr std::array<zep_model_info, 5> ZEP_MODELS{{
    {"ZEP", 6, 290, "19000", 0, false},
    {"ZEP Vanta 4K Wireless", 6, 300, "20000", -2, true},
    {"ZEP Vanta Core Wireless", 6, 360, "26000", 0, false},
    {"VEL Strata Core", 5, 290, "19000", 0, false},
    {"VEL Strata 4K", 5, 290, "19000", -2, false},
}};

// Any index outside the table is shown as the first model.
constexpr const zep_model_info& zep_model(int model) {
    return model >= 0 && model < static_cast<int>(ZEP_MODELS.size())
               ? ZEP_MODELS[static_cast<std::size_t>(model)]
               : ZEP_MODELS[0];
}

struct zep_probe_row {
    std::uint16_t product_id;
    int model;
    bool wireless;
};

// Tried in this order; the first product id present wins. Every cable comes
// before every receiver, and the receivers are not in model order.
inline constexpr std::array<zep_probe_row, 11> ZEP_PROBE_LIST{{
    {0x0022, 0, false},
    {0x0024, 0, false},
    {0x6108, 1, false},
    {0x6104, 2, false},
    {0x6204, 3, false},
    {0x6208, 4, false},
    {0x6107, 1, true},
    {0x0021, 0, true},
    {0x6103, 2, true},
    {0x6203, 3, true},
    {0x6207, 4, true},
}};
