#include "analysis/setupsheet/outing_sheet.h"

#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace analysis::setupsheet {
namespace {

using Kind = shared::SheetRow::Kind;
using platform::ErrorCode;

constexpr const char* kUnableToOpenText = "Unable to open file ";
constexpr const char* kHeaderErrorText = "Error processing data file header";

shared::SheetRow whole(shared::SheetRow row) {
    row.wholeNumber = true;
    return row;
}

}  // namespace

const std::array<shared::SheetRow, kSheetRows>& sheetRows() {
    static const std::array<shared::SheetRow, kSheetRows> rows = {{
        {Kind::Section, "Outing"},
        {Kind::Text, "Track", 0x0128, 16},
        {Kind::Word, "Track Length", 0x01BA, 0, 1000},
        {Kind::Text, "Driver", 0x0118, 16},
        {Kind::Text, "Chassis", 0x0138, 8},
        {Kind::Word, "LCU #", 0x0004, 0, 1},
        {Kind::Text, "Engine", 0x0200, 16},
        {Kind::Word, "Engine Number", 0x0210, 0, 1},
        {Kind::Text, "Comment 1", 0x0140, 32},
        {Kind::Text, "Comment 2", 0x0160, 32},
        {Kind::Section, "Weather"},
        {Kind::Text, "Conditions", 0x3B78, 32},
        {Kind::Text, "Wind", 0x3B98, 8},
        {Kind::Word, "Temperature", 0x3BA0, 0, 100},
        {Kind::Word, "Rel. Humidity", 0x3BA2, 0, 100},
        {Kind::Word, "Barometer", 0x3BA4, 0, 100},
        {Kind::Word, "Correction", 0x3BA6, 0, 100},
        {Kind::Word, "Density Altitude", 0x3BA8, 0, 1},
        {Kind::Word, "ADR", 0x3BAA, 0, 10},
        {Kind::Section, "Time Slip"},
        {Kind::Text, "Lane", 0x3BB8, 16},
        {Kind::Word, "Reaction Time", 0x3BC8, 0, 1000},
        {Kind::Word, "60 ft", 0x3BCA, 0, 1000},
        {Kind::Word, "330 ft", 0x3BCC, 0, 1000},
        whole({Kind::Word, "1/8 ET", 0x3BE4, 0, 1000}),
        {Kind::Word, "1/8 MPH", 0x3BD6, 0, 100},
        {Kind::Word, "1/4 ET", 0x3BD8, 0, 1000},
        {Kind::Word, "1/4 MPH", 0x3BDA, 0, 100},
        {Kind::Section, "Tires"},
        whole({Kind::Word, "Set #", 0x3BDC, 0, 1}),
        {Kind::Word, "Compound", 0x3BDE, 0, 1},
        {Kind::Word, "Runs on Tires", 0x3BE0, 0, 1},
        {Kind::Word, "Tire Pressure", 0x3BE2, 0, 10},
    }};
    return rows;
}

shared::SheetProperties UpdateProperties2(const shared::CarConfig& header) {
    return shared::sheetProperties(sheetRows(), header);
}

void SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& header) {
    auto image = header.toBytes();
    for (std::size_t r = 1; r < sheetRows().size() && r < values.size(); ++r) {
        const auto& row = sheetRows()[r];
        const std::string& text = values[r];
        if (row.kind == Kind::Section) continue;
        if (row.kind == Kind::Text) {
            shared::storeSheetText(image, row, text);
            continue;
        }
        const std::optional<double> typed = row.wholeNumber ? platform::cdbl(text) : platform::Val(text);
        if (!typed) continue;
        const auto word = platform::cint(*typed * row.scale);
        if (word) shared::storeSheetWord(image, row, *word);
    }
    // Every field stored lies inside the image, so it always reads back as a record.
    if (auto changed = shared::CarConfig::fromBytes(image)) header = *changed;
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
    const auto written = platform::rewriteFileAt(path, 0, header.toBytes());
    if (written) return {};
    // A header that did not reach the file whole gives way to the one the file held.
    (void)platform::rewriteFileAt(path, 0, before->toBytes());
    return unable(written.message());
}

}  // namespace analysis::setupsheet
