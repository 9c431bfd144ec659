/*
 * Supplies a channel property view with its data: the group letter of an id, the filtered channel
 * nodes, and the kind of editor for each row.
 */
#include "analysis/dialogs/channel_properties.h"

#include "shared/type_ahead.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::dialogs {

// Negative ids and those above 191 fall through to 'E'.
char channelGroupOf(std::int16_t id) {
    if (id >= 0 && id <= 63) return 'A';
    if (id >= 64 && id <= 111) return 'B';
    if (id >= 112 && id <= 127) return 'C';
    if (id >= 128 && id <= 191) return 'D';
    return 'E';
}

std::vector<PropertyNode> propertyNodes(const core::OutingRecord& outing, std::string_view filter) {
    std::vector<PropertyNode> nodes;
    for (std::int16_t i = 0; i < outing.ChannelCount && static_cast<std::size_t>(i) < outing.Channels.size();
         ++i) {
        const core::ChannelRecord& c = outing.Channels[static_cast<std::size_t>(i)];
        const std::string name = platform::fetchText(c.ChannelName);
        if (!shared::matchesPaddedName(name, filter)) continue;
        // The text carries the channel's index in the outing, not its place among the matches:
        // channel 7 gives "007" even as the first node.
        nodes.push_back({channelGroupOf(c.ChannelId), name, platform::Format(i, "000")});
    }
    return nodes;
}

PropertyEditor propertyEditorOf(int row) {
    // Headers are tested first, so a section's header row wins over the row numbers below.
    for (const auto& [header, last] : kPropertySections)
        if (row == header) return PropertyEditor::Header;
    switch (row) {
    case 8:
    case 16:
    case 28: return PropertyEditor::TrueFalse;
    case 4:
    case 5:
    case 9:
    case 10:
    case 18:
    case 19:
    case 21: return PropertyEditor::None;
    default: return PropertyEditor::Text;
    }
}

}  // namespace analysis::dialogs
