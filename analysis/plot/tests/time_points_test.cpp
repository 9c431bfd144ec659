// The points of a time trace computed side by side give the bits of the one-by-one computation,
// for ordinary values and for samples and scales that are no number, infinite, huge or tiny.

#include "analysis/plot/time_points.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace analysis::plot {
namespace {

using platform::ui::PixelPoint;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A swing across and beyond the plot, with awkward values sown in at some places.
std::vector<float> samplesWith(std::size_t n, const std::vector<float>& awkward) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = 150.0f * std::sin(static_cast<float>(i) * 0.01f) - 20.0f;
    // Value k lands at 37 k + 5: 5, 42, 79 and so on, 486 for the last of fourteen. As 37 is odd,
    // neighbouring values fall at different places within a group of 4 or 8 points. `n` must not
    // be 0 when there are awkward values.
    for (std::size_t k = 0; k < awkward.size(); ++k) s[(k * 37 + 5) % n] = awkward[k];
    return s;
}

TEST(TimePoints, SideBySideGiveTheBitsOfOneByOne) {
    const std::vector<float> awkward = {kNaN,  kInf, -kInf, FLT_MAX, -FLT_MAX, 1e-40f, -1e-40f,
                                        -0.0f, 0.0f, 1e30f, -1e30f,  2.5f,     7.5f,   -7.5f};
    // Count is 0 here, so each case sets its own. With factor 10 and minimum -100, a sample of 130
    // lies 2,300 twips above the baseline, and samples under -100 fall below it.
    const TimePlacing ordinary{0, 1, 0, 0.0f, 3.75f, 10.0f, -100.0f, 4400.0, 4400.0, 8250.0};
    struct Case {
        const char* what;
        TimePlacing placing;
        std::vector<float> samples;
    };
    std::vector<Case> cases;
    // Edits a copy of `ordinary`, so no case inherits another's changes.
    const auto with = [&](const char* what, auto edit, std::vector<float> samples) {
        TimePlacing p = ordinary;
        edit(p);
        cases.push_back({what, p, std::move(samples)});
    };
    const auto plain = samplesWith(6001, {});
    const auto odd = samplesWith(6001, awkward);
    // The last of 2,000 points is at 750 + 1,999 * 3.75 = 8,246.25 twips, just inside the right
    // edge of 8,250.
    with(
        "every sample", [](TimePlacing& p) { p.Count = 2000; }, plain);
    // The last sample read is 7 + 3 * 1,997 = 5,998; one more point would read index 6,001, past
    // the end.
    with(
        "a step of 3 from sample 7", [](TimePlacing& p) { p.First = 7, p.Step = 3, p.Count = 1998; }, plain);
    with(
        "counts around the width", [](TimePlacing& p) { p.Count = 7; }, plain);
    with(
        "one point", [](TimePlacing& p) { p.Count = 1; }, plain);
    with(
        "no points", [](TimePlacing& p) { p.Count = 0; }, plain);
    with(
        "awkward samples", [](TimePlacing& p) { p.Count = 6001; }, odd);
    with(
        "awkward samples a step apart", [](TimePlacing& p) { p.First = 1, p.Step = 4, p.Count = 1500; }, odd);
    with(
        "halves of a twip", [](TimePlacing& p) { p.PerSample = 0.5f, p.FirstPos = 0.25f, p.Count = 6001; },
        odd);
    with(
        "a window starting late", [](TimePlacing& p) { p.FirstPos = 4000.5f, p.Count = 6001; }, plain);
    with(
        "a factor that is no number", [](TimePlacing& p) { p.Factor = kNaN, p.Count = 99; }, plain);
    // 99 points reach only the first three awkward values: NaN and the two infinities.
    with(
        "an infinite factor", [](TimePlacing& p) { p.Factor = kInf, p.Count = 99; }, odd);
    with(
        "a place per sample that is no number", [](TimePlacing& p) { p.PerSample = kNaN, p.Count = 99; },
        plain);
    with(
        "a baseline above the top", [](TimePlacing& p) { p.Baseline = 300.0, p.Count = 99; }, odd);
    with(
        "a right edge left of the plot", [](TimePlacing& p) { p.Right = 100.0, p.Count = 99; }, odd);
    // Neither 1e10 nor 5e9 twips fits a signed 32-bit integer.
    with(
        "a baseline beyond the pixels",
        [](TimePlacing& p) { p.Baseline = 1e10, p.Bottom = 5e9, p.Count = 99; }, odd);
    // A sample of 130 would now land at 2,400 - 2,300 = 100, above the top of 400, so the swing is
    // cut at both ends.
    with(
        "a tiled bottom", [](TimePlacing& p) { p.Bottom = 2400.0, p.Baseline = 2400.0, p.Count = 6001; },
        odd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two fills differ, so a point that both functions leave unwritten fails the
        // comparison.
        std::vector<PixelPoint> sideBySide(static_cast<std::size_t>(c.placing.Count), PixelPoint{-1, -1});
        std::vector<PixelPoint> oneByOne(sideBySide.size(), PixelPoint{-2, -2});
        PlaceTimePoints(c.samples.data(), c.placing, sideBySide.data());
        PlaceTimePointsOneByOne(c.samples.data(), c.placing, oneByOne.data());
        EXPECT_EQ(sideBySide, oneByOne);
    }
}

TEST(TimePoints, PlacesAreKeptInsideThePlotAndRoundedHalfToEven) {
    // x: 750 + 15 k twips; y: 4,400 - (s + 100) / 2 twips, kept within 400 .. 4,400.
    const std::vector<float> samples = {-100.0f, 0.0f, 10000.0f, -200.0f, -89.0f, -91.0f, kNaN};
    // Six points for seven samples: the NaN lies just past the last one and must not show in the
    // result.
    const TimePlacing p{0, 1, 6, 0.0f, 15.0f, 0.5f, -100.0f, 4400.0, 4400.0, 8250.0};
    std::vector<PixelPoint> out(6);
    PlaceTimePoints(samples.data(), p, out.data());
    // 4,394.5 twips rounds to 4,394 (even), pixel 292; 4,395.5 to 4,396, pixel 293.
    const std::vector<PixelPoint> expected = {{50, 293}, {51, 290}, {52, 26},
                                              {53, 293}, {54, 292}, {55, 293}};
    // The fifth point tells the rounding apart: half up would give 4,395 twips and pixel 293. The
    // third would be at -650, is held at 400, and 400 / 15 = 26.67 is cut to 26.
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace analysis::plot
