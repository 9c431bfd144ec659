#pragma once
// The names, units and calibrations that turn the logger's raw samples into engineering
// values: the logger's car file and the channel descriptor file, loaded when a logger comes
// on line, the channels offered for monitoring by system level, and the zero offsets.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "logpull/car_files.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace logpull {

inline constexpr std::size_t kDescriptorSize = shared::ChannelDescriptor::kSize;
inline constexpr std::size_t kChannelIds = shared::kChannelIdCount;

/// One descriptor per channel id, as the descriptor file stores it, and the generation that
/// grows with each load.
struct ChannelDefinitions {
    std::vector<shared::ChannelDescriptor> descriptors = std::vector<shared::ChannelDescriptor>(kChannelIds);
    std::uint32_t generation = 0;
    /// What was last said of a descriptor file read in part, so it is said once, not at every load.
    std::string notKeptSaid;

    std::string name(std::size_t id) const;
    std::string units(std::size_t id) const;
    /// Graphics decimal places, signed 16-bit.
    std::int16_t decimals(std::size_t id) const;
};

/// Reads the logger's car file into `car` and the descriptor file of the setup folder.
bool LoadChannelDefinitions(const CUsbDevice& device, UserPrompts& prompts,
                            const platform::SettingsStore& store, CarFile& car, ChannelDefinitions& defs);

/// The engineering value of a 4-byte sample of a channel, by the car record's calibrations.
double ConvertChannelValue(const shared::CarConfig& carRecord, std::uint32_t sample, std::uint32_t channelId);

/// Adds delta to the zero offset of analog channel 0..63; false (and no change) otherwise.
bool AddZeroOffset(shared::CarConfig& carRecord, std::uint32_t channel, double delta);

/// The record a zero merges against, made from `shown` (the record the values it zeroed against
/// were worked out with): the offset of every channel zeroed (`zeroed`, analog ids) is the user's
/// whether it moved or not, so it holds in `shown`'s place a value that neither `mine` (the zeroed
/// record) nor `now` (the car file as it stands) holds there. A file that changed a zeroed offset
/// since is then asked about, never followed in silence; one that holds the zeroed value is alike.
shared::CarConfig zeroMergeBase(const shared::CarConfig& shown, const shared::CarConfig& mine,
                                const shared::CarConfig& now, const std::vector<std::uint32_t>& zeroed);

/// The channel ids offered for monitoring at a system level ("Config\Hardware" "Level").
std::vector<std::uint32_t> AvailableChannels(const std::string& levelText);

}  // namespace logpull
