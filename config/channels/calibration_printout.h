#pragma once
// The one-page printout of an analog channel's calibration on the printer's twips surface: a
// header with the name, units and offset, the table of points and the points joined by straight
// lines in a frame, whatever the calibration method.

#include <cstdint>

#include "platform/ui/draw_surface.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace config::channels {

/// Draws the page of channel `entry` with calibration `cal`, points 0..lastPoint, the points in
/// palette colour `colour`; the caller ends the page.
void PrintCalibration(platform::ui::DrawSurface& printer, const shared::ChannelDescriptor& entry,
                      const shared::AnalogCalibration& cal, std::int16_t lastPoint, platform::ui::ColorValue colour);

}  // namespace config::channels
