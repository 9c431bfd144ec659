/*
 * Moves the values of a setup sheet between a data file's header and the texts of a grid, with the
 * table from sheetRows deciding in both directions which row stands for which field.
 * ReadSheetHeader gives the checked header and UpdateProperties2 its texts; on the way back
 * sheetEdits lays the edited rows over the header as read, and WriteSheetHeader passes both
 * headers to the core writer. setBackRows belongs before that write, because it may change asRead,
 * the header the write compares with. Apart from the constant row table nothing is kept between
 * calls.
 */
#include "analysis/setupsheet/outing_sheet.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "analysis/core/data_file_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_change.h"
#include "platform/core/number_rules.h"

namespace analysis::setupsheet {
namespace {

using Kind = shared::SheetRow::Kind;
using platform::ErrorCode;

constexpr const char* kUnableToOpenText = "Unable to open file ";
constexpr const char* kHeaderErrorText = "Error processing data file header";

}  // namespace

// A row's index here is its row in the grid and its place in the value lists, so moving an entry
// shifts the meaning of every index after it. The table is built at the first call and shared from
// then on.
const std::array<shared::SheetRow, kSheetRows>& sheetRows() {
    using namespace shared::sheet_rows;
    // "1/8 ET" and "Set #" are stored only when the whole text is a number.
    static const std::array<shared::SheetRow, kSheetRows> rows = {
        section("Outing"),
        kTrack,
        kTrackLength,
        kDriver,
        kChassis,
        kLcuNumber,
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
        section("Time Slip"),
        kLane,
        kReactionTime,
        kSixtyFeet,
        kThreeThirtyFeet,
        wholeNumber(kEighthEt),
        kEighthMph,
        kQuarterEt,
        kQuarterMph,
        section("Tires"),
        wholeNumber(kSetNumber),
        kCompound,
        kRunsOnTires,
        kTirePressure,
    };
    return rows;
}

shared::SheetProperties UpdateProperties2(const shared::CarConfig& header) {
    return shared::sheetProperties(sheetRows(), header);
}

// Starts at row 1 because row 0 is a heading, and stops at the shorter of the table and the
// values, so a short list leaves the later fields alone.
void SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& header) {
    for (std::size_t r = 1; r < sheetRows().size() && r < values.size(); ++r) {
        const auto& row = sheetRows()[r];
        const std::string& text = values[r];
        if (row.kind == Kind::Section) continue;
        if (row.kind == Kind::Text) {
            shared::storeSheetText(header, row, text);
            continue;
        }
        const std::optional<double> typed = row.wholeNumber ? platform::cdbl(text) : platform::Val(text);
        if (!typed) continue;
        // With a scale of 100, "22.5" is stored as 2250. "400" would give 40000, which is above
        // the 32767 a signed 16-bit word can hold, so there is no word and the field keeps its
        // value.
        const auto word = platform::cint(*typed * row.scale);
        if (word) shared::storeSheetWord(header, row, *word);
    }
}

namespace {

/// The sheet's own words for why a header could not be read or written.
std::string sheetError(const std::string& path, const core::HeaderProblem& problem) {
    // Changed and WriteFailed pass their message on bare, since the caller puts its own words
    // round it or returns the error itself. Faults that break out of the switch share the general
    // header text below.
    switch (problem.Fault) {
    case core::HeaderFault::Unreadable: return kUnableToOpenText + path;
    case core::HeaderFault::WrongMagic:
        return std::string(kHeaderErrorText) + ": " + path + " is not a logger data file";
    case core::HeaderFault::NotTheOuting: return std::string(kHeaderErrorText) + ": " + problem.Error.message;
    case core::HeaderFault::OlderLayout: return "The data file has the older layout";
    case core::HeaderFault::Changed:
    case core::HeaderFault::WriteFailed: return problem.Error.message;
    case core::HeaderFault::Short:
    case core::HeaderFault::Garbled:
    case core::HeaderFault::None: break;
    }
    return std::string(kHeaderErrorText) + ": " + problem.Error.message;
}

}  // namespace

platform::Result<shared::CarConfig> ReadSheetHeader(const std::string& path, const core::DataFileMark& mark) {
    // Read without a mark and in either layout, so that an older file can still be shown. The mark
    // is checked separately below.
    auto read = core::ReadDataFileHeader(path, std::nullopt, core::HeaderLayout::Any);
    if (!read.ok()) {
        // A file that cannot be read keeps its own error code; whatever is wrong with the content
        // becomes BadFormat.
        const auto code = read.Problem.Fault == core::HeaderFault::Unreadable ? read.Problem.Error.code
                                                                              : ErrorCode::BadFormat;
        return platform::Error{code, sheetError(path, read.Problem)};
    }
    // Comes before the mark check, so another kind of file is reported as such and not as another
    // outing.
    if (!shared::hasLoggerMagic(read.Header)) {
        return platform::Error{ErrorCode::BadFormat, sheetError(path, {core::HeaderFault::WrongMagic, {}})};
    }
    if (auto problem = core::CheckOutingMark(path, read.Header, mark)) {
        const auto code =
            problem.Fault == core::HeaderFault::Unreadable ? problem.Error.code : ErrorCode::BadFormat;
        return platform::Error{code, sheetError(path, problem)};
    }
    return read.Header;
}

platform::Status WriteSheetHeader(const std::string& path, const core::DataFileMark& mark,
                                  const shared::CarConfig& asRead, const shared::CarConfig& header,
                                  platform::WriteIntent intent) {
    const auto unable = [&path](const std::string& reason) {
        return platform::Status::fail(ErrorCode::Io, "Unable to write file " + path + "\n" + reason);
    };
    // Refused before the file is touched, so a header that was never properly read cannot reach
    // it.
    if (!shared::hasLoggerMagic(header)) return unable("The header is not a logger data file header");
    if (auto problem = core::WriteDataFileHeader(path, mark, asRead.toBytes(), header, intent)) {
        // Returned as it is, because the caller needs the Changed code and its details to ask the
        // user. The other faults are folded into one Io error with text.
        if (problem.Fault == core::HeaderFault::Changed) return problem.Error;
        return unable(sheetError(path, problem));
    }
    return {};
}

namespace {

// Row `row`'s field of `from` laid into `into`.
void takeField(const shared::SheetRow& row, shared::CarConfig& into, shared::CarConfig from) {
    // The field refers to memory inside `from`, which is this function's own copy, so the value
    // has to be copied out before the return.
    const shared::SheetField source = row.field(from);
    std::visit(
        [&source](auto target) {
            // Both fields come from the same row and so hold the same alternative; std::get would
            // throw if they did not. Text is copied byte for byte, padding included, with no
            // detour through the shown text.
            const auto value = std::get<decltype(target)>(source);
            if constexpr (std::is_same_v<decltype(target), std::span<char>>) {
                std::copy(value.begin(), value.end(), target.begin());
            } else {
                *target = *value;
            }
        },
        row.field(into));
}

// Guards the table lookup as well: row numbers come from the caller, and 0, negative numbers and
// 33 or more are turned away before they are used as an index.
bool storedRow(int r) {
    if (r < 1 || r >= kSheetRows) return false;
    const auto& row = sheetRows()[static_cast<std::size_t>(r)];
    return row.kind != Kind::Section && !row.readOnly;
}

}  // namespace

shared::CarConfig sheetEdits(const shared::CarConfig& asRead, const std::vector<std::string>& values,
                             const std::set<int>& rows) {
    // All texts are stored into this scratch header, and only the edited rows are taken from it.
    // Storing the texts straight into the result would also rewrite untouched fields whose shown
    // text is not exact.
    shared::CarConfig stored = asRead;
    SaveProperties2(values, stored);
    shared::CarConfig edited = asRead;
    for (int r : rows)
        if (storedRow(r)) takeField(sheetRows()[static_cast<std::size_t>(r)], edited, stored);
    return edited;
}

platform::Status setBackRows(const std::string& path, const core::DataFileMark& mark,
                             shared::CarConfig& asRead, const std::vector<std::string>& values,
                             const std::set<int>& rows, const platform::WriteIntent& intent) {
    const auto now = ReadSheetHeader(path, mark);
    // Success here only means that there is nothing to ask; the write that follows meets the same
    // file and reports the trouble.
    if (!now) return {};
    const auto shownRead = UpdateProperties2(asRead).values;
    const auto shownNow = UpdateProperties2(*now).values;
    std::vector<platform::FileChange> asked;
    for (int r : rows) {
        const auto k = static_cast<std::size_t>(r);
        if (!storedRow(r) || k >= values.size()) continue;
        const std::string mine(platform::trim(values[k]));
        // Say the sheet showed 22.5, the file now holds 18 and the user's text is 22.5 again. The
        // edited header then equals asRead, so the write would see no difference and leave the 18.
        // Any other text differs from asRead and is checked by the write itself.
        if (mine != shownRead[k] || shownNow[k] == shownRead[k]) continue;
        const shared::SheetRow& row = sheetRows()[k];
        const std::string caption = shared::sheetCaption(row);
        if (intent.confirmed(platform::FileChange::Kind::Field, path, "the setup sheet", 0, caption)) {
            // With the file's 18 in asRead, the user's 22.5 counts as a difference and is written.
            takeField(row, asRead, *now);
            continue;
        }
        platform::FileChange c;
        c.kind = platform::FileChange::Kind::Field;
        c.path = path;
        c.name = "the setup sheet";
        c.field = caption;
        c.nowText = shownNow[k];
        c.windowText = mine;
        c.why = "it changed since it was read";
        asked.push_back(std::move(c));
    }
    // Returned after the loop, so that one error names all the rows in question and the user is
    // not asked row by row.
    if (!asked.empty()) return platform::changedError(path, std::move(asked));
    return {};
}

}  // namespace analysis::setupsheet
