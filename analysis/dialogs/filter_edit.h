#pragma once
// The digital filter of a channel as the filter dialog shows and stores it: type, window and
// kernel length of the windowed-sinc filters, points of the smoothing filter, and the two
// cut-off frequencies (stored in hundredths of a hertz in 16 signed bits).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/core/outing_records.h"
#include "shared/filter_lists.h"

namespace analysis::dialogs {

inline constexpr std::array<std::int16_t, 11> kSmoothPointsItems = {1, 2, 3, 4, 5, 10, 15, 20, 50, 100, 200};

inline constexpr const char* kDigitalFiltersTitle = "Digital Filters";
inline constexpr const char* kCutoffClampedText =
    "Cut-off frequencies above 327.67 Hz cannot be stored: 327.67 Hz is used";

/// What the dialog's controls hold: list positions, and the cut-offs in hertz as typed.
struct FilterForm {
    std::int16_t TypeItem = 0;
    std::int16_t WindowItem = 0;
    std::int16_t KernelItem = 0;
    std::int16_t PointsItem = 0;
    std::string LowText;
    std::string HighText;
};

/// The form filled from a channel: a value without a list entry shows the list's first entry.
FilterForm fillFilterForm(const core::ChannelRecord& channel);

/// A cut-off box left: the text to show instead, or nothing when the typed text stands
/// (below 0.1 Hz shows "0.1", above 500 Hz "500").
std::optional<std::string> clampCutoffText(std::string_view text);

/// The hertz text of a stored cut-off in hundredths: 1250 gives "12.5", 0 gives "0".
std::string cutoffText(std::int16_t hundredths);

/// OK: writes the form into the channel of the same short name as channel `channel` of outing
/// slot `slot` in every loaded outing of the folder. Cut-offs above 327.67 Hz are stored as
/// 32767 hundredths; the result tells whether that happened (the dialog then says so).
struct FilterApplied {
    bool CutoffClamped = false;
};
FilterApplied applyFilterForm(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                              const FilterForm& form);

}  // namespace analysis::dialogs
