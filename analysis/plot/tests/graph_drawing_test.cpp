// The cursor, the folder redraw, the axis channel's scale and the value axes, read through the
// recording surface.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "analysis/plot/graph_cursor.h"
#include "analysis/plot/graph_titles.h"
#include "platform/ui/recording_surface.h"
#include "plot_fixture.h"

namespace analysis::plot {
namespace {

using platform::ui::DrawMode;
using platform::ui::DrawnItem;
using platform::ui::DrawStyle;
using platform::ui::RecordingSurface;

// One outing with three channels, all on the time scale 0 to 100, zoomed to 0 to 60,000. The scale
// limits are set on the outing's channels, while visibility and tile number are set on the
// channels of each lap, so a test has to change the right one of the two. The callbacks only
// count, so a test can tell a drawing that was asked for from one that was skipped.
struct GraphDrawingTest : test::PlotFixture, ::testing::Test {
    GraphDrawingTest() {
        auto& o = outing(0, {0, 60000, 120000}, 3);
        for (auto& c : o.Channels) {
            c.TimeScaleMinimum = 0;
            c.TimeScaleMaximum = 100;
        }
        folder().TimeZoomRange = {0, 60000};
    }
    // The plot lies between x 750 and 8,250 and between y 400 and 4,400. It is 4,000 high, the
    // picture's height less 1,050, so one unit of the scale 0 to 100 is 40 high. The expected
    // coordinates in these tests follow from this size.
    RecordingSurface picture{9000, 5050};
    int broadcasts = 0;
    FolderWindowCalls calls{[this] { ++redraws; }, [this] { ++reports; }, [this] { ++broadcasts; }};
    int redraws = 0;
    int reports = 0;

    // Holds the lines recorded since the last Cls in the order they were drawn. Tests pick lines
    // by index, so a change in the drawing order shows up as a failure.
    std::vector<DrawnItem> lines() const { return picture.itemsOf(DrawnItem::Kind::Line); }
};

TEST_F(GraphDrawingTest, CursorIsDrawnInXorAndTheNextDrawingRemovesTheOldOne) {
    folder().CursorValue = 50;  // y 2,400 on the scale 0..100 of a picture 5,050 high
    // The last two numbers are the old x and y, and with 0 and 0 nothing is erased. The result is
    // the y of the new tick, 4,400 - 50 x 40 = 2,400, which the next call gets back as its old y.
    EXPECT_EQ(DrawGraphCursor(context, picture, 3000, 0, 0, calls), 2400);
    auto first = lines();
    ASSERT_EQ(first.size(), 2u) << "a line and a tick, nothing erased";
    EXPECT_EQ(first[0].x1, 3000);
    EXPECT_EQ(first[0].y1, 4400);
    EXPECT_EQ(first[0].y2, 400);
    EXPECT_EQ(first[1].x1, 2750);
    EXPECT_EQ(first[1].x2, 3250);
    for (const auto& l : first) {
        EXPECT_EQ(l.pen.mode, DrawMode::XorPen);
        EXPECT_EQ(l.pen.colour, platform::ui::kWhite);
    }
    EXPECT_EQ(picture.drawMode(), DrawMode::CopyPen) << "back to copy pen";
    EXPECT_EQ(broadcasts, 1);

    folder().CursorValue = 100;
    // Drawing a line a second time in XOR restores what was under it, so the old position must be
    // passed exactly as it was drawn. Four lines join the first two: old line, new line, old tick
    // at 2,400 and new tick at 4,400 - 100 x 40 = 400.
    EXPECT_EQ(DrawGraphCursor(context, picture, 3200, 3000, 2400, calls), 400);
    auto moved = lines();
    ASSERT_EQ(moved.size(), 6u);
    EXPECT_EQ(moved[2].x1, 3000) << "the old line drawn again";
    EXPECT_EQ(moved[3].x1, 3200);
    EXPECT_EQ(moved[4].y1, 2400) << "the old tick at its own y";
    EXPECT_EQ(moved[5].y1, 400);

    options.HorizontalCursor = core::kFalse;
    globals.ActiveWindowType = kXYPlot;
    // With the horizontal cursor off no tick is drawn or erased, although an old y of 400 is
    // passed. Only the vertical line at 3,200 is removed and one at 3,300 drawn, which makes
    // eight, and the result is -1,000 instead of a y on the plot.
    EXPECT_EQ(DrawGraphCursor(context, picture, 3300, 3200, 400, calls), -1000);
    EXPECT_EQ(lines().size(), 8u) << "only vertical lines";

    options.VerticalCursor = core::kFalse;
    EXPECT_EQ(DrawGraphCursor(context, picture, 3400, 3300, 0, calls), 0);
    EXPECT_EQ(lines().size(), 8u);
    // Each of the first three calls told the other windows once; the fourth returned without doing
    // so.
    EXPECT_EQ(broadcasts, 3) << "nothing told with the cursor off";
}

TEST_F(GraphDrawingTest, RedrawWidensANarrowTimeWindowAndDrawsIt) {
    // The window is only 4 long. The start stays and the end moves to 10 past it, 500 + 10 = 510;
    // further down the empty window 0 to 0 becomes 0 to 10 in the same way.
    folder().TimeZoomRange = {500, 504};
    folder().ReportsOutOfDate = core::kTrue;
    RedrawFolderWindows(context, calls);
    EXPECT_EQ(folder().TimeZoomRange.End, 510);
    EXPECT_EQ(redraws, 1) << "the widened window is drawn at once, not left stale";
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(folder().ReportsOutOfDate, core::kFalse);
    // The first redraw cleared ReportsOutOfDate, so this one draws the graphs again but leaves the
    // reports alone. It accounts for the second of the two redraws counted at the end.
    RedrawFolderWindows(context, calls);
    EXPECT_EQ(reports, 1);

    for (auto& o : folder().Outings) o.Loaded = core::kFalse;
    folder().TimeZoomRange = {0, 0};
    RedrawFolderWindows(context, calls);
    EXPECT_EQ(folder().TimeZoomRange.End, 10) << "widened also without an outing";
    EXPECT_EQ(redraws, 2) << "but nothing drawn";
}

TEST_F(GraphDrawingTest, AxisChannelScaleLabelsTicksGridAndCaption) {
    folder().CurrentChannel = 1;
    folder().Outings[0].Channels[1].TimeScaleMaximum = 50;
    const GraphTitles titles = DrawGraphTitles(context, picture, GraphKind::Time);
    ASSERT_TRUE(titles.Caption.has_value());
    EXPECT_EQ(*titles.Caption, "Channel 1 vs Time");
    ASSERT_TRUE(titles.Handles.has_value());
    EXPECT_EQ((*titles.Handles)[0].Left, -20000) << "untiled: handles out of sight";

    // Tick step 4,000 / 50 = 80; labels every fifth tick from the minimum, 1 unit a tick.
    const std::vector<std::string> labels = picture.texts();
    ASSERT_EQ(labels.size(), 11u) << "ten labels and the units";
    EXPECT_EQ(labels.front(), " 0.000");
    EXPECT_EQ(labels[1], " 5.000");
    EXPECT_EQ(labels[9], " 45.00");
    EXPECT_EQ(labels.back(), "u1              ") << "units printed as stored";
    const DrawnItem* five = picture.findText(" 5.000");
    // The label stands one line height above its tick, which is five ticks of 80 above the plot's
    // bottom at 4,400. Its x leaves a gap of 250 before the axis at 750 and subtracts five
    // characters, the text without its leading space.
    EXPECT_EQ(five->y1, 4400 - 5 * 80 - RecordingSurface::kLineHeight);
    EXPECT_EQ(five->x1, 750 - 5 * RecordingSurface::kCharWidth - 250);

    int grid = 0;
    int major = 0;
    int minor = 0;
    for (const auto& l : lines()) {
        // Dotted lines are the grid. The solid ones are told apart by where they start: 150 left
        // of the axis at 750 for a labelled tick, 75 left for one between labels. Of the 50 ticks
        // every fifth is labelled, which gives 10 and 40, and the grid follows the labelled ones
        // except the lowest.
        if (l.pen.style == DrawStyle::Dot) {
            ++grid;
            EXPECT_EQ(l.pen.colour, platform::ui::kButtonShadow);
            EXPECT_EQ(l.x2, 9000 - 750);
        } else if (l.x1 == 600) {
            ++major;
        } else if (l.x1 == 675) {
            ++minor;
        }
    }
    EXPECT_EQ(grid, 9) << "no grid line at the bottom tick";
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 40);
    ASSERT_EQ(picture.itemsOf(DrawnItem::Kind::FilledBox).size(), 1u) << "the left margin cleared";
    EXPECT_EQ(picture.ForeColor(), 0) << "black after";

    // Automatic tiles: no scale, handles away, caption still set.
    folder().StackedBands = core::kTrue;
    globals.TileCount = 3;
    // Cls empties the recording, so the check for no items sees only what the next call draws.
    picture.Cls();
    const GraphTitles tiled = DrawGraphTitles(context, picture, GraphKind::Time);
    EXPECT_TRUE(picture.items().empty());
    EXPECT_EQ(*tiled.Caption, "Channel 1 vs Time");

    // The channel's own band: ticks shrink to it, handles on the band.
    options.AutoTileMode = core::kFalse;
    // The band starts half way up the plot, at 4,400 - 2,000 = 2,400. Its 50 ticks share the
    // remaining 2,000, 40 each, and the upper handle sits on tick 49, at 2,400 - 1,960 = 440, one
    // tick below the band's top.
    folder().Outings[0].Channels[1].TileBottomPercent = 50;
    const GraphTitles band = DrawGraphTitles(context, picture, GraphKind::Time);
    EXPECT_EQ((*band.Handles)[1].Top, 4400 - 2000);
    EXPECT_EQ((*band.Handles)[0].Top, 4400 - 2000 - 49 * 40);
}

TEST_F(GraphDrawingTest, ValueAxesForTheFirstThreeOtherTracesOnly) {
    outing(1, {0, 50000}, 5);
    for (auto& c : folder().Outings[1].Channels) c.TimeScaleMaximum = 10;
    folder().CurrentChannel = 0;
    DrawValueAxis(context, picture, false);
    // Traces in order: slot 0 channels 1 and 2, then slot 1 channel 3 (0 is the axis channel).
    const auto& items = picture.items();
    std::vector<double> unitsX;
    for (const auto& item : items) {
        // Units texts begin with "u" in this fixture and scale labels do not, so this prefix test
        // separates the two here and in the tests below.
        if (item.kind == DrawnItem::Kind::Text && item.text.rfind("u", 0) == 0) unitsX.push_back(item.x1);
    }
    ASSERT_EQ(unitsX.size(), 3u);
    // Units start 175 right of their axis line. The first axis stands on the plot's right edge at
    // 8,250 with its texts in the margin, the second on the left edge at 750 with its texts inside
    // the plot, and the third inside the right edge.
    EXPECT_EQ(unitsX[0], 9000 - 750 + 175);
    EXPECT_EQ(unitsX[1], 925);
    EXPECT_EQ(picture.findText(" 10.0") != nullptr || picture.findText(" 1.0") != nullptr, true);
    EXPECT_EQ(picture.ForeColor(), 0);

    picture.Cls();
    for (auto& o : folder().Outings) o.Loaded = core::kFalse;
    // Only slot 0 is loaded again, and its channels from 1 on are hidden in every lap, which
    // leaves the axis channel as the sole trace. It is then not skipped as before but gets the
    // right axis: ten labels and its units, 11 texts.
    folder().Outings[0].Loaded = core::kTrue;
    for (auto& lap : folder().Outings[0].Laps)
        for (std::size_t c = 1; c < lap.Channels.size(); ++c) lap.Channels[c].Shown = core::kFalse;
    DrawValueAxis(context, picture, false);
    EXPECT_EQ(picture.texts().back(), "u0") << "only the axis channel shown: it takes the right axis";
    EXPECT_EQ(picture.texts().size(), 11u) << "one axis";
}

TEST_F(GraphDrawingTest, RightInnerAxisLeavesRoomForItsWidestLabel) {
    outing(0, {0, 60000, 120000}, 4);
    folder().CurrentChannel = 0;
    for (auto& c : folder().Outings[0].Channels) c.TimeScaleMaximum = 100;
    auto& third = folder().Outings[0].Channels[3];  // the third trace: the axis inside the right edge
    third.TimeScaleMinimum = 0;
    third.TimeScaleMaximum = 10000;
    third.Decimals = 2;
    DrawValueAxis(context, picture, false);
    const double lineX = 9000 - 750;
    int inner = 0;
    for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text)) {
        // Keeps the labels of the third axis only: those of the left inner axis lie in the left
        // half, those of the outer axis start at or beyond the line at 8,250. Each remaining label
        // must end by 8,100, clear of the 150 that a long tick takes. The widest is 9000.00, since
        // labels run from 0 to 9,000 in steps of 1,000.
        if (item.x1 < 4500 || item.x1 >= lineX || item.text.rfind("u", 0) == 0) continue;
        ++inner;
        EXPECT_LE(item.x1 + picture.TextWidth(item.text), lineX - 150)
            << item.text << " runs into the ticks and the axis line";
    }
    EXPECT_EQ(inner, 10);
    EXPECT_NE(picture.findText(" 9000.00"), nullptr);
}

// In a narrow window the inner axes keep their ticks but leave out the labels and units that
// would lie over the traces; the outer axis right of the plot keeps its labels.
TEST_F(GraphDrawingTest, InnerAxesOfANarrowPlotLeaveOutTheirLabels) {
    outing(0, {0, 60000, 120000}, 4);
    folder().CurrentChannel = 0;
    for (auto& c : folder().Outings[0].Channels) c.TimeScaleMaximum = 10000;
    const auto labelsInside = [this](double right) {
        int inside = 0;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text))
            if (item.x1 > 750 && item.x1 < right && item.text.rfind("u", 0) != 0) ++inside;
        return inside;
    };
    struct Case {
        double width;
        int labelsInPlot;
        int units;
    };
    // At width 9,000 both inner axes show their ten labels and all three axes their units. At
    // 3,000 only the outer axis still has texts, ten labels and one units text, while the three
    // axes keep 3 x 50 = 150 ticks.
    for (const Case c : {Case{9000, 20, 3}, Case{3000, 0, 1}}) {
        SCOPED_TRACE(c.width);
        picture.resize(c.width, 7050);
        picture.Cls();
        DrawValueAxis(context, picture, false);
        const double right = c.width - globals.GraphRightMargin;
        EXPECT_EQ(labelsInside(right), c.labelsInPlot);
        int unitsTexts = 0;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text))
            unitsTexts += item.text.rfind("u", 0) == 0;
        EXPECT_EQ(unitsTexts, c.units);
        EXPECT_EQ(picture.texts().size() - static_cast<std::size_t>(unitsTexts),
                  static_cast<std::size_t>(10 + c.labelsInPlot))
            << "the outer axis keeps its ten labels";
        EXPECT_GE(lines().size(), 150u) << "every axis keeps its 50 ticks";
    }
}

TEST_F(GraphDrawingTest, AxisLabelsOverATinyRangeDifferFromEachOther) {
    // Autoscaled constant data get a span of 0.125: label steps finer than the last digit the
    // value format shows.
    const struct {
        float minimum;
        float maximum;
    } cases[] = {{2.225f, 2.35f}, {57.5f, 57.625f}, {500, 500.125f}, {1500, 1500.125f}, {-500.125f, -500}};
    folder().CurrentChannel = 0;
    const auto labelsOf = [this](bool left) {
        std::vector<std::string> labels;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text)) {
            if (item.text.rfind("u", 0) == 0) continue;
            // Labels that start left of the plot belong to the axis channel's scale, all others to
            // the value axes.
            if ((item.x1 < 750) == left) labels.push_back(item.text);
        }
        return labels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        for (auto& ch : folder().Outings[0].Channels) {
            ch.TimeScaleMinimum = c.minimum;
            ch.TimeScaleMaximum = c.maximum;
        }
        picture.Cls();
        DrawGraphTitles(context, picture, GraphKind::Time);
        const auto left = labelsOf(true);
        ASSERT_EQ(left.size(), 10u);
        // A set drops duplicates, so equal sizes mean that no two labels read the same. With a
        // span of 0.125 and ten labels, neighbours differ by only 0.0125.
        EXPECT_EQ(std::set<std::string>(left.begin(), left.end()).size(), left.size())
            << "left scale: " << ::testing::PrintToString(left);
        picture.Cls();
        DrawValueAxis(context, picture, false);
        const auto others = labelsOf(false);
        // The value axes are drawn one after another with ten labels each, so every run of ten is
        // one axis. This relies on a picture tall enough for no label to be left out; equal labels
        // on different axes are fine, as all channels share one scale here.
        for (std::size_t axis = 0; axis * 10 < others.size(); ++axis) {
            const std::vector<std::string> one(others.begin() + static_cast<std::ptrdiff_t>(axis * 10),
                                               others.begin() + static_cast<std::ptrdiff_t>(axis * 10 + 10));
            EXPECT_EQ(std::set<std::string>(one.begin(), one.end()).size(), one.size())
                << "value axis " << axis + 1 << ": " << ::testing::PrintToString(one);
        }
    }
    // A scale the format already resolves keeps the form of its labels.
    folder().Outings[0].Channels[0].TimeScaleMinimum = 0;
    folder().Outings[0].Channels[0].TimeScaleMaximum = 50;
    picture.Cls();
    DrawGraphTitles(context, picture, GraphKind::Time);
    EXPECT_EQ(labelsOf(true)[9], " 45.00");
}

TEST_F(GraphDrawingTest, ScaleLabelsThatRoundToZeroShowZeroWithoutASign) {
    // The middle tick of a symmetric scale sums, in single precision, to a hair below zero (by
    // 4E-08 from -2 in steps of 0.08; from -3.5 in tile steps of 0.7 by 6E-08).
    outing(1, {0, 50000}, 5);
    const auto scaleFrom = [this](float minimum, float maximum) {
        for (auto& o : folder().Outings)
            for (auto& c : o.Channels) {
                c.TimeScaleMinimum = minimum;
                c.TimeScaleMaximum = maximum;
            }
    };
    const auto signedZeros = [this] {
        std::vector<std::string> found;
        // Finds texts that have a minus sign but otherwise only blanks, zeros and a point, such as
        // "-0.000". A real negative label such as "-0.400" has another digit and is not reported.
        for (const std::string& t : picture.texts())
            if (t.find('-') != std::string::npos && t.find_first_not_of(" -0.") == std::string::npos)
                found.push_back(t);
        return found;
    };
    const struct {
        const char* drawer;
        float minimum;
        float maximum;
        std::function<void()> draw;
        std::vector<std::string> zeros;
    } cases[] = {
        {"axis channel scale",
         -2,
         2,
         [this] { DrawGraphTitles(context, picture, GraphKind::Time); },
         {" 0.000"}},
        {"value axes", -2, 2, [this] { DrawValueAxis(context, picture, false); }, {" 0.000", " 0.0", " 0.0"}},
        {"tile axis",
         -3.5f,
         14,
         [this] {
             // The tile axis draws nothing unless the folder is stacked, so the flag is set just
             // for this call. One tile takes the whole plot and has 25 ticks: 17.5 / 25 = 0.7 a
             // tick, which puts zero on the fifth tick from -3.5, a labelled one.
             folder().StackedBands = core::kTrue;
             globals.TileCount = 1;
             DrawTraceTileAxis(context, 0, 0, 1, picture, false);
             folder().StackedBands = core::kFalse;
         },
         {" 0.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawer);
        scaleFrom(c.minimum, c.maximum);
        picture.Cls();
        c.draw();
        EXPECT_EQ(signedZeros(), std::vector<std::string>{});
        std::vector<std::string> zeros;
        // Collects the labels that read as zero in drawing order. Comparing them with the expected
        // list also proves that the zero label was drawn at all, once for each axis, and not
        // merely left out.
        for (const std::string& t : picture.texts())
            if (t.find_first_not_of(" 0.") == std::string::npos) zeros.push_back(t);
        EXPECT_EQ(zeros, c.zeros);
    }
}

TEST_F(GraphDrawingTest, TileAxisOfATraceInAutomaticTiles) {
    DrawTraceTileAxis(context, 0, 0, 1, picture, false);
    EXPECT_TRUE(picture.items().empty()) << "untiled";
    folder().StackedBands = core::kTrue;
    globals.TileCount = 4;
    folder().Outings[0].Laps[0].Channels[1].TileNumber = 1;
    picture.resize(9000, 7050);  // plot height 6,000: 1,500 a tile, 60 a tick
    DrawTraceTileAxis(context, 0, 0, 1, picture, false);
    EXPECT_EQ(picture.texts().size(), 6u) << "five labels and the name";
    const auto all = lines();
    // The axis line and the separator are drawn last, after the ticks, so they are taken from the
    // end of the list.
    const DrawnItem& axis = all[all.size() - 2];
    const DrawnItem& separator = all.back();
    // Tiles count from 0 at the top. Tile 1 of four ends two tiles above the plot's bottom, at
    // 6,400 - 3,000 = 3,400, and begins at 1,900.
    const double bottom = 7050 - 650 - 1500 * 2;
    EXPECT_EQ(axis.x1, 750);
    EXPECT_EQ(axis.y2, bottom);
    EXPECT_EQ(axis.y2 - axis.y1, 1500) << "the axis spans the tile";
    EXPECT_EQ(separator.y1, bottom);
    EXPECT_EQ(separator.pen.colour, 0);
    EXPECT_EQ(all.front().pen.colour, palette[1]);
}

// Where a scale label stands on another or on units ("u..."), the two named.
std::string overlapIn(const std::vector<DrawnItem>& labels) {
    const auto units = [](const DrawnItem& item) { return item.text.rfind("u", 0) == 0; };
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const DrawnItem& a = labels[i];
            const DrawnItem& b = labels[j];
            // Two units texts are let off; a scale label is checked against both other labels and
            // units.
            if (units(a) && units(b)) continue;
            // The comparisons are strict, so boxes that only touch do not overlap: a label from y
            // 100 to 200 and one from 200 to 300 pass.
            const bool across = a.x1 < b.x2 && b.x1 < a.x2;
            const bool up = a.y1 < b.y2 && b.y1 < a.y2;
            if (across && up) return a.text + " at " + std::to_string(a.y1) + " and " + b.text;
        }
    return {};
}

// In a short picture the scale labels would stand on each other and on the units above them (the
// four value axes of a graph tiled under others), or on the tile above (four traces in four
// tiles): those are left out and every tick kept. A tall picture keeps them all.
TEST_F(GraphDrawingTest, ScaleLabelsOfAShortGraphLeaveOutThoseThatWouldOverlap) {
    outing(0, {0, 60000, 120000}, 4);
    for (auto& c : folder().Outings[0].Channels) c.TimeScaleMaximum = 100;
    folder().CurrentChannel = 0;
    // The scale labels, and with them the units above the scales.
    const auto labels = [this](bool units) {
        std::vector<DrawnItem> shown;
        // Trace names, which the tile axes print, begin with "Channel" and are left out in either
        // case.
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text))
            if (item.text.rfind("Channel", 0) != 0 && (units || item.text.rfind("u", 0) != 0))
                shown.push_back(item);
        return shown;
    };
    struct Case {
        bool tiles;
        double height;
        std::size_t labels;
        std::size_t ticks;
    };
    // Untiled: four scales of ten labels and 50 ticks; tiled: four tiles of five labels and 25.
    for (const Case c : {Case{false, 7050, 40, 200}, Case{false, 2050, 16, 200}, Case{false, 1450, 4, 200},
                         Case{true, 7050, 20, 100}, Case{true, 3050, 8, 100}, Case{true, 1850, 4, 100}}) {
        SCOPED_TRACE(std::string(c.tiles ? "tiles " : "untiled ") + std::to_string(c.height));
        folder().StackedBands = c.tiles ? core::kTrue : core::kFalse;
        globals.TileCount = c.tiles ? 4 : 0;
        for (std::int16_t ch = 0; ch < 4; ++ch)
            folder().Outings[0].Laps[0].Channels[static_cast<std::size_t>(ch)].TileNumber = ch;
        // The plot is 1,050 less than the picture. At 2,050 an untiled scale has 1,000 for 50
        // ticks, so its labels are 100 apart and four of ten remain; at 1,450 they are 40 apart
        // and one remains. Four tiles at 3,050 get 500 each for 25 ticks, again 100 apart, and
        // keep two of five labels.
        picture.resize(9000, c.height);
        picture.Cls();
        // Both layouts end with four scales. Untiled, this call draws the axis channel's scale,
        // the tile axes draw nothing and DrawValueAxis adds three; in automatic tiles this call
        // draws no scale and each channel gets its own tile axis.
        DrawGraphTitles(context, picture, GraphKind::Time);
        for (std::int16_t ch = 0; ch < 4; ++ch) DrawTraceTileAxis(context, 0, 0, ch, picture, false);
        if (!c.tiles) DrawValueAxis(context, picture, false);
        EXPECT_EQ(labels(false).size(), c.labels);
        EXPECT_EQ(overlapIn(labels(true)), "");
        std::size_t ticks = 0;
        // A tick is a level line at most 150 long, which leaves out the upright axis lines and the
        // grid lines across the plot.
        for (const auto& line : lines())
            ticks += line.y1 == line.y2 && line.x2 - line.x1 <= 150 && line.x1 != line.x2;
        EXPECT_GE(ticks, c.ticks) << "every tick is kept";
    }
}

}  // namespace
}  // namespace analysis::plot
