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

const core::ChannelRecord* ChannelRecordBackup::copyOf(const core::ChannelRecord* record) const {
    for (const auto& [kept, copy] : m_copies)
        if (kept == record) return &copy;
    return nullptr;
}

platform::Status storeChannelDefault(const plot::PlotContext& context, std::int16_t channel,
                                     ChannelRecordBackup& backup, platform::WriteIntent intent) {
    const core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    auto st = plot::UpdateChannelDescriptor(context, channel, r ? backup.copyOf(r) : nullptr, intent);
    if (st) return {};
    backup.restore();
    if (st.code() == platform::ErrorCode::Changed) return st;
    return platform::Status::fail(platform::ErrorCode::Io, kUnableToWriteDescriptorText);
}

platform::Status setDefaultColour(const plot::PlotContext& context, std::int16_t colourIndex,
                                  platform::WriteIntent intent) {
    const std::int16_t channel = context.folder().CurrentChannel;
    core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    if (!r) return platform::Status::fail(platform::ErrorCode::OutOfRange, kUnableToWriteDescriptorText);
    ChannelRecordBackup backup;
    backup.keep(*r);
    r->ColourIndex = colourIndex;
    return storeChannelDefault(context, channel, backup, intent);
}

}  // namespace analysis::dialogs
