#pragma once
// The pages under the outing tree, as rows the form copies into its controls: the details
// grid of the current outing, lap and channel; the property grid of the current channel;
// and the available channels of the current lap, in eight groups, narrowed by a typed filter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/tree/outing_tree.h"
#include "shared/palette.h"

namespace analysis::tree {

struct GridRow {
    std::string Label;
    std::string Value;
    bool Heading = false;
};

/// A colour box over a grid row: `None` shows white.
struct ColourBox {
    bool None = true;
    shared::ColorValue Colour = 0xFFFFFF;
};

inline constexpr int kDetailsRows = 29;
inline constexpr std::array<int, 5> kDetailsHeadings = {0, 4, 12, 16, 22};
/// Rows of the details grid that carry the colour boxes 0, 1 and 2.
inline constexpr std::array<int, 3> kDetailsColourRows = {3, 15, 19};

struct DetailsPage {
    std::array<GridRow, kDetailsRows> Rows;
    std::array<ColourBox, 3> Boxes;
};

/// The details grid. Rows whose value cannot be made (no outing, lap or channel) are empty.
DetailsPage UpdateDetails(const OutingTree& tree, const shared::Palette& palette);
/// The rows a click on a details heading folds or unfolds; empty for any other row.
std::vector<int> detailsSectionRows(int headingRow);

inline constexpr int kPropertyRows = 38;
inline constexpr std::array<int, 6> kPropertyHeadings = {0, 7, 15, 20, 27, 32};

struct PropertiesPage {
    std::array<GridRow, kPropertyRows> Rows;
    ColourBox Box;
};

/// The property grid of the folder's current channel in the current outing slot.
PropertiesPage UpdateProperties(const OutingTree& tree, const shared::Palette& palette);
/// The property grid of one channel record (values empty without one); the group names are
/// the channel descriptor file's.
PropertiesPage ChannelProperties(const core::ChannelRecord* channel, const shared::Palette& palette,
                                 const std::array<std::string, 10>& groupNames);

/// The eight groups of the available-channel list, by channel id.
inline constexpr int kChannelGroups = 8;
struct ChannelGroup {
    const char* Text;
    const char* Tag;
    int Picture;
};
inline constexpr std::array<ChannelGroup, kChannelGroups> kAvailableGroups = {{
    {"Analogs", "A", 6},
    {"Digital", "B", 7},
    {"Tell-tale", "C", 8},
    {"ECU", "D", 9},
    {"OBM", "E", 10},
    {"GPS", "F", 20},
    {"PCU", "G", 21},
    {"Math", "H", 10},
}};
/// The group 0..7 of a channel id.
int availableGroupOf(std::int16_t channelId);

struct AvailableChannel {
    std::int16_t Index = 0;
    std::string Tag;   // the index, at least three digits
    std::string Text;  // the name without trailing blanks
};

struct AvailableChannels {
    std::string RootText;
    std::array<std::vector<AvailableChannel>, kChannelGroups> Groups;
};

/// The channels of the current outing slot not shown in its current lap whose 32-character
/// names begin (ignoring case) with the filter.
AvailableChannels DisplayChannels(const OutingTree& tree, const std::string& filter);

}  // namespace analysis::tree
