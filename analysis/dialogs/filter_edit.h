#pragma once
// The digital filter of a channel as the filter dialog shows and stores it: type, window and
// kernel length of the windowed-sinc filters, points of the smoothing filter, and the two
// cut-off frequencies (stored in hundredths of a hertz in 16 signed bits).

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/core/outing_records.h"
#include "shared/filter_lists.h"

namespace analysis::dialogs {

using FilterForm = shared::FilterForm;

/// The form filled from a channel: a value without a list entry shows the list's first entry.
FilterForm fillFilterForm(const core::ChannelRecord& channel);

/// OK: writes the form into the channel of the same short name as channel `channel` of outing
/// slot `slot` in every loaded outing of the folder. Given the form as it was `filled`, only what
/// the user changed is written: a list or box left as filled keeps each channel's stored value (a
/// value no list entry shows is not replaced by the entry shown). Cut-offs above 327.67 Hz are
/// stored as 32767 hundredths; the result tells whether that happened (the dialog then says so).
/// A control the user set (`touched`) is written even where it reads as filled.
struct FilterApplied {
    bool CutoffClamped = false;
};
struct FilterTouched {
    bool Type = false, Window = false, Kernel = false, Points = false, Low = false, High = false;
};
FilterApplied applyFilterForm(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                              const FilterForm& form, const FilterForm* filled = nullptr,
                              const FilterTouched& touched = {});

}  // namespace analysis::dialogs
