/*
 * Lays out a printed page for one channel's calibration: a header, a table of its points and a
 * graph that joins them with straight lines, whatever the calibration method. The result is only
 * appended to the caller's drawing list. All point positions are worked out before the first graph
 * line is added, so a point that cannot be placed leaves a page with header and table alone.
 */
#include "config/channels/calibration_printout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::channels {

namespace {

std::string trimLeft(std::string s) {
    // For a text of blanks only, the search gives npos and erase empties the string.
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

bool twip(double v, std::int32_t& out) {
    const double r = platform::roundHalfEven(v);
    // Written as a negated comparison so that NaN fails too; the cast below is then always in
    // range.
    if (!(std::fabs(r) <= 2147483647.0)) return false;
    out = static_cast<std::int32_t>(r);
    return true;
}

}  // namespace

void PrintCalibration(const PrintMetrics& m, const shared::ChannelDescriptor& entry,
                      const shared::AnalogCalibration& cal, std::int16_t lastPoint, shared::ColorValue colour,
                      DrawingList& out) {
    const std::int32_t w = m.PageWidth;
    const std::int32_t h = m.PageHeight;
    // Columns count from 1: column 5 starts four character widths from the left edge.
    auto column = [&](int c) { return (c - 1) * m.CharWidth; };
    // Keeps the index inside the 13 table points.
    const int k = std::clamp<int>(lastPoint, 0, 12);

    // Header.
    std::int32_t y = 100;
    out.text(column(5), y, "Channel :");
    out.text(column(30), y, "Units :");
    out.text(column(45), y, "Offset :");
    y += m.LineHeight;
    out.text(column(5), y, platform::fetchText(entry.ChannelName));
    std::string units(entry.ChannelUnits.begin(), entry.ChannelUnits.end());
    out.text(column(30), y, platform::toUtf8(units));
    out.text(column(45), y, trimLeft(shared::FormatValue(cal.ZeroOffset)));

    // Table.
    y = 1200;
    for (int i = 0; i <= k; ++i) {
        const auto p = static_cast<std::size_t>(i);
        out.text(column(5), y, platform::strNumber(cal.RawPoints[p]) + " ", colour);
        out.text(column(15), y, platform::strNumber(cal.EngPoints[p]) + " ", colour);
        y += 2 * m.LineHeight;
    }

    const std::int32_t left = w / 3 + 1000;
    const std::int32_t right = w - 2500;
    const std::int32_t bottom = h - 4000;
    const double r0 = cal.RawPoints[0];
    const double rk = cal.RawPoints[static_cast<std::size_t>(k)];
    const double e0 = cal.EngPoints[0];
    const double ek = cal.EngPoints[static_cast<std::size_t>(k)];
    std::int32_t xs[13] = {};
    std::int32_t ys[13] = {};
    for (int i = 0; i <= k; ++i) {
        const auto p = static_cast<std::size_t>(i);
        bool ok = true;
        // With equal end values the scale would divide by zero, so the points all go to the left
        // edge; the vertical axis does the same with the bottom.
        if (rk == r0) {
            xs[i] = left;
        } else {
            // The first point lands on the left edge and the last on the right: with raw ends 0
            // and 4000, a point at 1000 lies a quarter of the way across.
            ok = twip(left + (cal.RawPoints[p] - r0) * (right - left) / (rk - r0), xs[i]);
        }
        if (ek == e0) {
            ys[i] = bottom;
        } else {
            // The height h - 5200 is bottom less 1200, so the last point's value lands on the
            // graph's top at 1200.
            ok = ok && twip(bottom - (cal.EngPoints[p] - e0) * (h - 5200) / (ek - e0), ys[i]);
        }
        if (!ok) return;  // a position beyond the page ends the drawing quietly
    }

    // Vertical dotted lines with the raw labels that have room.
    std::int32_t lastLabel = 0;
    for (int i = 0; i <= k; ++i) {
        out.line(xs[i], 1200, xs[i], h - 3900, kBlack, 1, true);
        // Room is measured from the last label printed, not the last line, so crowded points keep
        // their line but lose their label.
        if (xs[i] - lastLabel > m.WidthOf9999) {
            const float raw = cal.RawPoints[static_cast<std::size_t>(i)];
            out.text(xs[i], h - 3900, trimLeft(shared::FormatValue(raw)));
            lastLabel = xs[i];
        }
    }
    // Horizontal dotted lines with their value labels.
    for (int j = 0; j <= 9; ++j) {
        std::int32_t gy = 0;
        // Steps of a tenth of the height going up from the bottom; the top itself, step 10, gets
        // no line.
        if (!twip(bottom - j * (h - 5200) / 10.0, gy)) return;
        out.line(left - 100, gy, right, gy, kBlack, 1, true);
        const float label = static_cast<float>(e0 + j * (ek - e0) / 10.0);
        out.text(left - m.WidthOfLabel, gy - m.HeightOf9999, trimLeft(shared::FormatValue(label)));
    }
    // Joins neighbouring points; a single point (k = 0) draws no curve.
    for (int i = 0; i < k; ++i) out.line(xs[i], ys[i], xs[i + 1], ys[i + 1], colour, 2);
    out.line(left, 1200, left, bottom, kBlack, 2);
    out.line(right, 1200, right, bottom, kBlack, 2);
    out.line(left, bottom, right, bottom, kBlack, 2);
}

}  // namespace config::channels
