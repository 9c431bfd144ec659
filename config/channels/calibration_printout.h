#pragma once
// The one-page printout of an analog channel's calibration: a header with the name, units and
// offset, the table of points and the points joined by straight lines in a frame, whatever
// the calibration method. Page geometry in twips from the top left corner of the page.

#include <cstdint>

#include "config/channels/drawing_list.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace config::channels {

struct PrintMetrics {
    std::int32_t PageWidth = 12240;    // W
    std::int32_t PageHeight = 15840;   // H
    std::int32_t CharWidth = 90;       // an average character of the 8-point font
    std::int32_t LineHeight = 195;     // one printed line
    std::int32_t WidthOf9999 = 450;    // printed width of "99.99"
    std::int32_t WidthOfLabel = 630;   // printed width of "00.0000"
    std::int32_t HeightOf9999 = 195;   // printed height of "99.99"
};

/// Draws the page of channel `entry` with calibration `cal`, points 0..lastPoint, the curve in
/// palette colour `colour`.
void PrintCalibration(const PrintMetrics& m, const shared::ChannelDescriptor& entry,
                      const shared::AnalogCalibration& cal, std::int16_t lastPoint, shared::ColorValue colour,
                      DrawingList& out);

}  // namespace config::channels
