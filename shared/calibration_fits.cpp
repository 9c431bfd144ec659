/*
 * Fits a line y = Bx + C or a parabola y = Ax² + Bx + C to the calibration points by least
 * squares, with raw counts as x and engineering values as y. Both fits set the status to Fitted as
 * their last step, so an early return marks the result as unusable. applyFit() goes by that status
 * before it copies coefficients into the record.
 */
#include "shared/calibration_fits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace shared {

namespace {

// Points 0..L of the record; L outside 0..12 is limited to it.
int pointCountOf(const shared::AnalogCalibration& cal) { return std::clamp<int>(cal.PointCount, 0, 12) + 1; }

// Repeated raw counts add no information about the slope: 5, 5, 9 count as 2, enough for a line
// but not for a parabola.
int distinctRawCounts(const shared::AnalogCalibration& cal, int n) {
    std::set<std::int16_t> raws(cal.RawPoints.begin(), cal.RawPoints.begin() + n);
    return static_cast<int>(raws.size());
}

// A double that is finite and inside the range of a 32-bit float.
bool fitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

FitResult LinearRegression(const shared::AnalogCalibration& cal) {
    FitResult fit;
    const int n = pointCountOf(cal);
    if (distinctRawCounts(cal, n) < 2) return fit;
    // Summed as integers, so this total is exact.
    std::int64_t sx = 0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = cal.RawPoints[static_cast<std::size_t>(i)];
        const double y = cal.EngPoints[static_cast<std::size_t>(i)];
        sx += cal.RawPoints[static_cast<std::size_t>(i)];
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double dsx = static_cast<double>(sx);
    // For the points (0, 1) and (10, 21) this is 2 * 100 - 10 * 10 = 100, and the slope is (2 *
    // 210 - 10 * 22) / 100 = 2. Written as a negated test, the check below also stops on NaN.
    const double d = n * sxx - dsx * dsx;
    if (!(d > 0.0)) return fit;
    const double b = (n * sxy - dsx * sy) / d;
    if (!fitsFloat(b)) return fit;
    fit.B = static_cast<float>(b);
    // Uses the slope already rounded to float, so the intercept suits the B that is stored. In the
    // example, 11 - 2 * 5 = 1.
    const double c = sy / n - static_cast<double>(fit.B) * (dsx / n);
    if (!fitsFloat(c)) return fit;
    fit.C = static_cast<float>(c);
    // The part of the y total that the slope term accounts for, not a correlation: 2 * 10 / 22 is
    // about 0.91.
    fit.Coeff = sy > 0.0 ? static_cast<float>(static_cast<double>(fit.B) * dsx / sy) : 0.0f;
    fit.Status = FitStatus::Fitted;
    return fit;
}

FitResult PolynomialRegression(const shared::AnalogCalibration& cal) {
    FitResult fit;
    const int n = pointCountOf(cal);
    if (n <= 2 || distinctRawCounts(cal, n) < 3) return fit;
    double sx = 0, sy = 0, sx2 = 0, sx3 = 0, sx4 = 0, sxy = 0, sx2y = 0;
    for (int i = 0; i < n; ++i) {
        const double x = cal.RawPoints[static_cast<std::size_t>(i)];
        const double y = cal.EngPoints[static_cast<std::size_t>(i)];
        sx += x;
        sy += y;
        sx2 += x * x;
        sx3 += x * x * x;
        sx4 += x * x * x * x;
        sxy += x * y;
        sx2y += x * x * y;
    }
    // Rows and right side indexed from 1, as the normal equations are written.
    double m[4][4] = {{0, 0, 0, 0}, {0, double(n), sx, sx2}, {0, sx, sx2, sx3}, {0, sx2, sx3, sx4}};
    // The unknowns run C, B, A, which is why u[1] becomes C below.
    double b[4] = {0, sy, sxy, sx2y};
    // Elimination without row exchanges; a zero pivot gives up. Entries below the diagonal are
    // left as they are, since the back substitution never reads them.
    for (int j = 1; j <= 2; ++j) {
        if (m[j][j] == 0.0) return fit;
        for (int i = j + 1; i <= 3; ++i) {
            const double g = m[i][j] / m[j][j];
            for (int k = j + 1; k <= 3; ++k) m[i][k] = m[i][k] - g * m[j][k];
            b[i] = b[i] - g * b[j];
        }
    }
    if (m[3][3] == 0.0) return fit;
    double u[4] = {0, 0, 0, 0};
    u[3] = b[3] / m[3][3];
    for (int i = 2; i >= 1; --i) {
        double s = b[i];
        for (int k = i + 1; k <= 3; ++k) s -= m[i][k] * u[k];
        u[i] = s / m[i][i];
    }
    // All three are tested before one is stored, so a refused parabola leaves no partial
    // coefficients.
    if (!fitsFloat(u[1]) || !fitsFloat(u[2]) || !fitsFloat(u[3])) return fit;
    fit.C = static_cast<float>(u[1]);
    fit.B = static_cast<float>(u[2]);
    fit.A = static_cast<float>(u[3]);
    fit.Status = FitStatus::Fitted;
    return fit;
}

// The flag must match the fit that was made; without it CoeffA keeps its old value.
bool applyFit(shared::AnalogCalibration& cal, const FitResult& fit, bool quadratic) {
    if (fit.Status != FitStatus::Fitted) return false;
    if (quadratic) cal.CoeffA = fit.A;
    cal.CoeffB = fit.B;
    cal.CoeffC = fit.C;
    return true;
}

}  // namespace shared
