// The graphic track report's statistics over the track's segments, and their labels.

#include "analysis/track/track_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/plot/value_text.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/core/number_rules.h"

namespace analysis::track {
namespace {

class TrackReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        track = test::roundedRectangleTrack(400, 100);
        test::addOuting(ctx.session.currentFolder(), 0, track.TrackLength, 2, 20000, 100);
        definition = reports::ReportDefinition::fresh();
        definition.setName("Speeds");
        entry(0, "SPEED", reports::kStatMax, reports::kSegments);
        entry(1, "Nothing", reports::kStatMax, reports::kSegments);  // no such channel: no place taken
        entry(2, "Speed", reports::kStatEntry, reports::kStraights);
    }
    void entry(std::size_t i, const char* name, std::int16_t statistic, std::int16_t segment) {
        definition.ChannelEntries[i].setChannelName(name);
        definition.ChannelEntries[i].StatisticKind = statistic;
        definition.ChannelEntries[i].SegmentKind = segment;
    }
    // The distance sample at which a segment bound is reached.
    std::int32_t sampleAt(std::int32_t bound) const {
        const auto& d = ctx.session.Folders[0].Outings[0].Laps[0].Channels[0].Samples;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (platform::roundHalfEven(d[i]) >= bound) return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    std::string caption(float value) { return plot::FormatChannelValue(ctx.context(), 0, 1, value) + " "; }

    test::TrackViewContext ctx;
    core::TrackState track;
    TrackReportDefinition definition;
    TrackReportLabels labels;
};

TEST_F(TrackReportTest, EverySegmentGetsItsMaximumAndEveryStraightItsEntryValue) {
    const auto outcome = DoTrackReport(ctx.context(), track, definition, labels, 1);
    EXPECT_EQ(outcome.Caption, "Graphic Report (1) : Speeds");
    EXPECT_FALSE(outcome.Message);
    EXPECT_TRUE(labels.LabelsPlaced);
    ASSERT_EQ(track.TrackSegmentCount, 8);
    ASSERT_EQ(labels.Labels.size(), 8u + 4u);
    std::size_t n = 0;
    for (int seg = 0; seg < 8; ++seg) {
        // The speed rises through the lap: the maximum of a segment is at its last sample, the
        // sample that reaches the next bound (the last segment runs to the lap's last sample).
        const std::int32_t s0 =
            seg == 0 ? 0 : sampleAt(track.TrackSegmentBounds[static_cast<std::size_t>(seg)]);
        const std::int32_t s1 =
            seg == 7 ? 1999 : sampleAt(track.TrackSegmentBounds[static_cast<std::size_t>(seg + 1)]);
        const auto& speed = ctx.session.Folders[0].Outings[0].Laps[0].Channels[1].Samples;
        EXPECT_EQ(labels.Labels[n].Caption, caption(speed[static_cast<std::size_t>(s1)]))
            << "segment " << seg;
        EXPECT_EQ(labels.Labels[n].Colour, 0x0000FF);
        ++n;
        if (seg % 2 == 0) {
            EXPECT_EQ(labels.Labels[n].Caption, caption(speed[static_cast<std::size_t>(s0)]))
                << "segment " << seg;
            // An entry label hangs at the segment's first bound, a rank (55 units) further out.
            const auto& anchor = track.TrackPoints[static_cast<std::size_t>(
                track.TrackSegmentBounds[static_cast<std::size_t>(seg)])];
            EXPECT_EQ(labels.LabelPos[n].AnchorX, std::lround(anchor.PointX));
            const std::int32_t y = labels.LabelPos[n].AnchorY;
            const double midY = (track.TrackMaxY - track.TrackMinY) / 2 + track.TrackMinY;
            EXPECT_EQ(labels.LabelPos[n].LabelY, midY < y ? y - 110 : y + 65);
            ++n;
        }
    }
}

// A lap shown beside another takes a trace colour of its own; the figures keep their channel's
// colour, the one the legend names them by.
TEST_F(TrackReportTest, TheFiguresTakeTheirChannelsColourWhateverColourItsLapIsDrawnIn) {
    ctx.palette[3] = 0x00AA00;
    ctx.palette[5] = 0xAA0000;
    core::OutingRecord& outing = ctx.session.Folders[0].Outings[0];
    outing.Channels[1].ColourIndex = 3;
    for (auto& lap : outing.Laps) lap.Channels[1].ColourIndex = 5;
    (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
    ASSERT_EQ(labels.Labels.size(), 8u + 4u);
    for (std::size_t n = 0; n < labels.Labels.size(); ++n)
        EXPECT_EQ(labels.Labels[n].Colour, 0x00AA00) << "label " << n;
}

TEST_F(TrackReportTest, OnlyRowsZeroToFifteenGiveLabels) {
    // Eight segments; every row below a Segments row of an outing channel.
    struct Case {
        const char* what;
        std::vector<std::size_t> rows;
        std::size_t labelCount;  // label 0 always exists
    } cases[] = {
        {"row 15 is the last that counts", {15}, 8},
        {"row 20 alone gives none", {20}, 1},
        {"rows 16 to 31 never give labels", {16, 17, 24, 31}, 1},
        // Fifteen rows fill the label table to its last entry but one; row 20 would overflow it.
        {"fifteen rows and row 20", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20}, 8 * 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        definition = reports::ReportDefinition::fresh();
        for (std::size_t row : c.rows) entry(row, "Speed", reports::kStatMax, reports::kSegments);
        labels = {};
        (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
        EXPECT_TRUE(labels.LabelsPlaced);
        EXPECT_EQ(labels.Labels.size(), c.labelCount);
        labels.LabelPos[0].LabelX = 12345;  // dragged
        (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
        EXPECT_EQ(labels.LabelPos[0].LabelX, 12345) << "a later run keeps the labels where they are";
    }
}

TEST_F(TrackReportTest, LaterRunsRefreshValuesOnlyAndASavedLayoutWins) {
    (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
    labels.LabelPos[2].LabelX = 12345;  // dragged
    (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
    EXPECT_EQ(labels.LabelPos[2].LabelX, 12345);
    definition.LabelPositionsFlag = true;
    definition.SavedLabelX[2] = -40;
    (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
    EXPECT_EQ(labels.LabelPos[2].LabelX, -40);
}

TEST_F(TrackReportTest, AStatisticWithoutAValueShowsNoNumber) {
    // A statistic kind the reports do not know is refused: its labels show " --- ", not a 0.
    definition.ChannelEntries[0].StatisticKind = 9;
    (void)DoTrackReport(ctx.context(), track, definition, labels, 1);
    ASSERT_TRUE(labels.LabelsPlaced);
    EXPECT_EQ(labels.Labels[0].Caption, " ---  ");
    EXPECT_NE(labels.Labels[1].Caption, " ---  ");  // the straight's entry value
}

TEST_F(TrackReportTest, OutingWithoutDistanceChannelSaysSoAndCountsItsLabelsPlaced) {
    ctx.session.Folders[0].Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    const auto outcome = DoTrackReport(ctx.context(), track, definition, labels, 3);
    EXPECT_EQ(outcome.Message, std::optional<std::string>("No distance data"));
    EXPECT_EQ(labels.Labels.size(), 1u);
    EXPECT_TRUE(labels.LabelsPlaced);
}

TEST(TrackReportLegend, EntriesKeepTheGridWhereTheyFitAndNeverRunIntoEachOther) {
    const struct {
        std::vector<double> widths;
        double pictureWidth;
        std::vector<LegendPlace> places;
    } cases[] = {
        // Short texts: one grid column each, a new row above once the next column would pass
        // the right edge.
        {{1000, 1000, 1000, 1000}, 7000, {{75, 5000}, {2275, 5000}, {4475, 5000}, {75, 4775}}},
        // A text wider than a column takes two; the one after it starts behind it.
        {{2400, 1000, 1000}, 9000, {{75, 5000}, {4475, 5000}, {6675, 5000}}},
        // A wide text that would pass the right edge starts the next row instead.
        {{1000, 1000, 3000}, 6000, {{75, 5000}, {2275, 5000}, {75, 4775}}},
    };
    for (const auto& c : cases) {
        const auto places = legendPlaces(c.widths, c.pictureWidth, 5000);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].X, c.places[i].X) << "entry " << i << " of a picture " << c.pictureWidth;
            EXPECT_EQ(places[i].Y, c.places[i].Y) << "entry " << i << " of a picture " << c.pictureWidth;
        }
    }
}

}  // namespace
}  // namespace analysis::track
