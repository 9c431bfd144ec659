// The 3D box's screen geometry for given angles and picture sizes, against positions worked out
// by hand.

#include "analysis/xy3d/plot3d/projection.h"

#include <gtest/gtest.h>

namespace analysis::plot3d {
namespace {

TEST(ProjectionTest, ASixThousandByFiveThousandPictureSeenStraightOnAtTwentyDegrees) {
    const auto box = ComputeProjection(0, 20, 6000, 5000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->XAxisLength, 2378);
    EXPECT_EQ(box->YAxisLength, 2378);
    EXPECT_EQ(box->ZAxisLength, 2360);
    struct Corner {
        const char* name;
        TwipPoint got;
        TwipPoint expected;
    };
    const Corner corners[] = {
        {"front", box->FrontCorner, {3000, 4400}},  {"right", box->RightCorner, {5250, 3630}},
        {"origin", box->Origin, {750, 3630}},       {"back", box->BackCorner, {3000, 2860}},
        {"back top", box->BackTop, {3000, 500}},    {"origin top", box->OriginTop, {750, 1270}},
        {"right top", box->RightTop, {5250, 1270}},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_NEAR(box->XAxisScreenAngle, 0.3299, 0.0001);
    EXPECT_NEAR(box->YAxisScreenAngle, 0.3299, 0.0001);
    // The X axis falls to the right from the origin, the Y axis rises to the right.
    EXPECT_GT(box->SinXAxis, 0);
    EXPECT_GT(box->SinYAxis, 0);
}

TEST(ProjectionTest, TheFloorSpansThePictureLessSevenHundredAndFiftyOnEitherSideWhateverTheTurn) {
    for (std::int16_t turn : {-40, -20, 0, 17, 40}) {
        for (std::int16_t tilt : {5, 20, 45}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << ", tilt " << tilt);
            const auto box = ComputeProjection(turn, tilt, 9000, 7000);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->Origin.x, 750);
            EXPECT_NEAR(box->RightCorner.x, 9000 - 750, 2);
            EXPECT_EQ(box->FrontCorner.y, 7000 - 600);
            EXPECT_EQ(box->BackTop.y, 500);
            EXPECT_EQ(box->OriginTop.y - box->Origin.y, -box->ZAxisLength);
        }
    }
}

TEST(ProjectionTest, TurningOneWayOrTheOtherSwapsTheTwoFloorAxes) {
    const auto left = ComputeProjection(25, 30, 8000, 6000);
    const auto right = ComputeProjection(-25, 30, 8000, 6000);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->XAxisLength, right->YAxisLength);
    EXPECT_EQ(left->YAxisLength, right->XAxisLength);
    EXPECT_FLOAT_EQ(left->XAxisScreenAngle, right->YAxisScreenAngle);
}

TEST(ProjectionTest, ABackCornerWithinFiveHundredOfTheTopLeavesTheBoxNoHeight) {
    // Wide and low: the floor alone fills the height.
    const auto box = ComputeProjection(0, 45, 20000, 2000);
    ASSERT_TRUE(box);
    EXPECT_LE(box->BackCorner.y, 500);
    EXPECT_EQ(box->ZAxisLength, 0);
    EXPECT_EQ(box->BackTop, box->BackCorner);
    EXPECT_EQ(box->OriginTop, box->Origin);
    EXPECT_EQ(box->RightTop, box->RightCorner);
}

TEST(ProjectionTest, APictureNarrowerThanItsMarginsStillGivesAGeometry) {
    // A window squeezed to nothing: the lengths turn negative but every field is a number.
    const auto box = ComputeProjection(0, 20, 0, 0);
    ASSERT_TRUE(box);
    EXPECT_LT(box->XAxisLength, 0);
    EXPECT_EQ(box->ZAxisLength, 0);
}

}  // namespace
}  // namespace analysis::plot3d
