/*
 * Puts the scaling held in the channel descriptor table back into the channel records of a whole
 * folder. One outing slot supplies the short names to look for, and every loaded outing is then
 * searched by those names, so a channel is reset even where it sits at another index.
 */
#include "analysis/dialogs/scaling_restore.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs {
namespace {

void restore(core::ChannelRecord& r, const shared::ChannelDescriptorTable& table) {
    if (r.DescriptorIndex < 0 || static_cast<std::size_t>(r.DescriptorIndex) >= table.Descriptors.size())
        return;
    // The record's own index picks the descriptor, so the same short name can take different
    // scalings in two outings.
    const shared::ChannelDescriptor& d = table.Descriptors[static_cast<std::size_t>(r.DescriptorIndex)];
    r.ScaleMinimum = d.LowerScale;
    r.ScaleMaximum = d.UpperScale;
    r.AutoScale = d.AutoScale;
    r.TileBottomPercent = d.ScreenMin;
    r.TileTopPercent = d.ScreenMax;
}

}  // namespace

void RemoveScalings(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                    const shared::ChannelDescriptorTable& descriptors) {
    const core::OutingRecord* source = core::outingAt(folder, slot);
    if (!source) return;
    std::vector<std::string> keys;
    // The smaller count bounds the loop, so a ChannelCount above the vector's size cannot index
    // past its end; a negative one yields no names.
    const std::int16_t count =
        std::min<std::int16_t>(source->ChannelCount, static_cast<std::int16_t>(source->Channels.size()));
    for (std::int16_t j = 0; j < count; ++j) {
        if (channel == -1 || j == channel)
            keys.push_back(platform::fetchText(source->Channels[static_cast<std::size_t>(j)].ShortName));
    }
    for (auto& outing : folder.Outings) {
        if (!outing.Loaded) continue;
        for (const auto& key : keys) {
            if (core::ChannelRecord* r = core::channelAt(outing, plot::FindChannel(outing, key)))
                restore(*r, descriptors);
        }
    }
}

}  // namespace analysis::dialogs
