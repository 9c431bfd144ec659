/*
 * Turns the rate code of each channel into slots of a fixed radio frame cycle, and reads rates
 * back from stored frames. A change enters through applyTelemetryRate, which checks the selected
 * channels, edits the rate table and has packTelemetry lay out the whole table afresh. The packer
 * can also switch channels off in the caller's table, so rates and slots belong together as a
 * pair. storeTelemetry takes that pair, encodes the slots as words, builds the packet list from
 * the rates and sums the words just stored.
 */
#include "config/features/telemetry_setup.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"

namespace config::features {

namespace {

// The slowest code that packTelemetry places. applyTelemetryRate uses it instead of a switch-off
// for the channels that must stay on.
constexpr std::uint8_t kOneHertz = 9;

// An id outside the table counts as 0 bytes, so callers can add the result to a load without a
// range check of their own.
int sampleBytes(const shared::CarChannelTable& car, std::int16_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < car.Entries.size()
               ? car.Entries[static_cast<std::size_t>(id)].DataLength
               : 0;
}

// Frames between two samples of a rate code; codes 3 to 9.
std::size_t stepOf(std::uint8_t code) {
    // Indexed by code - 3 without a range check, so only 3 to 9 may come in. Code 5 gives index 2
    // and a step of 4, which is 8 of the 32 frames. Codes 8 and 9 share a step of 32, one frame a
    // cycle.
    static constexpr std::size_t steps[] = {1, 2, 4, 8, 16, 32, 32};
    return steps[code - 3];
}

// Places one channel in the first series of frames with room; false when there is none.
bool place(TelemetrySlots& slots, std::array<int, kTelemetryFrames>& load, std::int16_t id, int size,
           std::size_t step) {
    bool placed = false;
    for (std::size_t f = 0; f < kTelemetryFrames; ++f) {
        const auto& frame = slots[f];
        const auto free = std::find(frame.begin(), frame.end(), std::int16_t{-1});
        if (free == frame.end()) continue;
        // The slot index is picked in the first frame of the series and used again in each later
        // frame of it.
        const auto j = static_cast<std::size_t>(free - frame.begin());
        bool full = false;
        for (std::size_t k = f; k < kTelemetryFrames; k += step) {
            // load holds the payload bytes already used in each frame. With 14 bytes used, a
            // 2-byte sample still fits exactly, while a 4-byte one would make 18 and exceeds the
            // 16.
            if (load[k] + size > static_cast<int>(kFramePayloadBytes)) {
                full = true;
                break;
            }
            slots[k][j] = id;
            load[k] += size;
            placed = true;
        }
        if (!full) return placed;
    }
    return placed;
}

std::string namesOf(const shared::CarChannelTable& car, const std::vector<std::int16_t>& ids) {
    std::string names;
    for (std::int16_t id : ids) {
        // Each name brings its own leading line break, so the list can follow a heading directly.
        // An id beyond the table is listed by its number.
        names += "\n" + (static_cast<std::size_t>(id) < car.Entries.size()
                             ? shared::trimmedName(car.Entries[static_cast<std::size_t>(id)])
                             : platform::Format(id, "000"));
    }
    return names;
}

}  // namespace

Packing packTelemetry(RateTable& rates, const shared::CarChannelTable& car) {
    Packing p;
    // Id 0 is a real channel, so the zeros the slots start with would read as taken; -1 marks them
    // free.
    for (auto& frame : p.Slots) frame.fill(-1);
    std::array<int, kTelemetryFrames> load{};
    // Rising codes place the fastest channels first, while the frames are still evenly empty.
    // Slower ones need fewer frames and can use what is left. Within a code the lower id goes
    // first, so the same table gives the same layout each time.
    for (std::uint8_t code = 3; code <= 9; ++code) {
        for (std::size_t id = 0; id < rates.size() && id < shared::kChannelIdCount; ++id) {
            if (rates[id] != code) continue;
            const auto channel = static_cast<std::int16_t>(id);
            const int size = sampleBytes(car, channel);
            // The size is tested before place is called, so an 8-byte channel never takes a slot.
            // Switching off writes to the caller's rate table.
            if (size == 8 || !place(p.Slots, load, channel, size, stepOf(code))) {
                rates[id] = kRateOff;
                p.AllPlaced = false;
            }
        }
    }
    return p;
}

TelemetryFigures telemetryFigures(const RateTable& rates, const TelemetrySlots& slots,
                                  const shared::CarChannelTable& car) {
    int on = 0;
    for (std::size_t id = 0; id < rates.size() && id < shared::kChannelIdCount; ++id)
        on += rates[id] < 10 ? 1 : 0;
    // Usage is counted from the slots, not the rates, so a channel weighs in once for each frame
    // that carries it. A 2-byte channel in all 32 frames adds 64 of the 512 bytes, shown as 12.5%.
    double bytes = 0;
    for (const auto& frame : slots) {
        for (std::int16_t id : frame) bytes += id >= 0 ? sampleBytes(car, id) : 0;
    }
    return {platform::Format(on, "00"),
            platform::Format(bytes / (kTelemetryFrames * kFramePayloadBytes) * 100.0, "00.0") + "%"};
}

std::vector<RateRow> telemetryRows(const shared::CarChannelTable& car, const RateTable& rates,
                                   std::int16_t baudCode, std::string_view filter) {
    // The predicate accepts every id, so telemetry adds no exclusion of its own to what rateRows
    // does.
    return rateRows(car, rates, filter, 1022, baudCode == kDoubledRateBaud,
                    [](std::int16_t) { return true; });
}

std::array<bool, kRateOptions> telemetryRateOptions(std::int16_t id, const shared::CarConfig& record) {
    std::array<bool, kRateOptions> allowed{};
    // Option 7 is "100Hz" in the normal captions, the upper limit for every channel.
    int last = 7;
    // Ids 128 to 191 map to calibrations 0 to 63. An EcuRate of 5 allows options 0 to 5, "Off" to
    // "20Hz"; one above 7 changes nothing, because the lower limit wins.
    if (id >= 128 && id <= 191)
        last = std::min(last,
                        static_cast<int>(record.EcuCalibrations[static_cast<std::size_t>(id - 128)].EcuRate));
    for (int k = 0; k <= last && k < static_cast<int>(kRateOptions); ++k)
        allowed[static_cast<std::size_t>(k)] = true;
    return allowed;
}

std::array<std::string, kRateOptions> telemetryRateCaptions(std::int16_t baudCode) {
    // Only the captions differ at this baud code; option indexes and stored codes stay the same.
    // The last three are blank, and telemetryRateOptions does not allow those options at any baud
    // code.
    if (baudCode == kDoubledRateBaud)
        return {"Off", "2Hz", "4Hz", "10Hz", "20Hz", "40Hz", "100Hz", "200Hz", "", "", ""};
    return {"Off", "1Hz", "2Hz", "5Hz", "10Hz", "20Hz", "50Hz", "100Hz", "200Hz", "500Hz", "1000Hz"};
}

bool alwaysSentChannel(std::int16_t id) { return id == 70 || id == 71 || id == 78 || id == 96; }

RateChange applyTelemetryRate(RateTable& rates, std::span<const std::int16_t> selected, std::uint8_t code,
                              const shared::CarConfig& record, const shared::CarChannelTable& car,
                              TelemetrySlots& slots) {
    RateChange change;
    std::vector<std::int16_t> eightByte;
    for (std::int16_t id : selected) {
        // Ids outside the rate table are passed over and appear in neither result list.
        if (id < 0 || static_cast<std::size_t>(id) >= rates.size()) continue;
        std::uint8_t wanted = code;
        // Codes from 10 up mean off. The replacement is made before the checks, so the new rate is
        // tested like any chosen one.
        if (wanted >= 10 && alwaysSentChannel(id)) wanted = kOneHertz;
        const auto allowed = telemetryRateOptions(id, record);
        // The position of a code in kOptionRateCodes is also its index in the allowed options, so
        // both must keep the same order.
        const auto option = std::find(kOptionRateCodes.begin(), kOptionRateCodes.end(), wanted);
        const bool permitted =
            wanted >= 10 || (option != kOptionRateCodes.end() &&
                             allowed[static_cast<std::size_t>(option - kOptionRateCodes.begin())]);
        // This test comes first so that these channels get their own message whatever their
        // options say. It applies only to codes below 10, so switching such a channel off still
        // works.
        if (wanted < 10 && sampleBytes(car, id) == 8) {
            eightByte.push_back(id);
        } else if (!permitted) {
            change.Refused.push_back(id);
        } else {
            rates[static_cast<std::size_t>(id)] = wanted;
            change.Changed.push_back(id);
        }
    }
    std::string text;
    if (!eightByte.empty())
        text += "Telemetry cannot send channels of 8 bytes a sample:" + namesOf(car, eightByte);
    if (!change.Refused.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "The rate is not available for:" + namesOf(car, change.Refused);
    }
    // Joined only after both texts are built; earlier, the 8-byte channels would also be named
    // under the second heading.
    change.Refused.insert(change.Refused.end(), eightByte.begin(), eightByte.end());
    // Packs the whole table, not just the selection, so channels outside the selection can be
    // switched off too. Changed lists what passed the checks, so the final rate has to be read
    // from the table.
    Packing packing = packTelemetry(rates, car);
    slots = packing.Slots;
    if (!packing.AllPlaced)
        text = text.empty() ? "Maximum telemetry bandwidth exceeded"
                            : "Maximum telemetry bandwidth exceeded\n\n" + text;
    // A message does not undo anything: the rates accepted above stay in the table.
    if (!text.empty()) change.Message = Refusal{kTelemetryTitle, text};
    return change;
}

RateTable telemetryRatesFromFrames(const shared::CarConfig& record, const shared::CarChannelTable& car) {
    RateTable rates(shared::kChannelIdCount, kRateOff);
    std::vector<int> frames(shared::kChannelIdCount, 0);
    for (const auto& frame : record.TelemetryFrames) {
        // Started anew for each frame, so a channel held in several slots of one frame counts
        // once.
        std::vector<bool> inFrame(shared::kChannelIdCount, false);
        for (const std::uint16_t word : frame) {
            if (word == 0xFFFF) continue;
            // The low 10 bits are the id; this drops the size code that telemetryLayouts adds.
            const std::size_t id = word & 0x3FF;
            if (!inFrame[id]) ++frames[id];
            inFrame[id] = true;
        }
    }
    // Frames a cycle by rate code 3 (100 a second) to 8 (2 a second).
    constexpr std::array<std::pair<int, std::uint8_t>, 6> kCodes = {
        {{32, 3}, {16, 4}, {8, 5}, {4, 6}, {2, 7}, {1, 8}}};
    for (std::size_t id = 0; id < frames.size(); ++id) {
        if (frames[id] == 0 || !car.Entries[id].Available) continue;
        // The counts fall, so the first one reached is the fastest rate the frames support, and
        // the break keeps later, smaller counts from replacing it. A channel in 20 frames matches
        // 16 and gets code 4.
        for (const auto& [count, code] : kCodes)
            if (frames[id] >= count) {
                rates[id] = code;
                break;
            }
    }
    return rates;
}

std::array<std::array<std::uint16_t, kTelemetrySlots>, kTelemetryFrames> telemetryLayouts(
    const TelemetrySlots& slots, const shared::CarChannelTable& car) {
    std::array<std::array<std::uint16_t, kTelemetrySlots>, kTelemetryFrames> layouts{};
    for (std::size_t i = 0; i < kTelemetryFrames; ++i) {
        for (std::size_t j = 0; j < kTelemetrySlots; ++j) {
            const std::int16_t id = slots[i][j];
            if (id < 0) {
                layouts[i][j] = shared::kEmptyTelemetrySlot;
                continue;
            }
            const int size = sampleBytes(car, id);
            // Sizes other than 2 and 4 take the 0x400 code. Channel 70 (0x46) with 2 bytes becomes
            // 0x846. The size codes lie above the 10 id bits, so the sum cannot disturb the id.
            const std::uint16_t sizeCode = size == 2 ? 0x800 : size == 4 ? 0x1000 : 0x400;
            layouts[i][j] = static_cast<std::uint16_t>((id & 0x3FF) + sizeCode);
        }
    }
    return layouts;
}

std::int16_t GetTelemCRC(
    const std::array<std::array<std::uint16_t, kTelemetrySlots>, kTelemetryFrames>& layouts) {
    std::int32_t sum = 0;
    for (const auto& frame : layouts) {
        // Words are added as signed values, so an empty slot, 0xFFFF, counts as -1 and a layout
        // with all 512 slots empty sums to -512. The 32-bit sum has ample room for 512 such words.
        for (std::uint16_t word : frame) sum += static_cast<std::int16_t>(word);
    }
    return platform::wrapInt16(sum);
}

void storeTelemetry(const RateTable& rates, const TelemetrySlots& slots, const shared::CarChannelTable& car,
                    shared::CarConfig& record, shared::TelemetryPacketTable& packets) {
    record.TelemetryFrames = telemetryLayouts(slots, car);
    record.TelemetryChannelCount = shared::BuildTelemetryPackets(rates, car, packets);
    // Must follow the assignment of the frames, since the sum is taken from the record itself.
    record.TelemetryCheck = GetTelemCRC(record.TelemetryFrames);
}

}  // namespace config::features
