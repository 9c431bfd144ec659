/*
 * Checks how the current car and the placement of the car tree window go through the settings
 * store. Each store test opens a new database in a scratch folder, so the first load shows the
 * defaults. Saved values are checked twice, as the text in the store and as what a load makes of
 * that text.
 */
#include <gtest/gtest.h>

#include "platform/core/settings_store.h"
#include "shared/car_tree_settings.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Blanks before the number and letters after it are ignored, so "3x" gives 3. A fraction is not
// cut to its whole part: "2.5" gives car 1, not 2.
TEST(CurrentCarSetting, TextsOutsideOneToTenReadAsCarOne) {
    struct Case {
        const char* text;
        int car;
    } cases[] = {
        {"1", 1},   {"07", 7}, {"10", 10}, {" 4", 4},  {"0", 1},  {"-3", 1},
        {"abc", 1}, {"", 1},   {"11", 1},  {"2.5", 1}, {"3x", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shared::currentCarFromText(c.text), c.car);
    }
}

TEST(CurrentCarSetting, StoredAsDecimalText) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(shared::loadCurrentCar(**store), 1);
    ASSERT_TRUE(shared::saveCurrentCar(**store, 7).ok());
    EXPECT_EQ((*store)->getString("Config\\LCUs\\CurrentCar", "CurrentCar"), "7");
    EXPECT_EQ(shared::loadCurrentCar(**store), 7);
}

TEST(CarTreePlacementSetting, DefaultsAndRoundTrip) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    auto p = shared::loadCarTreePlacement(**store);
    EXPECT_EQ(p.top, 50);
    EXPECT_EQ(p.left, -20000);
    EXPECT_EQ(p.height, 9000);
    EXPECT_EQ(p.width, 4250);
    EXPECT_EQ(p.state, 0);
    EXPECT_FLOAT_EQ(p.vDivider, 0.6f);

    p.top = 120;
    p.left = 300;
    p.state = 2;
    // 0.45 has no exact float form, so the stored text must be the short "0.45" and must read back
    // to the same float.
    p.vDivider = 0.45f;
    ASSERT_TRUE(shared::saveCarTreePlacement(**store, p).ok());
    EXPECT_EQ((*store)->getString("Config\\Setups", "vDivider"), "0.45");
    auto q = shared::loadCarTreePlacement(**store);
    EXPECT_EQ(q.top, 120);
    EXPECT_EQ(q.left, 300);
    EXPECT_EQ(q.state, 2);
    EXPECT_FLOAT_EQ(q.vDivider, 0.45f);
}

// "Active" reads as every other stored Boolean does: "1" used to give the default here while
// the analysis program read it as true.
TEST(CarTreePlacementSetting, ActiveReadsAsAStoredBoolean) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    for (const char* text : {"True", "TRUE", "-1", "1"}) {
        SCOPED_TRACE(text);
        // The text is stored directly, because saveCarTreePlacement writes only its own spelling,
        // "True", and the other accepted ones would go untested.
        ASSERT_TRUE((*store)->saveString("Config\\Setups", "Active", text).ok());
        EXPECT_TRUE(shared::loadCarTreePlacement(**store).active);
    }
    shared::CarTreePlacement p;
    p.active = true;
    ASSERT_TRUE(shared::saveCarTreePlacement(**store, p).ok());
    EXPECT_EQ((*store)->getString("Config\\Setups", "Active"), "True");
}

}  // namespace
