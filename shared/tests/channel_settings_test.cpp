// Channel definition, filter and pick list settings as the channel dialogs load and store them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/cp1252.h"
#include "shared/channel_edit.h"
#include "shared/channel_ids.h"
#include "shared/channel_lists.h"
#include "shared/filter_lists.h"
#include "shared/filter_settings.h"
#include "shared/format_helpers.h"
#include "shared/tests/named_channel_table.h"
#include "shared/tests/padded_filter_cases.h"

namespace {

using shared::test::namedTable;

TEST(FilterSettings, LoadShowsCutoffsAndFallsBackToFirstItems) {
    shared::ChannelDescriptor e;
    e.FilterType = 9;
    e.FilterWindow = 7;
    e.FilterKernel = 200;
    e.SmoothPoints = 15;
    // Cutoffs are stored in hundredths: 1250 is shown as 12.5 and 10 as 0.1.
    e.LowCutoff = 1250;
    e.HighCutoff = 10;
    auto f = shared::loadFilterFields(e);
    EXPECT_EQ(f.TypeItem, 0);
    EXPECT_EQ(f.WindowItem, 0);
    EXPECT_EQ(f.KernelItem, 6);
    EXPECT_EQ(f.PointsItem, 6);
    EXPECT_EQ(f.LowText, "12.5");
    EXPECT_EQ(f.HighText, "0.1");
    e.FilterKernel = 5;  // not a length the lists offer
    EXPECT_EQ(shared::loadFilterFields(e).KernelItem, 0);

    // Type 4 uses both cutoffs, the window and the kernel but no smoothing points; type 0 enables
    // none of the controls.
    const auto band = shared::filterControlsOf(4);
    EXPECT_TRUE(band.Window && band.Kernel && band.Low && band.High && !band.Points);
    const auto none = shared::filterControlsOf(0);
    EXPECT_FALSE(none.Window || none.Kernel || none.Points || none.Low || none.High);
}

TEST(FilterSettings, OkStoresTheKernelLengthAndDisabledFields) {
    shared::ChannelDescriptor e;
    e.FilterType = 4;
    e.LowCutoff = 500;
    e.HighCutoff = 1000;
    auto f = shared::loadFilterFields(e);
    f.TypeItem = 0;  // switched to None: the rest is stored as shown
    f.KernelItem = 6;
    f.PointsItem = 3;
    // Type 0 disables the other controls, yet their values are stored all the same: kernel item 6
    // as 200 and points item 3 as 4. The cutoffs pass through text and must return to the same
    // hundredths.
    shared::storeFilterFields(e, f);
    EXPECT_EQ(e.FilterType, 0);
    EXPECT_EQ(e.FilterKernel, 200);
    EXPECT_EQ(e.SmoothPoints, 4);
    EXPECT_EQ(e.LowCutoff, 500);
    EXPECT_EQ(e.HighCutoff, 1000);
}

// Values no list item stands for (a kernel or smoothing points of 0, a window beyond the list)
// are shown as the first item: OK with nothing changed keeps them, a pick stores the pick.
TEST(FilterSettings, OkWithNothingChangedKeepsWhatTheListsCannotShow) {
    shared::ChannelDescriptor e;
    e.FilterType = 2;
    e.FilterKernel = 0;
    e.SmoothPoints = 0;
    // Needs both decimals in the text, 12.34, to come back unchanged; 32767 is the largest value
    // the field can hold.
    e.LowCutoff = 1234;
    e.HighCutoff = 32767;
    const auto stored = e;
    // The result tells whether a cutoff had to be limited, not whether the descriptor changed.
    EXPECT_FALSE(shared::storeFilterFields(e, shared::loadFilterFields(e)));
    EXPECT_EQ(e, stored);
    auto f = shared::loadFilterFields(e);
    f.PointsItem = 1;
    shared::storeFilterFields(e, f);
    EXPECT_EQ(e.SmoothPoints, 2);
    EXPECT_EQ(e.FilterKernel, 0) << "the kernel not picked stays";
}

// Two limits act one after the other. Leaving the box corrects the text, and storing then caps the
// hundredths at 32767: 400 stays as typed but would need 40000. The box results fit a check on the
// value rounded to a whole number: 0.7 and 500.4 pass as 1 and 500, while 0.3 and 500.6 are
// replaced by 0.1 and 500.
TEST(FilterSettings, CutoffsAreHeldInTheBoxAndLimitedToWhatTheFieldHolds) {
    struct Case {
        const char* typed;
        const char* shown;
        std::int16_t stored;
        bool clamped;
    };
    const Case cases[] = {
        {"0.3", "0.1", 10, false},       {"0.7", "0.7", 70, false},          {"abc", "0.1", 10, false},
        {"-5", "0.1", 10, false},        {"327.67", "327.67", 32767, false}, {"400", "400", 32767, true},
        {"500.4", "500.4", 32767, true}, {"500.6", "500", 32767, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty result means that the typed text may stay.
        const std::string shown = shared::cutoffOnLeave(shared::kSetupFilterRules, c.typed).value_or(c.typed);
        EXPECT_EQ(shown, c.shown);
        shared::ChannelDescriptor e;
        auto f = shared::loadFilterFields(e);
        f.LowText = shown;
        EXPECT_EQ(shared::storeFilterFields(e, f), c.clamped);
        EXPECT_EQ(e.LowCutoff, c.stored);
    }
    // Even a text that never left its box cannot wrap the field.
    shared::ChannelDescriptor e;
    auto f = shared::loadFilterFields(e);
    // 450 becomes 45000 hundredths, which would wrap to -20536 in a 16-bit field.
    f.HighText = "450";
    EXPECT_TRUE(shared::storeFilterFields(e, f));
    EXPECT_EQ(e.HighCutoff, shared::kMaxCutoffHundredths);
}

TEST(ChannelEdit, LoadStoreAndTheTwinsDifferences) {
    shared::ChannelDescriptor e;
    platform::storeText(e.ChannelName, "Oil Pressure");
    // Outside the 10 groups passed to the load below, so no group item is selected.
    e.GroupIndex = 12;
    e.DataLength = 3;
    e.Security = -1;
    e.AutoScale = -1;
    e.GraphDecimals = 7;
    auto f = shared::loadChannelEditFields(e, 10);
    EXPECT_EQ(f.Name, "Oil Pressure");
    // Values without a list item do not all load alike: the group and the decimals show no
    // selection, while a data length of 3 falls back to the item for 2.
    EXPECT_EQ(f.GroupItem, -1);
    EXPECT_EQ(f.LengthItem, 1);  // "2"
    EXPECT_EQ(f.DecimalsItem, -1);
    EXPECT_TRUE(f.Auto);
    f.Auto = false;
    // Percentages are held to 0 to 100 when the box is left, so the store receives 100 and 0 here.
    f.ScreenMax = shared::screenPercentOnLeave("150");
    f.ScreenMin = shared::screenPercentOnLeave("-5");
    EXPECT_EQ(f.ScreenMax, shared::FormatValue(100.0f));
    f.LengthItem = 2;
    shared::storeChannelEditFields(e, f, shared::ChannelEditor::ChlEdit);
    // No selected group is stored as -1, so the old index 12 is lost once the fields are stored.
    EXPECT_EQ(e.GroupIndex, -1);
    EXPECT_EQ(e.AutoScale, 0);
    EXPECT_EQ(e.ScreenMax, 100);
    EXPECT_EQ(e.ScreenMin, 0);
    EXPECT_EQ(e.Security, 0);
    EXPECT_EQ(e.DataLength, 4);
    // The ChlEdit store cleared this flag; it is set again to show that CalEdit leaves it alone.
    e.Security = -1;
    shared::storeChannelEditFields(e, f, shared::ChannelEditor::CalEdit);
    EXPECT_EQ(e.Security, -1);
    // The same length item that ChlEdit stored as 4 ends as 2 here, so CalEdit does not follow the
    // picked length.
    EXPECT_EQ(e.DataLength, 2);

    EXPECT_EQ(shared::channelEditorCaption(shared::ChannelEditor::ChlEdit, 7), "Edit Channel - ID007");
    EXPECT_EQ(shared::channelEditorCaption(shared::ChannelEditor::CalEdit, 7),
              "Channel Parameters - ID(007)");
    // In ChlEdit the answer depends on both the middle argument and the id: 5 is refused with 0
    // and with 1. CalEdit allows the name of id 5.
    EXPECT_TRUE(shared::channelNameEditable(shared::ChannelEditor::ChlEdit, 0, 289));
    EXPECT_FALSE(shared::channelNameEditable(shared::ChannelEditor::ChlEdit, 0, 5));
    EXPECT_TRUE(shared::channelNameEditable(shared::ChannelEditor::ChlEdit, 1, 130));
    EXPECT_FALSE(shared::channelNameEditable(shared::ChannelEditor::ChlEdit, 1, 5));
    EXPECT_TRUE(shared::channelNameEditable(shared::ChannelEditor::CalEdit, 0, 5));
    // The tag keeps the first 16 characters, blanks included.
    EXPECT_EQ(shared::tagIdOfName("A very long channel name"), "A very long chan");
}

TEST(ChannelLists, PickersFilterAndNotSelected) {
    auto car = namedTable();
    car.Entries[3].Available = 0;
    // One of the 64 analog channels was made unavailable, which leaves 63.
    EXPECT_EQ(shared::analogPickItems(car, "").size(), 63u);
    const auto picked = shared::channelPickItems(car, "NOTHING");
    // An assertion rather than an expectation, because the next line reads the first item. The
    // "[Not Selected]" item remains even when the filter matches nothing.
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].Text, "[Not Selected]");
    EXPECT_EQ(shared::itemOfData(shared::channelPickItems(car, ""), 3, 0),
              0);  // not available: "[Not Selected]"
    shared::ChannelDescriptorTable table;
    table.Descriptors.resize(2);
    platform::storeText(table.Descriptors[1].ChannelName, "Oil");
    // The number is the descriptor's index in the table, not its place in the list: the unnamed
    // descriptor 0 is filtered out, yet Oil keeps its 1. This picker puts no "[Not Selected]" item
    // first.
    EXPECT_EQ(shared::definitionPickItems(table, "O")[0].Text, "1 - Oil");
}

// The analog, any-channel and definition pickers compare the filter with the blank-padded name.
TEST(ChannelLists, PickersCompareTheFilterWithTheBlankPaddedName) {
    auto car = namedTable();
    shared::ChannelDescriptorTable table;
    table.Descriptors.resize(1);
    // Looks the channel up by its id, since the text of an item can differ from the stored name.
    auto has = [](const std::vector<shared::PickItem>& items, std::int16_t data) {
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.Data == data; });
    };
    // The helper supplies pairs of name and filter; the callback stores the name and reports
    // whether the channel is still listed. Each call overwrites the previous name, so one table
    // serves all the pairs.
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        platform::storeText(car.Entries[7].ChannelName, name);
        return has(shared::analogPickItems(car, filter), 7);
    });
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        // Id 300 lies beyond the analog channels, so only the any-channel picker can list it.
        platform::storeText(car.Entries[300].ChannelName, name);
        return has(shared::channelPickItems(car, filter), 300);
    });
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        platform::storeText(table.Descriptors[0].ChannelName, name);
        return has(shared::definitionPickItems(table, filter), 0);
    });
}

// A channel without a name is listed by its id, not as a blank line; typing filters names only.
TEST(ChannelLists, UnnamedChannelsShowTheirId) {
    auto car = namedTable();
    platform::storeText(car.Entries[12].ChannelName, "");
    const auto items = shared::analogPickItems(car, "");
    ASSERT_EQ(items.size(), 64u);
    EXPECT_EQ(items[12].Text, "Channel 12");
    EXPECT_EQ(items[12].Data, 12);
    // Item 13 is id 12, because "[Not Selected]" takes the first place in this list.
    EXPECT_EQ(shared::channelPickItems(car, "")[13].Text, "Channel 12");
    // The label "Channel 12" begins with C, so a filter applied to the shown text instead of the
    // stored name would wrongly list it.
    for (const auto& item : shared::analogPickItems(car, "C")) EXPECT_NE(item.Data, 12);
}

}  // namespace
