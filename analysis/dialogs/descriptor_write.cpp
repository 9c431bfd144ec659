#include "analysis/dialogs/descriptor_write.h"

#include <algorithm>
#include <utility>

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
                                     ChannelRecordBackup& backup, StoreWhen when,
                                     platform::WriteIntent intent, const core::ChannelRecord* opened) {
    const core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    const core::ChannelRecord* before =
        r && when == StoreWhen::Edited ? (opened ? opened : backup.copyOf(r)) : nullptr;
    auto st = plot::UpdateChannelDescriptor(context, channel, before, intent);
    if (st) return {};
    backup.restore();
    if (st.code() == platform::ErrorCode::Changed) return st;
    // The program's words, then the file and the reason; what the refusal found travels on, so a
    // box can ask about it.
    platform::Error error = st.error();
    error.message = std::string(kUnableToWriteDescriptorText) + "\n\n" + error.message;
    if (error.changes.empty()) error.code = platform::ErrorCode::Io;
    return error;
}

platform::Status setDefaultColour(const plot::PlotContext& context, std::int16_t colourIndex,
                                  platform::WriteIntent intent) {
    const std::int16_t channel = context.folder().CurrentChannel;
    core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    if (!r) return platform::Status::fail(platform::ErrorCode::OutOfRange, kUnableToWriteDescriptorText);
    ChannelRecordBackup backup;
    backup.keep(*r);
    // The colour is the user's: written wherever the descriptor, as this program last read it,
    // holds another, even one the channel shows too; every other field stays as the file holds it.
    core::ChannelRecord before = *r;
    const auto base = r->DescriptorAsRead.size() == shared::ChannelDescriptor::kSize
                          ? r->DescriptorAsRead
                          : shared::descriptorBytesAsRead(context.session.Descriptors, r->DescriptorIndex);
    if (base.size() == shared::ChannelDescriptor::kSize)
        before.ColourIndex = shared::readRecord<shared::ChannelDescriptor>(base).ColourIndex;
    r->ColourIndex = colourIndex;
    return storeChannelDefault(context, channel, backup, StoreWhen::Edited, intent, &before);
}

}  // namespace analysis::dialogs
