#include "analysis/dialogs/descriptor_write.h"

#include <algorithm>

#include "analysis/plot/descriptor_updates.h"
#include "platform/core/cp1252.h"
#include "platform/core/versioned_write.h"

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
                                     ChannelRecordBackup& backup, StoreWhen when, platform::WriteIntent intent) {
    const core::ChannelRecord* r = plot::channelOf(context, context.session.CurrentOuting, channel);
    const core::ChannelRecord* before = r && when == StoreWhen::Edited ? backup.copyOf(r) : nullptr;
    auto st = plot::UpdateChannelDescriptor(context, channel, before, intent);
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
    return storeChannelDefault(context, channel, backup, StoreWhen::Edited, intent);
}

platform::Status storeGroupNames(core::AnalysisSession& session,
                                 const std::array<std::string, shared::kChannelGroupCount>& names,
                                 platform::WriteIntent intent) {
    // 0x18 ten group names of 16 characters each
    constexpr std::size_t kFirstName = 24;
    constexpr std::size_t kNameLength = 16;
    const auto& read = session.DescriptorCache.Bytes;
    // The bytes each name was read as, where the session's names came from them.
    const bool readAsCached = read.size() >= shared::ChannelDescriptorHeader::kSize &&
                              session.DescriptorCache.Table.GroupNames == session.Descriptors.GroupNames;
    const auto encoded = [](const std::string& name) {
        std::array<char, kNameLength> field{};
        platform::storeText(field, name);
        return std::vector<std::uint8_t>(field.begin(), field.end());
    };
    std::vector<platform::RecordWrite> records;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == session.Descriptors.GroupNames[i]) continue;
        const std::size_t at = kFirstName + i * kNameLength;
        platform::RecordWrite r;
        r.name = "group name " + std::to_string(i + 1);
        r.offset = at;
        r.asRead = readAsCached ? std::vector<std::uint8_t>(
                                      read.begin() + static_cast<std::ptrdiff_t>(at),
                                      read.begin() + static_cast<std::ptrdiff_t>(at + kNameLength))
                                : encoded(session.Descriptors.GroupNames[i]);
        r.replacement = encoded(names[i]);
        records.push_back(std::move(r));
    }
    if (records.empty()) return {};
    const platform::ShapeCheck descriptorFile{
        shared::kDscMagic.size(),
        [](std::span<const std::uint8_t> head, std::uint64_t size) -> std::optional<std::string> {
            if (size < shared::ChannelDescriptorHeader::kSize ||
                !std::equal(shared::kDscMagic.begin(), shared::kDscMagic.end(), head.begin(), head.end()))
                return "it is no channel descriptor file";
            return std::nullopt;
        }};
    const std::string path = shared::ChannelDescriptorPath(session.SetupDirectory);
    if (auto st =
            platform::writeRecords(path, records, platform::RecordWriteMode::Replace, intent, descriptorFile);
        !st)
        return st;
    session.Descriptors.GroupNames = names;
    return {};
}

}  // namespace analysis::dialogs
