/*
 * Turns the loaded car's channel entries into rows of text. channelRowIds walks the ids in
 * ascending order and keeps those channelRowShown accepts; channelRowCells then formats one kept
 * id. The context's access level decides both which rows pass and how many cells they have, so the
 * ids, cells and headings of one window must come from the same level. The rest builds status
 * texts and sets a channel's tag id in the car record.
 */
#include "config/channels/channel_rows.h"

#include "shared/calibration_library.h"
#include "shared/channel_edit.h"
#include "shared/channel_lists.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"
#include "shared/type_ahead.h"

namespace config::channels {

std::size_t channelDataColumnCount(std::int16_t accessLevel) {
    return accessLevel == 2 || accessLevel == 3 ? 16 : 12;
}

// The id indexes the entries before any test, so it must already be a valid entry index. The
// filter is compared with the trimmed name, not the padded field.
bool channelRowShown(const ChannelRowContext& ctx, std::int16_t id, std::string_view filter) {
    const auto& e = ctx.Car.Entries[static_cast<std::size_t>(id)];
    return shared::IsChannelVisible(ctx.Record, id, ctx.AccessLevel) && e.Available != 0 &&
           shared::matchesPaddedName(trimmedName(e), filter);
}

std::vector<std::string> channelRowCells(const ChannelRowContext& ctx, std::int16_t id) {
    const auto& e = ctx.Car.Entries[static_cast<std::size_t>(id)];
    std::vector<std::string> cells;
    // Cells are matched to columns by position alone, so this order has to stay that of
    // kChannelDataColumns.
    cells.push_back(trimmedName(e));
    cells.push_back(platform::fetchText(e.ChannelUnits));
    // A group or colour index outside its table shows an empty cell.
    cells.push_back(e.GroupIndex >= 0 && e.GroupIndex < static_cast<std::int16_t>(shared::kChannelGroupCount)
                        ? ctx.GroupNames[static_cast<std::size_t>(e.GroupIndex)]
                        : std::string());
    cells.push_back(shared::FormatValue(e.LowerScale));
    cells.push_back(shared::FormatValue(e.UpperScale));
    cells.push_back(shared::GetFilterName(e.FilterType));
    cells.push_back(std::to_string(e.GraphDecimals));
    cells.push_back(e.AutoScale != 0 ? "On" : "--");
    cells.push_back(shared::FormatValue(static_cast<float>(e.ScreenMin)));
    cells.push_back(shared::FormatValue(static_cast<float>(e.ScreenMax)));
    cells.push_back(e.ColourIndex >= 0 && e.ColourIndex < static_cast<std::int16_t>(shared::kPaletteSize)
                        ? shared::GetColorName(ctx.Colours[static_cast<std::size_t>(e.ColourIndex)])
                        : std::string());
    cells.push_back(platform::Format(id, "0000"));
    // Asking the column count, rather than the level again, keeps the last four cells in step with
    // the headings. The mask cell reads "Y" for a masked channel and is empty otherwise.
    if (channelDataColumnCount(ctx.AccessLevel) == 16) {
        cells.push_back(shared::IsChannelUnmasked(ctx.Record, id) ? "" : "Y");
        cells.push_back(std::to_string(e.DataLength));
        cells.push_back(shared::GetChannelTypeName(e.ChannelType));
        cells.push_back(shared::GetInputName(id));
    }
    return cells;
}

std::vector<std::int16_t> channelRowIds(const ChannelRowContext& ctx, std::string_view filter) {
    std::vector<std::int16_t> ids;
    for (int id = 0; id < static_cast<int>(shared::kChannelIdCount); ++id) {
        if (channelRowShown(ctx, static_cast<std::int16_t>(id), filter))
            ids.push_back(static_cast<std::int16_t>(id));
    }
    return ids;
}

std::string idPaneText(std::int16_t id) { return "ID : " + platform::Format(id, "000"); }

std::string filterPaneText(std::string_view filter) {
    return filter.empty() ? "Filter: (None)" : "Filter: " + std::string(filter);
}

bool tagIdEditable(std::int16_t accessLevel, std::int16_t currentId) {
    return (accessLevel == 2 || accessLevel == 3) && currentId >= 0 && currentId < 64;
}

void setTagIdFromDescriptor(shared::CarConfig& record, std::int16_t id,
                            const shared::ChannelDescriptor& chosen) {
    // Only ids 0 to 63 have a tag slot; id 64, for example, returns with the record untouched.
    if (id < 0 || id >= 64) return;
    platform::storeText(record.TagIds[static_cast<std::size_t>(id)],
                        shared::tagIdOfName(trimmedName(chosen)));
}

}  // namespace config::channels
