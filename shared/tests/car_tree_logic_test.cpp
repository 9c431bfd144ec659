/*
 * Checks the car tree's logic through plain values, without a window: which cars exist, what a
 * node's tag means, which texts are shown and where the panes lie. Most tests run a table of
 * inputs against one or two functions. The layout tests belong together, since the bar position
 * computed from a divider must lead back to that divider when the bar is released.
 */
#include <gtest/gtest.h>

#include "shared/car_tree_logic.h"

namespace {

// Car numbers start at 1 and the array at 0, so car 5 sets element 4. A car number of 0 would
// index far outside the array.
shared::CarPresence present(std::initializer_list<int> cars) {
    shared::CarPresence p{};
    for (int c : cars) p[static_cast<std::size_t>(c - 1)] = true;
    return p;
}

TEST(CarNumbers, NextAvailableAndCurrentCar) {
    struct Case {
        std::initializer_list<int> cars;
        int next;
        int current;
    } cases[] = {
        {{1, 2, 5}, 3, 1}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1, 1}, {{}, 1, -1},
        {{4, 10}, 1, 4},   {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 1},
    };
    for (const auto& c : cases) {
        // The trace shows the expected next car because the list of cars may be empty and then has
        // no first element to show.
        SCOPED_TRACE(c.next);
        auto p = present(c.cars);
        EXPECT_EQ(shared::NextAvailableCar(p), c.next);
        EXPECT_EQ(shared::GetCurrentCar(p), c.current);
    }
}

TEST(CarTreeTags, ItemTypeOfAClickedNode) {
    // A bare heading such as "CAR" gives -1, and a tag with a number gives that number, taken from
    // the first part after the name: "CAR:001:002" gives 1. A tag that gives no type, such as
    // "CAR:0" with too few digits, yields no value.
    struct Case {
        const char* tag;
        int type;  // 99 = unchanged
    } cases[] = {
        {"", 99},       {"CAR", -1},        {"SUP", -1},   {"CAR:000", 0},  {"CAR:015", 15},
        {"SUP:002", 2}, {"CAR:001:002", 1}, {"CAR:0", 99}, {"CAR:x01", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto t = shared::itemTypeFromTag(c.tag);
        if (c.type == 99) {
            EXPECT_FALSE(t.has_value());
        } else {
            ASSERT_TRUE(t.has_value());
            EXPECT_EQ(*t, c.type);
        }
    }
    EXPECT_EQ(shared::itemNodeTag("CAR", 7), "CAR:007");
    EXPECT_EQ(shared::itemTypeFromTag(shared::itemNodeTag("SUP", 1)), 1);
}

TEST(CarTreeTags, PasteOnlyOnTheCopiedItem) {
    EXPECT_TRUE(shared::pasteAllowed(0, 0));
    EXPECT_FALSE(shared::pasteAllowed(0, 1));
    EXPECT_FALSE(shared::pasteAllowed(-1, 15));
    // Two headings have equal types, but -1 is no item, so equality alone does not allow a paste.
    EXPECT_FALSE(shared::pasteAllowed(-1, -1));
}

TEST(CarTreeTexts, EntriesAndPanes) {
    EXPECT_EQ(shared::carEntryText(3, "GT1     ", "J. Smith        "), "Car 03 - GT1 - J. Smith");
    EXPECT_EQ(shared::carEntryText(10, "", ""), "Car 10 -  - ");
    EXPECT_EQ(shared::currentCarPaneText(4), "Current Car : 004");
    EXPECT_FALSE(shared::carDeletable(1));
    EXPECT_TRUE(shared::carDeletable(4));
}

TEST(CarTreeDetails, RowsAndFoldedSections) {
    shared::DetailsSource src;
    src.car = 7;
    src.fileVersion = "8.0.22  ";
    src.dscVersion = "V8.0    ";
    src.driver = "  Ann  ";
    auto rows = shared::buildDetailRows(src);
    EXPECT_EQ(rows.label[0], " +   File");
    EXPECT_EQ(rows.value[1], "@LCU7.Cal");
    // The file version loses its padding, the DSC version on the next row keeps it.
    EXPECT_EQ(rows.value[3], "8.0.22");
    EXPECT_EQ(rows.value[4], "V8.0    ");
    EXPECT_EQ(rows.label[5], " +   Details");
    EXPECT_EQ(rows.value[6], "Ann");
    EXPECT_TRUE(rows.label[11].empty());
    // A heading row gives the first and last row it folds, and other rows give nothing. The extra
    // parentheses keep the macro from splitting the pair at its comma.
    EXPECT_EQ(shared::headingSection(0), (std::pair{1, 4}));
    EXPECT_EQ(shared::headingSection(5), (std::pair{6, 11}));
    EXPECT_FALSE(shared::headingSection(3).has_value());
}

TEST(CarTreeLayout, SplitterDragKeepsTheDividerNearTheEdges) {
    // Window 9000 high, tree at 400.
    EXPECT_FALSE(shared::dividerAfterDrag(650, 400, 9000).has_value());   // within 250 of the tree
    EXPECT_FALSE(shared::dividerAfterDrag(7750, 400, 9000).has_value());  // within 1250 of the bottom
    // The divider is the bar position plus 60, over the window height: (4440 + 60) / 9000 = 0.5.
    auto d = shared::dividerAfterDrag(4440, 400, 9000);
    ASSERT_TRUE(d.has_value());
    EXPECT_DOUBLE_EQ(*d, 0.5);
    EXPECT_TRUE(shared::dividerAfterDrag(651, 400, 9000).has_value());
    EXPECT_TRUE(shared::dividerAfterDrag(7749, 400, 9000).has_value());
}

TEST(CarTreeLayout, SizesFollowTheDivider) {
    shared::CarTreeLayoutInput in;
    in.windowWidth = 4250;
    in.windowHeight = 9000;
    in.vDivider = 0.6;
    in.listHeight = 315;
    in.treeTop = 315;
    auto l = shared::computeCarTreeLayout(in);
    EXPECT_EQ(l.treeWidth, 4125);
    EXPECT_EQ(l.listWidth, 4125);
    // With the divider at 0.6 the tree ends at 5400 - 60 = 5340, which is also where the grid and
    // the bar start.
    EXPECT_EQ(l.treeHeight, 5400 - 315 - 60);
    EXPECT_EQ(l.gridTop, l.treeHeight + 315);
    EXPECT_EQ(l.gridHeight, 9000 - l.treeHeight - 315 - 800);
    EXPECT_EQ(l.gridColumn1, 4125 - 1500);
    EXPECT_EQ(l.splitTop, l.gridTop);
    EXPECT_EQ(l.splitWidth, 4200);
}

TEST(CarTreeLayout, ReleasingTheBarWhereItIsKeepsTheSplit) {
    shared::CarTreeLayoutInput in;
    in.windowWidth = 4250;
    in.windowHeight = 9000;
    in.listHeight = 315;
    in.treeTop = 315;
    // At 0.3 the bar lies at 2700 - 60 = 2640, and releasing it there gives (2640 + 60) / 9000 =
    // 0.3 again. Without the 60 added back, each click on the bar would move it up.
    for (double divider : {0.3, 0.6, 0.75}) {
        SCOPED_TRACE(divider);
        in.vDivider = divider;
        const auto before = shared::computeCarTreeLayout(in);
        auto after = shared::dividerAfterDrag(before.splitTop, in.treeTop, in.windowHeight);
        ASSERT_TRUE(after.has_value());
        in.vDivider = *after;
        EXPECT_EQ(shared::computeCarTreeLayout(in).splitTop, before.splitTop);
    }
}

}  // namespace
