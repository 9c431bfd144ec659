#pragma once
// The logging table of the car configuration image as a save merges it: one record per channel
// id, holding what the logging table window sets of that channel: its logging rate and, while the
// table holds the channel, the bytes of a sample. What follows from those is not merged but made
// again from the merged records, as the window's OK makes it: the table's entries, the channels on
// in id order, and the logging table count. The memory words of each place in the table (laid out
// when the configuration is sent to the logger) and the entries behind the count stay as the file
// holds them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/field_merge.h"

namespace shared {

/// What the logger logs at most: samples a second over every channel, and channels at 1000 a second.
inline constexpr double kMaxLoggedSamplesPerSecond = 12000;
inline constexpr int kMaxFastLoggedChannels = 8;

/// Whether a record is one of the logging table's channels.
bool isLoggingTableRecord(const platform::Record& record);

/// The logging table of an image as records, one per channel id 0..1023 in id order, each named
/// by the channel's tag id where the image holds one ("Brake Press"), else "channel 70".
std::vector<platform::Record> loggingTableRecords(std::span<const std::uint8_t> image);

/// A channel's name as the windows list it, by id; empty where the program has none to give.
using ChannelNames = std::function<std::string(int id)>;
/// Names the logging table's records among `records` by `names` where it gives a name.
void nameLoggingTableRecords(std::span<platform::Record> records, const ChannelNames& names);

/// Lays the logging table's records among `records` over the image: the channels on (a rate code
/// below 10), in id order, become the table's first entries (channel id, rate code, sample bytes)
/// and their number the count; at most the 128 entries the table holds. Nothing happens where
/// `records` holds none of the table's.
void layLoggingTableRecords(std::span<const platform::Record> records, std::vector<std::uint8_t>& image);

/// How a box shows a field of those records: the logging rate as the window lists it ("100 Hz",
/// "Off"), and the bytes of a sample where they are not the usual 2 ("10 Hz, 4 bytes a sample").
std::string loggingTableFieldText(const platform::Field& field);

/// Why the logging table the records make breaks a rule the logger holds it to ("it would log 130
/// channels, and the logger logs no more than 128"), or nothing. Only the table's records among
/// `records` count; none of them: nothing.
std::optional<std::string> loggingTableRuleBroken(std::span<const platform::Record> records);

}  // namespace shared
