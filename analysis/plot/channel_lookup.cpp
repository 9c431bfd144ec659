/*
 * Finds channel indexes in an outing, by name or by sample rate. Both searches run upwards from
 * index 0, so the lowest index wins a tie, but they report failure differently: -1 for a name, 0
 * for a rate.
 */
#include "analysis/plot/channel_lookup.h"

#include <span>
#include <string>

#include "analysis/core/analysis_session.h"
#include "analysis/core/record_access.h"
#include "platform/core/cp1252.h"
#include "shared/channel_descriptors.h"

namespace analysis::plot {

std::int16_t FindChannel(const core::OutingRecord& outing, std::string_view name) {
    // The records hold Windows-1252 text: the name is keyed in the same bytes.
    const std::string stored = platform::fromUtf8(name);
    const std::string key = shared::DescriptorNameKey(std::span<const char>(stored.data(), stored.size()));
    // A negative ChannelCount becomes 0, and one beyond the array is cut to its size.
    const auto count = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(outing.ChannelCount, 0)), outing.Channels.size());
    for (std::size_t c = 0; c < count; ++c) {
        if (shared::DescriptorNameKey(outing.Channels[c].ShortName) == key)
            return static_cast<std::int16_t>(c);
    }
    return -1;
}

std::int16_t FindChannel(const core::AnalysisSession& session, std::int16_t folder, std::int16_t outing,
                         std::string_view name) {
    if (folder < 0 || folder >= core::kFolderCount || outing < 0 || outing >= core::kOutingSlots) return -1;
    return FindChannel(
        session.Folders[static_cast<std::size_t>(folder)].Outings[static_cast<std::size_t>(outing)], name);
}

std::int16_t FindFastestChannel(const core::OutingRecord& outing, std::int16_t lap) {
    std::int16_t result = 0;
    float best = 0.001f;
    // The cast is only for lapChannelAt's parameter; the record is just read here.
    auto& record = const_cast<core::OutingRecord&>(outing);
    for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
        const core::LapChannelRecord* lapChannel = core::lapChannelAt(record, lap, c);
        if (!lapChannel) break;
        const float rate = outing.Channels[static_cast<std::size_t>(c)].SampleRate;
        // Strictly greater keeps the first of equals: shown rates 0.01, 0.05, 0.05 give index 1.
        if (lapChannel->Shown != 0 && rate > best) {
            best = rate;
            result = c;
        }
    }
    // A 0 can mean channel 0 or no match.
    return result;
}

}  // namespace analysis::plot
