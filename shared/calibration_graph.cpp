/*
 * Draws one analog calibration in two passes that share a GraphScales. DrawCalibrationAxes clears
 * the surface, draws the grid and works out the scales. DrawCalibrationCurve places its lines with
 * those scales, so it has to run second, on a surface of the same height. Both rely on the same
 * left margin of 700 and bottom margin of 450 twips; a change to one pass must be made in the
 * other. The curve pass may also change the record, as methods 1 and 2 store their fitted
 * coefficients before drawing.
 */
#include "shared/calibration_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/calibration_drawing.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

using platform::ui::DrawSurface;

using calibration_drawing::printAt;
using calibration_drawing::twip;

// The span of the vertical axis: v0 lies on the bottom line, v0 + range at the top. The range can
// be zero or negative.
struct Origin {
    float v0;
    float range;
};

Origin originOf(const shared::AnalogCalibration& cal, const shared::ChannelDescriptor& entry,
                std::int16_t k) {
    if (entry.AutoScale != 0) {
        // Autoscale runs from point 0 to point k, not from the smallest to the largest value.
        // Values falling from 5 to 1 give range -4 and so a negative Sy, which still puts 1 at the
        // top.
        const float e0 = cal.EngPoints[0];
        return {e0, cal.EngPoints[static_cast<std::size_t>(std::clamp<int>(k, 0, 12))] - e0};
    }
    return {entry.LowerScale, entry.UpperScale - entry.LowerScale};
}

}  // namespace

GraphScales DrawCalibrationAxes(DrawSurface& pic, const shared::AnalogCalibration& cal,
                                const shared::ChannelDescriptor& entry, std::int16_t lastPoint,
                                bool milliVolts) {
    const double w = std::floor(pic.Width());
    const double h = std::floor(pic.Height());
    pic.setForeColor(platform::ui::kBlack);
    pic.setDrawStyle(platform::ui::DrawStyle::Solid);
    pic.setDrawWidth(1);
    pic.Cls();
    GraphScales s;
    // The 4096 counts fill the width between the side margins: 9442 twips give 8192 / 4096 = 2
    // twips per count.
    s.Sx = static_cast<float>(w - 700 - 550) / 4096.0f;
    for (int i = 0; i <= 31; ++i) {
        double x = 0;
        // Leaving here returns Sy as 0, which puts every value on the bottom line.
        if (!twip(700.0 + i * 128.0 * s.Sx, x)) return s;
        if (i % 4 != 0) {
            pic.Line(x, h - 450, x, h - 395, kAxisBlue);
        } else {
            // 32 steps of 156.25 make 5000 mV for 4096 counts. Labels fall on multiples of four,
            // where the product is whole, so the cast drops nothing: i = 4 gives 512 counts or 625
            // mV.
            const long long label = milliVolts ? static_cast<long long>(i * 156.25) : i * 128LL;
            printAt(pic, x, h - 355, std::to_string(label));
            pic.Line(x, 400, x, h - 355, kAxisBlue);
        }
    }
    printAt(pic, w - 550, h - 355, milliVolts ? "(mV)" : "(bits)");
    const Origin o = originOf(cal, entry, lastPoint);
    s.V0 = o.v0;
    const double labelHeight = pic.TextHeight("99.99");
    double y = 0;
    for (int i = 0; i <= 49; ++i) {
        if (!twip((h - 450) - i * (h - 450 - 400) / 50.0, y)) return s;
        if (i % 5 != 0) {
            pic.Line(665, y, 700, y, kAxisBlue);
        } else {
            const float v = o.v0 + static_cast<float>(i) * o.range / 50.0f;
            printAt(pic, 60, y - labelHeight, shared::FormatValue(v));
            pic.Line(615, y, w - 550, y, kAxisBlue);
        }
    }
    // y still holds tick 49, the highest one drawn, so the units stand near the top of the scale.
    printAt(pic, 90, y - 250, platform::fetchText(entry.ChannelUnits));
    pic.Line(700, 400, 700, h - 365, kAxisBlue);
    pic.Line(615, h - 450, w - 550, h - 450, kAxisBlue);
    s.Sy = o.range != 0.0f ? static_cast<float>(h - 450 - 400) / o.range : 0.0f;
    return s;
}

// The fits go by the last point index stored in the record, the crosses and point-to-point methods
// by lastPoint. The two must agree; GetMaxBitPosition both stores and returns that index.
CurveResult DrawCalibrationCurve(DrawSurface& pic, const GraphScales& s, shared::AnalogCalibration& cal,
                                 std::int16_t lastPoint) {
    CurveResult result;
    const double h = std::floor(pic.Height());
    const int k = std::clamp<int>(lastPoint, 0, 12);
    auto pos = [&](double x, double v, double& px, double& py) {
        return twip(700.0 + x * s.Sx, px) && twip((h - 450) - (v - s.V0) * static_cast<double>(s.Sy), py);
    };
    auto segment = [&](double x1, double v1, double x2, double v2) {
        double a = 0, b = 0, c = 0, d = 0;
        if (!pos(x1, v1, a, b) || !pos(x2, v2, c, d)) return false;
        pic.Line(a, b, c, d, kCurveGreen);
        return true;
    };
    auto raw = [&](int i) { return static_cast<double>(cal.RawPoints[static_cast<std::size_t>(i)]); };
    auto eng = [&](int i) { return static_cast<double>(cal.EngPoints[static_cast<std::size_t>(i)]); };
    switch (static_cast<shared::CalibrationMethod>(cal.CalMethod)) {
    case shared::CalibrationMethod::Interpolation:
        result.CaptionSet = true;
        result.Caption = "Linear Interpolation";
        for (int i = 0; i < k; ++i) {
            if (!segment(raw(i), eng(i), raw(i + 1), eng(i + 1))) break;
        }
        break;
    case shared::CalibrationMethod::Linear: {
        const FitResult fit = LinearRegression(cal);
        // Storing comes before the caption and line read the record, so after a singular fit both
        // show the previous coefficients.
        applyFit(cal, fit, false);
        result.Fit = fit.Status;
        result.CaptionSet = true;
        result.Caption = "Y = (" + platform::cstr(cal.CoeffB) + ")X + " + platform::cstr(cal.CoeffC) +
                         "     Coeff = " + platform::cstr(fit.Coeff);
        segment(0.0, cal.CoeffC, 4096.0, static_cast<double>(cal.CoeffB) * 4096.0 + cal.CoeffC);
        break;
    }
    case shared::CalibrationMethod::ScaleOffset:
        result.CaptionSet = true;
        result.Caption =
            "Scale = " + platform::cstr(cal.CoeffB) + "   Offset = " + platform::cstr(cal.CoeffC);
        // No fit runs for this method; the coefficients are used as they stand and result.Fit
        // keeps its default.
        segment(0.0, cal.CoeffC, 4096.0, static_cast<double>(cal.CoeffB) * 4096.0 + cal.CoeffC);
        break;
    case shared::CalibrationMethod::Quadratic: {
        const FitResult fit = PolynomialRegression(cal);
        applyFit(cal, fit, true);
        result.Fit = fit.Status;
        result.CaptionSet = true;
        result.Caption = "Y = (" + platform::cstr(cal.CoeffA) + ")X\xC2\xB2 + (" +
                         platform::cstr(cal.CoeffB) + ")X + " + platform::cstr(cal.CoeffC);
        const double a = cal.CoeffA, b = cal.CoeffB, c = cal.CoeffC;
        // The parabola is drawn as chords 32 counts wide, from (0, c) to x = 4064. The first pass,
        // at x = 0, gives a segment of no length.
        double px = 0.0, pv = c;
        for (int x = 0; x <= 4064; x += 32) {
            const double v = a * x * x + b * x + c;
            if (!segment(px, pv, x, v)) break;
            px = x;
            pv = v;
        }
        break;
    }
    case shared::CalibrationMethod::TableWithHold:
        result.CaptionSet = true;
        result.Caption = "Table with hold";
        for (int i = 0; i < k; ++i) {
            // A value holds until the next count and then jumps: points (0, 1) and (100, 3) give a
            // level line at 1 up to count 100, then a vertical to 3.
            if (!segment(raw(i), eng(i), raw(i + 1), eng(i))) break;
            if (!segment(raw(i + 1), eng(i), raw(i + 1), eng(i + 1))) break;
        }
        break;
    // An unknown method gets no curve and no caption, but its points are still marked below.
    default: break;
    }
    if (cal.CalMethod == static_cast<std::int16_t>(shared::CalibrationMethod::ScaleOffset)) return result;
    for (int i = 0; i <= k; ++i) {
        double x = 0, y = 0;
        if (!pos(raw(i), eng(i), x, y)) break;
        pic.Line(x - 100, y, x + 100, y, platform::ui::kBlack);
        pic.Line(x, y - 100, x, y + 100, platform::ui::kBlack);
    }
    return result;
}

}  // namespace shared
