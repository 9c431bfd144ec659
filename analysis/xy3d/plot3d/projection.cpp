#include "analysis/xy3d/plot3d/projection.h"

#include <cmath>

#include "analysis/xy3d/plot3d/whole_numbers.h"

namespace analysis::plot3d {

namespace {

// Degrees to radians as the window has always turned its box: slightly more than pi / 180,
// kept so that a box turned by the same angles lies where it always did.
constexpr double kDegree = 0.0174603;
constexpr double kNominalAxisLength = 4000;

struct AxisDirection {
    float screenAngle = 0;
    double length = 0;
};

// An axis at `azimuth` degrees on the floor, seen from `elevation` degrees above it.
AxisDirection axisAt(int azimuth, int elevation) {
    const auto c = static_cast<float>(std::cos(azimuth * kDegree) * kNominalAxisLength);
    const auto s =
        static_cast<float>(std::sin(azimuth * kDegree) * kNominalAxisLength * std::sin(elevation * kDegree));
    const double sd = s;
    const double cd = c;
    return {static_cast<float>(std::atan(static_cast<double>(s / c))), std::sqrt(sd * sd + cd * cd)};
}

}  // namespace

std::optional<BoxGeometry> ComputeProjection(std::int16_t xAngle, std::int16_t yAngle, double width,
                                             double height) {
    BoxGeometry g;
    const auto frontY = wholeLong(height - 500 - 100);
    const AxisDirection x = axisAt(xAngle + 45, yAngle);
    const AxisDirection y = axisAt(45 - xAngle, yAngle);
    auto xLength = wholeLong(x.length);
    auto yLength = wholeLong(y.length);
    if (!frontY || !xLength || !yLength) return std::nullopt;
    g.FrontCorner.y = *frontY;
    g.XAxisScreenAngle = x.screenAngle;
    g.YAxisScreenAngle = y.screenAngle;
    g.CosXAxis = std::cos(g.XAxisScreenAngle);
    g.CosYAxis = std::cos(g.YAxisScreenAngle);
    g.SinXAxis = std::sin(g.XAxisScreenAngle);
    g.SinYAxis = std::sin(g.YAxisScreenAngle);

    // Fit the floor to the picture's width less 750 on either side.
    const double spread =
        static_cast<double>(g.CosXAxis) * *xLength + static_cast<double>(g.CosYAxis) * *yLength;
    const auto scale = static_cast<float>((width - 1500) / spread);
    xLength = wholeLong(static_cast<double>(*xLength) * scale);
    yLength = wholeLong(static_cast<double>(*yLength) * scale);
    if (!xLength || !yLength) return std::nullopt;
    g.XAxisLength = *xLength;
    g.YAxisLength = *yLength;

    const double cosX = g.CosXAxis;
    const double sinX = g.SinXAxis;
    const double cosY = g.CosYAxis;
    const double sinY = g.SinYAxis;
    const auto frontX = wholeLong(g.XAxisLength * cosX + 750);
    if (!frontX) return std::nullopt;
    g.FrontCorner.x = *frontX;
    const auto rightX = wholeLong(cosY * g.YAxisLength + g.FrontCorner.x);
    const auto rightY = wholeLong(g.FrontCorner.y - sinY * g.YAxisLength);
    const auto originX = wholeLong(g.FrontCorner.x - g.XAxisLength * cosX);
    const auto originY = wholeLong(g.FrontCorner.y - g.XAxisLength * sinX);
    if (!rightX || !rightY || !originX || !originY) return std::nullopt;
    g.RightCorner = {*rightX, *rightY};
    g.Origin = {*originX, *originY};
    const auto backX = wholeLong(cosY * g.YAxisLength + g.Origin.x);
    const auto backY = wholeLong(g.Origin.y - sinY * g.YAxisLength);
    if (!backX || !backY) return std::nullopt;
    g.BackCorner = {*backX, *backY};

    // The box reaches up to 500 twips below the top of the picture; nothing when the back
    // corner lies higher.
    const std::int64_t z = static_cast<std::int64_t>(g.BackCorner.y) - 500;
    g.ZAxisLength = z < 0 ? 0 : static_cast<std::int32_t>(z);
    const auto backTop = wholeLong(static_cast<double>(g.BackCorner.y) - g.ZAxisLength);
    const auto originTop = wholeLong(static_cast<double>(g.Origin.y) - g.ZAxisLength);
    const auto rightTop = wholeLong(static_cast<double>(g.RightCorner.y) - g.ZAxisLength);
    if (!backTop || !originTop || !rightTop) return std::nullopt;
    g.BackTop = {g.BackCorner.x, *backTop};
    g.OriginTop = {g.Origin.x, *originTop};
    g.RightTop = {g.RightCorner.x, *rightTop};
    return g;
}

}  // namespace analysis::plot3d
