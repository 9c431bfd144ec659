#pragma once
// The channel property window's tree: the channels of an outing grouped by channel id class;
// and what a click on a row of its 38-row grid shows (the rows are the outing tree's property
// grid). The window shows only: nothing here changes a channel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_records.h"

namespace analysis::dialogs {

/// The group of a channel id: 'A' analogs (0..63), 'B' digital (64..111), 'C' tell-tales
/// (112..127), 'D' ECU (128..191), 'E' math and all other ids.
char channelGroupOf(std::int16_t channelId);

/// The group nodes in tree order: tag and text.
struct PropertyGroup {
    char Tag;
    const char* Text;
};
inline constexpr std::array<PropertyGroup, 5> kPropertyGroups{
    {{'A', "Analogs"}, {'B', "Digital"}, {'C', "Tell-tale"}, {'D', "ECU"}, {'E', "Math"}}};

/// One channel node: its group, its text (the name without trailing blanks) and its tag (the
/// channel index with three digits).
struct PropertyNode {
    char Group = 'E';
    std::string Text;
    std::string Tag;
};

/// The channel nodes of the channels whose names begin with the filter, in channel order.
std::vector<PropertyNode> propertyNodes(const core::OutingRecord& outing, std::string_view filter);

/// The editor a click on a grid row shows (none of them stores anything).
enum class PropertyEditor { None, Header, Text, TrueFalse };
PropertyEditor propertyEditorOf(int row);

/// The header rows and the last row of each section of the 38-row grid.
inline constexpr std::array<std::pair<int, int>, 6> kPropertySections{
    {{0, 6}, {7, 14}, {15, 19}, {20, 26}, {27, 31}, {32, 37}}};

}  // namespace analysis::dialogs
