// The digital filter dialog's engine: filling, enabling, cut-off clamps and OK.

#include <gtest/gtest.h>

#include "analysis/dialogs/filter_edit.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs {
namespace {

using FilterEditTest = test::DialogFixture;

// fillFilterForm turns stored numbers into list positions and text. Type 7 lies past the last
// known type, 5, and neither a kernel of 0 nor 0 smoothing points has a list entry, so each falls
// back to item 0. Cut-offs are stored in hundredths of a hertz, so 1250 shows as 12.5.
TEST(FilterForm, ValuesWithoutAListEntryShowTheFirstEntry) {
    core::ChannelRecord c;
    c.FilterType = 7;
    c.FilterWindow = 2;
    c.KernelLength = 0;
    c.SmoothPoints = 0;
    c.LowCutoff = 1250;
    c.HighCutoff = 0;
    FilterForm f = fillFilterForm(c);
    EXPECT_EQ(f.TypeItem, 0);
    EXPECT_EQ(f.WindowItem, 2);
    EXPECT_EQ(f.KernelItem, 0);
    EXPECT_EQ(f.PointsItem, 0);
    EXPECT_EQ(f.LowText, "12.5");
    EXPECT_EQ(f.HighText, "0");
    // Item 0 alone could also come from a lookup that never matches, so a second fill uses values
    // the lists do hold: a kernel of 200 is item 6 and 50 points is item 8.
    c.FilterType = 4;
    c.KernelLength = 200;
    c.SmoothPoints = 50;
    f = fillFilterForm(c);
    EXPECT_EQ(f.TypeItem, 4);
    EXPECT_EQ(f.KernelItem, 6);
    EXPECT_EQ(f.PointsItem, 8);
}

TEST(FilterForm, EachTypeEnablesItsOwnControls) {
    struct Case {
        std::int16_t type;
        shared::FilterControls on;
    };
    // The row index is the stored filter type. Smoothing points belong to type 1 alone, types 2
    // and 3 take one cut-off each, and types 4 and 5 take both.
    const Case cases[] = {
        {0, {}},
        {1, {.Points = true}},
        {2, {.Window = true, .Kernel = true, .Low = true}},
        {3, {.Window = true, .Kernel = true, .High = true}},
        {4, {.Window = true, .Kernel = true, .Low = true, .High = true}},
        {5, {.Window = true, .Kernel = true, .Low = true, .High = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const shared::FilterControls got = shared::filterControlsOf(c.type);
        EXPECT_EQ(got.Window, c.on.Window);
        EXPECT_EQ(got.Kernel, c.on.Kernel);
        EXPECT_EQ(got.Points, c.on.Points);
        EXPECT_EQ(got.Low, c.on.Low);
        EXPECT_EQ(got.High, c.on.High);
    }
}

TEST(FilterForm, ACutoffBoxLeftIsHeldBetweenATenthAndFiveHundredHertz) {
    struct Case {
        const char* typed;
        std::optional<std::string> shown;
    };
    // nullopt means the typed text stands; otherwise the string replaces it. Only the leading
    // number counts: "12.5hz" reads as 12.5 and keeps its suffix, while "abc" has no number and
    // ends at the lower limit. 500 itself is still allowed.
    const Case cases[] = {
        {"0.05", "0.1"}, {"0.3", std::nullopt},    {"600", "500"},        {"-5", "0.1"},
        {"abc", "0.1"},  {"12.5hz", std::nullopt}, {"500", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(shared::cutoffOnLeave(shared::kOutingFilterRules, c.typed), c.shown);
    }
}

TEST_F(FilterEditTest, OkWritesEveryLoadedOutingOfTheFolderByShortName) {
    const std::string path = writeOuting("RUN.DAT");
    ASSERT_TRUE(openInto(0, 1, path));
    ASSERT_TRUE(openInto(0, 0, path));
    ASSERT_TRUE(openInto(1, 0, path));  // another folder is not touched
    host.m_session.CurrentFolder = 0;
    // The same name in another case is the same channel.
    platform::storeText(outing(0, 1).Channels[1].ShortName, "WATER TEMP");
    // List items are positions, not values: kernel item 3 stores 60 and points item 9 stores 100.
    // The text is scaled by 100, so "12.5hz" becomes 1250 and "250" becomes 25000.
    FilterForm f{.TypeItem = 0,
                 .WindowItem = 1,
                 .KernelItem = 3,
                 .PointsItem = 9,
                 .LowText = "12.5hz",
                 .HighText = "250"};
    const FilterApplied applied = applyFilterForm(host.m_session.Folders[0], 0, 1, f);
    EXPECT_FALSE(applied.CutoffClamped);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        const core::ChannelRecord& c = outing(0, slot).Channels[1];
        // Type None still stores what the disabled controls show.
        EXPECT_EQ(c.FilterType, 0);
        EXPECT_EQ(c.FilterWindow, 1);
        EXPECT_EQ(c.KernelLength, 60);
        EXPECT_EQ(c.SmoothPoints, 100);
        EXPECT_EQ(c.LowCutoff, 1250);
        EXPECT_EQ(c.HighCutoff, 25000);
    }
    // The other folder holds the same file, so its channel has the same short name; its cut-off
    // must still be the 500 it was loaded with.
    EXPECT_EQ(outing(1, 0).Channels[1].SmoothPoints, 0);
    EXPECT_EQ(outing(1, 0).Channels[1].LowCutoff, 500);
    // Within a written outing, a channel with a different short name keeps its values.
    EXPECT_EQ(outing(0, 0).Channels[0].SmoothPoints, 0);
}

// OK with the form as it was filled keeps every stored value, those no list entry shows too
// (no smoothing points, a kernel of 0); a control the user changes is written alone.
TEST_F(FilterEditTest, OkWithNothingChangedPlantsNothing) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::ChannelRecord& c = outing().Channels[0];
    c.FilterType = 2;
    c.SmoothPoints = 0;
    c.KernelLength = 0;
    c.LowCutoff = 1234;
    // A copy is needed because c refers to the live record that applyFilterForm writes to.
    const core::ChannelRecord stored = c;
    // The form as filled is also passed as the baseline. Only controls that differ from it are
    // written, so the item 0 shown for a kernel of 0 is not stored as a real length.
    const FilterForm filled = fillFilterForm(c);
    (void)applyFilterForm(host.m_session.Folders[0], 0, 0, filled, &filled);
    EXPECT_EQ(c.SmoothPoints, 0);
    EXPECT_EQ(c.KernelLength, 0);
    EXPECT_EQ(c.LowCutoff, 1234);
    EXPECT_EQ(c.FilterType, 2);
    FilterForm f = filled;
    // Only this box differs from the baseline, so 20 Hz is stored as 2000 and the other fields
    // stay.
    f.HighText = "20";
    (void)applyFilterForm(host.m_session.Folders[0], 0, 0, f, &filled);
    EXPECT_EQ(c.HighCutoff, 2000);
    EXPECT_EQ(c.SmoothPoints, stored.SmoothPoints);
    EXPECT_EQ(c.KernelLength, stored.KernelLength);
}

TEST_F(FilterEditTest, CutoffsAboveWhatTheFieldHoldsAreStoredAsItsLargestValue) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    // The field is a 16-bit count of hundredths, so it ends at 327.67 Hz, below the 500 Hz the box
    // accepts. 400 Hz would need 40000 and is held at 32767; one clamped cut-off is enough to set
    // the flag, but reaching the limit exactly is not. Halves round to the even neighbour: 12.5
    // gives 12 and 37.5 gives 38.
    const struct {
        const char* low;
        const char* high;
        std::int16_t lowStored;
        std::int16_t highStored;
        bool clamped;
    } cases[] = {
        {"327.67", "327.67", 32767, 32767, false},
        {"10", "400", 1000, 32767, true},
        {"500", "500", 32767, 32767, true},
        {"0.125", "0.375", 12, 38, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " " + c.high);
        FilterForm f{.TypeItem = 4, .LowText = c.low, .HighText = c.high};
        EXPECT_EQ(applyFilterForm(host.m_session.Folders[0], 0, 0, f).CutoffClamped, c.clamped);
        EXPECT_EQ(outing().Channels[0].LowCutoff, c.lowStored);
        EXPECT_EQ(outing().Channels[0].HighCutoff, c.highStored);
    }
}

TEST_F(FilterEditTest, OnlyTheFirstChannelOfAShortNameIsWritten) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    // Channel 2 now shares its short name with channel 0. The form is applied for channel 2, yet
    // the lookup goes by name and stops at the first match, so channel 0 receives the values.
    platform::storeText(outing().Channels[2].ShortName, "Oil Temp");
    FilterForm f{.TypeItem = 1, .PointsItem = 4, .LowText = "1", .HighText = "2"};
    (void)applyFilterForm(host.m_session.Folders[0], 0, 2, f);
    EXPECT_EQ(outing().Channels[0].FilterType, 1);
    EXPECT_EQ(outing().Channels[0].SmoothPoints, 5);
    EXPECT_EQ(outing().Channels[2].FilterType, 0);
}

}  // namespace
}  // namespace analysis::dialogs
