#include "analysis/setupsheet/outing_sheet.h"

#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace analysis::setupsheet {
namespace {

using Kind = shared::SheetRow::Kind;
using platform::ErrorCode;

constexpr const char* kUnableToOpenText = "Unable to open file ";
constexpr const char* kHeaderErrorText = "Error processing data file header";

}  // namespace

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
        const auto word = platform::cint(*typed * row.scale);
        if (word) shared::storeSheetWord(header, row, *word);
    }
}

platform::Result<shared::CarConfig> ReadSheetHeader(const std::string& path) {
    auto bytes = platform::readFileAt(path, 0, shared::CarConfig::kSize);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::BadFormat)
            return platform::Error{ErrorCode::BadFormat,
                                   std::string(kHeaderErrorText) + ": " + bytes.message()};
        return platform::Error{bytes.error().code, kUnableToOpenText + path};
    }
    auto header = shared::CarConfig::fromBytes(*bytes);
    if (!header)
        return platform::Error{ErrorCode::BadFormat, std::string(kHeaderErrorText) + ": " + header.message()};
    if (!shared::hasLoggerMagic(*header)) {
        return platform::Error{ErrorCode::BadFormat,
                               std::string(kHeaderErrorText) + ": " + path + " is not a logger data file"};
    }
    return header;
}

platform::Status WriteSheetHeader(const std::string& path, const shared::CarConfig& header) {
    const auto unable = [&path](const std::string& reason) {
        return platform::Status::fail(ErrorCode::Io, "Unable to write file " + path + "\n" + reason);
    };
    if (!shared::hasLoggerMagic(header)) return unable("The header is not a logger data file header");
    const auto before = ReadSheetHeader(path);
    if (!before) return unable(before.message());
    // The older layout keeps other records where the sheet's fields lie.
    if (shared::isOldLayout(*before)) return unable("The data file has the older layout");
    const auto written = platform::rewriteFileAt(path, 0, header.toBytes());
    if (written) return {};
    // A header that did not reach the file whole gives way to the one the file held.
    (void)platform::rewriteFileAt(path, 0, before->toBytes());
    return unable(written.message());
}

}  // namespace analysis::setupsheet
