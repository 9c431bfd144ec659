// Fits of the calibration methods 1 and 2, and the guard that keeps the stored coefficients
// when the points cannot determine a fit.
#include <cmath>

#include <gtest/gtest.h>

#include "shared/calibration_fits.h"

namespace {

using shared::AnalogCalibration;
using shared::FitStatus;

AnalogCalibration points(std::initializer_list<std::pair<int, float>> pts) {
    AnalogCalibration c;
    int i = 0;
    for (auto [r, e] : pts) {
        c.RawPoints[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(r);
        c.EngPoints[static_cast<std::size_t>(i)] = e;
        ++i;
    }
    c.PointCount = static_cast<std::int16_t>(i - 1);
    return c;
}

TEST(CalibrationFits, LineThroughExactPointsAndItsCoeff) {
    // y = 0.002 x + 1 at raw 0, 1000, 2000: Sx = 3000, Sy = 9.
    auto cal = points({{0, 1.0f}, {1000, 3.0f}, {2000, 5.0f}});
    const auto fit = shared::LinearRegression(cal);
    ASSERT_EQ(fit.Status, FitStatus::Fitted);
    EXPECT_FLOAT_EQ(fit.B, 0.002f);
    EXPECT_NEAR(fit.C, 1.0f, 1e-6);
    EXPECT_NEAR(fit.Coeff, 0.002 * 3000 / 9.0, 1e-6);  // slope x mean raw / mean value
    // Negative value sums give Coeff 0 however good the fit.
    auto falling = points({{0, -1.0f}, {1000, -3.0f}});
    EXPECT_EQ(shared::LinearRegression(falling).Coeff, 0.0f);
}

TEST(CalibrationFits, QuadraticThroughExactPoints) {
    // y = 1e-6 x^2 + 0.001 x + 2 at four raw counts (least squares gives it back).
    auto f = [](double x) { return static_cast<float>(1e-6 * x * x + 0.001 * x + 2); };
    auto cal = points({{0, f(0)}, {1000, f(1000)}, {2500, f(2500)}, {4000, f(4000)}});
    const auto fit = shared::PolynomialRegression(cal);
    ASSERT_EQ(fit.Status, FitStatus::Fitted);
    EXPECT_NEAR(fit.A, 1e-6, 1e-9);
    EXPECT_NEAR(fit.B, 0.001, 1e-6);
    EXPECT_NEAR(fit.C, 2.0, 1e-3);
}

// Too few different raw counts: the unguarded elimination divides by a zero pivot and the
// old line fit stored B = 0, C = mean, both of which reach the car file and the logger.
TEST(CalibrationFits, SingularPointsKeepTheStoredCoefficients) {
    struct Case {
        const char* name;
        AnalogCalibration cal;
        bool quadratic;
    };
    const Case cases[] = {
        {"line through one point", points({{500, 2.0f}}), false},
        {"line through equal raw counts", points({{500, 2.0f}, {500, 4.0f}, {500, 6.0f}}), false},
        {"quadratic on raw 0, 0, 3", points({{0, 1.0f}, {0, 2.0f}, {3, 4.0f}}), true},
        {"quadratic on two points", points({{0, 1.0f}, {4000, 9.0f}}), true},
        {"quadratic on equal raw counts", points({{7, 1.0f}, {7, 2.0f}, {7, 3.0f}, {7, 4.0f}}), true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        c.cal.CoeffA = 0.5f;
        c.cal.CoeffB = 1.25f;
        c.cal.CoeffC = -3.0f;
        const auto fit = c.quadratic ? shared::PolynomialRegression(c.cal) : shared::LinearRegression(c.cal);
        EXPECT_EQ(fit.Status, FitStatus::Singular);
        EXPECT_FALSE(shared::applyFit(c.cal, fit, c.quadratic));
        EXPECT_EQ(c.cal.CoeffA, 0.5f);
        EXPECT_EQ(c.cal.CoeffB, 1.25f);
        EXPECT_EQ(c.cal.CoeffC, -3.0f);
    }
}

TEST(CalibrationFits, NonFiniteValuesNeverReachTheRecord) {
    auto cal = points({{0, 1.0f}, {10, std::numeric_limits<float>::infinity()}, {20, 3.0f}});
    cal.CoeffB = 7.0f;
    for (bool quadratic : {false, true}) {
        const auto fit = quadratic ? shared::PolynomialRegression(cal) : shared::LinearRegression(cal);
        EXPECT_EQ(fit.Status, FitStatus::Singular);
        shared::applyFit(cal, fit, quadratic);
        EXPECT_EQ(cal.CoeffB, 7.0f);
    }
}

}  // namespace
