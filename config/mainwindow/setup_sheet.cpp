/*
 * Ties one fixed table of rows to filling, checking, storing and printing a car's setup values. A
 * row's index in that table is also the index of its typed text, so both loops walk table and
 * texts in step. Saving checks the whole sheet first, then converts each word again with the same
 * helper.
 */
#include "config/mainwindow/setup_sheet.h"

#include "platform/core/number_rules.h"

namespace config::mainwindow {

using Kind = SheetRow::Kind;

// Order matters: kLcuNumberRow relies on "LCU #" standing at index 5, and typed values are matched
// by position. With fewer entries than kSheetRows the array would still compile, ending in default
// rows.
const std::array<SheetRow, kSheetRows>& sheetRows() {
    using namespace shared::sheet_rows;
    // The track length is unsigned here, and "LCU #" is cleared by every save of the car file.
    static const std::array<SheetRow, kSheetRows> rows = {
        section("Outing"),
        kTrack,
        unsignedWord(kTrackLength),
        kDriver,
        kChassis,
        readOnly(kLcuNumber),
        kEngine,
        kEngineNumber,
        kComment1,
        kComment2,
        section("Weather"),
        kConditions,
        kWind,
        kTemperature,
        kRelHumidity,
        kBarometer,
        kCorrection,
        kDensityAltitude,
        kAdr,
        kTrackTemperature,
        section("Time Slip"),
        kLane,
        kReactionTime,
        kSixtyFeet,
        kThreeThirtyFeet,
        kEighthEt,
        kEighthMph,
        kQuarterEt,
        kQuarterMph,
        section("Tires"),
        kSetNumber,
        kCompound,
        kRunsOnTires,
        kTirePressure,
    };
    return rows;
}

namespace {

// Kinds other than UnsignedWord get the signed 16-bit range. The limits apply to the scaled
// number: at a scale of 10, 3276.7 gives 32767 and passes, while 3276.8 gives 32768 and is
// refused.
std::int64_t minOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 0 : -32768; }
std::int64_t maxOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 65535 : 32767; }

// Halves go to the even neighbour: 0.125 at a scale of 100 is 12.5 and becomes 12. The result
// stays a double so that the range check sees an oversized number before any narrowing.
double scaledValue(std::string_view text, int scale) {
    return platform::roundHalfEven(platform::Val(text) * static_cast<double>(scale));
}

}  // namespace

SheetProperties UpdateProperties2(const shared::CarConfig& record) {
    return shared::sheetProperties(sheetRows(), record);
}

// A list shorter than the table is checked only as far as it goes; SaveProperties2 refuses it by
// size beforehand.
std::optional<SheetProblem> checkSheetValues(const std::vector<std::string>& values) {
    for (int r = 0; r < kSheetRows && static_cast<std::size_t>(r) < values.size(); ++r) {
        const auto& row = sheetRows()[static_cast<std::size_t>(r)];
        // Read-only rows are not stored, so their text must not block a save.
        if (row.kind == Kind::Section || row.kind == Kind::Text || row.readOnly) continue;
        const double scaled = scaledValue(values[static_cast<std::size_t>(r)], row.scale);
        if (scaled < static_cast<double>(minOf(row)) || scaled > static_cast<double>(maxOf(row))) {
            return SheetProblem{r, "\"" + std::string(row.caption) + "\" must lie from " +
                                       formatScaled(static_cast<std::int32_t>(minOf(row)), row.scale) +
                                       " to " +
                                       formatScaled(static_cast<std::int32_t>(maxOf(row)), row.scale)};
        }
    }
    return std::nullopt;
}

platform::Status SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& record) {
    if (values.size() < static_cast<std::size_t>(kSheetRows)) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                      "The sheet holds fewer rows than it shows");
    }
    if (auto problem = checkSheetValues(values)) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange, problem->message);
    }
    // Edits go into a copy, so the caller's record changes only in the final assignment.
    shared::CarConfig changed = record;
    for (int r = 0; r < kSheetRows; ++r) {
        const auto& row = sheetRows()[static_cast<std::size_t>(r)];
        const auto& text = values[static_cast<std::size_t>(r)];
        if (row.kind == Kind::Section || row.readOnly) continue;
        if (row.kind == Kind::Text) {
            shared::storeSheetText(changed, row, text);
            continue;
        }
        // The range check has already passed this same scaled value, so it fits the 32-bit cast.
        shared::storeSheetWord(changed, row, static_cast<std::int32_t>(scaledValue(text, row.scale)));
    }
    record = changed;
    return {};
}

// Prints the properties as handed in and reads no record, so the caller fills them first.
void PrintSetup(platform::ui::DrawSurface& printer, std::string_view carNumber,
                const SheetProperties& properties, const std::function<void()>& newPage) {
    shared::printSheet(printer, 1200, carNumber, properties, newPage);
}

}  // namespace config::mainwindow
