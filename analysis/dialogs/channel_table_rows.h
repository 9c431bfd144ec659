#pragma once
// The channel table window's rows: one per channel of the current outing with its name, units,
// group, scale, filter, decimals, flags, band, colour and id (and, for technicians, its sample
// length and type), and the rename of an analog input in the outing's logger data file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_open.h"
#include "platform/core/result.h"
#include "shared/palette.h"

namespace analysis::dialogs {

struct ChannelTableColumn {
    const char* Header;
    int WidthTwips;
};

/// The columns shown at an access level: 13, and "Len" and "Type" from level 2 on.
std::vector<ChannelTableColumn> channelTableColumns(std::int16_t accessLevel);

struct ChannelTableRow {
    std::int16_t Channel = 0;  // the row's tag
    int Icon = 8;              // picture number of the row's small icon
    std::vector<std::string> Cells;
};

/// The icon number of a channel id's class.
int channelIconOf(std::int16_t channelId);

/// The row of one channel. Fails (the filling stops there) for a group outside 0..9 or a
/// colour outside 0..19.
platform::Result<ChannelTableRow> channelTableRow(const core::OutingRecord& outing, std::int16_t channel,
                                                  const std::array<std::string, 10>& groupNames,
                                                  const shared::Palette& palette, std::int16_t accessLevel);

/// LoadChannelData: the rows of the channels whose names begin with the filter, in index order,
/// up to the first channel whose row cannot be made.
std::vector<ChannelTableRow> channelTableRows(const core::OutingRecord& outing, std::string_view filter,
                                              const std::array<std::string, 10>& groupNames,
                                              const shared::Palette& palette, std::int16_t accessLevel);

/// Whether Edit Tag ID is offered for a channel.
bool tagIdEditable(std::int16_t accessLevel, std::int16_t channelId);

inline constexpr const char* kEditIdsTitle = "Edit ID's";
inline constexpr const char* kEditIdsFailedText = "Error writing converted ID's to disk";

/// Edit Tag ID: names analog input `ID` of channel `channel` of the current outing slot after
/// descriptor `descriptorIndex` in the outing's data file header, then sets the channel up again
/// from the descriptor of that name. Any failure gives kEditIdsFailedText and leaves the file
/// and the channel as they were.
platform::Status EditTagId(core::AnalysisSession& session, std::int16_t channel,
                           std::int16_t descriptorIndex);

}  // namespace analysis::dialogs
