/*
 * Fits a straight line and a parabola to paired samples by least squares, and works out the line
 * through two places on the plot. fitWindowOf turns the zoom times into X indices and the rate
 * ratio that yIndexOf uses to find each Y partner. Both fits pass over the window twice: once for
 * the sums that give the coefficients, once for the residuals that correlationOf rates.
 * Coefficients go through single, so one that does not fit a float ends the fit without a result.
 */
#include "analysis/xy3d/xy_fits.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/core/number_rules.h"

namespace analysis::xy3d {

namespace {

std::int64_t nearest(double value) { return static_cast<std::int64_t>(platform::roundHalfEven(value)); }

// A value kept as a single-precision number; none when it does not fit one.
std::optional<float> single(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

// With Ratio 0.5, X index 3 gives 1.5 and so Y index 2; X index 5 gives 2.5, again Y index 2.
std::int64_t XYSampleWindow::yIndexOf(std::int64_t i) const {
    return nearest(static_cast<double>(i) * static_cast<double>(Ratio));
}

std::optional<XYSampleWindow> fitWindowOf(float rateX, float rateY, std::int32_t zoomStartMs,
                                          std::int32_t zoomEndMs, std::int64_t xUpperBound) {
    if (!(rateX != 0) || !std::isfinite(rateX) || !std::isfinite(rateY)) return std::nullopt;
    XYSampleWindow window;
    window.Start = nearest(static_cast<double>(rateX) * zoomStartMs);
    window.End = nearest(static_cast<double>(rateX) * zoomEndMs);
    // End is exclusive, so a limited window leaves out the sample at xUpperBound itself. Rate 0.5
    // and zoom 100 to 300 give 50 to 150; a bound of 120 cuts that to 50 to 120.
    if (window.End > xUpperBound) window.End = xUpperBound;
    window.Ratio = static_cast<float>(static_cast<double>(rateY) / rateX);
    return window;
}

bool PairedSamples::readable() const {
    if (Window.count() <= 0) return true;
    const std::int64_t last = Window.End - 1;
    if (Window.Start < 0 || last >= static_cast<std::int64_t>(X.size())) return false;
    // The pairing rises (or stays) with the index: its two ends bound every Y index.
    for (const std::int64_t j : {Window.yIndexOf(Window.Start), Window.yIndexOf(last)}) {
        if (j < 0 || j >= static_cast<std::int64_t>(Y.size())) return false;
    }
    return true;
}

// Syy 10 and SSE 2.5 give sqrt(0.75), about 0.87; SSE 14 gives a share of -0.4 and so -0.63. A syy
// that is NaN also returns 0.
float correlationOf(double syy, double sse) {
    if (!(syy > 0)) return 0;
    const double r2 = (syy - sse) / syy;
    return static_cast<float>(r2 > 0 ? std::sqrt(r2) : -std::sqrt(std::fabs(r2)));
}

std::optional<LineFit> fitStraightLine(const PairedSamples& samples) {
    const XYSampleWindow& w = samples.Window;
    const std::int64_t n = w.count();
    if (n <= 0 || !samples.readable()) return std::nullopt;
    float sumX = 0;
    double sumY = 0;
    double sumXX = 0;
    double sumXY = 0;
    for (std::int64_t i = w.Start; i < w.End; ++i) {
        const float x = samples.X[static_cast<std::size_t>(i)];
        const float y = samples.Y[static_cast<std::size_t>(w.yIndexOf(i))];
        // The running X sum is rounded to single after each addition, and each x * y product below
        // is rounded before it is added. Widening either can change the fitted coefficients.
        sumX = static_cast<float>(static_cast<double>(sumX) + x);
        sumY += y;
        sumXX += static_cast<double>(x) * x;
        sumXY += static_cast<float>(x * y);
    }
    const auto count = static_cast<double>(n);
    const double meanX = sumX / count;
    const double meanY = sumY / count;
    // For the points (0, 1), (1, 3) and (2, 5), d is 3 * 5 - 3 * 3 = 6, the slope (3 * 13 - 3 * 9)
    // / 6 = 2 and the intercept 3 - 2 * 1 = 1.
    const double d = count * sumXX - static_cast<double>(sumX) * sumX;
    if (d == 0) return std::nullopt;
    const std::optional<float> a = single((count * sumXY - sumX * sumY) / d);
    if (!a) return std::nullopt;
    // The intercept is taken from the slope already rounded to single, so that both belong to the
    // line that is returned.
    const std::optional<float> b = single(meanY - static_cast<double>(*a) * meanX);
    if (!b) return std::nullopt;
    double syy = 0;
    double sse = 0;
    for (std::int64_t i = w.Start; i < w.End; ++i) {
        const float x = samples.X[static_cast<std::size_t>(i)];
        const float y = samples.Y[static_cast<std::size_t>(w.yIndexOf(i))];
        const double dy = y - meanY;
        syy += dy * dy;
        const auto e = static_cast<float>(static_cast<float>(y - static_cast<float>(x * *a)) - *b);
        sse += static_cast<double>(e) * e;
    }
    return LineFit{*a, *b, correlationOf(syy, sse)};
}

std::optional<CurveFit> fitCurve(const PairedSamples& samples) {
    const XYSampleWindow& w = samples.Window;
    const std::int64_t n = w.count();
    if (n <= 0 || !samples.readable()) return std::nullopt;
    float sx = 0;
    double sy = 0;
    double sxx = 0;
    double sxxx = 0;
    double sxxxx = 0;
    double sxy = 0;
    double sxxy = 0;
    // Three distinct X values at least, or the normal equations have no single solution.
    std::array<float, 2> seen{};
    // Counts only up to three, which needs just two remembered values: X values 5, 5, 7, 5, 9 take
    // it to 1, then 2 at the 7 and 3 at the 9.
    int distinct = 0;
    for (std::int64_t i = w.Start; i < w.End; ++i) {
        const float x = samples.X[static_cast<std::size_t>(i)];
        const float y = samples.Y[static_cast<std::size_t>(w.yIndexOf(i))];
        if (distinct == 0) {
            seen[0] = x;
            distinct = 1;
        } else if (distinct == 1 && x != seen[0]) {
            seen[1] = x;
            distinct = 2;
        } else if (distinct == 2 && x != seen[0] && x != seen[1]) {
            distinct = 3;
        }
        // The square of a single-precision value is exact in double precision, so each higher
        // power is rounded once, as a power computed on its own is.
        const double x2 = static_cast<double>(x) * x;
        sx = static_cast<float>(static_cast<double>(sx) + x);
        sy += y;
        sxx += x2;
        sxxx += x2 * x;
        sxxxx += x2 * x2;
        sxy += static_cast<float>(x * y);
        sxxy += x2 * y;
    }
    // Tested before the elimination because rounding can leave a pivot slightly off 0 when there
    // are too few X values.
    if (distinct < 3) return std::nullopt;
    const auto count = static_cast<double>(n);
    const double meanY = sy / count;
    // Rows and columns 1 to 3 as 0 to 2: column 0 belongs to c, 1 to b, 2 to a.
    double m[3][3] = {{count, sx, sxx}, {sx, sxx, sxxx}, {sxx, sxxx, sxxxx}};
    double r[3] = {sy, sxy, sxxy};
    // Forward elimination without row exchange. Entries below a pivot are not cleared, as nothing
    // reads them again. For (0, 0), (1, 1) and (2, 4) the last row ends as 2/3 on both sides, so a
    // = 1.
    for (int k = 0; k < 2; ++k) {
        if (m[k][k] == 0 || !std::isfinite(m[k][k])) return std::nullopt;
        for (int i = k + 1; i < 3; ++i) {
            const double f = m[i][k] / m[k][k];
            for (int j = k + 1; j < 3; ++j) m[i][j] -= f * m[k][j];
            r[i] -= f * r[k];
        }
    }
    if (m[2][2] == 0 || !std::isfinite(m[2][2])) return std::nullopt;
    std::array<float, 3> q{};
    const std::optional<float> q3 = single(r[2] / m[2][2]);
    if (!q3) return std::nullopt;
    q[2] = *q3;
    // Back substitution: b from a, then c from both, using the coefficients already rounded to
    // single.
    for (int i = 1; i >= 0; --i) {
        double s = 0;
        for (int j = i + 1; j < 3; ++j) s += static_cast<double>(q[static_cast<std::size_t>(j)]) * m[i][j];
        const std::optional<float> qi = single((r[i] - s) / m[i][i]);
        if (!qi) return std::nullopt;
        q[static_cast<std::size_t>(i)] = *qi;
    }
    CurveFit fit{q[2], q[1], q[0], 0};
    double syy = 0;
    double sse = 0;
    for (std::int64_t i = w.Start; i < w.End; ++i) {
        const float x = samples.X[static_cast<std::size_t>(i)];
        const float y = samples.Y[static_cast<std::size_t>(w.yIndexOf(i))];
        const double dy = y - meanY;
        syy += dy * dy;
        const double e = y - fit.A * (static_cast<double>(x) * x) - static_cast<float>(fit.B * x) -
                         static_cast<double>(fit.C);
        sse += e * e;
    }
    fit.Correlation = correlationOf(syy, sse);
    return fit;
}

// Twips grow downwards, hence y1 - y2 for the rise. With 0.01 X and 0.02 Y units per twip, both
// minimums 0 and bottom 5000, the places (1750, 3000) and (2750, 2000) give run 10, rise 20 and
// slope 2; the first place is (10, 40) in channel units, so the intercept is 20.
std::optional<LineFit> lineThrough(double x1, double y1, double x2, double y2, double xPerTwip,
                                   double yPerTwip, float xMin, float yMin, double bottom) {
    const double run = (x2 - x1) * xPerTwip;
    if (run == 0 || !std::isfinite(run) || !std::isfinite((y1 - y2) * yPerTwip)) return std::nullopt;
    const std::optional<float> slope = single(((y1 - y2) * yPerTwip) / run);
    if (!slope) return std::nullopt;
    const double firstY = yMin + (bottom - y1) * yPerTwip;
    const double firstX = xMin + (x1 - 750) * xPerTwip;
    const std::optional<float> intercept = single(firstY - static_cast<double>(*slope) * firstX);
    if (!intercept) return std::nullopt;
    return LineFit{*slope, *intercept, 0};
}

}  // namespace analysis::xy3d
