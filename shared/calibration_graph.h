#pragma once
// The calibration graph of the calibration window, drawn on the twips surface: axes, ticks,
// grid and labels over raw counts 0..4096 (or their millivolts) and the channel's value range,
// then the calibration by its method with a cross on every point. The fitted methods run their
// fit here, as drawing is when the window shows a calibration.

#include <cstdint>
#include <string>

#include "shared/calibration_fits.h"
#include "platform/ui/draw_surface.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace shared {

inline constexpr platform::ui::ColorValue kAxisBlue = 0xFF0000;  // 0x00BBGGRR
inline constexpr platform::ui::ColorValue kCurveGreen = 0x00FF00;

struct GraphScales {
    float Sx = 0.0f;  // twips per raw count
    float Sy = 0.0f;  // twips per engineering unit
    float V0 = 0.0f;  // value at the horizontal axis
};

/// Clears the surface and draws axes, ticks, grid and labels for points 0..lastPoint; the
/// scales the curve uses.
GraphScales DrawCalibrationAxes(platform::ui::DrawSurface& pic, const shared::AnalogCalibration& cal,
                                const shared::ChannelDescriptor& entry, std::int16_t lastPoint,
                                bool milliVolts);

struct CurveResult {
    bool CaptionSet = false;
    std::string Caption;  // lblCalType
    /// The fit of method 1 or 2; Fitted for the other methods.
    FitStatus Fit = FitStatus::Fitted;
};

/// The calibration by its method, then the point crosses (none for method 8). Methods 1 and 2
/// fit first and store the coefficients in the record when the fit succeeds.
CurveResult DrawCalibrationCurve(platform::ui::DrawSurface& pic, const GraphScales& scales,
                                 shared::AnalogCalibration& cal, std::int16_t lastPoint);

}  // namespace shared
