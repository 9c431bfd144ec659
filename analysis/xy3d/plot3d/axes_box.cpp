/*
 * Draws the box of a 3D plot, and the slice standing in it, from corners, lengths and axis angles
 * already worked out in the geometry. Line and Print are given twips, while Polyline is given
 * device pixels, so points bound for Polyline pass through one of the pixel helpers first. The box
 * goes down in layers: edges, paint over the faces, dotted grid, then labels and titles. Nothing
 * is kept here between calls except what stays set on the picture: the slice sets no draw style of
 * its own and takes the solid one the box leaves behind.
 */
#include "analysis/xy3d/plot3d/axes_box.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "analysis/xy3d/plot3d/whole_numbers.h"
#include "shared/format_helpers.h"

namespace analysis::plot3d {

namespace {

using platform::ui::DrawStyle;
using platform::ui::DrawSurface;
using platform::ui::kBlack;
using platform::ui::kButtonShadow;
using platform::ui::PixelPoint;

// Whole-number division drops the remainder: at 15 twips to the pixel, 1,499 twips falls on pixel
// 99.
PixelPoint pixel(TwipPoint p) {
    return {p.x / platform::ui::kTwipsPerPixel, p.y / platform::ui::kTwipsPerPixel};
}

// A point of the picture in device pixels; none when it does not fit a whole number.
std::optional<PixelPoint> pixel(double x, double y) {
    const auto px = pixelOf(x);
    const auto py = pixelOf(y);
    if (!px || !py) return std::nullopt;
    return PixelPoint{*px, *py};
}

// The span refers to the caller's braced list, whose storage lasts only until the drawing
// statement ends.
void polyline(DrawSurface& picture, std::initializer_list<PixelPoint> points) {
    picture.Polyline(std::span<const PixelPoint>(points.begin(), points.size()));
}

// Paints the inside of a four-sided area of the picture whose edges are drawn in black, row by
// row of pixels, leaving the pixels of the edges themselves as they are: what a flood fill
// from a point inside it bounded by black does.
void paintArea(DrawSurface& picture, std::array<TwipPoint, 4> corners) {
    // Each row is filled between its outermost crossings, which is right only for an area without
    // inward bends. The corners must be given in order round the outline, since each is joined to
    // the next and the last to the first.
    std::array<PixelPoint, 4> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = pixel(corners[i]);
    const auto [low, high] =
        std::minmax_element(p.begin(), p.end(), [](PixelPoint a, PixelPoint b) { return a.y < b.y; });
    const std::int32_t top = low->y;
    const std::int32_t bottom = high->y;
    // The top and bottom rows are left out because they hold the extreme corners; an area less
    // than two rows high gets no paint.
    for (std::int32_t row = top + 1; row < bottom; ++row) {
        double left = 0;
        double right = 0;
        bool crossed = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const PixelPoint a = p[i];
            const PixelPoint b = p[(i + 1) % p.size()];
            // An edge wholly above or below the row cannot cross it, and a level edge would divide
            // by zero below.
            if ((row < a.y && row < b.y) || (row > a.y && row > b.y) || a.y == b.y) continue;
            // For an edge from (10, 0) to (30, 40), row 10 crosses at 10 + 10 * 20 / 40 = 15.
            const double x = a.x + static_cast<double>(row - a.y) * (b.x - a.x) / (b.y - a.y);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (!crossed) continue;
        // Crossings at 10.0 and 20.0 fill 11 to 19; crossings at 10.4 and 20.6 fill 11 to 20.
        // Where the edges meet, the range turns empty and is skipped.
        const auto from = static_cast<std::int32_t>(std::floor(left)) + 1;
        const auto to = static_cast<std::int32_t>(std::ceil(right)) - 1;
        if (from <= to) polyline(picture, {{from, row}, {to, row}});
    }
}

// Removes a single leading blank, so that the text starts exactly at the print position.
std::string labelText(float value) {
    std::string text = shared::FormatValue(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

void printAt(DrawSurface& picture, double x, double y, const std::string& text) {
    picture.setCurrentX(x);
    picture.setCurrentY(y);
    picture.Print(text);
}

}  // namespace

void DrawAxesBox(DrawSurface& picture, const BoxGeometry& box, const AxesBoxOptions& options) {
    picture.setForeColor(kBlack);
    picture.setDrawStyle(DrawStyle::Solid);
    // The floor's front edges and the walls' outer edges through the device.
    polyline(picture, {pixel(box.FrontCorner), pixel(box.RightCorner), pixel(box.RightTop),
                       pixel(box.BackTop), pixel(box.OriginTop), pixel(box.Origin), pixel(box.FrontCorner)});
    // The edges the floor and the walls share.
    picture.Line(box.RightCorner.x, box.RightCorner.y, box.BackCorner.x, box.BackCorner.y, kBlack);
    picture.Line(box.BackCorner.x, box.BackCorner.y, box.Origin.x, box.Origin.y, kBlack);
    picture.Line(box.BackCorner.x, box.BackCorner.y, box.BackTop.x, box.BackTop.y, kBlack);

    if (options.PaintGrid) {
        // Polyline takes no colour of its own, so the paint goes through the fore colour, which is
        // put back to black afterwards.
        picture.setForeColor(kBoxPaint);
        paintArea(picture, {box.Origin, box.FrontCorner, box.RightCorner, box.BackCorner});
        paintArea(picture, {box.Origin, box.BackCorner, box.BackTop, box.OriginTop});
        paintArea(picture, {box.BackCorner, box.RightCorner, box.RightTop, box.BackTop});
        picture.setForeColor(kBlack);
    }

    // Picture y grows downwards: a step along X adds (cosX, sinX), a step along Y adds (cosY,
    // -sinY), and height is subtracted from y. With an X length of 6000, cosX 0.8 and sinX 0.6,
    // the third X step lies 1440 right and 1080 down.
    const double cosX = box.CosXAxis;
    const double sinX = box.SinXAxis;
    const double cosY = box.CosYAxis;
    const double sinY = box.SinYAxis;
    const double stepX = box.XAxisLength / 10.0;
    const double stepY = box.YAxisLength / 10.0;
    const double stepZ = box.ZAxisLength / 10.0;
    picture.setDrawStyle(DrawStyle::Dot);
    if (options.GridLines) {
        for (int i = 1; i <= 9; ++i) {
            picture.Line(box.OriginTop.x, box.OriginTop.y + i * stepZ, box.BackTop.x,
                         box.BackTop.y + i * stepZ, kButtonShadow);
            picture.Line(box.RightTop.x, box.RightTop.y + i * stepZ, box.BackTop.x, box.BackTop.y + i * stepZ,
                         kButtonShadow);
        }
        picture.setForeColor(kButtonShadow);
        // In pixels, because it is subtracted from points already converted for Polyline.
        const std::int32_t rise = box.ZAxisLength / platform::ui::kTwipsPerPixel;
        // Across the floor along one axis and on up the wall at its far end.
        auto floorLine = [&](TwipPoint from, TwipPoint to, double dx, double dy) {
            // A line with an end that does not fit is dropped alone; the others are still drawn.
            const auto a = pixel(from.x + dx, from.y + dy);
            const auto b = pixel(to.x + dx, to.y + dy);
            if (a && b) polyline(picture, {*a, *b, {b->x, b->y - rise}});
        };
        // Lines parallel to the Y axis, which climb the wall between the back and right corners.
        for (int i = 1; i <= 9; ++i)
            floorLine(box.Origin, box.BackCorner, i * stepX * cosX, i * stepX * sinX);
        // Lines parallel to the X axis, which climb the wall between the origin and the back
        // corner.
        for (int i = 1; i <= 9; ++i)
            floorLine(box.FrontCorner, box.Origin, i * stepY * cosY, -(i * stepY * sinY));
    }

    // Sample texts give one width and height for all Z labels, so they start in one column
    // whatever their values.
    const double zLabelWidth = picture.TextWidth("99.99");
    const double zLabelHeight = picture.TextHeight("00.000");
    for (std::size_t axis = 0; axis < options.Axes.size(); ++axis) {
        const std::optional<AxisChannel>& channel = options.Axes[axis];
        if (!channel) continue;
        const float minimum = channel->Minimum;
        // A range of 0 to 12000 gives a tick of 1200, so the fifth label reads 6000.
        const float tick = (channel->Maximum - channel->Minimum) / 10;
        picture.setForeColor(channel->Colour);
        auto label = [&](int i) { return labelText(minimum + static_cast<float>(i) * tick); };
        switch (axis) {
        case 0:
            for (int i = 1; i <= 9; ++i)
                printAt(picture, box.Origin.x + i * stepX * cosX - 400, box.Origin.y + i * stepX * sinX,
                        label(i));
            printAt(picture, box.Origin.x + 5 * stepX * cosX - 1500, box.Origin.y + 5 * stepX * sinX + 100,
                    channel->Name + " (X)");
            break;
        case 1:
            for (int i = 1; i <= 9; ++i)
                printAt(picture, box.FrontCorner.x + i * stepY * cosY + 25,
                        box.FrontCorner.y - i * stepY * sinY, label(i));
            printAt(picture, box.FrontCorner.x + 5 * stepY * cosY, box.FrontCorner.y - 5 * stepY * sinY + 400,
                    channel->Name + " (Y)");
            break;
        default:
            // Z also labels its minimum, at step 0, where X and Y start at step 1.
            for (int i = 0; i <= 9; ++i)
                printAt(picture, box.Origin.x - zLabelWidth - 150, box.Origin.y - i * stepZ - zLabelHeight,
                        label(i));
            printAt(picture, box.Origin.x - zLabelWidth - 50, box.Origin.y - 10 * stepZ - zLabelHeight - 250,
                    channel->Name + " (Z)");
            break;
        }
    }
    picture.setDrawStyle(DrawStyle::Solid);
}

bool DisplaySlice(DrawSurface& picture, const BoxGeometry& box, const SliceInputs& slice) {
    // Distance along the Y axis in twips: a value of 150 over a minimum of 0, at 10 twips a unit,
    // stands 1500 in. It is not held to the box, so a value outside the range puts the plane
    // outside too.
    const float offset = (slice.SliceValue - slice.FixedMinimum) * slice.YScaleFactor;
    const double s = offset;
    const double cosX = box.CosXAxis;
    const double sinX = box.SinXAxis;
    const double cosY = box.CosYAxis;
    const double sinY = box.SinYAxis;
    const double z = box.ZAxisLength;
    // The left foot is made whole before use, and failing here leaves the picture untouched. The
    // right foot keeps its fractions.
    const auto blX = wholeLong(box.Origin.x + s * cosY);
    const auto blY = wholeLong(box.Origin.y - s * sinY);
    if (!blX || !blY) return false;
    const double bl[2] = {static_cast<double>(*blX), static_cast<double>(*blY)};
    const double br[2] = {box.Origin.x + box.XAxisLength * cosX + s * cosY,
                          box.Origin.y + box.XAxisLength * sinX - s * sinY};
    for (int i = 1; i <= 9; ++i)
        picture.Line(bl[0], bl[1] - i * z / 10, br[0], br[1] - i * z / 10, kButtonShadow);
    picture.Line(bl[0], bl[1], br[0], br[1], kBlack);
    picture.Line(br[0], br[1], br[0], br[1] - z, kBlack);
    picture.Line(br[0], br[1] - z, bl[0], bl[1] - z, kBlack);
    picture.Line(bl[0], bl[1] - z, bl[0], bl[1], kBlack);
    const double stepX = box.XAxisLength / 10.0;
    for (int i = 1; i <= 9; ++i) {
        const double px = bl[0] + i * stepX * cosX;
        const auto py = wholeLong(bl[1] + i * stepX * sinX);
        // A failure here comes after the frame and level lines are drawn; they stay, and the
        // read-out is not printed.
        if (!py) return false;
        picture.Line(px, *py, px, *py - z, kButtonShadow);
    }
    // The fore colour may still be that of an axis title, and Print has no colour argument.
    picture.setForeColor(kBlack);
    printAt(picture, picture.Width() - 2000, 150,
            "Slice : " + shared::FormatValue(slice.SliceValue) + " (" + slice.Units + ")");
    return true;
}

}  // namespace analysis::plot3d
