#pragma once
// Choosing laps of an outing: what the lap pick dialog lists, which lap it selects first, and
// what its OK writes back, without its widgets.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"
#include "shared/palette.h"

namespace analysis::dialogs {

/// Headings of the lap list's four columns, left to right, and their widths in twips.
inline constexpr std::array<const char*, 4> kLapPickHeadings{"Lap", "Time", "Info", "Color"};
inline constexpr std::array<int, 4> kLapPickWidths{550, 1100, 650, 1000};

/// One row of the lap list: the lap index it stands for, whatever its place in the list.
struct LapPickRow {
    std::int16_t Lap = 0;
    std::array<std::string, 4> Texts;
};

/// What the dialog holds while it is open, taken from the outing when it opens.
struct LapPickState {
    /// Heading of the second column: "Speed" when the track shows laps as speeds.
    std::string TimeHeading;
    /// One palette index per lap (-1 for no lap colour), indices 0 to lap count.
    std::vector<std::int16_t> LapColors;
    /// The lap whose row is selected when the list is rebuilt and whose colour Color changes.
    std::int16_t SelectedLap = 0;
};

/// The state on opening: the fast lap preselected when `showFastLap`, else the current lap.
LapPickState openLapPick(const core::OutingRecord& outing, const plot::LapDisplay& display, bool showFastLap);

/// A lap number as the list shows it: at least three digits, a blank in front when not negative.
std::string lapNumberText(int number);

/// The rows of laps 0 to lap count - 1 in lap order (only laps with a record behind them).
std::vector<LapPickRow> lapPickRows(const core::OutingRecord& outing, const plot::LapDisplay& display,
                                    std::span<const std::int16_t> lapColors, const shared::Palette& palette);

/// OK: every lap of the outing takes its colour index from `lapColors`, chosen or not.
void storeLapColors(core::OutingRecord& outing, std::span<const std::int16_t> lapColors);

}  // namespace analysis::dialogs
