#pragma once
// The setup sheet's common rules, for the configuration program's sheet of a car and the
// analysis program's sheet of an outing: a two-column grid of captions and values in
// collapsible sections, each value row one field of the car configuration record (the car
// file, or the header of a logger data file), the clipboard form of a block of cells and the
// sheet's printout. Each program lists its rows from the ones here and keeps its own rules
// for storing values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"

namespace shared {

/// Entries of the caption and value tables; the rows past a sheet's last row stay empty.
inline constexpr int kSheetProperties = 65;
inline constexpr std::string_view kSetupSheetTitle = "Setup Sheet";

/// Where a row's value lies in the record: a text field, or a 16-bit word.
using SheetField = std::variant<std::span<char>, std::int16_t*, std::uint16_t*>;

/// One grid row: a section heading, or a field of the record.
struct SheetRow {
    enum class Kind { Section, Text, Word, UnsignedWord } kind;
    std::string_view caption;  // section rows: the section name
    /// The row's field in a record (none for a section).
    SheetField (*field)(CarConfig& record) = nullptr;
    int scale = 1;  // shown value = stored value / scale
    /// Shown but never stored.
    bool readOnly = false;
    /// Stored only when the whole text reads as a number (else the field keeps its value).
    bool wholeNumber = false;
};

/// The rows of the sheets, each once: a program's sheet lists them in its own order, with its
/// own changes (an unsigned word, a row shown but not stored, a number that must be whole).
namespace sheet_rows {

using Kind = SheetRow::Kind;

constexpr SheetRow section(std::string_view name) { return {Kind::Section, name}; }
constexpr SheetRow unsignedWord(SheetRow row) {
    row.kind = Kind::UnsignedWord;
    return row;
}
constexpr SheetRow readOnly(SheetRow row) {
    row.readOnly = true;
    return row;
}
constexpr SheetRow wholeNumber(SheetRow row) {
    row.wholeNumber = true;
    return row;
}

// The outing.
inline constexpr SheetRow kTrack{Kind::Text, "Track", [](CarConfig& c) -> SheetField { return c.TrackName; }};
inline constexpr SheetRow kTrackLength{Kind::Word, "Track Length",
                                       [](CarConfig& c) -> SheetField { return &c.TrackLength; }, 1000};
inline constexpr SheetRow kDriver{Kind::Text, "Driver",
                                  [](CarConfig& c) -> SheetField { return c.DriverName; }};
inline constexpr SheetRow kChassis{Kind::Text, "Chassis",
                                   [](CarConfig& c) -> SheetField { return c.CarName; }};
inline constexpr SheetRow kLcuNumber{Kind::Word, "LCU #",
                                     [](CarConfig& c) -> SheetField { return &c.LoggerSerial; }};
inline constexpr SheetRow kEngine{Kind::Text, "Engine",
                                  [](CarConfig& c) -> SheetField { return c.EngineName; }};
inline constexpr SheetRow kEngineNumber{Kind::Word, "Engine Number",
                                        [](CarConfig& c) -> SheetField { return &c.EngineNumber; }};
inline constexpr SheetRow kComment1{Kind::Text, "Comment 1",
                                    [](CarConfig& c) -> SheetField { return c.Comment1; }};
inline constexpr SheetRow kComment2{Kind::Text, "Comment 2",
                                    [](CarConfig& c) -> SheetField { return c.Comment2; }};

// The weather.
inline constexpr SheetRow kConditions{
    Kind::Text, "Conditions", [](CarConfig& c) -> SheetField { return c.SetupConditions.Conditions; }};
inline constexpr SheetRow kWind{Kind::Text, "Wind",
                                [](CarConfig& c) -> SheetField { return c.SetupConditions.Wind; }};
inline constexpr SheetRow kTemperature{
    Kind::Word, "Temperature", [](CarConfig& c) -> SheetField { return &c.SetupConditions.Temperature; },
    100};
inline constexpr SheetRow kRelHumidity{
    Kind::Word, "Rel. Humidity", [](CarConfig& c) -> SheetField { return &c.SetupConditions.RelHumidity; },
    100};
inline constexpr SheetRow kBarometer{
    Kind::Word, "Barometer", [](CarConfig& c) -> SheetField { return &c.SetupConditions.Barometer; }, 100};
inline constexpr SheetRow kCorrection{
    Kind::Word, "Correction", [](CarConfig& c) -> SheetField { return &c.SetupConditions.Correction; }, 100};
inline constexpr SheetRow kDensityAltitude{Kind::Word, "Density Altitude", [](CarConfig& c) -> SheetField {
                                               return &c.SetupConditions.DensityAltitude;
                                           }};
inline constexpr SheetRow kAdr{Kind::Word, "ADR",
                               [](CarConfig& c) -> SheetField { return &c.SetupConditions.Adr; }, 10};
inline constexpr SheetRow kTrackTemperature{
    Kind::Word, "Track Temperature",
    [](CarConfig& c) -> SheetField { return &c.SetupConditions.TrackTemperature; }, 100};

// The time slip.
inline constexpr SheetRow kLane{Kind::Text, "Lane",
                                [](CarConfig& c) -> SheetField { return c.SetupCar.Lane; }};
inline constexpr SheetRow kReactionTime{
    Kind::Word, "Reaction Time", [](CarConfig& c) -> SheetField { return &c.SetupCar.ReactionTime; }, 1000};
inline constexpr SheetRow kSixtyFeet{Kind::Word, "60 ft",
                                     [](CarConfig& c) -> SheetField { return &c.SetupCar.SixtyFeet; }, 1000};
inline constexpr SheetRow kThreeThirtyFeet{
    Kind::Word, "330 ft", [](CarConfig& c) -> SheetField { return &c.SetupCar.ThreeThirtyFeet; }, 1000};
inline constexpr SheetRow kEighthEt{Kind::Word, "1/8 ET",
                                    [](CarConfig& c) -> SheetField { return &c.SetupCar.EighthEt; }, 1000};
inline constexpr SheetRow kEighthMph{Kind::Word, "1/8 MPH",
                                     [](CarConfig& c) -> SheetField { return &c.SetupCar.EighthMph; }, 100};
inline constexpr SheetRow kQuarterEt{Kind::Word, "1/4 ET",
                                     [](CarConfig& c) -> SheetField { return &c.SetupCar.QuarterEt; }, 1000};
inline constexpr SheetRow kQuarterMph{Kind::Word, "1/4 MPH",
                                      [](CarConfig& c) -> SheetField { return &c.SetupCar.QuarterMph; }, 100};

// The tyres.
inline constexpr SheetRow kSetNumber{Kind::Word, "Set #",
                                     [](CarConfig& c) -> SheetField { return &c.SetupCar.SetNumber; }};
inline constexpr SheetRow kCompound{Kind::Word, "Compound",
                                    [](CarConfig& c) -> SheetField { return &c.SetupCar.Compound; }};
inline constexpr SheetRow kRunsOnTires{Kind::Word, "Runs on Tires",
                                       [](CarConfig& c) -> SheetField { return &c.SetupCar.RunsOnTires; }};
inline constexpr SheetRow kTirePressure{
    Kind::Word, "Tire Pressure", [](CarConfig& c) -> SheetField { return &c.SetupCar.TirePressure; }, 10};

}  // namespace sheet_rows

/// The caption column: section rows " +" + three blanks + the name, others the caption.
std::string sheetCaption(const SheetRow& row);
/// A stored word as shown: divided by its scale as plain decimal text without trailing zeros
/// (1234 with scale 1000 gives "1.234", -5 with scale 100 "-0.05").
std::string formatScaled(std::int32_t stored, int scale);

/// Captions and values of rows 0..64 as a sheet fills them (rows past the sheet empty).
struct SheetProperties {
    std::array<std::string, kSheetProperties> names;
    std::array<std::string, kSheetProperties> values;
};
/// The captions and values of `rows` from a record: texts without trailing blanks, words
/// scaled, section rows with an empty value.
SheetProperties sheetProperties(std::span<const SheetRow> rows, const CarConfig& record);

/// The first and last member row of the section that heads row `sectionRow`: the rows after
/// it up to the next section or the end.
std::pair<int, int> sectionMembers(std::span<const SheetRow> rows, int sectionRow);

/// The word of a Word or UnsignedWord row in a record, signed or unsigned as the row says.
std::int32_t storedWord(const CarConfig& record, const SheetRow& row);
/// Stores a text row's value into a record: trailing blanks removed, left-aligned, padded
/// with blanks or cut to the field's width.
void storeSheetText(CarConfig& record, const SheetRow& row, std::string_view text);
/// Stores the low 16 bits of a word row's value into a record.
void storeSheetWord(CarConfig& record, const SheetRow& row, std::int32_t word);

/// The clipboard text of a block of cells: the cells of a row joined by tabs, the rows by
/// carriage returns.
std::string cellsText(const std::vector<std::vector<std::string>>& rows);
/// The cells of a clipboard text of that layout (a line feed after a carriage return, or
/// alone, also ends a row), cut to `rows` rows of `columns` cells; missing cells are none.
std::vector<std::vector<std::optional<std::string>>> cellsOfText(std::string_view text, std::size_t rows,
                                                                 std::size_t columns);

/// The sheet's printout: 8 points, black, from `topTwips` below the top; "Setup Sheet :" at
/// column 5 and "Car : " + `carText` at column 20, an empty line, then each caption at column
/// 5 and its value at column 25 (both without trailing blanks), one line per entry 0..64.
void printSheet(platform::ui::DrawSurface& printer, double topTwips, std::string_view carText,
                const SheetProperties& properties, const std::function<void()>& newPage = {});

}  // namespace shared
