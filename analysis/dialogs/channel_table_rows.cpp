/*
 * Makes the columns and rows of the channel table for an access level, and renames an analog input
 * in the outing's data file. The row list filters channels by name and builds one row per match,
 * reading the outing without changing it. Cells belong to columns by position alone, so both lists
 * must keep the same order. The rename writes the header on disk first and sets the channel record
 * up second; when the second step fails, it restores the record and writes the earlier header
 * back.
 */
#include "analysis/dialogs/channel_table_rows.h"

#include <algorithm>

#include "analysis/core/channel_table.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/data_file_header.h"
#include "shared/type_ahead.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {
namespace {

// One status for each way EditTagId can fail, so the caller shows the same text whichever step
// stopped it.
platform::Status editIdsFailed() {
    return platform::Status::fail(platform::ErrorCode::Io, kEditIdsFailedText);
}

// Any nonzero flag reads as on, so 1 and -1 look alike.
std::string onOff(std::int16_t flag) { return flag ? "On" : "--"; }

}  // namespace

std::vector<ChannelTableColumn> channelTableColumns(std::int16_t accessLevel) {
    std::vector<ChannelTableColumn> c{
        {"Name", 2000},  {"Units", 650},  {"Group", 1250}, {"Lower", 750}, {"Upper", 750},
        {"Filter", 850}, {"DPS", 550},    {"Auto", 550},   {"Event", 600}, {"Min %", 750},
        {"Max %", 750},  {"Color", 1500}, {"ID", 750},
    };
    // channelTableRow adds its two extra cells under this same test; a limit changed in one place
    // only would leave headers and cells out of step.
    if (accessLevel >= 2) {
        c.push_back({"Len", 500});
        c.push_back({"Type", 1000});
    }
    return c;
}

// Ids outside 0..351, negative ones included, share icon 8 with 192..255: 300 gives 10, 400 gives
// 8.
int channelIconOf(std::int16_t id) {
    if (id >= 0 && id <= 63) return 4;
    if (id >= 64 && id <= 111) return 5;
    if (id >= 112 && id <= 127) return 6;
    if (id >= 128 && id <= 191) return 7;
    if (id >= 192 && id <= 255) return 8;
    if (id >= 256 && id <= 287) return 9;
    if (id >= 288 && id <= 351) return 10;
    return 8;
}

platform::Result<ChannelTableRow> channelTableRow(const core::OutingRecord& outing, std::int16_t channel,
                                                  const std::array<std::string, 10>& groupNames,
                                                  const shared::Palette& palette, std::int16_t accessLevel) {
    using R = platform::Result<ChannelTableRow>;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (channel < 0 || channel >= outing.ChannelCount ||
        static_cast<std::size_t>(channel) >= outing.Channels.size())
        return R::fail(platform::ErrorCode::OutOfRange, "No such channel");
    const core::ChannelRecord& c = outing.Channels[static_cast<std::size_t>(channel)];
    // Both values index arrays below, the ten group names and the palette, so they are checked
    // before any cell is made.
    if (c.GroupIndex < 0 || c.GroupIndex > 9 || c.ColourIndex < 0 || c.ColourIndex > 19)
        return R::fail(platform::ErrorCode::OutOfRange, "Channel settings out of range");
    ChannelTableRow row;
    row.Channel = channel;
    row.Icon = channelIconOf(c.ChannelId);
    // The order is that of channelTableColumns.
    row.Cells = {
        platform::fetchText(c.ChannelName),
        platform::fetchText(c.Units),
        std::string(platform::trimRight(groupNames[static_cast<std::size_t>(c.GroupIndex)])),
        shared::FormatValue(c.ScaleMinimum),
        shared::FormatValue(c.ScaleMaximum),
        shared::GetFilterName(c.FilterType),
        std::to_string(c.Decimals),
        onOff(c.AutoScale),
        onOff(c.EventFlag),
        shared::FormatValue(static_cast<float>(c.TileBottomPercent)),
        shared::FormatValue(static_cast<float>(c.TileTopPercent)),
        shared::GetColorName(palette[static_cast<std::size_t>(c.ColourIndex)]),
        platform::Format(c.ChannelId, "0000"),
    };
    if (accessLevel >= 2) {
        row.Cells.push_back(std::to_string(c.BytesPerSample));
        row.Cells.push_back(shared::GetChannelTypeName(c.ChannelType));
    }
    return row;
}

std::vector<ChannelTableRow> channelTableRows(const core::OutingRecord& outing, std::string_view filter,
                                              const std::array<std::string, 10>& groupNames,
                                              const shared::Palette& palette, std::int16_t accessLevel) {
    std::vector<ChannelTableRow> rows;
    for (std::int16_t i = 0; i < outing.ChannelCount && static_cast<std::size_t>(i) < outing.Channels.size();
         ++i) {
        // The filter comes before the row is made, so a channel it skips cannot end the table,
        // even with settings out of range.
        if (!shared::matchesPaddedName(
                platform::fetchText(outing.Channels[static_cast<std::size_t>(i)].ChannelName), filter))
            continue;
        auto row = channelTableRow(outing, i, groupNames, palette, accessLevel);
        if (!row) break;
        rows.push_back(std::move(*row));
    }
    return rows;
}

// EditTagId repeats the id test but takes no access level, so that part is decided here.
bool tagIdEditable(std::int16_t accessLevel, std::int16_t channelId) {
    return accessLevel >= 2 && channelId >= 0 && channelId < 64;
}

platform::Status EditTagId(core::AnalysisSession& session, std::int16_t channel,
                           std::int16_t descriptorIndex) {
    core::FolderRecord& folder = session.currentFolder();
    core::OutingRecord* outing = core::outingAt(folder, session.CurrentOuting);
    if (!outing) return editIdsFailed();
    core::ChannelRecord* c = core::channelAt(*outing, channel);
    const auto& descriptors = session.Descriptors.Descriptors;
    // The id will index the header's tags and the descriptor index the descriptor list; both are
    // checked before anything is written.
    if (!c || c->ChannelId < 0 || c->ChannelId >= 64 || descriptorIndex < 0 ||
        static_cast<std::size_t>(descriptorIndex) >= descriptors.size())
        return editIdsFailed();
    auto header = outingHeaderAsRead(*outing);
    if (!header) return editIdsFailed();
    // Kept from before the edit, to write back if the channel cannot be set up.
    const shared::CarConfig before = *header;
    // The descriptor's name without trailing blanks, its first 16 characters, blank padded.
    const auto& name = descriptors[static_cast<std::size_t>(descriptorIndex)].ChannelName;
    // A reference into the header, so the lines below edit it directly. The slot is the channel's
    // id, not its index in the outing.
    auto& tag = header->TagIds[static_cast<std::size_t>(c->ChannelId)];
    std::size_t length = name.size();
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
    // Filling first clears the old name: "RPM" copied over "Water Temp" would otherwise leave
    // "RPMer Temp".
    tag.fill(' ');
    std::copy_n(name.begin(), std::min(length, tag.size()), tag.begin());
    // The channel record is still untouched here, so a refused write needs no undoing.
    if (!writeOutingHeader(*outing, *header)) return editIdsFailed();

    const core::ChannelRecord kept = *c;
    core::DescriptorSource source{session.SetupDirectory, session.Descriptors, session.MathDefinitionNames};
    std::vector<core::UserMessage> messages;
    // Only this channel is set up, the end index being one past it. On failure the earlier header
    // counts as a fresh change, because the first write made the new header the one as read.
    if (!core::SetUpChannelRecords(*outing, *header, source, channel, static_cast<std::int16_t>(channel + 1),
                                   messages)) {
        *c = kept;
        (void)writeOutingHeader(*outing, before);
        return editIdsFailed();
    }
    return {};
}

}  // namespace analysis::dialogs
