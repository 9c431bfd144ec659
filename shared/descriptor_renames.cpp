/*
 * Finds channels whose descriptor carries another name after the descriptor file was read again,
 * and words the messages about that and about a file that cannot be used.
 */
#include "shared/descriptor_renames.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/cp1252.h"

namespace shared {

std::string renamedChannelText(const RenamedChannel& r) {
    const std::string renamed = "Another program renamed " + r.ChannelName + " to " + r.FileName + " in " +
                                std::string(kChannelDescriptorFileName) + ": ";
    // renamedChannels fills in only the index and the two names, so Taken has to be settled before
    // this text is made.
    if (r.Taken) return renamed + "it is " + r.FileName + " here too.";
    return renamed + r.ChannelName + " keeps its settings here and cannot store them there.";
}

std::string followedUnusableText(const platform::FileState& state) {
    return state.describe() + ". The windows show what was read before; nothing is written into it unasked.";
}

std::string followedUnusableShortText(const platform::FileState& state) {
    return std::filesystem::path(state.path).filename().string() +
           " cannot be used: the windows show what was read before.";
}

std::vector<RenamedChannel> renamedChannels(const ChannelDescriptorTable& before,
                                            const ChannelDescriptorTable& now,
                                            const std::vector<std::int16_t>& indices) {
    std::vector<RenamedChannel> renamed;
    for (const std::int16_t index : indices) {
        // An index missing from either table, such as -1, is skipped: a descriptor that vanished
        // is not reported as a rename.
        if (index < 0 || index >= before.DescriptorCount() || index >= now.DescriptorCount()) continue;
        const auto& was = before.Descriptors[static_cast<std::size_t>(index)].ChannelName;
        const auto& is = now.Descriptors[static_cast<std::size_t>(index)].ChannelName;
        // Keys decide, not raw characters, so names with equal keys count as unchanged.
        if (descriptorKeyOf(was) == descriptorKeyOf(is)) continue;
        RenamedChannel r{index, platform::fetchText(was), platform::fetchText(is)};
        // An index listed twice is reported once, in the order first met.
        if (std::find(renamed.begin(), renamed.end(), r) == renamed.end()) renamed.push_back(std::move(r));
    }
    return renamed;
}

}  // namespace shared
