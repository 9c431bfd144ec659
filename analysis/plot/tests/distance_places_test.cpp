// Where a trace sampled in time falls along the distance axis: interpolated between distance
// samples, never back to the left, stepped on where the distance stands still.

#include "analysis/plot/distance_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace analysis::plot {
namespace {

// Both channels at 62.5 samples a second: one distance sample per trace sample, and a step of
// standing distance that is the distance gained over the next five samples × 1.25 (the rate
// ratio × the distance rate × 20).
constexpr float kRate = 0.0625f;

std::vector<std::optional<float>> placesOf(const std::vector<float>& distances, float start, TailStep tail,
                                           int samples, float traceRate = kRate) {
    DistancePlacer placer(distances, 0, kRate, traceRate, start, tail);
    std::vector<std::optional<float>> places;
    for (int i = 0; i < samples; ++i) places.push_back(placer.placeOf(i));
    return places;
}

TEST(DistancePlacer, PlacesEachSampleAtItsDistanceNeverBackAndStepsOnWhereItStandsStill) {
    const std::optional<float> end;
    const struct {
        const char* what;
        std::vector<float> distances;
        float start;
        std::vector<std::optional<float>> places;
    } cases[] = {
        {"a steady run: each at its own distance; the last distance sample but one ends the trace",
         {0, 2, 4, 6, 8, 10},
         0,
         {0, 2, 4, 6, end, end}},
        {"standing at 3: on by the step measured at 3 ((6 - 3) x 1.25), then held until the distance passes",
         {0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         0,
         {0, 1, 2, 3, 6.75f, 10.5f, 10.5f, 10.5f, 10.5f, 10.5f, 10.5f, 10.5f, 10.5f, 11, 12, 13, end, end}},
        {"a distance that goes back: the point stays",
         {0, 5, 3, 4, 6, 7, 8, 9, 10},
         0,
         {0, 5, 5, 5, 6, 7, 8, end}},
        {"before the zoom start: at the zoom start",
         {0, 10, 20, 30, 40, 50, 60},
         25,
         {25, 25, 25, 30, 40, end}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placesOf(c.distances, c.start, TailStep::Hold, static_cast<int>(c.places.size())),
                  c.places);
    }
}

TEST(DistancePlacer, InterpolatesBetweenDistanceSamplesFromTheLapsStart) {
    // A trace at twice the distance rate: its odd samples fall half way between two distances.
    const std::vector<float> distances{100, 102, 104, 106, 108, 110};
    DistancePlacer placer(distances, 100, kRate, 2 * kRate, 0, TailStep::Hold);
    EXPECT_EQ(placer.placeOf(0), 0.0f);
    EXPECT_EQ(placer.placeOf(1), 1.0f);
    EXPECT_EQ(placer.placeOf(2), 2.0f);
    EXPECT_EQ(placer.placeOf(7), 7.0f);
    EXPECT_EQ(placer.placeOf(8), std::nullopt) << "distance sample 4 is the last upper neighbour";
    EXPECT_FALSE(placer.failed());
}

// Where fewer than five distance samples follow the last distance taken, the window grows the
// standing step by the rate ratio × 20 while the printout holds the one measured last.
TEST(DistancePlacer, NearTheEndTheWindowGrowsTheStandingStepAndThePrintoutHoldsIt) {
    const std::vector<float> distances{0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8};
    const std::optional<float> end;
    // The step measured at 7 is (8 - 7) x 1.25; at 8 only four samples follow.
    EXPECT_EQ(placesOf(distances, 0, TailStep::Hold, 13),
              (std::vector<std::optional<float>>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9.25f, 10.5f, 11.75f, end}));
    EXPECT_EQ(placesOf(distances, 0, TailStep::Grow, 13),
              (std::vector<std::optional<float>>{0, 1, 2, 3, 4, 5, 6, 7, 8, 33, 58, 83, end}));
}

TEST(DistancePlacer, ASampleBeforeTheDistanceSamplesFails) {
    const std::vector<float> distances{0, 1, 2, 3, 4, 5, 6};
    DistancePlacer placer(distances, 0, kRate, kRate, 0, TailStep::Hold);
    EXPECT_EQ(placer.placeOf(-1), std::nullopt);
    EXPECT_TRUE(placer.failed());
}

}  // namespace
}  // namespace analysis::plot
