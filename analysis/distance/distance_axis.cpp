/*
 * Draws the distance axis in twips onto whatever surface it is given, keeping no state between
 * calls. Tick distances come from distanceTicks and are scaled linearly between the plot's edges;
 * labels are then thinned out where they would collide, while their ticks stay.
 */
#include "analysis/distance/distance_axis.h"

#include <limits>
#include <string>

#include "analysis/distance/distance_ticks.h"
#include "analysis/plot/axis_ticks.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::distance {

void drawDistanceAxis(platform::ui::DrawSurface& picture, const DistanceAxisPlace& place, float zoomStart,
                      float zoomEnd, bool metric) {
    const platform::ui::ColorValue colour = place.Colour;
    const float width = zoomEnd - zoomStart;
    picture.setForeColor(colour);
    const double labelRow = platform::roundHalfEven(place.Base + 175);
    // Returns before the scale is computed, since an empty or NaN window would make that division
    // meaningless.
    if (!(width > 0)) {
        picture.Line(place.Left, place.Base, place.Right, place.Base, colour);
        picture.setCurrentX(place.Right - 750);
        picture.setCurrentY(labelRow);
        picture.Print("No distance");
        return;
    }
    const auto scale = static_cast<float>((place.Right - place.Left) / width);
    // Keeps the right end free for the unit word, which starts 250 before the edge: with the edge
    // at 9000 and five digits 500 wide, a label starting at 8250 or beyond is left out.
    const double labelLimit = place.Right - picture.TextWidth("00000") - 250;
    // In a narrow window the labels of neighbouring major ticks would run into each other: a
    // label is left out (its tick kept) where it would start before the last one printed ends.
    plot::LabelRoom labels(place.Left - picture.TextWidth("00000"), std::numeric_limits<double>::infinity(),
                           picture.TextWidth(" "));
    for (const DistanceTick& tick : distanceTicks(zoomStart, zoomEnd)) {
        // With zoom start 1000, scale 2 and left edge 500, a tick at distance 1200 stands at 900.
        const auto x = static_cast<float>((tick.Distance - zoomStart) * scale + place.Left);
        picture.setCurrentX(x);
        picture.setCurrentY(labelRow);
        if (tick.Major) {
            const std::string value = shared::FormatValue(static_cast<float>(tick.Distance));
            // Leading blanks are trimmed so that the label starts right at its tick and the width
            // measured is that of the text printed.
            const std::string label(platform::trimLeft(value));
            // The limit is tested first, so a label refused by it never claims room.
            if (x < labelLimit && labels.take(x, picture.TextWidth(label))) picture.Print(label);
            picture.Line(x, place.Base + 150, x, place.Base, colour);
        } else {
            picture.Line(x, place.Base + 75, x, place.Base, colour);
        }
    }
    picture.Line(place.Left, place.Base, place.Right, place.Base, colour);
    picture.setCurrentX(place.Right - 250);
    picture.setCurrentY(labelRow);
    picture.Print(metric ? "mtrs" : "feet");
}

}  // namespace analysis::distance
