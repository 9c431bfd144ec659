/*
 * Translates between the words stored for a wheel dash and the item or option numbers a window
 * works with, and applies edits to the stored fields. Unknown words and numbers fall back to fixed
 * values instead of failing. Edits that are not set leave their field unchanged.
 */
#include "config/features/wheel_dash.h"

#include "platform/core/number_rules.h"
#include "shared/car_files.h"

namespace config::features {

namespace {

// The place in each table is the item or option number, so reordering entries changes what a
// choice stores. Version item 3 stores code 4, and code 3, which is absent, opens as item 0.
constexpr std::array<std::int16_t, 4> kVersionCodes = {0, 1, 2, 4};
constexpr std::array<std::int16_t, 5> kBrightnessWords = {1, 6, 15, 271, 527};
constexpr int kHighOption = 2;

}  // namespace

int wheelVersionItem(std::int16_t code) {
    for (std::size_t i = 0; i < kVersionCodes.size(); ++i) {
        if (kVersionCodes[i] == code) return static_cast<int>(i);
    }
    return 0;
}

std::int16_t wheelVersionCode(int item) {
    return item >= 0 && item < static_cast<int>(kVersionCodes.size())
               ? kVersionCodes[static_cast<std::size_t>(item)]
               : 0;
}

int wheelBrightnessOption(std::int16_t word) {
    for (std::size_t i = 0; i < kBrightnessWords.size(); ++i) {
        if (kBrightnessWords[i] == word) return static_cast<int>(i);
    }
    // A word outside the table opens as option 2, whose own word is 15.
    return kHighOption;
}

std::int16_t wheelBrightnessWord(int option) {
    return option >= 0 && option < static_cast<int>(kBrightnessWords.size())
               ? kBrightnessWords[static_cast<std::size_t>(option)]
               : kBrightnessWords[kHighOption];
}

int segmentIntensity(int option) {
    switch (option) {
    case 0: return 178;
    case 1: return 217;
    default: return 255;
    }
}

// The lowest set bit among the first four wins: word 6 has bits 1 and 2 set and gives item 1. With
// none of the four set the result is -1, which neutralLampWord turns back into 0.
int neutralLampItem(std::int16_t word) {
    for (int i = 0; i < 4; ++i) {
        if ((word & (1 << i)) != 0) return i;
    }
    return -1;
}

std::int16_t neutralLampWord(int item) {
    return item >= 0 && item < 4 ? static_cast<std::int16_t>(1 << item) : std::int16_t{0};
}

// Ids 0 to 1023 are kept; anything outside opens as channel 128.
std::int16_t openedRpmChannel(std::int16_t id) { return id < 0 || id > 1023 ? std::int16_t{128} : id; }

// The gear channel is held in its own field and again at the gear position of each page, so
// changing one without the other would leave them disagreeing.
void setGearChannel(DashFields& fields, std::int16_t id) {
    fields.GearChannel = id;
    for (auto& page : fields.DashScreens) page[kGearPosition] = id;
}

bool shiftLampsOffered(int versionItem) { return versionItem != kKirodaItem; }

bool rpmChannelOffered(int versionItem) { return versionItem == kSanvoraItem; }

bool packDashPrecision(DashFields& fields, const std::function<int(int channelId)>& precisionOf) {
    // The one packing rule of the car file serves; it works on a record.
    shared::CarConfig scratch{};
    // Only the two channel tables are copied, as the input for the packing. On failure the
    // function returns before `fields` is touched.
    scratch.DashScreens = fields.DashScreens;
    scratch.SatelliteChannels = fields.SatelliteChannels;
    if (!shared::computeDashPrecision(scratch, precisionOf)) return false;
    fields.DashPrecision = scratch.DashPrecision;
    return true;
}

bool applyWheelDashChoices(DashFields& fields, const WheelDashChoices& c,
                           const std::function<int(int channelId)>& precisionOf) {
    // The choices go into a copy, so a failed packing returns false with `fields` wholly
    // unchanged, not half applied. An empty precisionOf skips the packing and keeps the stored
    // precision.
    DashFields next = fields;
    if (c.NeutralItem) next.NeutralLamp = neutralLampWord(*c.NeutralItem);
    if (c.BrightnessOption) next.DisplayIntensity = wheelBrightnessWord(*c.BrightnessOption);
    if (c.Truncated) next.TimeFormat = timeFormatWord(next.TimeFormat, *c.Truncated);
    if (precisionOf && !packDashPrecision(next, precisionOf)) return false;
    if (c.VersionItem) next.SteeringWheelType = wheelVersionCode(*c.VersionItem);
    fields = next;
    return true;
}

void storeBarGraph(shared::BarGraph& bar, const BarGraphEdits& edits) {
    if (edits.ChannelId) bar.ChannelId = *edits.ChannelId;
    if (edits.Lower) bar.LowerScale = static_cast<float>(platform::Val(*edits.Lower));
    if (edits.Upper) bar.UpperScale = static_cast<float>(platform::Val(*edits.Upper));
}

}  // namespace config::features
