/*
 * Turns a folder's state into the pieces an export writes. ExportOuting comes first, since it
 * establishes that the slot holds a loaded outing; SelectedChannels then gives the channel indices
 * and ExportSamples the values of one channel. The outing and the samples come back as a pointer
 * and a view into the records, so these must stay in place until the export has used them.
 */
#include "analysis/exports/export_selection.h"

#include "analysis/core/record_access.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::exports {

platform::Result<const core::OutingRecord*> ExportOuting(const core::FolderRecord& folder,
                                                         std::int16_t slot) {
    // The range test comes first because the slot is used as an array index right after it.
    if (slot < 0 || slot >= core::kOutingSlots || folder.Outings[static_cast<std::size_t>(slot)].Loaded == 0)
        return platform::Error{platform::ErrorCode::Refused, std::string(kNoOutingLoadedText)};
    return &folder.Outings[static_cast<std::size_t>(slot)];
}

std::vector<std::int16_t> SelectedChannels(const core::OutingRecord& outing, std::int16_t lap) {
    std::vector<std::int16_t> channels;
    auto& record = const_cast<core::OutingRecord&>(outing);
    for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
        const core::LapChannelRecord* lapChannel = core::lapChannelAt(record, lap, c);
        if (lapChannel && lapChannel->Shown != 0) channels.push_back(c);
    }
    return channels;
}

// The float rate is widened before the product, so exact halves are rare: 0.1 stored as a float is
// slightly above 0.1, and 5 ms gives just over 0.5, hence index 1 and not the even 0.
std::int64_t NearestSampleIndex(float rate, std::int32_t ms) {
    return static_cast<std::int64_t>(
        platform::roundHalfEven(static_cast<double>(rate) * static_cast<double>(ms)));
}

platform::Result<std::span<const float>> ExportSamples(const core::OutingRecord& outing, std::int16_t lap,
                                                       std::int16_t channel, std::int64_t first,
                                                       std::int64_t last) {
    auto& record = const_cast<core::OutingRecord&>(outing);
    const core::LapChannelRecord* lapChannel = core::lapChannelAt(record, lap, channel);
    // Tested before the record is looked at, so an empty range succeeds even for a channel without
    // one. Otherwise both ends are included: 2 to 199 is 198 samples.
    if (last < first) return std::span<const float>{};
    if (lapChannel && first >= 0 && last < static_cast<std::int64_t>(lapChannel->Samples.size()))
        return lapChannel->Samples.view().subspan(static_cast<std::size_t>(first),
                                                  static_cast<std::size_t>(last - first + 1));
    const std::string name =
        core::channelAt(record, channel)
            ? platform::fetchText(outing.Channels[static_cast<std::size_t>(channel)].ChannelName)
            : std::to_string(channel);
    const std::size_t held = lapChannel ? lapChannel->Samples.size() : 0;
    return platform::Error{platform::ErrorCode::OutOfRange,
                           "The channel " + name + " holds " + std::to_string(held) +
                               " samples in the lap shown, too few for the zoom window (samples " +
                               std::to_string(first) + " to " + std::to_string(last) +
                               "); nothing was exported."};
}

// Blanks and NULs may be mixed at the end; those inside the text stay, and a field of nothing else
// gives an empty string.
std::string TrimmedField(std::span<const char> field) {
    std::size_t n = field.size();
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    return std::string(field.data(), n);
}

}  // namespace analysis::exports
