// The XY plot's fits and point plotting on samples made by hand: the worked lines and curves,
// the pairing of samples of different rates, the windows, the thinning of plotted points, and
// the fits that cannot be made.

#include "analysis/xy3d/xy_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/xy3d/xy_plot.h"
#include "analysis/xy3d/xy_points.h"

namespace analysis::xy3d {
namespace {

std::vector<float> valuesOf(int n, float (*f)(float)) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = f(static_cast<float>(i));
    return v;
}

// Samples 0 .. n-1 of both channels at the same rate, every one in the window.
PairedSamples allOf(const std::vector<float>& x, const std::vector<float>& y) {
    return PairedSamples{x, y, XYSampleWindow{0, static_cast<std::int64_t>(x.size()), 1.0f}};
}

TEST(XYLineFit, WorkedLinesGiveTheirSlopeInterceptAndCoefficient) {
    struct Case {
        const char* name;
        float (*y)(float);
        float slope;
        float intercept;
        float correlation;
        const char* text;
    };
    const Case cases[] = {
        {"y = 2x + 1", [](float x) { return 2 * x + 1; }, 2, 1, 1, "Y = (2)X  + 1     Correlation Coeff = 1"},
        {"falling, negative intercept", [](float x) { return -0.5f * x - 3; }, -0.5f, -3, 1,
         "Y = (-0.5)X  + -3     Correlation Coeff = 1"},
        {"constant whole numbers", [](float) { return 7.0f; }, 0, 7, 0,
         "Y = (0)X  + 7     Correlation Coeff = 0"},
    };
    const std::vector<float> x = valuesOf(50, [](float i) { return i; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> y = valuesOf(50, c.y);
        const auto fit = fitStraightLine(allOf(x, y));
        ASSERT_TRUE(fit);
        EXPECT_FLOAT_EQ(fit->Slope, c.slope);
        EXPECT_FLOAT_EQ(fit->Intercept, c.intercept);
        EXPECT_FLOAT_EQ(fit->Correlation, c.correlation);
        EXPECT_EQ(lineEquationText(fit->Slope, fit->Intercept, fit->Correlation), c.text);
    }
}

TEST(XYLineFit, ScatterGivesTheExplainedShareAndNoFitWithoutASpreadOfX) {
    // By hand: n = 4, Sx = 6, Sy = 8, Sxx = 14, Sxy = 18, D = 20; a = 24 / 20, b = 2 - 1.2 x 1.5;
    // residuals 0.8, -1.4, 0.4, 0.2 give SSE = 2.8 against Syy = 10.
    const std::vector<float> x{0, 1, 2, 3};
    const std::vector<float> y{1, 0, 3, 4};
    const auto fit = fitStraightLine(allOf(x, y));
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(fit->Slope, 1.2f);
    EXPECT_NEAR(fit->Intercept, 0.2f, 1e-6);
    EXPECT_NEAR(fit->Correlation, std::sqrt(0.72), 1e-6);

    const std::vector<float> same(10, 3.0f);
    EXPECT_FALSE(fitStraightLine(allOf(same, valuesOf(10, [](float i) { return i; }))))
        << "every X the same whole number: no line";
    EXPECT_FALSE(fitStraightLine(PairedSamples{x, y, XYSampleWindow{2, 2, 1.0f}})) << "an empty window";
}

TEST(XYFitWindow, PairsTheNearestYSampleAndStopsBeforeTheLastStoredIndex) {
    // X at 100 a second, Y at 200: X sample i is paired with Y sample 2i.
    const auto window = fitWindowOf(0.1f, 0.2f, 0, 1000, 99);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Start, 0);
    EXPECT_EQ(window->End, 99) << "the zoom's 100 samples end at the last stored index, not used";
    EXPECT_EQ(window->yIndexOf(7), 14);
    // Y at a third of the rate: nearest(i x r) with r a third in single precision.
    const auto third = fitWindowOf(0.3f, 0.1f, 0, 1000, 1000);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->End, 300);
    EXPECT_EQ(third->yIndexOf(4), 1);
    EXPECT_EQ(third->yIndexOf(5), 2);
    EXPECT_FALSE(fitWindowOf(0.0f, 0.1f, 0, 1000, 10)) << "no X rate";

    // A Y channel twice as fast, sampled as y = 2 * its index / 2: the fit sees y = 2x.
    const std::vector<float> x = valuesOf(10, [](float i) { return i; });
    const std::vector<float> y = valuesOf(20, [](float j) { return j; });
    const auto fit = fitStraightLine(PairedSamples{x, y, XYSampleWindow{0, 9, 2.0f}});
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(fit->Slope, 2);
    EXPECT_FLOAT_EQ(fit->Intercept, 0);
    // Y samples that end before the window does: no fit at all.
    EXPECT_FALSE(
        fitStraightLine(PairedSamples{x, std::span<const float>(y).first(10), XYSampleWindow{0, 9, 2.0f}}));
}

TEST(XYCurveFit, WorkedCurvesGiveTheirCoefficients) {
    struct Case {
        const char* name;
        float (*y)(float);
        float a, b, c, correlation;
    };
    const Case cases[] = {
        {"y = x²", [](float x) { return x * x; }, 1, 0, 0, 1},
        {"a straight line", [](float x) { return 3 * x - 2; }, 0, 3, -2, 1},
        {"a falling curve", [](float x) { return -0.25f * x * x + x + 5; }, -0.25f, 1, 5, 1},
        {"a constant", [](float) { return 4.0f; }, 0, 0, 4, 0},
    };
    const std::vector<float> x = valuesOf(41, [](float i) { return i - 20; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = c.y(x[i]);
        const auto fit = fitCurve(allOf(x, y));
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->A, c.a, 1e-5);
        EXPECT_NEAR(fit->B, c.b, 1e-4);
        EXPECT_NEAR(fit->C, c.c, 1e-3);
        EXPECT_NEAR(fit->Correlation, c.correlation, 1e-5);
    }
    EXPECT_EQ(curveEquationText(1, -2, -3.5f, 0.5f),
              "Y = (1)X\u00B2 + (-2)X  + -3.5     Correlation Coeff = 0.5");
}

TEST(XYCurveFit, ASystemWithoutOneSolutionGivesNoCurve) {
    // Fewer than three distinct X values leave the normal equations singular: elimination
    // would divide by a zero pivot and store coefficients that are not numbers.
    struct Case {
        const char* name;
        std::vector<float> x;
    };
    const Case cases[] = {
        {"one X value", std::vector<float>(12, 5.0f)},
        {"two X values", {1, 2, 1, 2, 1, 2, 1, 2, 1, 2}},
        {"two X values, one once", {3, 3, 3, 3, 3, 3, 3, 3, 3, 4}},
        {"a value not a number", {1, 2, 3, std::nanf(""), 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> y(c.x.size());
        for (std::size_t i = 0; i < y.size(); ++i) y[i] = static_cast<float>(i % 3);
        EXPECT_FALSE(fitCurve(allOf(c.x, y)));
    }
    const std::vector<float> three{1, 2, 3, 1, 2, 3};
    EXPECT_TRUE(fitCurve(allOf(three, std::vector<float>{1, 4, 9, 1, 4, 9}))) << "three values suffice";
}

TEST(XYMovedLine, GivesTheEquationThroughItsTwoEnds) {
    // A plot 9,000 twips wide from X 0 to 90 and 4,000 high from Y 0 to 40: 0.01 units a twip.
    const double bottom = 4400;
    const auto level = lineThrough(1000, bottom - 1000, 2000, bottom - 1000, 0.01, 0.01, 0, 0, bottom);
    ASSERT_TRUE(level);
    EXPECT_FLOAT_EQ(level->Slope, 0);
    EXPECT_FLOAT_EQ(level->Intercept, 10) << "the Y value 1,000 twips up";

    const auto rising = lineThrough(1750, 3400, 5750, 1400, 0.01, 0.01, 0, 0, bottom);
    ASSERT_TRUE(rising);
    for (const auto& [x, y] : {std::pair{1750.0, 3400.0}, std::pair{5750.0, 1400.0}}) {
        const double xValue = (x - 750) * 0.01;
        const double yValue = (bottom - y) * 0.01;
        EXPECT_NEAR(rising->Slope * xValue + rising->Intercept, yValue, 1e-4);
    }
    EXPECT_EQ(movedLineText(rising->Slope, rising->Intercept), "Y = (0.5)X  + 5");

    EXPECT_FALSE(lineThrough(3000, 1000, 3000, 2000, 0.01, 0.01, 0, 0, bottom)) << "a vertical line";
    EXPECT_FALSE(lineThrough(1000, 1000, 3000, 2000, 0, 0.01, 0, 0, bottom)) << "an X scale over no range";
    EXPECT_FALSE(lineThrough(1000, 1000, 3000, 2000, 0.01, INFINITY, 0, 0, bottom)) << "a plot of no height";
}

TEST(XYPlotRange, ThinsLongSpansToAboutTwoThousandPoints) {
    struct Case {
        std::int32_t endMs;
        std::int64_t step;
    };
    // At 1 sample a ms from 0, the span is end - 1.
    const Case cases[] = {{2000, 1}, {2001, 1}, {3000, 1}, {3001, 2}, {5001, 2}, {5002, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endMs);
        const auto range = plotRangeOf(1.0f, 1.0f, 0, c.endMs, 1000000);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->Step, c.step);
        EXPECT_EQ(range->Window.End, c.endMs) << "the last index is end - 1";
    }
    // The step is taken before the last index is limited to the samples.
    const auto limited = plotRangeOf(1.0f, 1.0f, 0, 6001, 99);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->Step, 3);
    EXPECT_EQ(limited->Window.End, 100);
    EXPECT_FALSE(plotRangeOf(0.0f, 1.0f, 0, 1000, 99)) << "an X channel without a rate draws nothing";
}

TEST(XYPlotPoints, PlaceEachPairOnTheScalesAndHoldYInsideThePlot) {
    XYTraceScale scale;
    scale.XMinimum = 0;
    scale.XFactor = 90;  // twips a unit
    scale.YMinimum = 0;
    scale.YFactor = 100;
    scale.Bottom = 4400;
    scale.Baseline = 4400;
    const std::vector<float> x{0, 10, 20, 30};
    // Y at half the rate: X samples 0..3 pair with Y 0, 0 (0.5 to even), 1, 2 (1.5 to even).
    const std::vector<float> y{5, -3, 80};
    XYPlotRange range{XYSampleWindow{0, 4, 0.5f}, 1};
    std::vector<platform::ui::PixelPoint> points;
    plotPointsOf(range, x, y, scale, points);
    const std::vector<platform::ui::PixelPoint> expected{
        {750 / 15, 3900 / 15}, {1650 / 15, 3900 / 15}, {2550 / 15, 4400 / 15}, {3450 / 15, 400 / 15}};
    EXPECT_EQ(points, expected) << "y -3 lies on the baseline, y 80 at the plot's top";

    // A Y channel that ends early ends the trace at the last pair inside it.
    plotPointsOf(XYPlotRange{XYSampleWindow{0, 4, 1.0f}, 1}, x, std::span<const float>(y).first(2), scale,
                 points);
    EXPECT_EQ(points.size(), 2u);

    // A scale over no range has no place for the points: nothing is drawn.
    XYTraceScale flatX = scale;
    flatX.XFactor = 0;
    plotPointsOf(range, x, y, flatX, points);
    EXPECT_TRUE(points.empty());
    XYTraceScale flatY = scale;
    flatY.YFactor = 0;
    plotPointsOf(range, x, y, flatY, points);
    EXPECT_TRUE(points.empty());
}

}  // namespace
}  // namespace analysis::xy3d
