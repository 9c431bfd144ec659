// The track report printout: frame, title line, grid, the track plain or banded, turn numbers,
// band legend, the legend of the report's rows and the window's data labels with their leaders.

#include "analysis/print/maps/track_report_printout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/print/maps/map_page.h"
#include "analysis/track/tests/printed_track_line.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::maps {
namespace {

using platform::ui::DrawnItem;
namespace test = track::test;

class TrackReportPrintoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.session.Track = test::roundedRectangleTrack(400, 100);
        auto& folder = ctx.session.currentFolder();
        test::addOuting(folder, 0, ctx.session.Track.TrackLength, 3, 20000, 100);
        auto& outing = folder.Outings[0];
        outing.OutingLabel = "[004.002.005]";
        platform::storeText(outing.Driver, "J. Smith");
        platform::storeText(outing.Track, "Oulton");
        outing.DateText = "14/12/2026  10:15:00 ";
        // The header's lap 4 with two pace laps: lap 0 is shown as lap 3.
        outing.LapNumber = 5;
        outing.PaceLaps = 2;
        outing.CountedLaps = 3;
        outing.CurrentLap = 2;
        outing.Channels[0].ColourIndex = 7;
        ctx.palette[7] = 0x00FF00;
        definition.setName("Corner speeds");
        entry(0, "Speed", reports::kStatMax, reports::kCorners);
        entry(1, "Throttle", reports::kStatMax, reports::kCorners);  // not in the outing
        entry(2, "DISTANCE", reports::kStatMax, reports::kStraights);
        entry(3, "Speed", reports::kStatMax, reports::kStraights);
        entry(4, "speed", reports::kStatMax, reports::kSegments);
        labels.LabelPos = {{100, 50, 20, -80, false}, {300, 200, 700, 400, false}, {0, 0, 5, 5, true}};
        labels.Labels = {{"120.5", 0x0000FF}, {"98.1", 0x00FF00}, {"hidden", 0x000000}};
    }
    void entry(std::size_t i, const char* name, std::int16_t statistic, std::int16_t segment) {
        auto& e = definition.ChannelEntries[i];
        e.setChannelName(name);
        e.StatisticKind = statistic;
        e.SegmentKind = segment;
    }
    platform::Status print() {
        const TrackReportWindow window{
            "Graphic Report (1) : Corner speeds", definition, labels, {{600, 150}, {450, 150}}};
        page.setFont({"Arial", 6});
        return PrintTrackReport(page, ctx.context(), window);
    }
    double pageX(double units) const {
        const auto& t = ctx.session.Track;
        return units * t.TrackScale + t.TrackOffsetX + 750 + 75;
    }
    double pageY(double units) const {
        const auto& t = ctx.session.Track;
        return std::round(units * t.TrackScale + t.TrackOffsetY + 500 + 75);
    }

    test::TrackViewContext ctx;
    track::TrackReportDefinition definition = track::TrackReportDefinition::fresh();
    track::TrackReportLabels labels;
    platform::ui::RecordingSurface page{16000, 11000};
};

TEST_F(TrackReportPrintoutTest, TitleTrackTurnNumbersLegendAndLabels) {
    ASSERT_TRUE(print().ok());
    const auto texts = page.texts();
    const std::string shownTitle =
        "Corner speeds : [004.002.005] - J. Smith - Oulton - 14/12/2026  10:15:00 : Lap (005) - Time 0:20.000";
    const auto* title = page.findText(shownTitle);
    ASSERT_NE(title, nullptr) << "the lap numbered as the outing tree numbers it";
    EXPECT_EQ(title->x1, 850);
    EXPECT_EQ(title->y1, 600);

    // Without banding: the track as the window draws it, one line through every point with no
    // gap, 4 pixels wide, each stretch in the colour of the turn or straight it ends in.
    EXPECT_TRUE(test::printedAsOneLine(page.itemsOf(DrawnItem::Kind::Polyline), ctx.session.Track, 750, 500,
                                       kPrintedTrackWidth, 0x0000FF, 0xFF0000));

    // The legend: the caption, then the rows whose channel the outing has, three to a line at
    // columns 5, 45 and 85, each in its channel's colour; a missing channel takes no column.
    const double column = platform::ui::RecordingSurface::kCharWidth * 6 / 8.25;
    const double line = platform::ui::RecordingSurface::kLineHeight * 6 / 8.25;
    struct Entry {
        std::string text;
        int column;
        int line;
        platform::ui::ColorValue colour;
    };
    const Entry entries[] = {
        {"Graphic Report (1) : Corner speeds", 5, 0, 0}, {"Speed - Max (Corners)", 5, 1, 0x0000FF},
        {"DISTANCE - Max (Straight)", 45, 1, 0x00FF00},  {"Speed - Max (Straight)", 85, 1, 0x0000FF},
        {"Speed - Max (Segments)", 5, 2, 0x0000FF},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.text);
        const auto* item = page.findText(e.text);
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->x1, (e.column - 1) * column, 1e-6);
        EXPECT_NEAR(item->y1, 8000 + 600 + e.line * line, 1e-6);
        EXPECT_EQ(item->pen.colour, e.colour);
    }
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t == " 1"; }), 1);
    EXPECT_EQ(page.findText("hidden"), nullptr);

    // Label 0 lies left of and above its point: boxed 1.1 times its width, its leader to its
    // bottom-right corner. Label 1 lies right of and below: its leader to its top-left corner.
    const auto* first = page.findText("120.5");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x1, pageX(20), 1e-3);
    EXPECT_EQ(first->y1, pageY(-80));
    EXPECT_EQ(first->pen.colour, 0x0000FF);
    const auto boxes = page.itemsOf(DrawnItem::Kind::Box);
    const auto box =
        std::find_if(boxes.begin(), boxes.end(), [](const DrawnItem& b) { return b.pen.colour == 0x0000FF; });
    ASSERT_NE(box, boxes.end());
    EXPECT_NEAR(box->x2 - box->x1, 660, 1e-6);
    EXPECT_EQ(box->y2 - box->y1, 150);
    EXPECT_EQ(box->pen.widthPixels, 2);
    std::vector<DrawnItem> leaders;
    for (const auto& l : page.itemsOf(DrawnItem::Kind::Line)) {
        if (l.pen.style == platform::ui::DrawStyle::Dot && l.pen.colour != 0) leaders.push_back(l);
    }
    ASSERT_EQ(leaders.size(), 2u);
    EXPECT_NEAR(leaders[0].x1, pageX(100), 1e-3);
    EXPECT_EQ(leaders[0].y1, pageY(50));
    EXPECT_NEAR(leaders[0].x2, pageX(20) + 600, 1e-3);
    EXPECT_EQ(leaders[0].y2, pageY(-80) + 150);
    EXPECT_NEAR(leaders[1].x2, pageX(700), 1e-3);
    EXPECT_EQ(leaders[1].y2, pageY(400));
}

TEST_F(TrackReportPrintoutTest, BandingColoursTheLapsSamplesAndPrintsTheBandLegend) {
    auto& options = ctx.session.Options;
    options.BandData = {0, 40, 80, 120, 160, 200};
    options.BandColor = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
    auto& folder = ctx.session.currentFolder();
    folder.Options.DoBanding = core::kTrue;
    folder.Options.BandChannel = "Speed";
    folder.Outings[0].CurrentLap = 0;
    ASSERT_TRUE(print().ok());
    // The lap as the banded window draws it: one line with no gap, from the first point to the
    // last, a stretch per distance sample in its value's band (1.0 at the start, 150 three
    // quarters of the way round).
    const auto runs = page.itemsOf(DrawnItem::Kind::Polyline);
    const auto drawn = test::joinedLine(runs);
    ASSERT_TRUE(drawn) << "the printed track has gaps";
    EXPECT_EQ(drawn->size(), 2000u);
    const auto& t = ctx.session.Track;
    const auto pixels = test::trackPixels(t, {t.TrackScale, t.TrackOffsetX + 750, t.TrackOffsetY + 500});
    EXPECT_EQ(drawn->front(), pixels.front());
    EXPECT_EQ(drawn->back(), pixels.back());
    EXPECT_EQ(runs.front().pen.colour, 0x000001);
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [](const DrawnItem& r) { return r.pen.colour == 0x000004; }));
    for (const auto& run : runs) EXPECT_EQ(run.pen.widthPixels, kPrintedTrackWidth);
    // The band legend: five rows 200 apart from 400 below the frame's top.
    const std::vector<std::string> rows{" 0.000 -  40.00", " 40.00 -  80.00", " 80.00 -  120.0",
                                        " 120.0 -  160.0", " 160.0 -  200.0"};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k]);
        const auto* row = page.findText(rows[k]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->x1, 750 + 350);
        EXPECT_EQ(row->y1, 500 + 400 + 200.0 * static_cast<double>(k));
    }

    // A band channel the outing lacks draws no track; the rest is printed.
    folder.Options.BandChannel = "Throttle";
    page.Cls();
    ASSERT_TRUE(print().ok());
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::Polyline).empty());
    const auto filled = page.itemsOf(DrawnItem::Kind::FilledBox);
    EXPECT_EQ(
        std::count_if(filled.begin(), filled.end(), [](const DrawnItem& b) { return b.x2 - b.x1 == 150; }),
        5);  // the band legend
    EXPECT_NE(page.findText("120.5"), nullptr);
}

// Whether the line from a to b passes through the inside of the box (its edges excepted).
bool runsThrough(double ax, double ay, double bx, double by, double left, double top, double right,
                 double bottom) {
    constexpr int kSteps = 2000;
    for (int k = 0; k <= kSteps; ++k) {
        const double x = ax + (bx - ax) * k / kSteps;
        const double y = ay + (by - ay) * k / kSteps;
        if (x > left + 1 && x < right - 1 && y > top + 1 && y < bottom - 1) return true;
    }
    return false;
}

// The title and every figure are read on paper of their own: a grid line, or a leader that
// crosses another label, is covered where it would run through their letters.
TEST_F(TrackReportPrintoutTest, NoLineRunsThroughTheTitleOrAFigure) {
    // Label 1 stands right of label 0, its point left of it: its leader crosses label 0.
    labels.LabelPos = {{100, 250, 20, 120, false, true}, {-300, 125, 200, 120, false, true}};
    labels.Labels = {{"120.5", 0x0000FF}, {"98.1", 0x00FF00}};
    ASSERT_TRUE(print().ok());
    const auto& items = page.items();
    const auto textIndex = [&](std::string_view text) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == DrawnItem::Kind::Text && items[i].text == text) return i;
        }
        return items.size();
    };
    const auto texts = page.texts();
    const auto title = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.starts_with("Corner speeds : "); });
    ASSERT_NE(title, texts.end());
    for (const std::string& text : {*title, std::string("120.5"), std::string("98.1")}) {
        SCOPED_TRACE(text);
        const std::size_t at = textIndex(text);
        ASSERT_LT(at, items.size());
        const DrawnItem& t = items[at];
        const double scale = t.font.pointSize / 8.25;
        const double left = t.x1;
        const double top = t.y1;
        const double right =
            left + static_cast<double>(text.size()) * platform::ui::RecordingSurface::kCharWidth * scale;
        const double bottom = top + platform::ui::RecordingSurface::kLineHeight * scale;
        int crossing = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DrawnItem& l = items[i];
            if (l.kind != DrawnItem::Kind::Line ||
                !runsThrough(l.x1, l.y1, l.x2, l.y2, left, top, right, bottom))
                continue;
            ++crossing;
            EXPECT_LT(i, at) << "a line drawn over the text";
            const bool covered = std::any_of(
                items.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                items.begin() + static_cast<std::ptrdiff_t>(at), [&](const DrawnItem& b) {
                    return b.kind == DrawnItem::Kind::FilledBox && b.fillColor == platform::ui::kWhite &&
                           b.x1 <= left && b.y1 <= top && b.x2 >= right && b.y2 >= bottom;
                });
            EXPECT_TRUE(covered) << "the line from " << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2
                                 << " runs through it";
        }
        // What the case is about: lines do cross where the text stands.
        if (text != "98.1") {
            EXPECT_GT(crossing, 0);
        }
    }
}

TEST_F(TrackReportPrintoutTest, ACurrentLapWithoutAFollowingLapRecordFailsAfterTheFrame) {
    ctx.session.currentFolder().Outings[0].CurrentLap = 3;
    const auto status = print();
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Box).size(), 1u);
    EXPECT_TRUE(page.texts().empty());
}

}  // namespace
}  // namespace analysis::print::maps
