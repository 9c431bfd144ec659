/*
 * Prints one calibration on a page: a header, a table of the points at the left and a graph of
 * them at the right. PrintStoredCalibration works out the last point and the colour from the
 * record and palette, then hands over to PrintCalibration. That one works in page order and
 * changes the surface's font, colour, width and style as it goes, so each step depends on the
 * settings made before it. The graph joins the points by straight lines whatever the method, and
 * no fit is run or stored.
 */
#include "shared/calibration_printout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shared/calibration_points.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/calibration_drawing.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

using platform::ui::DrawSurface;

using calibration_drawing::printAt;
using calibration_drawing::twip;

}  // namespace

void PrintCalibration(DrawSurface& p, const shared::ChannelDescriptor& entry,
                      const shared::AnalogCalibration& cal, std::int16_t lastPoint,
                      platform::ui::ColorValue colour) {
    using platform::ui::kBlack;
    const double w = std::floor(p.Width());
    const double h = std::floor(p.Height());
    p.setDrawWidth(2);
    auto font = p.font();
    font.pointSize = 8;
    // The font must be set before the measurements below, as columns and rows are laid out in
    // widths and heights of "0" at this size.
    p.setFont(font);
    p.setForeColor(kBlack);
    const double charWidth = p.TextWidth("0");
    const double lineHeight = p.TextHeight("0");
    // Columns count from 1, so column(5) starts four character widths from the left edge.
    auto column = [&](int c) { return (c - 1) * charWidth; };
    const int k = std::clamp<int>(lastPoint, 0, 12);

    // Header.
    double y = 100;
    printAt(p, column(5), y, "Channel :");
    printAt(p, column(30), y, "Units :");
    printAt(p, column(45), y, "Offset :");
    y += lineHeight;
    printAt(p, column(5), y, platform::fetchText(entry.ChannelName));
    printAt(p, column(30), y,
            platform::toUtf8(std::string(entry.ChannelUnits.begin(), entry.ChannelUnits.end())));
    printAt(p, column(45), y, platform::trimLeft(shared::FormatValue(cal.ZeroOffset)));

    // Table, in the channel's colour.
    p.setForeColor(colour);
    y = 1200;
    for (int i = 0; i <= k; ++i) {
        const auto n = static_cast<std::size_t>(i);
        printAt(p, column(5), y, platform::strNumber(cal.RawPoints[n]) + " ");
        printAt(p, column(15), y, platform::strNumber(cal.EngPoints[n]) + " ");
        y += 2 * lineHeight;
    }
    p.setForeColor(kBlack);

    const double left = std::floor(w / 3) + 1000;
    const double right = w - 2500;
    const double bottom = h - 4000;
    const double r0 = cal.RawPoints[0];
    const double rk = cal.RawPoints[static_cast<std::size_t>(k)];
    const double e0 = cal.EngPoints[0];
    const double ek = cal.EngPoints[static_cast<std::size_t>(k)];
    // All positions are worked out before any part of the graph is drawn, so a failure here leaves
    // the header and table without a half-drawn graph. The 13 entries match the clamp of k to 12.
    double xs[13] = {};
    double ys[13] = {};
    for (int i = 0; i <= k; ++i) {
        const auto n = static_cast<std::size_t>(i);
        bool ok = true;
        // Equal end counts, as with a single point, would divide by zero; the points then all go
        // to the left edge. Equal end values put them on the bottom line in the same way.
        if (rk == r0) {
            xs[i] = left;
        } else {
            ok = twip(left + (cal.RawPoints[n] - r0) * (right - left) / (rk - r0), xs[i]);
        }
        if (ek == e0) {
            ys[i] = bottom;
        } else {
            // The height h - 5200 is bottom - 1200, so the value of point k lands at y = 1200,
            // level with the table's first row. With h = 15200, bottom is 11200 and the height
            // 10000. The leading ok keeps a failure of the x position.
            ok = ok && twip(bottom - (cal.EngPoints[n] - e0) * (h - 5200) / (ek - e0), ys[i]);
        }
        if (!ok) return;  // a position beyond the page ends the drawing quietly
    }

    // Dotted verticals with the raw labels that have room, then dotted horizontals with values.
    p.setDrawWidth(1);
    p.setDrawStyle(platform::ui::DrawStyle::Dot);
    const double labelRoom = p.TextWidth("99.99");
    double lastLabel = 0;
    for (int i = 0; i <= k; ++i) {
        p.Line(xs[i], 1200, xs[i], h - 3900, kBlack);
        // Room is measured from the last label printed, not from the previous point. With room 500
        // and points at 5000, 5300 and 5600, the second goes unlabelled and the third is printed;
        // each still gets its dotted line.
        if (xs[i] - lastLabel > labelRoom) {
            const float raw = cal.RawPoints[static_cast<std::size_t>(i)];
            printAt(p, xs[i], h - 3900, platform::trimLeft(shared::FormatValue(raw)));
            lastLabel = xs[i];
        }
    }
    const double labelWidth = p.TextWidth("00.0000");
    const double labelHeight = p.TextHeight("99.99");
    // Ten lines at tenths of the span, starting at the bottom; the top itself gets none. Values
    // from 0 to 5 print 1.5 at j = 3.
    for (int j = 0; j <= 9; ++j) {
        double gy = 0;
        if (!twip(bottom - j * (h - 5200) / 10.0, gy)) return;
        p.Line(left - 100, gy, right, gy, kBlack);
        const float label = static_cast<float>(e0 + j * (ek - e0) / 10.0);
        printAt(p, left - labelWidth, gy - labelHeight, platform::trimLeft(shared::FormatValue(label)));
    }
    p.setDrawStyle(platform::ui::DrawStyle::Solid);
    p.setDrawWidth(2);
    // The curve follows the grid, and the black frame comes last, so it lies over both. The frame
    // has no top edge.
    for (int i = 0; i < k; ++i) p.Line(xs[i], ys[i], xs[i + 1], ys[i + 1], colour);
    p.Line(left, 1200, left, bottom, kBlack);
    p.Line(right, 1200, right, bottom, kBlack);
    p.Line(left, bottom, right, bottom, kBlack);
}

void PrintStoredCalibration(DrawSurface& p, const shared::ChannelDescriptor& entry,
                            const shared::AnalogCalibration& cal, const shared::Palette& palette) {
    // GetMaxBitPosition writes PointCount, so it works on a copy and the caller's record stays
    // unchanged.
    shared::AnalogCalibration copy = cal;
    const std::int16_t k = GetMaxBitPosition(copy);
    // A colour index outside the palette, negative ones included, prints in black instead of
    // reading past the array.
    const bool inPalette =
        entry.ColourIndex >= 0 && entry.ColourIndex < static_cast<std::int16_t>(palette.size());
    PrintCalibration(p, entry, cal, k,
                     inPalette ? palette[static_cast<std::size_t>(entry.ColourIndex)] : platform::ui::kBlack);
}

}  // namespace shared
