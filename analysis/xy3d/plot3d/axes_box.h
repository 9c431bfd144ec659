#pragma once
// The 3D plot's box drawn on its picture: the outline of the floor and the two back walls,
// their light grey paint, the dotted grid, the tick labels and titles of the axes whose
// channels were found, and the slice plane standing parallel to the right wall.

#include <array>
#include <optional>
#include <string>

#include "analysis/xy3d/plot3d/projection.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot3d {

/// The paint of the floor and walls.
inline constexpr platform::ui::ColorValue kBoxPaint = 0xE8E8E8;

/// What an axis shows of its channel: its time-scale range, its trace colour and its name.
struct AxisChannel {
    float Minimum = 0;
    float Maximum = 0;
    platform::ui::ColorValue Colour = platform::ui::kBlack;
    /// The channel's name, trailing blanks removed.
    std::string Name;
};

struct AxesBoxOptions {
    bool PaintGrid = true;
    bool GridLines = true;
    /// X, Y and Z; none for an axis whose channel was not found (no labels, no title).
    std::array<std::optional<AxisChannel>, 3> Axes;
};

/// Draws the box; leaves the draw style solid and the fore colour that of the last axis title.
void DrawAxesBox(platform::ui::DrawSurface& picture, const BoxGeometry& box, const AxesBoxOptions& options);

/// Where the slice stands and what its read-out says.
struct SliceInputs {
    /// The Y value of the slice, in the Y channel's units.
    float SliceValue = 0;
    /// The Y channel's fixed minimum: the slice's offset is counted from it.
    float FixedMinimum = 0;
    /// Twips per Y unit.
    float YScaleFactor = 0;
    /// The Y channel's units, trailing blanks removed.
    std::string Units;
};

/// The slice: a rectangle from the X minimum to the X maximum and from the floor to the box
/// top at the slice's Y value, with a 10 x 10 grid, and "Slice : value (units)" at the top
/// right of the picture. False (nothing more drawn) when a corner does not fit a whole number.
bool DisplaySlice(platform::ui::DrawSurface& picture, const BoxGeometry& box, const SliceInputs& slice);

}  // namespace analysis::plot3d
