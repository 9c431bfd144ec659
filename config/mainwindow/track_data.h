#pragma once
// The outing data dialog's rules: the texts and track values of the loaded car as the boxes
// show them, the boxes after they lose the focus, and storing them back.

#include <cstdint>
#include <string>
#include <string_view>

namespace shared {
struct CarConfig;
}

namespace config {

struct TrackDataTexts {
    std::string driver, carName, comment1, comment2, trackName;
    std::string length;  // in miles or kilometres
    std::string mask;    // in seconds
};

/// The boxes' texts for a record.
TrackDataTexts loadTrackData(const shared::CarConfig& record);
/// "Track Length (km)" when the units flag is metric, else "Track Length (mile)".
std::string lengthLabel(const shared::CarConfig& record);
/// The length box after it lost the focus: its number when above 0, else the stored length.
std::string lengthAfterEdit(std::string_view text, const shared::CarConfig& record);
/// The mask box after it lost the focus: its number limited to 0.75..25 seconds.
std::string maskAfterEdit(std::string_view text);
/// Stores the boxes into the record: texts cut and padded, length x 1000 as an unsigned
/// word (at most 65535), mask x 10 within 0.75..25 seconds. A box whose text is as
/// loadTrackData fills it keeps the record's value.
void storeTrackData(shared::CarConfig& record, const TrackDataTexts& texts);

}  // namespace config
