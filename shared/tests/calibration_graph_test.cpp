// The calibration graph and printout on the recording surface: scales, labels and what each
// method draws.
#include <algorithm>

#include <gtest/gtest.h>

#include "shared/calibration_graph.h"
#include "shared/calibration_printout.h"
#include "platform/core/cp1252.h"
#include "platform/ui/recording_surface.h"

namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// PointCount is the index of the last point, so 1 means two points: raw 0 at 0 and raw 2048 at 5.
// The line through them has slope 5 / 2048 = 0.00244 and offset 0, while the stored coefficients
// are 0.01 and 1, so a test can tell a fitted curve from one drawn with the stored values.
shared::AnalogCalibration twoPoints(int method) {
    shared::AnalogCalibration c;
    c.CalMethod = static_cast<std::int16_t>(method);
    c.RawPoints[0] = 0;
    c.EngPoints[0] = 0.0f;
    c.RawPoints[1] = 4096 / 2;
    c.EngPoints[1] = 5.0f;
    c.PointCount = 1;
    c.CoeffB = 0.01f;
    c.CoeffC = 1.0f;
    return c;
}

shared::ChannelDescriptor entry(float lower, float upper, bool autoScale) {
    shared::ChannelDescriptor e;
    e.LowerScale = lower;
    e.UpperScale = upper;
    // The flag is stored as a number, with -1 for true.
    e.AutoScale = autoScale ? -1 : 0;
    platform::storeText(e.ChannelUnits, "bar");
    return e;
}

bool hasText(const RecordingSurface& s, const std::string& t) { return s.findText(t) != nullptr; }

TEST(CalibrationGraph, AxesScalesAndLabels) {
    RecordingSurface pic(6000, 4335);
    auto cal = twoPoints(0);
    const auto s = shared::DrawCalibrationAxes(pic, cal, entry(0.0f, 10.0f, false), 1, false);
    EXPECT_EQ(pic.clearCount(), 1);
    // Margins take 1250 of the width and 850 of the height. The remaining 4750 span 4096 raw
    // counts, about 1.16 per count, and the remaining 3485 span the scale 0..10, 348.5 per unit.
    EXPECT_FLOAT_EQ(s.Sx, (6000.0f - 1250.0f) / 4096.0f);
    EXPECT_FLOAT_EQ(s.Sy, (4335.0f - 850.0f) / 10.0f);
    EXPECT_TRUE(hasText(pic, "3584"));
    EXPECT_TRUE(hasText(pic, "(bits)"));
    EXPECT_TRUE(hasText(pic, "bar"));
    EXPECT_TRUE(hasText(pic, " 9.000"));   // i = 45 of 50 over 0..10
    EXPECT_FALSE(hasText(pic, " 10.00"));  // no label at i = 50
    // The label of i = 0 sits on the axis with its bottom on the line.
    const auto* zero = pic.findText(" 0.000");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->y1, 4335 - 450 - RecordingSurface::kLineHeight);

    // The millivolt axis changes the labels only.
    RecordingSurface mv(6000, 4335);
    shared::DrawCalibrationAxes(mv, cal, entry(0.0f, 10.0f, false), 1, true);
    // The same mark reads 3584 in bits and 3584 x 5000 / 4096 = 4375 in millivolts.
    EXPECT_TRUE(hasText(mv, "4375"));
    EXPECT_TRUE(hasText(mv, "(mV)"));
    EXPECT_EQ(mv.itemsOf(DrawnItem::Kind::Line).size(), pic.itemsOf(DrawnItem::Kind::Line).size());

    // Auto scale runs from point 0's value to point K's, falling ones too.
    auto falling = cal;
    // The values now run from 0 to -5, a span of -5, which makes Sy negative; the entry's own
    // limits 0 and 10 would give a positive one.
    falling.EngPoints[1] = -5.0f;
    RecordingSurface f(6000, 4335);
    EXPECT_LT(shared::DrawCalibrationAxes(f, falling, entry(0, 10, true), 1, false).Sy, 0.0f);
}

TEST(CalibrationGraph, CurvesByMethod) {
    struct Case {
        int method;
        const char* caption;
        std::size_t curveLines;
        std::size_t crosses;
    };
    // Method 8 shows the stored coefficients and marks no points. Method 1 fits first: the slope
    // is 5 / 2048 = 0.002441406, and Coeff is that slope times the mean raw count over the mean
    // value, 0.002441406 x 1024 / 2.5 = 1.
    const Case cases[] = {
        {0, "Linear Interpolation", 1, 2},
        {4, "Table with hold", 2, 2},
        {8, "Scale = 0.01   Offset = 1", 1, 0},
        {1, "Y = (0.002441406)X + 0     Coeff = 1", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto cal = twoPoints(c.method);
        RecordingSurface pic(6000, 4335);
        const auto s = shared::DrawCalibrationAxes(pic, cal, entry(0, 10, false), 1, false);
        // Axes and curve share one surface, so the axis lines are counted before the curve is
        // drawn and taken off below.
        const std::size_t axisLines = pic.itemsOf(DrawnItem::Kind::Line).size();
        const auto r = shared::DrawCalibrationCurve(pic, s, cal, 1);
        EXPECT_TRUE(r.CaptionSet);
        EXPECT_EQ(r.Caption, c.caption);
        const auto lines = pic.itemsOf(DrawnItem::Kind::Line);
        const auto green = static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [](auto& l) { return l.pen.colour == shared::kCurveGreen; }));
        EXPECT_EQ(green, c.curveLines);
        // A cross is two lines, so two points leave four lines that belong to neither axes nor
        // curve.
        EXPECT_EQ(lines.size() - axisLines - green, 2 * c.crosses);
    }
    // An unknown method draws the crosses only and leaves the caption alone.
    auto odd = twoPoints(3);
    RecordingSurface pic(6000, 4335);
    const auto r = shared::DrawCalibrationCurve(pic, {1.0f, 1.0f, 0.0f}, odd, 1);
    EXPECT_FALSE(r.CaptionSet);
    EXPECT_EQ(pic.itemsOf(DrawnItem::Kind::Line).size(), 4u);
}

TEST(CalibrationGraph, ASingularFitIsReportedAndDrawsTheKeptCoefficients) {
    auto cal = twoPoints(2);  // two points: no quadratic
    RecordingSurface pic(6000, 4335);
    const auto r = shared::DrawCalibrationCurve(pic, {1.0f, 1.0f, 0.0f}, cal, 1);
    EXPECT_EQ(r.Fit, shared::FitStatus::Singular);
    // A fit that was stored would have replaced 0.01. The caption shows the same kept values, with
    // a squared term of 0 because twoPoints leaves it unset; the escaped bytes are the UTF-8
    // superscript two.
    EXPECT_EQ(cal.CoeffB, 0.01f);
    EXPECT_EQ(r.Caption, "Y = (0)X\xC2\xB2 + (0.01)X + 1");
}

TEST(CalibrationPrintout, OnePointPage) {
    RecordingSurface page(12240, 15840);
    shared::ChannelDescriptor e = entry(0, 1, false);
    platform::storeText(e.ChannelName, "Oil Pressure");
    shared::AnalogCalibration cal;
    cal.RawPoints[0] = 410;
    cal.EngPoints[0] = 0.5f;
    cal.ZeroOffset = 1.5f;
    // The 0 is the index of the last point, so one point is printed.
    shared::PrintCalibration(page, e, cal, 0, 0x0000FF);
    EXPECT_TRUE(hasText(page, "Oil Pressure"));
    EXPECT_TRUE(hasText(page, "bar             "));  // units as stored, blanks kept
    EXPECT_TRUE(hasText(page, "1.500"));
    const auto* raw = page.findText(" 410 ");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->y1, 1200);
    EXPECT_EQ(raw->pen.colour, 0x0000FF);
    EXPECT_TRUE(hasText(page, " .5 "));
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    const double left = 12240 / 3 + 1000;
    const auto dotted = std::count_if(lines.begin(), lines.end(),
                                      [](auto& l) { return l.pen.style == platform::ui::DrawStyle::Dot; });
    EXPECT_EQ(dotted, 1 + 10);  // one vertical at L, ten horizontals
    // This depends on the drawing order: the first line recorded must start at L = 4080 + 1000 =
    // 5080.
    EXPECT_EQ(lines.front().x1, left);
    EXPECT_EQ(lines.size(), 11u + 3u);  // no curve for one point, and the frame without a top
    const auto labels = page.texts();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "0.500"), 10);  // every level is e0
}

TEST(CalibrationPrintout, CloseRawLabelsAreSkipped) {
    RecordingSurface page(12240, 15840);
    shared::AnalogCalibration cal;
    const int raws[] = {0, 10, 2000, 4000};
    for (int i = 0; i < 4; ++i) {
        cal.RawPoints[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(raws[i]);
        cal.EngPoints[static_cast<std::size_t>(i)] = static_cast<float>(i);
    }
    shared::PrintCalibration(page, entry(0, 1, false), cal, 3, 0);
    EXPECT_TRUE(hasText(page, "0.000"));
    // Raw 10 lies too close to raw 0 for a label of its own. The values end at 3, so no level
    // label could read 10.00 instead.
    EXPECT_FALSE(hasText(page, "10.00"));
    EXPECT_TRUE(hasText(page, "2000"));
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    const auto curve =
        std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.pen.widthPixels == 2; });
    // Curve and frame share the 2 pixel pen: three segments join the four points, and the frame
    // adds three sides.
    EXPECT_EQ(curve, 3 + 3);
}

TEST(CalibrationPrintout, AStoredCalibrationPrintsItsRisingPointsInItsColour) {
    RecordingSurface page(12240, 15840);
    shared::AnalogCalibration cal;
    // PointCount stays at its default here: the points that print are those whose raw counts rise,
    // 100 then 900, and the 0 after them ends the list.
    cal.RawPoints[0] = 100;
    cal.RawPoints[1] = 900;
    cal.RawPoints[2] = 0;  // a trailing zero falls outside
    cal.EngPoints = {1.0f, 2.0f, 3.0f};
    auto e = entry(0, 1, false);
    e.ColourIndex = 3;
    const auto palette = shared::DefaultPalette();
    shared::PrintStoredCalibration(page, e, cal, palette);
    const auto* raw = page.findText(" 900 ");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->pen.colour, palette[3]);
    EXPECT_NE(page.findText(" 2 "), nullptr);
    EXPECT_EQ(page.findText(" 3 "), nullptr);
}

}  // namespace
