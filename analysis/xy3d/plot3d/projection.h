#pragma once
// The screen geometry of the 3D plot's box: the two rotation angles and the picture's size
// turned into the screen directions and lengths of the three axes and the box's corners, all
// in twips with y growing downwards. The X axis runs from the origin down to the front corner,
// the Y axis from the front corner up to the right corner, the Z axis straight up.

#include <cstdint>
#include <optional>

namespace analysis::plot3d {

/// A point of the picture, twips.
struct TwipPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TwipPoint&, const TwipPoint&) = default;
};

struct BoxGeometry {
    /// Screen directions of the X and Y axes, radians, and their cosines and sines.
    float XAxisScreenAngle = 0;
    float YAxisScreenAngle = 0;
    float CosXAxis = 0;
    float SinXAxis = 0;
    float CosYAxis = 0;
    float SinYAxis = 0;
    /// Lengths of the three axes on the screen.
    std::int32_t XAxisLength = 0;
    std::int32_t YAxisLength = 0;
    std::int32_t ZAxisLength = 0;
    /// X, Y and Z minimum.
    TwipPoint Origin;
    /// X maximum, Y and Z minimum.
    TwipPoint FrontCorner;
    /// X and Y maximum, Z minimum.
    TwipPoint RightCorner;
    /// X minimum, Y maximum, Z minimum.
    TwipPoint BackCorner;
    /// The three corners above the origin, the right and the back corner, at the Z maximum.
    TwipPoint OriginTop;
    TwipPoint RightTop;
    TwipPoint BackTop;
    friend bool operator==(const BoxGeometry&, const BoxGeometry&) = default;
};

/// The box for a turn of `xAngle` and a tilt of `yAngle` whole degrees on a picture of the
/// given size (twips): the floor spans x = 750 to about width - 750, the front corner stands
/// 600 above the bottom edge and the back top 500 below the top edge. None when a length or a
/// corner does not fit a whole 32-bit number.
std::optional<BoxGeometry> ComputeProjection(std::int16_t xAngle, std::int16_t yAngle, double width,
                                             double height);

}  // namespace analysis::plot3d
