// The 3D point cloud on a recording surface: which samples become points, how they are paired,
// placed, coloured and marked, and what happens when there is nothing to scale by.

#include "analysis/xy3d/plot3d/point_cloud.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/xy3d/plot3d/colour_scale.h"
#include "platform/ui/recording_surface.h"

namespace analysis::plot3d {
namespace {

using platform::ui::DrawnItem;
using platform::ui::PixelPoint;
using platform::ui::RecordingSurface;

constexpr ColorValue kRed = rgb(255, 0, 0);
constexpr ColorValue kOrange = rgb(255, 129, 0);

TEST(CloudSpanTest, ALongWindowIsThinnedToAboutTwoThousandPoints) {
    struct Case {
        std::int32_t count;
        std::int32_t step;
    };
    // The step fits count / 2000 rounded to the nearest whole number with halves to even: 2999
    // gives 1.4995 and step 1, 3000 gives 1.5 and step 2, 5000 gives 2.5 and still 2, 7000 gives
    // 3.5 and step 4. The counts sit on these edges so that another rounding rule fails here.
    const Case cases[] = {{1999, 1}, {2999, 1}, {3000, 2}, {5000, 2}, {7000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One sample a millisecond: the window 0 .. count + 1 ms runs from sample 0 to sample count.
        const auto span = cloudSpan(1.0f, 0, c.count + 1, 1000000);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->First, 0);
        EXPECT_EQ(span->Last, c.count);
        EXPECT_EQ(span->Count, c.count);
        EXPECT_EQ(span->Step, c.step);
    }
}

TEST(CloudSpanTest, AWindowPastTheLapsEndStopsAtItsLastSampleButKeepsTheWholeWindowsStep) {
    const auto span = cloudSpan(1.0f, 0, 5001, 999);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->Last, 999);
    // Count and Step describe the window as asked for, 5000 samples, although only indices 0 to
    // 999 can be drawn. A lap that ends early is therefore thinned like a full one.
    EXPECT_EQ(span->Count, 5000);
    EXPECT_EQ(span->Step, 2);
    // At a hundred samples a second, 1 s to 3 s of the lap.
    const auto slow = cloudSpan(0.1f, 1000, 3000, 100000);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->First, 100);
    // 3000 ms at 0.1 samples a millisecond is index 300, and the window stops one sample before
    // it.
    EXPECT_EQ(slow->Last, 299);
}

class PointCloudTest : public ::testing::Test {
protected:
    // Every test starts from the same box: origin (750, 3630), front corner (3000, 4400) and a
    // height of 2360 twips. A failed assertion here keeps the test body from running on an unset
    // box.
    void SetUp() override {
        const auto geometry = ComputeProjection(0, 20, 6000, 5000);
        ASSERT_TRUE(geometry);
        box = *geometry;
    }
    /// Three channels of `n` samples at one a millisecond, each ranging 0 .. 100, all at 0.
    void channelsOf(std::size_t n) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            values[axis].assign(n, 0.0f);
            // The samples stay unset here because tests go on to change the vectors; draw hands
            // them over. The call also resets rate and range, so a test must change those after
            // it.
            channels[axis] = {{}, 1.0f, 0.0f, 100.0f};
        }
    }
    CloudEnd draw(CloudSpan span) {
        // Assigned just before drawing, so a vector that was refilled or resized since channelsOf
        // is the one drawn.
        for (std::size_t axis = 0; axis < 3; ++axis) channels[axis].Samples = values[axis];
        return drawPointCloud(picture, box, channels, span, options, last);
    }
    // An unconnected point is two polylines, so point i owns entries 2i and 2i + 1 and a test
    // expects twice as many marks as points.
    std::vector<DrawnItem> marks() const { return picture.itemsOf(DrawnItem::Kind::Polyline); }

    BoxGeometry box;
    std::array<std::vector<float>, 3> values;
    std::array<CloudChannel, 3> channels;
    CloudOptions options{false, false, 0};
    RecordingSurface picture{6000, 5000};
    TwipPoint last;
};

TEST_F(PointCloudTest, APointIsAPlusSignFourPixelsAcrossAtItsPlaceInTheBox) {
    channelsOf(1);
    // The span reads First, Last, Count, Step. Count is the distance from First to Last, hence 0
    // for a single sample.
    ASSERT_EQ(draw({0, 0, 0, 1}), CloudEnd::Drawn);
    const auto drawn = marks();
    ASSERT_EQ(drawn.size(), 2u);
    // All three values at their minimum: the origin (750, 3630), pixel (50, 242).
    EXPECT_EQ(drawn[0].points, (std::vector<PixelPoint>{{48, 242}, {52, 242}}));
    // The horizontal stroke is recorded first and starts two pixels left of the centre; the
    // position checks of the next test rely on both facts.
    EXPECT_EQ(drawn[1].points, (std::vector<PixelPoint>{{50, 240}, {50, 244}}));
    EXPECT_EQ(drawn[0].pen.colour, kOrange) << "the Z minimum";
    EXPECT_EQ(last, box.Origin);
}

TEST_F(PointCloudTest, PointsLieWhereTheirValuesPutThemAndNothingIsClipped) {
    channelsOf(3);
    values[0] = {100, 0, 200};  // X maximum, minimum, twice the maximum
    values[2] = {100, 0, 0};    // Z maximum on the first
    ASSERT_EQ(draw({0, 2, 2, 1}), CloudEnd::Drawn);
    const auto drawn = marks();
    ASSERT_EQ(drawn.size(), 6u);
    // X maximum, Z maximum: above the front corner by the box's height.
    EXPECT_EQ(drawn[0].points[0].x + 2, box.FrontCorner.x / 15);
    EXPECT_NEAR(drawn[0].points[0].y, (box.FrontCorner.y - box.ZAxisLength) / 15, 1);
    EXPECT_EQ(drawn[0].pen.colour, kRed);
    EXPECT_EQ(drawn[2].points[0].x, box.Origin.x / 15 - 2);
    // Twice the maximum lies past the front corner, as far again.
    EXPECT_GT(drawn[4].points[0].x, box.FrontCorner.x / 15 + 100);
    // The X axis runs 2250 twips across and 770 down from the origin to the front corner. The same
    // again ends near (5250, 5170), about pixel (350, 344), which is below the 5000-twip picture
    // and so shows that nothing is clipped.
    EXPECT_GT(drawn[4].points[0].y, box.FrontCorner.y / 15);
}

TEST_F(PointCloudTest, AChannelAtHalfTheRatePairsIndicesByRoundingHalvesToEven) {
    channelsOf(6);
    channels[1].SampleRate = 0.5f;
    // The values tell the rounding rules apart. Halves to even reads samples 0, 2, 2, which hold
    // 0, 50, 50. Rounding halves up would read 1, 2, 3 and take the last point out of the slice;
    // truncating would read 0, 1, 2 and take out the middle one.
    values[1] = {0, 100, 50, 100, 100, 100};
    options.ActiveSlice = true;
    options.SliceValue = 50;
    // X indices 1, 3 and 5 pair with Y samples 0, 2 and 2 (0.5, 1.5 and 2.5 rounded): only the
    // first is out of the slice at 50.
    ASSERT_EQ(draw({1, 5, 4, 2}), CloudEnd::Drawn);
    const auto drawn = marks();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_NE(drawn[0].pen.colour, 255);
    EXPECT_EQ(drawn[2].pen.colour, 255);
    EXPECT_EQ(drawn[4].pen.colour, 255);
}

TEST_F(PointCloudTest, TheSliceShowsRedWithinTwoUnitsEitherSideButNotOnTheBounds) {
    const float ys[] = {48.0f, 52.0f, 48.1f, 51.9f, 50.0f, 60.0f};
    const bool red[] = {false, false, true, true, true, false};
    // Z stays at its minimum for all six points, which colours them orange, so red can come only
    // from the slice.
    channelsOf(std::size(ys));
    values[1].assign(std::begin(ys), std::end(ys));
    options.ActiveSlice = true;
    options.SliceValue = 50;
    ASSERT_EQ(draw({0, 5, 5, 1}), CloudEnd::Drawn);
    const auto drawn = marks();
    ASSERT_EQ(drawn.size(), 12u);
    for (std::size_t i = 0; i < std::size(ys); ++i) {
        SCOPED_TRACE(ys[i]);
        EXPECT_EQ(drawn[2 * i].pen.colour == 255, red[i]);
    }
    options.ActiveSlice = false;
    // Without clearing, marks() would still return the red marks of the first drawing.
    picture.Cls();
    ASSERT_EQ(draw({0, 5, 5, 1}), CloudEnd::Drawn);
    for (const auto& mark : marks()) EXPECT_EQ(mark.pen.colour, kOrange) << "no slice, no red";
}

TEST_F(PointCloudTest, ConnectedPointsMakeOneLineWhoseSegmentsTakeTheirEndsColour) {
    options.Connected = true;
    channelsOf(1);
    ASSERT_EQ(draw({0, 0, 0, 1}), CloudEnd::Drawn);
    EXPECT_TRUE(marks().empty()) << "a single point leaves no mark";

    channelsOf(4);
    values[0] = {0, 50, 100, 50};
    values[2] = {0, 100, 0, 100};
    ASSERT_EQ(draw({0, 3, 3, 1}), CloudEnd::Drawn);
    const auto drawn = marks();
    ASSERT_EQ(drawn.size(), 3u);
    // Z runs 0, 100, 0, 100, and each segment takes the colour of the point it arrives at: red,
    // orange, red. The first point's own colour is never seen.
    const ColorValue ends[] = {kRed, kOrange, kRed};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(drawn[i].points.size(), 2u);
        EXPECT_EQ(drawn[i].pen.colour, ends[i]);
        if (i > 0) {
            EXPECT_EQ(drawn[i].points[0], drawn[i - 1].points[1]);
        }
    }
}

TEST_F(PointCloudTest, AWindowWithoutSamplesDrawsNothingAndEndsWell) {
    channelsOf(10);
    // Last before First stands for an empty window. The scales are still valid, so this is neither
    // Failed nor NoExtent.
    EXPECT_EQ(draw({5, 4, -1, 1}), CloudEnd::Drawn);
    EXPECT_TRUE(marks().empty());
}

TEST_F(PointCloudTest, AnIndexBeyondAChannelsSamplesEndsThePointsWhereItFalls) {
    channelsOf(5);
    values[2].resize(3);
    EXPECT_EQ(draw({0, 4, 4, 1}), CloudEnd::Failed);
    // Z holds indices 0 to 2 only. Three points of two strokes each are drawn before index 3
    // fails, and they are not taken back.
    EXPECT_EQ(marks().size(), 6u) << "the three points before it stay";
}

TEST_F(PointCloudTest, NothingToScaleByDrawsNoPoint) {
    struct Case {
        const char* what;
        std::size_t axis;
        float minimum;
        float maximum;
        float rate;
        bool flatBox;
    };
    // In the last case the X axis of 2378 twips over a range of 1e-36 gives a factor of about
    // 2.4e39, beyond the largest single-precision number, about 3.4e38.
    const Case cases[] = {
        {"X range empty", 0, 40, 40, 1, false},   {"Y range empty", 1, 0, 0, 1, false},
        {"Z range empty", 2, -3, -3, 1, false},   {"X rate zero", 0, 0, 100, 0, false},
        {"box of no height", 2, 0, 100, 1, true}, {"range too small for a factor", 0, 0, 1e-36f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture.Cls();
        // Restores the rates and ranges that the previous case spoiled, so each case has a single
        // cause.
        channelsOf(50);
        channels[c.axis].Minimum = c.minimum;
        channels[c.axis].Maximum = c.maximum;
        channels[c.axis].SampleRate = c.rate;
        const BoxGeometry kept = box;
        if (c.flatBox) box.ZAxisLength = 0;
        EXPECT_EQ(draw({0, 49, 49, 1}), CloudEnd::NoExtent);
        EXPECT_TRUE(marks().empty());
        box = kept;
    }
}

}  // namespace
}  // namespace analysis::plot3d
