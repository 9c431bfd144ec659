#pragma once
// The filter dialog's fields over a channel entry: which list items it shows, which controls
// a type enables, the cut-off boxes and what OK stores. The kernel field holds the kernel
// length in points, the form the analysis program's filters read.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/channel_descriptors.h"

namespace config::channels {

inline constexpr std::string_view kFiltersTitle = "Digital Filters";
inline constexpr std::string_view kCutoffLimitText =
    "A cut-off frequency can be at most 327.67 Hz; the value was set to 327.67.";

struct FilterFields {
    std::int16_t TypeItem = 0;
    std::int16_t WindowItem = 0;
    std::int16_t KernelItem = 0;
    std::int16_t PointsItem = 0;
    std::string LowText;
    std::string HighText;
};

FilterFields loadFilterFields(const shared::ChannelDescriptor& entry);

struct FilterControls {
    bool Window = false;
    bool Kernel = false;
    bool Points = false;
    bool Low = false;
    bool High = false;
};
/// The controls the type of list item `typeItem` uses.
FilterControls ValidateFilter(std::int16_t typeItem);

/// A cut-off box left by the user: below 0.1 Hz it becomes "0.1"; above 327.67 Hz, which the
/// field cannot hold, "327.67" with `limited` set (the form shows kCutoffLimitText).
struct CutoffEntry {
    std::string Text;
    bool Limited = false;
};
CutoffEntry cutoffOnLeave(std::string_view text);

/// OK: all six fields from the controls, enabled or not.
void storeFilterFields(shared::ChannelDescriptor& entry, const FilterFields& fields);

}  // namespace config::channels
