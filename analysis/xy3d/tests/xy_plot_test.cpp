// The XY plot window's engine on a recording surface: the traces of a redraw, the X axis, the
// fits as drawn and printed, the line moved by hand, the read-outs, the datum mark, and the mouse,
// keys and drops, with the plots that used to divide by zero.

#include "analysis/xy3d/xy_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::xy3d {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// A plot 8,550 twips wide (750 to 9,300) and 4,000 high (400 to 4,400).
constexpr double kWidth = 10050;
constexpr double kHeight = 5050;
constexpr double kBottom = kHeight - 650;

// One outing, one lap of 1,000 ms shown (and a second not shown), three channels at 1 sample a
// ms: channel 0 the X channel rising from 0 to 100, channel 1 = 2 x channel 0 + 1 on a fixed
// scale 0 to 250, channel 2 shown too. Channel 1 is the axis channel.
class XYPlotTest : public ::testing::Test, public plot::test::PlotFixture {
protected:
    void SetUp() override {
        options.VerticalGrid = core::kFalse;
        options.HorizontalGrid = core::kFalse;
        options.VerticalCursor = core::kTrue;
        options.HorizontalCursor = core::kFalse;
        globals.GraphForeColor = 0x000000;
        globals.GraphBackColor = 0xFFFFFF;
        globals.GraphRightMargin = 750;
        core::OutingRecord& o = outing(0, {0, 1000, 2000}, 3);
        o.Laps[1].Shown = core::kFalse;
        o.Channels[1].ScaleMaximum = 250;
        std::vector<float> x(1001);
        std::vector<float> y(1001);
        std::vector<float> z(1001);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = static_cast<float>(i) / 10;
            y[i] = 2 * x[i] + 1;
            z[i] = 50;
        }
        for (std::int16_t lap = 0; lap < 2; ++lap) {
            samples(0, lap, 0, x);
            samples(0, lap, 1, y);
            samples(0, lap, 2, z);
        }
        folder().TimeZoomRange = {0, 1000};
        folder().CurrentChannel = 1;
        folder().Options.AxisXYChannel = "CH0";
    }
    std::vector<DrawnItem> polylines() const { return picture.itemsOf(DrawnItem::Kind::Polyline); }
    std::vector<std::string> axisLabels() const {
        std::vector<std::string> out;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text))
            if (item.y1 == kBottom + 175 && !item.text.starts_with("u0")) out.push_back(item.text);
        return out;
    }
    XYPlotCalls calls() {
        XYPlotCalls c;
        c.popupXYMenu = [this] { popups.push_back("mnuXYPLot"); };
        c.popupAxisMenu = [this] { popups.push_back("mnuCurrentAxis"); };
        c.loadTreeData = [this] { ++treeLoads; };
        c.axisSteps.redrawAxisLabels = [this] { ++axisRedraws; };
        c.folderWindows.broadcastCursor = [this] { ++cursorBroadcasts; };
        return c;
    }

    RecordingSurface picture{kWidth, kHeight};
    std::vector<std::string> popups;
    int treeLoads = 0;
    int axisRedraws = 0;
    int cursorBroadcasts = 0;
};

TEST_F(XYPlotTest, RedrawDrawsEveryShownTraceAgainstTheXChannelWithTitlesAxisAndDatum) {
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 3u) << "three shown channels of the one shown lap, X against itself too";
    // Channel 1 (2x + 1 on 0..250): its first point at X 0, Y 1; its last at X 99.9.
    const DrawnItem& trace = lines[1];
    EXPECT_EQ(trace.pen.colour, 0x101) << "the channel's own colour in the lap";
    ASSERT_EQ(trace.points.size(), 1000u) << "samples 0 to 999: the zoom ends before 1,000";
    const double xFactor = 8550.0 / 100;
    const double yFactor = 4000.0 / 250;
    EXPECT_EQ(trace.points.front().x, 750 / 15);
    EXPECT_EQ(trace.points.front().y, static_cast<int>(std::lround(kBottom - 1 * yFactor)) / 15);
    EXPECT_EQ(trace.points.back().x, static_cast<int>(std::lround(750 + 99.9 * xFactor)) / 15);
    ASSERT_TRUE(plot.titles().Caption);
    EXPECT_EQ(*plot.titles().Caption, "Channel 1 vs Channel 0");
    EXPECT_EQ(plot.XYXChannel[0], 0);
    EXPECT_EQ(plot.CursorX, -1000) << "no cursor after a redraw";
    // The datum mark at (2,000, 1,500), in XOR white.
    const auto circles = picture.itemsOf(DrawnItem::Kind::Circle);
    ASSERT_FALSE(circles.empty());
    EXPECT_EQ(circles.back().x1, 2000);
    EXPECT_EQ(circles.back().y1, 1500);
    EXPECT_EQ(circles.back().pen.mode, platform::ui::DrawMode::XorPen);

    // An outing without the folder's X channel plots against its first channel.
    folder().Options.AxisXYChannel = "NO SUCH";
    plot.DrawXYPlots();
    EXPECT_EQ(plot.XChannelIndex, 0);
    EXPECT_EQ(polylines().size(), 3u);
}

TEST_F(XYPlotTest, BottomAxisLabelsEveryFifthTickWhileTheLabelFits) {
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    const std::vector<std::string> labels{"0.000", "10.00", "20.00", "30.00", "40.00",
                                          "50.00", "60.00", "70.00", "80.00", "90.00"};
    EXPECT_EQ(axisLabels(), labels);
    EXPECT_TRUE(picture.findText(platform::Utf8Field(folder().Outings[0].Channels[0].Units).view()));
    // Ticks stand 171 twips apart (8,550 / 50): the last at 750 + 49 x 171, one step short.
    std::vector<double> ticks;
    for (const auto& line : picture.itemsOf(DrawnItem::Kind::Line))
        if (line.y2 == kBottom && line.x1 == line.x2 && line.y1 > kBottom) ticks.push_back(line.x1);
    ASSERT_EQ(ticks.size(), 50u);
    EXPECT_EQ(ticks[1], 750 + 171);
    EXPECT_EQ(ticks.back(), 750 + 49 * 171);

    // With the vertical grid, dotted lines at the labelled ticks but none at 750.
    options.VerticalGrid = core::kTrue;
    plot.DrawXYPlots();
    int grid = 0;
    for (const auto& line : picture.itemsOf(DrawnItem::Kind::Line))
        if (line.pen.style == platform::ui::DrawStyle::Dot && line.y2 == 400 && line.x1 == line.x2) {
            ++grid;
            EXPECT_NE(line.x1, 750);
        }
    EXPECT_EQ(grid, 9);

    // A window too narrow for any label shows the ticks alone.
    picture.resize(1900, kHeight);
    plot.DrawXYPlots();
    EXPECT_TRUE(axisLabels().empty());
}

TEST_F(XYPlotTest, LineFitDrawsItsHandlesPrintsItsEquationAndFeedsTheReadOut) {
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    EXPECT_FLOAT_EQ(plot.LineSlope, 2);
    EXPECT_FLOAT_EQ(plot.LineIntercept, 1);
    EXPECT_EQ(plot.equation(), "Y = (2)X  + 1     Correlation Coeff = 1");
    ASSERT_TRUE(picture.findText(plot.equation()));
    EXPECT_EQ(picture.findText(plot.equation())->x1, 1250);
    // From X 0 (Y 1) to X 100 (Y 201), 16 twips a unit up from 4,400.
    EXPECT_DOUBLE_EQ(plot.LineX1, 750);
    EXPECT_NEAR(plot.LineY1, kBottom - 16, 1e-3);
    EXPECT_FLOAT_EQ(plot.LineX2, 9300);
    EXPECT_NEAR(plot.LineY2, kBottom - 201 * 16, 1e-3);

    // The read-outs at the pointer: X 50 at mid-plot, the fit's value there 101.
    plot.MouseMove(0, 0, 750 + 8550 / 2.0, 2400);
    const auto& values = plot.readOuts().Values;
    EXPECT_EQ(values[2], " 50.0");
    EXPECT_EQ(values[3], " 125.0") << "Y at 2,000 twips up: 2,000 / 16";
    EXPECT_EQ(values[4], values[2]);
    EXPECT_EQ(values[5], " 101.0");
    EXPECT_EQ(plot.readOuts().Colour, 0x101);
    EXPECT_EQ(globals.ActiveWindowType, plot::kXYPlot);
    EXPECT_EQ(cursorBroadcasts, 1);
    EXPECT_DOUBLE_EQ(plot.CursorX, 750 + 8550 / 2.0);

    // The curve fit instead: only its equation, and the read-out follows the curve.
    folder().Options.XYLineFit = core::kFalse;
    folder().Options.XYCurveFit = core::kTrue;
    plot.DrawXYPlots();
    EXPECT_TRUE(plot.equation().starts_with("Y = (")) << plot.equation();
    EXPECT_NE(plot.equation().find("X\u00B2"), std::string::npos);
    EXPECT_NEAR(plot.CurveA, 0, 1e-5);
    EXPECT_NEAR(plot.CurveB, 2, 1e-4);
    EXPECT_NEAR(plot.CurveC, 1, 1e-3);
    EXPECT_EQ(plot.CurvePoints[0].x, 750);
    EXPECT_EQ(plot.CurvePoints[100].x, 9300);
    plot.MouseMove(0, 0, 750 + 8550 / 2.0, 2400);
    EXPECT_EQ(plot.readOuts().Values[5], " 101.0");
}

TEST_F(XYPlotTest, CurveFitWithoutThreeDistinctXValuesKeepsTheTitlesAndItsLastCurve) {
    folder().Options.XYLineFit = core::kFalse;
    folder().Options.XYCurveFit = core::kTrue;
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    const float a = plot.CurveA;
    const double b = plot.CurveB;
    const double c = plot.CurveC;
    // The X channel now steps between two values only.
    std::vector<float> two(1001);
    for (std::size_t i = 0; i < two.size(); ++i) two[i] = i % 2 == 0 ? 20.0f : 40.0f;
    samples(0, 0, 0, two);
    plot.DrawXYPlots();
    EXPECT_TRUE(std::isfinite(plot.CurveA) && std::isfinite(plot.CurveB) && std::isfinite(plot.CurveC));
    EXPECT_EQ(plot.CurveA, a);
    EXPECT_EQ(plot.CurveB, b);
    EXPECT_EQ(plot.CurveC, c);
    for (const auto& text : picture.texts()) EXPECT_EQ(text.find("Correlation"), std::string::npos) << text;
    plot.MouseMove(0, 0, 4000, 2400);
    EXPECT_EQ(plot.readOuts().Values[5].find("N"), std::string::npos) << plot.readOuts().Values[5];
}

TEST_F(XYPlotTest, DraggedLineEndGivesTheMovedLinesEquationAndAVerticalLineNone) {
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    // Grab the right end and drop it level with the left end: slope 0, Y 1.
    plot.MouseDown(1, 0, plot.LineX2 - 10, plot.LineY2 + 10);
    ASSERT_TRUE(plot.DragEnd2);
    plot.MouseMove(1, 0, 5000, plot.LineY1);
    EXPECT_FLOAT_EQ(plot.LineX2, 5000);
    plot.MouseUp(1, 0, 5000, plot.LineY1);
    EXPECT_FALSE(plot.DragEnd2);
    EXPECT_FLOAT_EQ(plot.LineSlope, 0);
    EXPECT_NEAR(plot.LineIntercept, 1, 1e-5);
    EXPECT_EQ(plot.equation(), "Y = (0)X  + 1");
    EXPECT_EQ(plot.DatumX, 5000) << "the release moves the datum mark too";

    // A click 50 twips away grabs nothing.
    plot.MouseDown(1, 0, plot.LineX2 + 50, plot.LineY2);
    EXPECT_FALSE(plot.DragEnd1 || plot.DragEnd2);

    // The left end moved level to 3,000, then the right end dropped straight above it: a
    // vertical line has no equation, the grab ends and the last equation stands.
    plot.MouseDown(1, 0, plot.LineX1, plot.LineY1);
    ASSERT_TRUE(plot.DragEnd1);
    plot.MouseMove(1, 0, 3000, plot.LineY1);
    plot.MouseUp(1, 0, 3000, plot.LineY1);
    EXPECT_DOUBLE_EQ(plot.LineX1, 3000);
    plot.MouseDown(1, 0, plot.LineX2, plot.LineY2);
    ASSERT_TRUE(plot.DragEnd2);
    plot.MouseMove(1, 0, 3000, 1000);
    plot.MouseUp(1, 0, 3000, 1000);
    EXPECT_FALSE(plot.DragEnd2);
    EXPECT_FLOAT_EQ(plot.LineX2, 3000);
    EXPECT_TRUE(std::isfinite(plot.LineSlope) && std::isfinite(plot.LineIntercept));
    EXPECT_FLOAT_EQ(plot.LineSlope, 0);
    EXPECT_NEAR(plot.LineIntercept, 1, 1e-5);
    EXPECT_EQ(plot.equation(), "Y = (0)X  + 1");

    // A release outside the plot keeps the grab.
    plot.MouseDown(1, 0, plot.LineX1, plot.LineY1);
    ASSERT_TRUE(plot.DragEnd1);
    plot.MouseUp(1, 0, 700, 2000);
    EXPECT_TRUE(plot.DragEnd1);
}

TEST_F(XYPlotTest, AnXScaleOverNoRangeDrawsNoTraceAndTheWindowGoesOn) {
    // The X channel's fixed scale from 40 to 40: every point would fall on x = 750.
    auto& xChannel = folder().Outings[0].Channels[0];
    xChannel.ScaleMinimum = 40;
    xChannel.ScaleMaximum = 40;
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    EXPECT_TRUE(polylines().empty());
    // The window still answers the mouse: the read-outs show the fixed X value.
    plot.MouseMove(0, 0, 4000, 2400);
    EXPECT_EQ(plot.readOuts().Values[2], " 40.0");
    EXPECT_EQ(plot.readOuts().Values[3], " 125.0");
    // And a Y scale over no range likewise, while the other traces are drawn.
    xChannel.ScaleMaximum = 100;
    auto& flatY = folder().Outings[0].Channels[2];
    flatY.ScaleMinimum = 50;
    flatY.ScaleMaximum = 50;
    plot.DrawXYPlots();
    const auto lines = polylines();
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_NE(line.pen.colour, 0x102);
}

TEST_F(XYPlotTest, MouseAndKeysMoveTheDatumShowMenusAndStepTheAxisChannel) {
    XYPlot plot(context, picture, calls());
    plot.DrawXYPlots();
    plot.MouseMove(0, 0, 600, 2000);
    plot.MouseUp(1, 0, 600, 2000);
    EXPECT_EQ(plot.DatumX, 2000) << "a click left of the plot does not move the mark";
    plot.MouseMove(0, 0, 3000, 2000);
    plot.MouseUp(1, 0, 3000, 2000);
    EXPECT_EQ(plot.DatumX, 3000);
    EXPECT_EQ(plot.DatumY, 2000);

    plot.MouseUp(2, 0, 3000, 2000);
    EXPECT_EQ(plot.CursorX, -1000);
    plot.MouseUp(2, 0, 500, 2000);
    plot.MouseUp(2, 0, 9500, 2000);
    EXPECT_EQ(popups, (std::vector<std::string>{"mnuXYPLot", "mnuCurrentAxis"}))
        << "right of the plot: nothing";

    plot.KeyDown(plot::GraphKey::Down, 0);
    EXPECT_EQ(folder().CurrentChannel, 2);
    plot.KeyDown(plot::GraphKey::Up, 0);
    EXPECT_EQ(folder().CurrentChannel, 1);
    plot.KeyDown(plot::GraphKey::Left, 0);
    EXPECT_EQ(folder().CurrentChannel, 1);
    EXPECT_EQ(axisRedraws, 2);

    for (const char* tag : {"", "A", "H"}) plot.DragDrop(tag);
    EXPECT_EQ(treeLoads, 0) << "the root and group nodes change nothing";
    folder().Outings[0].Laps[0].Channels[2].Shown = core::kFalse;
    plot.DragDrop("002");
    EXPECT_EQ(treeLoads, 1);
    EXPECT_EQ(folder().CurrentChannel, 2);
    EXPECT_EQ(folder().Outings[0].Laps[0].Channels[2].Shown, core::kTrue);
}

}  // namespace
}  // namespace analysis::xy3d
