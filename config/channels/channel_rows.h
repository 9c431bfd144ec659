#pragma once
// The rows of the channel data window: one per channel of the loaded car the user may see,
// with sixteen cells at access levels 2 and 3 and twelve below.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"

namespace config::channels {

struct ColumnLayout {
    std::string_view Heading;
    std::int32_t WidthTwips;
};
inline constexpr std::array<ColumnLayout, 16> kChannelDataColumns = {{
    {"Name", 2000},
    {"Units", 650},
    {"Group", 1000},
    {"Lower", 750},
    {"Upper", 750},
    {"Filter", 850},
    {"DPS", 550},
    {"Auto", 550},
    {"Min %", 750},
    {"Max %", 750},
    {"Color", 1200},
    {"ID", 750},
    {"Mask", 600},
    {"Len", 500},
    {"Type", 1000},
    {"Input", 1000},
}};

/// How many of the columns the window shows: 16 at access level 2 or 3, else 12.
std::size_t channelDataColumnCount(std::int16_t accessLevel);

struct ChannelRowContext {
    const shared::CarConfig& Record;
    const shared::CarChannelTable& Car;
    const shared::Palette& Colours;
    const std::array<std::string, shared::kChannelGroupCount>& GroupNames;
    std::int16_t AccessLevel = 0;
};

/// Whether channel `id` has a row: visible at the access level, available and passing the filter.
bool channelRowShown(const ChannelRowContext& ctx, std::int16_t id, std::string_view filter);
/// The cells of a row, as many as the window has columns.
std::vector<std::string> channelRowCells(const ChannelRowContext& ctx, std::int16_t id);
/// The ids of the rows in id order.
std::vector<std::int16_t> channelRowIds(const ChannelRowContext& ctx, std::string_view filter);

/// Status panes: "ID : 007", the name, "Filter: " and the filter or "(None)".
std::string idPaneText(std::int16_t id);
std::string filterPaneText(std::string_view filter);

/// "Edit &Tag ID" is offered at levels 2 and 3 on an analog channel.
bool tagIdEditable(std::int16_t accessLevel, std::int16_t currentId);
/// The tag id a chosen descriptor gives: the first 16 characters of its right-trimmed name.
void setTagIdFromDescriptor(shared::CarConfig& record, std::int16_t id,
                            const shared::ChannelDescriptor& chosen);

}  // namespace config::channels
