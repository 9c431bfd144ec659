// The calibration graph and printout as drawing lists: scales, labels and what each method draws.
#include <algorithm>

#include <gtest/gtest.h>

#include "config/channels/calibration_graph.h"
#include "config/channels/calibration_printout.h"
#include "platform/core/cp1252.h"

namespace {

namespace cc = config::channels;

// Two points, (0, 0) and (2048, 5), with PointCount holding 1, the index of the last. Their slope
// is 5 / 2048 = 0.002441406, well away from the preset CoeffB of 0.01, so a caption shows whether
// fitted or stored coefficients were used.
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

// Auto scale is set as -1; callers that pass true expect the lower and upper scale to be ignored.
shared::ChannelDescriptor entry(float lower, float upper, bool autoScale) {
    shared::ChannelDescriptor e;
    e.LowerScale = lower;
    e.UpperScale = upper;
    e.AutoScale = autoScale ? -1 : 0;
    platform::storeText(e.ChannelUnits, "bar");
    return e;
}

// Whole strings are compared, so leading and trailing blanks in a label count.
bool hasText(const cc::DrawingList& d, const std::string& t) {
    auto texts = d.texts();
    return std::any_of(texts.begin(), texts.end(), [&](const auto& x) { return x.Text == t; });
}

TEST(CalibrationGraph, AxesScalesAndLabels) {
    cc::GraphInput in;  // 6000 x 4335 twips
    in.LastPoint = 1;
    auto cal = twoPoints(0);
    cc::DrawingList d;
    const auto s = cc::DrawCalibrationAxes(in, cal, entry(0.0f, 10.0f, false), d);
    // 1250 twips of the width and 850 of the height lie outside the plot. That leaves 4750 twips
    // for 4096 raw steps and 3485 for the 10 units, or 348.5 twips a unit.
    EXPECT_FLOAT_EQ(s.Sx, (6000.0f - 1250.0f) / 4096.0f);
    EXPECT_FLOAT_EQ(s.Sy, (4335.0f - 850.0f) / 10.0f);
    EXPECT_TRUE(hasText(d, "3584"));
    EXPECT_TRUE(hasText(d, "(bits)"));
    EXPECT_TRUE(hasText(d, "bar"));
    EXPECT_TRUE(hasText(d, " 9.000"));  // i = 45 of 50 over 0..10
    EXPECT_FALSE(hasText(d, " 10.00"));  // no label at i = 50

    // The millivolt axis changes the labels only.
    cc::DrawingList mv;
    in.MilliVolts = true;
    cc::DrawCalibrationAxes(in, cal, entry(0.0f, 10.0f, false), mv);
    // The same tick as 3584 bits: 3584 / 4096 of 5000 mV is 4375.
    EXPECT_TRUE(hasText(mv, "4375"));
    EXPECT_TRUE(hasText(mv, "(mV)"));
    EXPECT_EQ(mv.lines().size(), d.lines().size());

    // Auto scale: the range runs from point 0's value to point K's, falling ones too.
    auto falling = cal;
    // The range becomes -5 - 0 = -5, so the vertical scale turns negative. The entry's own 0 to 10
    // would have kept it positive.
    falling.EngPoints[1] = -5.0f;
    cc::DrawingList f;
    const auto fs = cc::DrawCalibrationAxes(in, falling, entry(0, 10, true), f);
    EXPECT_LT(fs.Sy, 0.0f);
}

TEST(CalibrationGraph, CurvesByMethod) {
    cc::GraphInput in;
    in.LastPoint = 1;
    struct Case {
        int method;
        const char* caption;
        std::size_t curveLines;
        std::size_t crosses;
    };
    // Method 8 words the stored CoeffB and CoeffC as scale and offset and marks no points; method
    // 1 shows the slope fitted through the two points.
    const Case cases[] = {
        {0, "Linear Interpolation", 1, 2},
        {4, "Table with hold", 2, 2},
        {8, "Scale = 0.01   Offset = 1", 1, 0},
        {1, "Y = (0.002441406)X + 0     Coeff = 1", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto cal = twoPoints(c.method);
        // The axes go into a list of their own, otherwise their lines would be counted with the
        // crosses below.
        cc::DrawingList axes;
        const auto s = cc::DrawCalibrationAxes(in, cal, entry(0, 10, false), axes);
        cc::DrawingList d;
        const auto r = cc::DrawCalibrationCurve(in, s, cal, d);
        EXPECT_TRUE(r.CaptionSet);
        EXPECT_EQ(r.Caption, c.caption);
        const auto lines = d.lines();
        const auto green = std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.Colour == cc::kGreen; });
        EXPECT_EQ(static_cast<std::size_t>(green), c.curveLines);
        // Every line that is not green must belong to a cross, and a cross is two lines.
        EXPECT_EQ(lines.size() - static_cast<std::size_t>(green), 2 * c.crosses);
    }
    // An unknown method draws the crosses only and leaves the caption alone.
    auto odd = twoPoints(3);
    cc::DrawingList d;
    const auto r = cc::DrawCalibrationCurve(in, {1.0f, 1.0f, 0.0f}, odd, d);
    EXPECT_FALSE(r.CaptionSet);
    // Two points at two lines a cross, with nothing left over for a curve.
    EXPECT_EQ(d.lines().size(), 4u);
}

TEST(CalibrationGraph, ASingularFitIsReportedAndDrawsTheKeptCoefficients) {
    cc::GraphInput in;
    auto cal = twoPoints(2);  // two points: no quadratic
    cal.CoeffA = 0.0f;
    cc::DrawingList d;
    const auto r = cc::DrawCalibrationCurve(in, {1.0f, 1.0f, 0.0f}, cal, d);
    EXPECT_EQ(r.Fit, cc::FitStatus::Singular);
    // A failed fit must leave the coefficients in cal untouched, and the caption is then worded
    // from them. The escaped bytes in it are a superscript two in UTF-8.
    EXPECT_EQ(cal.CoeffB, 0.01f);
    EXPECT_EQ(r.Caption, "Y = (0)X\xC2\xB2 + (0.01)X + 1");
}

TEST(CalibrationPrintout, OnePointPage) {
    cc::PrintMetrics m;
    shared::ChannelDescriptor e = entry(0, 1, false);
    platform::storeText(e.ChannelName, "Oil Pressure");
    shared::AnalogCalibration cal;
    cal.RawPoints[0] = 410;
    cal.EngPoints[0] = 0.5f;
    cal.ZeroOffset = 1.5f;
    cc::DrawingList d;
    // The 0 is the index of the last point, so the page has a single point.
    cc::PrintCalibration(m, e, cal, 0, 0x0000FF, d);
    // The name has to come out without trailing blanks, unlike the units.
    EXPECT_TRUE(hasText(d, "Oil Pressure"));
    EXPECT_TRUE(hasText(d, "bar             "));  // units as stored, blanks kept
    EXPECT_TRUE(hasText(d, "1.500"));
    EXPECT_TRUE(hasText(d, " 410 "));
    EXPECT_TRUE(hasText(d, " .5 "));
    const auto lines = d.lines();
    // The left edge of the plot, a third of the page width plus 1000. The first line drawn must
    // start there, so this check depends on the drawing order.
    const std::int32_t left = m.PageWidth / 3 + 1000;
    const auto dotted = std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.Dotted; });
    EXPECT_EQ(dotted, 1 + 10);  // one vertical at L, ten horizontals
    EXPECT_EQ(lines.front().X1, left);
    // The colour handed to PrintCalibration is looked for here, so a count of 0 shows that nothing
    // was drawn in it.
    const auto coloured = std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.Colour == 0x0000FF; });
    EXPECT_EQ(coloured, 0);  // no curve for one point
    EXPECT_EQ(lines.size(), 11u + 3u);  // and the frame without a top
}

TEST(CalibrationPrintout, CloseRawLabelsAreSkipped) {
    cc::PrintMetrics m;
    shared::AnalogCalibration cal;
    // 10 lies almost on top of 0 on an axis that reaches 4000, so its label must be dropped, while
    // 2000 has room.
    const int raws[] = {0, 10, 2000, 4000};
    for (int i = 0; i < 4; ++i) {
        cal.RawPoints[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(raws[i]);
        cal.EngPoints[static_cast<std::size_t>(i)] = static_cast<float>(i);
    }
    cc::DrawingList d;
    // Four points, so the last index is 3.
    cc::PrintCalibration(m, entry(0, 1, false), cal, 3, 0, d);
    EXPECT_TRUE(hasText(d, "0.000"));
    EXPECT_FALSE(hasText(d, "10.00"));
    EXPECT_TRUE(hasText(d, "2000"));
}

}  // namespace
