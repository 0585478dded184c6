// The model table and the probe list are data; their rules are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zep.h"
#include "zep_models.h"

namespace {

// Every probe row's model must index into ZEP_MODELS. A failing row is reported by its product id
// in hex.
TEST(ModelTable, EveryProbeRowNamesAnExistingModel) {
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        EXPECT_GE(row.model, 0) << std::hex << row.product_id;
        EXPECT_LT(row.model, static_cast<int>(ZEP_MODELS.size())) << std::hex << row.product_id;
    }
}

TEST(ModelTable, ProductIdsAreUnique) {
    std::set<std::uint16_t> seen;
    for (const zep_probe_row& row : ZEP_PROBE_LIST)
        EXPECT_TRUE(seen.insert(row.product_id).second) << std::hex << row.product_id;
}

TEST(ModelTable, EveryCableComesBeforeEveryReceiver) {
    // If there is no receiver, find_if returns end and the check below passes trivially.
    const auto first_receiver = std::find_if(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                                             [](const auto& row) { return row.wireless; });
    EXPECT_TRUE(
        std::none_of(first_receiver, ZEP_PROBE_LIST.end(), [](const auto& row) { return !row.wireless; }));
}

// Every model needs at least one cable row and exactly one receiver row.
TEST(ModelTable, EveryModelHasACableAndExactlyOneReceiver) {
    for (int model = 0; model < static_cast<int>(ZEP_MODELS.size()); ++model) {
        const auto rows_of = [model](bool wireless) {
            return std::count_if(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(), [&](const auto& row) {
                return row.model == model && row.wireless == wireless;
            });
        };
        EXPECT_GE(rows_of(false), 1) << "model " << model;
        EXPECT_EQ(rows_of(true), 1) << "model " << model;
    }
}

TEST(ModelTable, ModelFactsAreWithinWhatTheWindowOffers) {
    std::set<std::string_view> names;
    for (const zep_model_info& model : ZEP_MODELS) {
        EXPECT_FALSE(model.name.empty());
        EXPECT_TRUE(names.insert(model.name).second) << model.name;
        // Buttons must be 5 or 6, and the polling slider's minimum 0 or -2.
        EXPECT_TRUE(model.buttons == 5 || model.buttons == 6) << model.name;
        EXPECT_TRUE(model.polling_slider_min == 0 || model.polling_slider_min == -2) << model.name;
        EXPECT_GT(model.dpi_slider_max, 0) << model.name;
        EXPECT_FALSE(model.dpi_max_label.empty()) << model.name;
    }
}

// -1 and one past the end both fall back to the first model. Index 4, in range, gives its own row.
TEST(ModelTable, OutOfRangeIndexesShowTheFirstModel) {
    EXPECT_EQ(&zep_model(-1), &ZEP_MODELS[0]);
    EXPECT_EQ(&zep_model(static_cast<int>(ZEP_MODELS.size())), &ZEP_MODELS[0]);
    EXPECT_EQ(&zep_model(4), &ZEP_MODELS[4]);
}

}  // namespace
