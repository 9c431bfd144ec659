#pragma once
// The telemetry set-up of a car saved channel by channel. What the user sets is a channel's rate,
// so a save merges one record per channel, its rate, against the rates the window opened on, over
// the set-up as the packet file and the car file hold it when the save is made. Everything else is
// derived afterwards from the merged rates: the packing of the channels into the frames (each
// channel's place), the frame layouts, their checksum, the channel count and the packet list. The
// car file and the packet file are written from that one set-up, so they always agree, and so does
// the radio server, which reads the car file's frames.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/features/logging_table.h"
#include "config/features/telemetry_setup.h"
#include "platform/core/field_merge.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/telemetry_packets.h"

namespace config::features {

/// The field of a channel's record in a save: its telemetry rate.
inline constexpr const char* kTelemetryRateField = "telemetry rate";

/// The rates a car's set-up sends its channels at: the first channel count elements of its packet
/// list; where the car sends channels but the packet file holds no list for it (`listHeld` false),
/// the rates its frames send them at.
RateTable telemetrySetupRates(const shared::TelemetryPacketTable& packets, bool listHeld,
                              const shared::CarConfig& record, const shared::CarChannelTable& car);

/// A rate as the telemetry window shows it, with its unit: "20 Hz" (doubled at 38,400 baud), "Off".
std::string telemetryRateText(std::uint8_t code, std::int16_t baudCode);

/// The set-up as the two files hold it at a save.
struct TelemetrySetupNow {
    /// The packet file as read now: its state and bytes are the version a write goes over.
    shared::TelemetryPacketTable packets;
    /// Why the packet file could not be used, where it could not (the list is then the window's).
    std::optional<std::string> packetProblem;
    /// The car record as the car file holds it now, or the one in memory where it could not be read.
    shared::CarConfig record;
    /// Whether `record` is the car file's.
    bool carFileRead = false;
    RateTable rates;
};

/// Reads the set-up of car `car` as the packet file of `setupDirectory` and the car file `carFile`
/// hold it now, by the rule the window opens by (telemetrySetupRates). `inMemory` and `listInMemory`
/// stand in for a file that cannot be read (an empty path: no car file).
TelemetrySetupNow readTelemetrySetup(std::string_view setupDirectory, std::int16_t car,
                                     const std::filesystem::path& carFile, const shared::CarConfig& inMemory,
                                     const shared::TelemetryPacketTable& listInMemory,
                                     const shared::CarChannelTable& channels);

/// What a merge of the rates came to.
struct TelemetryRateMerge {
    /// The rates the files hold now with the window's changes laid over them, where nothing is asked.
    RateTable rates;
    /// The channels whose rate changed both here and there, unalike, and not confirmed: each a
    /// Field change of the file `path` naming the channel and both rates as the window shows them.
    std::vector<platform::FileChange> asked;
};

/// Merges the window's rates (`mine`, opened on `base`) over the rates the files hold now, channel
/// by channel: a channel the window left as it opened keeps the file's rate, whoever changed it; one
/// changed here takes the window's; one changed on both sides to other rates is asked, unless
/// `intent` confirms it at the rate the file holds.
TelemetryRateMerge mergeTelemetryRates(const std::string& path, const RateTable& base, const RateTable& mine,
                                       const RateTable& now, const shared::CarChannelTable& car,
                                       std::int16_t baudCode, const platform::WriteIntent& intent);

/// The set-up derived from merged rates: the channels packed into the frames, the layouts, their
/// checksum and the count into `record`, the list into `packets` (its elements after the count kept).
/// Where some channels find no room together, nothing is stored and their names are returned.
std::vector<std::string> deriveTelemetrySetup(const RateTable& rates, const shared::CarChannelTable& car,
                                              shared::CarConfig& record,
                                              shared::TelemetryPacketTable& packets);

/// Copies the fields a telemetry set-up derives (count, frame layouts, checksum) from one record to another.
void copyDerivedTelemetry(const shared::CarConfig& from, shared::CarConfig& to);

}  // namespace config::features
