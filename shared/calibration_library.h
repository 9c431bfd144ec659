#pragma once
// The calibration library workbook: calibrations of common sensors, one sheet per tab
// ("Pressures", "Temperatures", "AFR", "Misc"), read but never written. Sheet layout (rows
// and columns from 1): title at (2, 2), version at (3, 2), the count N at (5, 2); calibration
// i in column c = 2 + 3i: name, part number, range, units and type code in rows 12..16, the
// point count n in row 17, raw counts in rows 20.. of column c and values in column c + 1.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/calibration_points.h"
#include "shared/workbook/workbook.h"

namespace shared {

/// The library's place in the install folder (not the libs folder setting):
/// "Libs/QV4 Calibration Library.xls".
inline constexpr std::string_view kLibraryFileName = "QV4 Calibration Library.xls";
inline constexpr std::size_t kMaxLibraryPoints = 17;
inline constexpr std::string_view kOpenLibraryTitle = "Open Library";
inline constexpr std::string_view kLibraryMissingText = "Error : Calibration Library not found";

struct WorkbookCalibration {
    std::string ChannelName;
    std::string PartNumber;
    std::string Range;
    std::string Units;
    std::string TypeCode;
    std::int16_t PointCount = 0;
    std::vector<CalPoint> Points;
};

struct LibrarySheet {
    std::vector<WorkbookCalibration> Calibrations;
    /// False when the reading stopped at a cell it could not use (a count that is not a
    /// number, more than 17 points); the calibrations read so far are kept.
    bool Complete = true;
};

/// The library file: "Libs/QV4 Calibration Library.xls" under the install folder, matched
/// without regard to case; when no ".xls" is there, a ".xlsx" or ".csv" of the same name.
/// Empty when none exists.
std::string findCalibrationLibrary(const std::string& installRoot);

/// "title - Version: version" from the first sheet (" - Version: " for an empty sheet).
std::string libraryCaption(const shared::workbook::Sheet& sheet);

/// Reads the calibrations of one sheet.
LibrarySheet ReadLibrarySheet(const shared::workbook::Sheet& sheet);

/// "Interpolate", "Linear", "Quadratic", "Table with Hold", "Scale & Offset" for type codes
/// 0..4; empty for any other number.
std::string GetCalType(std::int32_t code);

/// The rows the list shows: indexes of the calibrations whose name starts with the filter
/// (compared in capitals). A type cell that holds no number ends the list there.
std::vector<std::size_t> listedCalibrations(const std::vector<WorkbookCalibration>& cals,
                                            std::string_view filter);

/// The calibration method a workbook type code gives. The sheet's codes follow the list's
/// names: 0, 1 and 2 as the window's methods, 3 "Table with Hold" is method 4, 4 "Scale &
/// Offset" method 8; any other number is kept as it stands.
std::int16_t methodOfTypeCode(std::string_view typeCode);

/// What an import writes into a record: points 0..n-1 (at most 13) and the method. True
/// when the calibration had more points than a record holds (the first 13 were taken).
bool applyLibraryCalibration(shared::AnalogCalibration& cal, const WorkbookCalibration& chosen);

}  // namespace shared
