#include "config/mainwindow/setup_sheet.h"

#include <cmath>
#include <functional>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/text_page.h"
#include "platform/core/byte_io.h"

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

std::string sheetCaption(const SheetRow& row) {
    if (row.kind == Kind::Section) return " +   " + std::string(row.caption);
    return std::string(row.caption);
}

std::string formatScaled(std::int32_t stored, int scale) {
    const bool negative = stored < 0;
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(stored));
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / scale);
    std::int64_t fraction = magnitude % scale;
    if (fraction == 0) return text;
    std::string digits;
    for (int s = scale; s > 1; s /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + fraction % 10));
        fraction /= 10;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

namespace {

std::int32_t storedWord(const std::vector<std::uint8_t>& image, const SheetRow& row) {
    platform::ByteReader in(image, row.offset);
    return row.kind == Kind::UnsignedWord ? static_cast<std::int32_t>(in.u16()) : in.i16();
}

std::int64_t minOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 0 : -32768; }
std::int64_t maxOf(const SheetRow& row) { return row.kind == Kind::UnsignedWord ? 65535 : 32767; }

double scaledValue(std::string_view text, int scale) {
    return platform::roundHalfEven(platform::Val(text) * static_cast<double>(scale));
}

std::string rightTrimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

SheetProperties UpdateProperties2(const shared::CarConfig& record) {
    const auto image = record.toBytes();
    SheetProperties properties;
    for (int r = 0; r < kSheetRows; ++r) {
        const auto& row = sheetRows()[static_cast<std::size_t>(r)];
        auto& value = properties.values[static_cast<std::size_t>(r)];
        properties.names[static_cast<std::size_t>(r)] = sheetCaption(row);
        if (row.kind == Kind::Text) {
            value = platform::fetchText(
                std::span(reinterpret_cast<const char*>(image.data()) + row.offset, row.width));
        } else if (row.kind != Kind::Section) {
            value = formatScaled(storedWord(image, row), row.scale);
        }
    }
    return properties;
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
            platform::storeText(std::span(reinterpret_cast<char*>(image.data()) + row.offset, row.width),
                                rightTrimmed(text));
            continue;
        }
        const auto word = static_cast<std::int32_t>(scaledValue(text, row.scale));
        platform::ByteWriter out(image, row.offset);
        out.u16(static_cast<std::uint16_t>(word & 0xFFFF));
    }
    auto changed = shared::CarConfig::fromBytes(image);
    if (!changed) return platform::Status(changed.error());
    record = changed.value();
    return {};
}

std::string cellsText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += '\r';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) text += '\t';
            text += rows[r][c];
        }
    }
    return text;
}

std::vector<std::vector<std::optional<std::string>>> cellsOfText(std::string_view text, std::size_t rows,
                                                                 std::size_t columns) {
    std::vector<std::vector<std::optional<std::string>>> cells(
        rows, std::vector<std::optional<std::string>>(columns));
    std::size_t r = 0;
    std::size_t c = 0;
    std::string cell;
    bool any = false;
    const auto put = [&] {
        if (r < rows && c < columns) cells[r][c] = cell;
        cell.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        any = true;
        if (ch == '\t') {
            put();
            ++c;
        } else if (ch == '\r' || ch == '\n') {
            put();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++r;
            c = 0;
            any = false;
        } else {
            cell += ch;
        }
    }
    if (any) put();
    return cells;
}

void PrintSetup(platform::ui::DrawSurface& printer, std::string_view carNumber,
                const SheetProperties& properties, const std::function<void()>& newPage) {
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
    platform::ui::TextPage page(printer, 1200, newPage);
    page.at(5, "Setup Sheet :");
    page.at(20, "Car : " + std::string(carNumber));
    page.endLine();
    page.endLine();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kSheetProperties); ++i) {
        page.at(5, rightTrimmed(properties.names[i]));
        page.at(25, rightTrimmed(properties.values[i]));
        page.endLine();
    }
}

}  // namespace config::mainwindow
