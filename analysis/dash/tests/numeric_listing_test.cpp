// The numeric display's listing: the reference channel, the heading, the time column and the
// values of every shown trace, the 201-line cap, where the listing ends, and the line the cursor
// selects.

#include "analysis/dash/numeric_listing.h"

#include <gtest/gtest.h>

#include "analysis/plot/tests/plot_fixture.h"

namespace analysis::dash {
namespace {

class NumericListingTest : public ::testing::Test, protected plot::test::PlotFixture {
protected:
    void SetUp() override {
        // One lap of 10 s: channel 0 at 10 samples a second, channel 1 at 100 (the reference).
        core::OutingRecord& o = outing(0, {0, 10000}, 2, 0.01f);
        o.Channels[1].SampleRate = 0.1f;
        platform::storeText(o.Channels[0].ChannelName, "Oil");
        platform::storeText(o.Channels[1].ChannelName, "Throttle Position");
        platform::storeText(o.Channels[0].Units, "bar");
        platform::storeText(o.Channels[1].Units, "");
        samples(0, 0, 0, ramp(110, 0, 1));
        samples(0, 0, 1, ramp(1100, 0, 0.5f));
        folder().TimeZoomRange = {0, 1000};
    }
    std::vector<std::string> lines() {
        const auto listing = ListNumericData(context);
        return listing ? listing->Lines : std::vector<std::string>{"(failed)"};
    }
};

TEST_F(NumericListingTest, ListsEveryReferenceStepOfTheZoomWithTimeAndEachColumn) {
    // Zoom 0..1000 ms: the listing runs to 2000 ms, 200 steps of the 100-a-second channel.
    const auto listing = ListNumericData(context);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Reference.ReferenceOuting, 0);
    EXPECT_EQ(listing->Reference.ReferenceChannel, 1);
    EXPECT_EQ(listing->Reference.FirstSample, 0);
    EXPECT_EQ(listing->Reference.LastSample, 200);
    const auto& l = listing->Lines;
    ASSERT_EQ(l.size(), 202u);
    // Each heading the channel's whole name, with its units when it has any.
    EXPECT_EQ(l[0], "   Time\t\tOil (bar)\tThrottle Position\t");
    EXPECT_EQ(l[1], "    0:00.000\t 0.0\t 0.0\t");
    // Sample 17 of the reference at 170 ms; the slower channel's index 1.7 rounds to 2.
    EXPECT_EQ(l[18], "    0:00.170\t 2.0\t 8.5\t");
    EXPECT_EQ(l[201], "    0:02.000\t 20.0\t 100.0\t");
}

TEST_F(NumericListingTest, AZoomOfMoreThanTwoHundredStepsListsTheFirst201) {
    folder().TimeZoomRange = {500, 9000};
    const auto l = lines();
    ASSERT_EQ(l.size(), 202u);
    EXPECT_EQ(l[1].substr(0, 12), "    0:00.500");
    EXPECT_EQ(l[201].substr(0, 12), "    0:02.500");
}

TEST_F(NumericListingTest, AnEndBeforeTheZoomStartListsOnlyTheHeading) {
    // The reference lap is 10 s: a zoom starting at 12 s ends before it starts.
    folder().TimeZoomRange = {12000, 13000};
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(NumericListingTest, AColumnWithoutASampleEndsTheListingAtThatLine) {
    samples(0, 0, 0, ramp(12, 0, 1));  // 1.1 s of the slower channel
    const auto l = lines();
    // The rate ratio is a single-precision 0.1 a hair below a tenth: index 12 is first needed at
    // reference sample 116, so lines for samples 0..115 stay.
    ASSERT_EQ(l.size(), 1u + 116u);
    EXPECT_EQ(l.back().substr(0, 12), "    0:01.150");
}

TEST_F(NumericListingTest, TheReferenceIsTheFirstOfTheFastestAndNeverOneASecond) {
    folder().Outings[0].Channels[0].SampleRate = 0.1f;  // equal rates: the first column stays
    EXPECT_EQ(ListNumericData(context)->Reference.ReferenceChannel, 0);

    // Both at one sample a second: no reference is chosen and the time column steps by 1000 ms.
    for (auto& c : folder().Outings[0].Channels) c.SampleRate = 0.001f;
    folder().TimeZoomRange = {0, 4000};
    const auto listing = ListNumericData(context);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Reference.ReferenceChannel, 0);
    ASSERT_EQ(listing->Lines.size(), 7u);  // samples 0..5
    EXPECT_EQ(listing->Lines[2].substr(0, 12), "    0:01.000");
}

TEST_F(NumericListingTest, OnlyShownTracesOfShownLapsOfLoadedOutingsAreColumns) {
    folder().Outings[0].Laps[0].Channels[0].Shown = core::kFalse;
    auto l = lines();
    EXPECT_EQ(l[0], "   Time\t\tThrottle Position\t");
    folder().Outings[0].Hidden = core::kTrue;
    l = lines();
    EXPECT_EQ(l[0], "   Time\t\t");
}

TEST_F(NumericListingTest, TheCursorSelectsItsLineWithinTheList) {
    const auto listing = ListNumericData(context);
    ASSERT_TRUE(listing);
    const int count = static_cast<int>(listing->Lines.size());
    struct Case {
        std::int32_t zoomStart;
        float cursor;
        std::optional<int> line;
    } cases[] = {
        {0, 0, 1},  // the zoom start: line 1
        {0, 150, 16},
        {0, 154.9f, 16},          // 15.49 rounds to 15
        {0, 155, 17},             // 15.5 rounds to the even 16
        {0, 2000, 201},           // the last line
        {0, 2010, std::nullopt},  // past it
        {100, 95.1f, 1},          // less than half a step before the start rounds to 0
        {100, 94.9f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        folder().TimeZoomRange.Start = c.zoomStart;
        folder().CursorTime = c.cursor;
        EXPECT_EQ(numericCursorLine(session, listing->Reference, count), c.line);
    }
}

}  // namespace
}  // namespace analysis::dash
