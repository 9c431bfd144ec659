#pragma once
// The configuration program's setup sheet: the 34 rows of the property grid (four sections of
// descriptive car data), checking and storing typed values back into the car configuration
// record, and the sheet's printout. The grid, clipboard and printout rules it shares with the
// analysis program's sheet live in shared/setup_sheet.h.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"
#include "shared/setup_sheet.h"

namespace config::mainwindow {

using shared::cellsOfText;
using shared::cellsText;
using shared::formatScaled;
using shared::kSetupSheetTitle;
using shared::kSheetProperties;
using shared::sheetCaption;
using shared::SheetProperties;
using shared::SheetRow;

inline constexpr int kSheetRows = 34;
inline constexpr int kLcuNumberRow = 5;

/// The grid's rows 0..33 in order.
const std::array<SheetRow, kSheetRows>& sheetRows();

/// Names and values of rows 0..64 as the sheet fills them from a record (34..64 empty).
SheetProperties UpdateProperties2(const shared::CarConfig& record);

/// A value that does not fit its row: the row, its caption and the range it must lie in.
struct SheetProblem {
    int row = 0;
    std::string message;
};

/// Checks every value row of column 1 (values[row]) before anything is stored: the first
/// word whose scaled value falls outside its range is named with that range.
std::optional<SheetProblem> checkSheetValues(const std::vector<std::string>& values);

/// Stores column 1 into the record (texts cut and blank-padded, words scaled and rounded
/// halves to even); refuses the whole sheet, storing nothing, when a value is out of range.
platform::Status SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& record);

/// The sheet's printout: 8 points, black, from 1,200 twips below the top; "Setup Sheet :" and
/// "Car : " + number, an empty line, then names at column 5 and values at column 25.
void PrintSetup(platform::ui::DrawSurface& printer, std::string_view carNumber,
                const SheetProperties& properties, const std::function<void()>& newPage = {});

}  // namespace config::mainwindow
