#pragma once
// The one-page printout of an analog channel's calibration on the printer's twips surface: a
// header with the name, units and offset, the table of points and the points joined by straight
// lines in a frame, whatever the calibration method.

#include <cstdint>

#include "platform/ui/draw_surface.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"

namespace shared {

/// Draws the page of channel `entry` with calibration `cal`, points 0..lastPoint, the points in
/// palette colour `colour`; the caller ends the page.
void PrintCalibration(platform::ui::DrawSurface& printer, const shared::ChannelDescriptor& entry,
                      const shared::AnalogCalibration& cal, std::int16_t lastPoint,
                      platform::ui::ColorValue colour);

/// The same page for a stored calibration, as other windows print it: points 0 to the last
/// strictly rising raw count, in the channel's palette colour (black outside the palette).
void PrintStoredCalibration(platform::ui::DrawSurface& printer, const shared::ChannelDescriptor& entry,
                            const shared::AnalogCalibration& cal, const shared::Palette& palette);

}  // namespace shared
