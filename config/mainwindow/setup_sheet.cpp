#include "config/mainwindow/setup_sheet.h"

#include "platform/core/number_rules.h"

namespace config::mainwindow {

using Kind = SheetRow::Kind;

const std::array<SheetRow, kSheetRows>& sheetRows() {
    static const std::array<SheetRow, kSheetRows> rows = {{
        {Kind::Section, "Outing"},
        {Kind::Text, "Track", 0x0128, 16},
        {Kind::UnsignedWord, "Track Length", 0x01BA, 0, 1000},
        {Kind::Text, "Driver", 0x0118, 16},
        {Kind::Text, "Chassis", 0x0138, 8},
        {Kind::Word, "LCU #", 0x0004, 0, 1, true},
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
        {Kind::Word, "Track Temperature", 0x3BAC, 0, 100},
        {Kind::Section, "Time Slip"},
        {Kind::Text, "Lane", 0x3BB8, 16},
        {Kind::Word, "Reaction Time", 0x3BC8, 0, 1000},
        {Kind::Word, "60 ft", 0x3BCA, 0, 1000},
        {Kind::Word, "330 ft", 0x3BCC, 0, 1000},
        {Kind::Word, "1/8 ET", 0x3BE4, 0, 1000},
        {Kind::Word, "1/8 MPH", 0x3BD6, 0, 100},
        {Kind::Word, "1/4 ET", 0x3BD8, 0, 1000},
        {Kind::Word, "1/4 MPH", 0x3BDA, 0, 100},
        {Kind::Section, "Tires"},
        {Kind::Word, "Set #", 0x3BDC, 0, 1},
        {Kind::Word, "Compound", 0x3BDE, 0, 1},
        {Kind::Word, "Runs on Tires", 0x3BE0, 0, 1},
        {Kind::Word, "Tire Pressure", 0x3BE2, 0, 10},
    }};
    return rows;
}

namespace {

std::int64_t minOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 0 : -32768; }
std::int64_t maxOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 65535 : 32767; }

double scaledValue(std::string_view text, int scale) {
    return platform::roundHalfEven(platform::Val(text) * static_cast<double>(scale));
}

}  // namespace

SheetProperties UpdateProperties2(const shared::CarConfig& record) {
    return shared::sheetProperties(sheetRows(), record);
}

std::optional<SheetProblem> checkSheetValues(const std::vector<std::string>& values) {
    for (int r = 0; r < kSheetRows && static_cast<std::size_t>(r) < values.size(); ++r) {
        const auto& row = sheetRows()[static_cast<std::size_t>(r)];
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
    auto image = record.toBytes();
    for (int r = 0; r < kSheetRows; ++r) {
        const auto& row = sheetRows()[static_cast<std::size_t>(r)];
        const auto& text = values[static_cast<std::size_t>(r)];
        if (row.kind == Kind::Section || row.readOnly) continue;
        if (row.kind == Kind::Text) {
            shared::storeSheetText(image, row, text);
            continue;
        }
        shared::storeSheetWord(image, row, static_cast<std::int32_t>(scaledValue(text, row.scale)));
    }
    auto changed = shared::CarConfig::fromBytes(image);
    if (!changed) return platform::Status(changed.error());
    record = changed.value();
    return {};
}

void PrintSetup(platform::ui::DrawSurface& printer, std::string_view carNumber,
                const SheetProperties& properties, const std::function<void()>& newPage) {
    shared::printSheet(printer, 1200, carNumber, properties, newPage);
}

}  // namespace config::mainwindow
