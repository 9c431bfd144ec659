/*
 * Converts the outing data between the car record and the texts of the dialog's boxes.
 * loadTrackData fills the boxes, the two AfterEdit functions normalise a number once its box loses
 * the focus, and storeTrackData writes back the boxes whose text differs from a fresh load.
 */
#include "config/mainwindow/track_data.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/car_config.h"
#include "shared/format_helpers.h"

namespace config {

namespace {

// The signed field is read as an unsigned count of thousandths: a stored -25536 is 40000 and shows
// as 40.
std::string storedLength(const shared::CarConfig& r) {
    return shared::FormatValue(static_cast<float>(shared::WordToUnsigned(r.TrackLength) / 1000.0));
}

double clampedMask(std::string_view text) { return std::clamp(platform::Val(text), 0.75, 25.0); }

}  // namespace

TrackDataTexts loadTrackData(const shared::CarConfig& r) {
    TrackDataTexts t;
    t.driver = platform::fetchText(r.DriverName);
    t.carName = platform::fetchText(r.CarName);
    t.comment1 = platform::fetchText(r.Comment1);
    t.comment2 = platform::fetchText(r.Comment2);
    t.trackName = platform::fetchText(r.TrackName);
    t.length = storedLength(r);
    t.mask = shared::FormatValue(static_cast<float>(r.BeaconMask / 10.0));
    return t;
}

// Bit 0 of the flags picks the unit name; the length itself is shown without conversion.
std::string lengthLabel(const shared::CarConfig& r) {
    return (r.UnitsFlags & 1) ? "Track Length (km)" : "Track Length (mile)";
}

// Zero or a negative number brings back the length in the record, not the text typed before.
std::string lengthAfterEdit(std::string_view text, const shared::CarConfig& r) {
    const double value = platform::Val(text);
    return value > 0 ? shared::FormatValue(static_cast<float>(value)) : storedLength(r);
}

std::string maskAfterEdit(std::string_view text) {
    return shared::FormatValue(static_cast<float>(clampedMask(text)));
}

void storeTrackData(shared::CarConfig& r, const TrackDataTexts& t) {
    // A box left as the dialog filled it keeps what the record holds: its text only shows the
    // value (trimmed, rounded, a mask of 0 that OK would raise to 0.75).
    const TrackDataTexts filled = loadTrackData(r);
    auto text = [](auto& field, const std::string& now, const std::string& was) {
        if (now != was) platform::storeText(field, now);
    };
    text(r.DriverName, t.driver, filled.driver);
    text(r.CarName, t.carName, filled.carName);
    text(r.Comment1, t.comment1, filled.comment1);
    text(r.Comment2, t.comment2, filled.comment2);
    text(r.TrackName, t.trackName, filled.trackName);
    if (t.length != filled.length)
        r.TrackLength = shared::UnsignedToWord(platform::roundHalfEven(platform::Val(t.length) * 1000.0));
    // The clamp comes before the scaling, so the word stays within 8 to 250. A mask of 1.25
    // becomes 12.5 and is stored as 12, the even neighbour.
    if (t.mask != filled.mask)
        r.BeaconMask = static_cast<std::int16_t>(platform::roundHalfEven(clampedMask(t.mask) * 10.0));
}

}  // namespace config
