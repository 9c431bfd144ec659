#include "analysis/dialogs/descriptor_write.h"

#include <algorithm>

#include "analysis/plot/descriptor_updates.h"

namespace analysis::dialogs {

void ChannelRecordBackup::keep(core::ChannelRecord& record) {
    const bool known =
        std::any_of(m_copies.begin(), m_copies.end(), [&](const auto& c) { return c.first == &record; });
    if (!known) m_copies.emplace_back(&record, record);
}

void ChannelRecordBackup::restore() {
    for (auto& [record, copy] : m_copies) *record = copy;
}

platform::Status storeChannelDefault(const plot::PlotContext& context, std::int16_t channel,
                                     ChannelRecordBackup& backup) {
    if (plot::UpdateChannelDescriptor(context, channel)) return {};
    backup.restore();
    return platform::Status::fail(platform::ErrorCode::Io, kUnableToWriteDescriptorText);
}

platform::Status setDefaultColour(const plot::PlotContext& context, std::int16_t colourIndex) {
    const std::int16_t channel = context.folder().CurrentChannel;
    core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    if (!r) return platform::Status::fail(platform::ErrorCode::OutOfRange, kUnableToWriteDescriptorText);
    ChannelRecordBackup backup;
    backup.keep(*r);
    r->ColourIndex = colourIndex;
    return storeChannelDefault(context, channel, backup);
}

}  // namespace analysis::dialogs
