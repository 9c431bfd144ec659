#pragma once
// The calibration graph of the calibration window: axes, ticks, grid and labels over raw
// counts 0..4096 (or their millivolts) and the channel's value range, then the calibration
// drawn by its method with a cross on every point. The fitted methods run their fit here,
// as drawing is when the window shows a calibration.

#include <cstdint>
#include <string>

#include "config/channels/calibration_fits.h"
#include "config/channels/drawing_list.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace config::channels {

struct GraphInput {
    std::int32_t Width = 6000;       // W, twips
    std::int32_t Height = 4335;      // H, twips
    std::int32_t LabelHeight = 195;  // height of the text "99.99"
    std::int16_t LastPoint = 0;      // the window's K
    bool MilliVolts = false;
};

struct GraphScales {
    float Sx = 0.0f;  // twips per raw count
    float Sy = 0.0f;  // twips per engineering unit
    float V0 = 0.0f;  // value at the horizontal axis
};

/// Axes, ticks, grid and labels; the scales the curve uses.
GraphScales DrawCalibrationAxes(const GraphInput& in, const shared::AnalogCalibration& cal,
                                const shared::ChannelDescriptor& entry, DrawingList& out);

struct CurveResult {
    bool CaptionSet = false;
    std::string Caption;  // lblCalType
    /// The fit of method 1 or 2; Fitted for the other methods.
    FitStatus Fit = FitStatus::Fitted;
};

/// The calibration by its method, then the point crosses (none for method 8). Methods 1 and 2
/// fit first and store the coefficients in the record when the fit succeeds.
CurveResult DrawCalibrationCurve(const GraphInput& in, const GraphScales& scales, shared::AnalogCalibration& cal,
                                 DrawingList& out);

}  // namespace config::channels
