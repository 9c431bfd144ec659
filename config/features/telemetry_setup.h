#pragma once
// Telemetry set-up of a car: which channels the logger sends by radio and how often, packed
// into the 32 radio frames of 16 payload bytes that it sends in a fixed cycle, the frame
// layouts and their checksum in the car configuration record, and the car's telemetry
// packet list.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "config/features/logging_table.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/telemetry_packets.h"

namespace config::features {

inline constexpr std::size_t kTelemetryFrames = 32;
inline constexpr std::size_t kTelemetrySlots = 16;
inline constexpr std::size_t kFramePayloadBytes = 16;
/// At this baud code (38,400 baud) every telemetry rate is shown doubled.
inline constexpr std::int16_t kDoubledRateBaud = 18;
inline constexpr const char* kTelemetryTitle = "Telemetry";

/// Channel id of each slot of each frame, -1 for an empty slot.
using TelemetrySlots = std::array<std::array<std::int16_t, kTelemetrySlots>, kTelemetryFrames>;

struct Packing {
    TelemetrySlots Slots{};
    /// False when a channel found no room (it is then switched off in the rate table).
    bool AllPlaced = true;
};

/// Packs the channels on into the frames, fastest first and then by id: a channel at 100 a
/// second takes a slot in every frame, at 50 in every second frame and so on. A channel
/// without room, and an 8-byte channel (which the frame layout cannot describe), is
/// switched off.
Packing packTelemetry(RateTable& rates, const shared::CarChannelTable& car);

/// The "Channels :" and "Usage :" figures of the "Bandwidth" frame.
struct TelemetryFigures {
    std::string ChannelsText;  // "05"
    std::string UsageText;     // "25.0%"
};
TelemetryFigures telemetryFigures(const RateTable& rates, const TelemetrySlots& slots,
                                  const shared::CarChannelTable& car);

/// The channels the telemetry window lists: ids 0..1022 that are available, with the rates
/// shown doubled at 38,400 baud.
std::vector<RateRow> telemetryRows(const shared::CarChannelTable& car, const RateTable& rates,
                                   std::int16_t baudCode, std::string_view filter);

/// The options 0..10 of the telemetry rate dialog a channel allows: "Off" to "100Hz" (200 Hz
/// and above never), ECU channels up to their calibration's rate value.
std::array<bool, kRateOptions> telemetryRateOptions(std::int16_t id, const shared::CarConfig& record);
/// The captions of the 11 options at a baud code.
std::array<std::string, kRateOptions> telemetryRateCaptions(std::int16_t baudCode);
/// True for the channels the telemetry rate dialog does not let the user switch off.
bool alwaysSentChannel(std::int16_t id);

/// Applies a chosen code to every selected channel, each checked on its own: a rate its
/// options do not allow and any rate for an 8-byte channel are refused, and the channels that
/// cannot be switched off take 1 a second instead. Then the channels are packed again; when
/// some find no room the bandwidth message is given.
RateChange applyTelemetryRate(RateTable& rates, std::span<const std::int16_t> selected, std::uint8_t code,
                              const shared::CarConfig& record, const shared::CarChannelTable& car,
                              TelemetrySlots& slots);

/// The 512 layout words of the slots: the channel id with its size code, 0xFFFF when empty.
std::array<std::array<std::uint16_t, kTelemetrySlots>, kTelemetryFrames> telemetryLayouts(
    const TelemetrySlots& slots, const shared::CarChannelTable& car);
/// The checksum word of the layouts: the low 16 bits of the sum of the 512 words.
std::int16_t GetTelemCRC(
    const std::array<std::array<std::uint16_t, kTelemetrySlots>, kTelemetryFrames>& layouts);

/// The rates the car's own frame layouts send its channels at, for a car whose packet list is
/// missing: a channel in every frame at 100 a second, in every second at 50, ... in one frame of
/// the cycle at 2 a second (the layouts do not tell 2 from 1 a second). Only available channels.
RateTable telemetryRatesFromFrames(const shared::CarConfig& record, const shared::CarChannelTable& car);

/// OK of the telemetry window: the layouts and their checksum into the record, the channels
/// on into the packet list (at most 256) and its count.
void storeTelemetry(const RateTable& rates, const TelemetrySlots& slots, const shared::CarChannelTable& car,
                    shared::CarConfig& record, shared::TelemetryPacketTable& packets);

}  // namespace config::features
