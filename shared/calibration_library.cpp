/*
 * Locates the calibration library, turns a sheet into WorkbookCalibration entries and copies a
 * chosen entry into a channel record. ReadLibrarySheet keeps type codes as text, so an unusable
 * one does not stop the reading; listedCalibrations ends the list there instead. The indexes it
 * returns lead back to the full entries, one of which goes to applyLibraryCalibration.
 */
#include "shared/calibration_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "shared/type_ahead.h"

namespace shared {

namespace {

// Only the start of the text is tested: blanks, one optional sign, then a digit or a point. "12
// psi" and "-.5" pass, while an empty cell, "-" and "n/a" fail.
bool isNumberText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
}

}  // namespace

std::string findCalibrationLibrary(const std::string& installRoot) {
    const std::filesystem::path libs = std::filesystem::path(installRoot) / "Libs";
    const std::string stem = std::filesystem::path(std::string(kLibraryFileName)).stem().string();
    // The order is the preference: the first name that is a regular file wins, and a folder of
    // that name is passed over. The error code overload keeps a failed lookup from throwing.
    for (const char* ext : {".xls", ".xlsx", ".csv"}) {
        const std::string found = platform::resolveExisting((libs / (stem + ext)).string());
        std::error_code ec;
        if (std::filesystem::is_regular_file(found, ec)) return found;
    }
    return {};
}

std::string libraryCaption(const shared::workbook::Sheet& sheet) {
    return sheet.cell(2, 2) + " - Version: " + sheet.cell(3, 2);
}

LibrarySheet ReadLibrarySheet(const shared::workbook::Sheet& sheet) {
    LibrarySheet out;
    const std::string countText = sheet.cell(5, 2);
    if (!isNumberText(countText)) {
        out.Complete = false;
        return out;
    }
    const double n = platform::roundHalfEven(platform::Val(countText));
    // A count beyond the sheet's columns cannot be read; such a sheet is garbled.
    if (n < 0 || n > 5000) {
        out.Complete = false;
        return out;
    }
    for (int i = 0; i < static_cast<int>(n); ++i) {
        // Calibrations lie three columns apart: i = 0, 1, 2 start in columns 2, 5 and 8.
        const int c = 2 + 3 * i;
        WorkbookCalibration cal;
        cal.ChannelName = sheet.cell(12, c);
        cal.PartNumber = sheet.cell(13, c);
        cal.Range = sheet.cell(14, c);
        cal.Units = sheet.cell(15, c);
        cal.TypeCode = sheet.cell(16, c);
        const double points = platform::roundHalfEven(platform::Val(sheet.cell(17, c)));
        // Returning before the push_back drops this calibration whole, while those already read
        // stay in the result.
        if (points > static_cast<double>(kMaxLibraryPoints)) {
            out.Complete = false;
            return out;
        }
        cal.PointCount = static_cast<std::int16_t>(std::max(points, 0.0));
        for (int j = 0; j < cal.PointCount; ++j) {
            const double raw = platform::roundHalfEven(platform::Val(sheet.cell(20 + j, c)));
            const double value = platform::Val(sheet.cell(20 + j, c + 1));
            // The clamp keeps the cast within 16 bits, so 40000 becomes 32767; it does not limit
            // counts to 0..4095.
            cal.Points.push_back(
                {static_cast<std::int16_t>(std::clamp(raw, -32768.0, 32767.0)), static_cast<float>(value)});
        }
        out.Calibrations.push_back(std::move(cal));
    }
    return out;
}

// Takes the sheet's type code, not a record's CalMethod: method 4, the table with hold, would come
// out here as "Scale & Offset".
std::string GetCalType(std::int32_t code) {
    switch (code) {
    case 0: return "Interpolate";
    case 1: return "Linear";
    case 2: return "Quadratic";
    case 3: return "Table with Hold";
    case 4: return "Scale & Offset";
    default: return {};
    }
}

std::vector<std::size_t> listedCalibrations(const std::vector<WorkbookCalibration>& cals,
                                            std::string_view filter) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < cals.size(); ++i) {
        // The filter comes first, so a bad type code ends the list only when its name matches.
        if (!shared::matchesFilter(cals[i].ChannelName, filter)) continue;
        if (!isNumberText(cals[i].TypeCode)) break;
        rows.push_back(i);
    }
    return rows;
}

std::int16_t methodOfTypeCode(std::string_view typeCode) {
    const double code = platform::roundHalfEven(platform::Val(typeCode));
    if (code == 3) return static_cast<std::int16_t>(shared::CalibrationMethod::TableWithHold);
    if (code == 4) return static_cast<std::int16_t>(shared::CalibrationMethod::ScaleOffset);
    return static_cast<std::int16_t>(std::clamp(code, -32768.0, 32767.0));
}

// PointCount and the coefficients are left alone, so GetMaxBitPosition has to run before a fit
// relies on the new points.
bool applyLibraryCalibration(shared::AnalogCalibration& cal, const WorkbookCalibration& chosen) {
    replacePoints(cal, chosen.Points);
    cal.CalMethod = methodOfTypeCode(chosen.TypeCode);
    return chosen.Points.size() > shared::AnalogCalibration::kPoints;
}

}  // namespace shared
