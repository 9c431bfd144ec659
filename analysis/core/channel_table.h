#pragma once
// The channel table of an outing: the logged channels in logging-table order, the three
// calculated channels, then the math channels; their ids, rates, sample blocks and the
// settings taken from the channel descriptors.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/descriptor_name_index.h"
#include "shared/user_message.h"

namespace analysis::core {

using UserMessage = shared::UserMessage;

/// Channel ids of the three calculated channels.
inline constexpr std::int16_t kCalculatedTimeId = 1024;
inline constexpr std::int16_t kCalculatedDistanceId = 1025;
inline constexpr std::int16_t kCalculatedLongGId = 1026;

/// Samples per ms of a rate code; code 2 is 0.25 when the rate flag word is non-zero.
float RateCodeToSampleRate(std::int16_t rateCode, std::int16_t rateFlagWord);

/// Ids, bytes per sample, rates and sample blocks of the logged channels, and the outing's
/// sample data end position. Fails, changing nothing, when the header's counts or block
/// positions are impossible.
platform::Status SetUpLoggedChannels(OutingRecord& outing, const shared::CarConfig& header);

/// Where the channel settings come from, for one open.
struct DescriptorSource {
    std::string SetupDirectory;
    shared::ChannelDescriptorTable& Table;
    std::span<const std::string> MathNames;  // name of math definition k
    /// The descriptors' name keys, made once for the open's channels.
    shared::DescriptorNameIndex Names{};
    /// Per start index of a search, the end of the descriptors already given their own index.
    std::vector<std::pair<std::size_t, std::size_t>> Numbered{};
    /// Set once the share of the setup folder did not answer in time (said then): nothing more is
    /// appended to its descriptor file in this open.
    bool NotAnswering = false;
};

/// Names, units and display, event and filter settings of channels [first, last) from their
/// descriptors; analog channels and math channels without a descriptor of their name get a
/// new default one. Stops at the first channel that has no descriptor; messages of appends
/// that failed go to `messages`.
platform::Status SetUpChannelRecords(OutingRecord& outing, const shared::CarConfig& header,
                                     DescriptorSource& source, std::int16_t first, std::int16_t last,
                                     std::vector<UserMessage>& messages);

/// Ids and rates of the calculated time, distance and longitudinal G channels.
void SetUpCalculatedChannels(OutingRecord& outing);

/// Channel types and the special channel indexes from the logged channels' names.
void FindSpecialChannels(OutingRecord& outing);

/// Copies each logged channel's calibration from the header into its channel record.
void LoadCalibration(OutingRecord& outing, const shared::CarConfig& header);

/// Copies an analog calibration record into a channel record: method, zero offset, points
/// (raw points widened to 32 bits) and coefficients.
void ApplyAnalogCalibration(ChannelRecord& r, const shared::AnalogCalibration& a);

}  // namespace analysis::core
