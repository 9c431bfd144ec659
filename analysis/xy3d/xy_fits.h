#pragma once
// The least-squares fits of the XY plot: a straight line and a second-order curve through the
// paired samples of one trace (the X channel's sample at index i against the Y channel's sample
// nearest in time), over the folder's time window. The working precision of each sum is part of
// the result: single-precision sums and products stay single where the plot has always kept them.

#include <cstdint>
#include <optional>
#include <span>

namespace analysis::xy3d {

/// The X sample indices a fit or a plotted trace runs over, and the Y index of each.
struct XYSampleWindow {
    /// The first index and the index after the last (the fits), or the last index (the plot).
    std::int64_t Start = 0;
    std::int64_t End = 0;
    /// Y samples per X sample: rate Y / rate X, single precision.
    float Ratio = 0;
    std::int64_t count() const { return End - Start; }
    /// The Y sample paired with X sample i: the nearest in time (halves to the even index).
    std::int64_t yIndexOf(std::int64_t i) const;
};

/// The fits' window: nearest(rate X x zoom start) up to, not including, nearest(rate X x zoom
/// end) limited to `xUpperBound`. None when the X rate is 0 or not a number.
std::optional<XYSampleWindow> fitWindowOf(float rateX, float rateY, std::int32_t zoomStartMs,
                                          std::int32_t zoomEndMs, std::int64_t xUpperBound);

/// The X and Y samples of one lap, paired over a window.
struct PairedSamples {
    std::span<const float> X;
    std::span<const float> Y;
    XYSampleWindow Window;
    /// Every index of the window and its Y partner lie inside the samples.
    bool readable() const;
};

struct LineFit {
    float Slope = 0;
    float Intercept = 0;
    float Correlation = 0;
};

struct CurveFit {
    /// y = A x² + B x + C
    float A = 0;
    float B = 0;
    float C = 0;
    float Correlation = 0;
};

/// The square root of the explained share of the variance: sqrt((Syy - SSE) / Syy), negative
/// when the residuals exceed the variance; 0 when the Y values do not vary.
float correlationOf(double syy, double sse);

/// The least-squares line. None for an empty window, a pairing outside the samples, all X
/// values equal (a zero determinant) or a slope too large for single precision.
std::optional<LineFit> fitStraightLine(const PairedSamples& samples);

/// The least-squares parabola by elimination over the three normal equations. None for an
/// empty window, a pairing outside the samples, fewer than three distinct X values, a pivot that
/// is 0 or not a number, or a coefficient too large for single precision: a fit that cannot be
/// made is not shown rather than shown with coefficients that mean nothing.
std::optional<CurveFit> fitCurve(const PairedSamples& samples);

/// The line through two points given in twips of the plot, in channel units: X units per twip
/// `xPerTwip` from `xMin` at the plot's left (750), Y units per twip `yPerTwip` from `yMin` at
/// the plot's bottom `bottom`. None when the line is vertical or either scale is flat or not a
/// number: such a line has no equation y = a x + b.
std::optional<LineFit> lineThrough(double x1, double y1, double x2, double y2, double xPerTwip,
                                   double yPerTwip, float xMin, float yMin, double bottom);

}  // namespace analysis::xy3d
