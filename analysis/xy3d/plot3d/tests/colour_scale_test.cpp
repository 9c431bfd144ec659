// The 3D colour scale: the rainbow's colours for fractions of the Z range, the blue ramp, and the
// legend painted beside the box.

#include "analysis/xy3d/plot3d/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/recording_surface.h"

namespace analysis::plot3d {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

TEST(ColourScaleTest, TheRainbowRunsFromRedAtTheTopToOrangeAtTheFloor) {
    struct Case {
        float fraction;
        ColorValue colour;
    };
    const Case cases[] = {
        {1.0f, rgb(255, 0, 0)},
        {0.9f, rgb(255, 0, 153)},
        {0.75f, rgb(128, 0, 255)},
        {0.5f, rgb(0, 253, 255)},
        {0.25f, rgb(125, 255, 0)},
        {0.0f, rgb(255, 129, 0)},
        // Outside 0..1 the nearer end, and a fraction that is no number the floor's colour.
        {-0.5f, rgb(255, 129, 0)},
        {7.0f, rgb(255, 0, 0)},
        {std::numeric_limits<float>::quiet_NaN(), rgb(255, 129, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(GetRainbowColor(c.fraction), c.colour);
    }
}

TEST(ColourScaleTest, TheBlueRampRoundsHalvesToEven) {
    EXPECT_EQ(GetPlotColor(0.0f), rgb(0, 0, 255));
    EXPECT_EQ(GetPlotColor(1.0f), rgb(0, 0, 0));
    EXPECT_EQ(GetPlotColor(0.5f), rgb(0, 0, 128)) << "127.5 rounds to the even 128";
}

TEST(ColourScaleTest, TheLegendIsFourteenHundredAndNineBarsBesideTheRightWall) {
    BoxGeometry box;
    box.RightTop = {5250, 1270};
    box.RightCorner = {5250, 3630};
    box.ZAxisLength = 2360;
    RecordingSurface picture(6000, 5000);
    PaintRainbow(picture, box);
    const auto bars = picture.itemsOf(DrawnItem::Kind::FilledBox);
    ASSERT_EQ(bars.size(), 1409u);
    const double step = 2360.0 / 1408;
    EXPECT_EQ(bars.front().x1, 5450);
    EXPECT_EQ(bars.front().x2, 5575);
    EXPECT_EQ(bars.front().y1, 1270);
    EXPECT_NEAR(bars.front().y2, 1270 + step, 0.01);
    EXPECT_EQ(bars.front().fillColor, rgb(255, 0, 0));
    EXPECT_EQ(bars[256].fillColor, rgb(255, 0, 255));
    EXPECT_EQ(bars[512].fillColor, rgb(0, 0, 255));
    EXPECT_EQ(bars.back().fillColor, rgb(255, 127, 0));
    // The last bar reaches one step below the floor line (the steps add up in single precision).
    EXPECT_NEAR(bars.back().y1, 3630, 0.5);
    EXPECT_NEAR(bars.back().y2, 3630 + step, 0.5);
}

TEST(ColourScaleTest, ABoxWithoutHeightGetsItsLegendOnOneLine) {
    BoxGeometry box;
    box.RightTop = {5000, 900};
    box.RightCorner = {5000, 900};
    RecordingSurface picture(6000, 5000);
    PaintRainbow(picture, box);
    const auto bars = picture.itemsOf(DrawnItem::Kind::FilledBox);
    ASSERT_EQ(bars.size(), 1409u);
    for (const auto& bar : bars) {
        ASSERT_EQ(bar.y1, 900);
        ASSERT_EQ(bar.y2, 900);
    }
}

}  // namespace
}  // namespace analysis::plot3d
