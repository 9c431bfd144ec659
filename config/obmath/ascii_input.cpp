#include "config/obmath/ascii_input.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace config {

namespace {

constexpr char kPlusMinus = '\xB1';  // in the file's code page

platform::Status convertError() {
    return platform::Status::fail(platform::ErrorCode::BadFormat, std::string(kConvertErrorText));
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A whole number or a number of a header line: the whole text must read.
std::optional<double> headerNumber(std::string_view text) { return platform::cdbl(text); }

std::string cut(std::string_view text, std::size_t length) {
    return platform::toUtf8(text.substr(0, std::min(text.size(), length)));
}

}  // namespace

double fieldValue(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    std::size_t start = i;
    if (start < field.size() && field[start] == '+') ++start;
    const std::size_t digit = start < field.size() && field[start] == '-' ? start + 1 : start;
    if (digit < field.size() && ((field[digit] >= '0' && field[digit] <= '9') || field[digit] == '.')) {
        double value = 0.0;
        const char* end = field.data() + field.size();
        const auto [ptr, ec] = std::from_chars(field.data() + start, end, value);
        // The plain forms read here; anything the suite's number rule reads otherwise (blanks
        // inside, a D exponent, a value beyond a double) goes to that rule.
        if (ec == std::errc() &&
            (ptr == end || (*ptr != ' ' && *ptr != '\t' && *ptr != 'd' && *ptr != 'D' && *ptr != '&')))
            return value;
    }
    return platform::Val(field);
}

std::string_view AsciiReader::line() {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !isLineEnd(m_text[m_pos])) ++m_pos;
    const std::string_view text = m_text.substr(start, m_pos - start);
    if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
    return text;
}

void AsciiReader::skipLine() { (void)line(); }

AsciiReader::Field AsciiReader::field() {
    const std::size_t n = m_text.size();
    while (m_pos < n && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
    Field f;
    std::size_t start = m_pos;
    std::size_t end;
    if (m_pos < n && m_text[m_pos] == '"') {
        start = ++m_pos;
        while (m_pos < n && m_text[m_pos] != '"') ++m_pos;
        end = m_pos;
        while (m_pos < n && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos])) ++m_pos;
    } else {
        while (m_pos < n && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos])) ++m_pos;
        end = m_pos;
        while (end > start && (m_text[end - 1] == ' ' || m_text[end - 1] == '\t')) --end;
    }
    f.text = m_text.substr(start, end - start);
    if (m_pos < n && m_text[m_pos] == ',') {
        ++m_pos;
    } else {
        f.lineEnded = true;
        if (m_pos < n && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < n && m_text[m_pos] == '\n') ++m_pos;
    }
    return f;
}

platform::Result<AsciiHeader> AsciiReader::readHeader() {
    std::string_view lines[8];
    for (int i = 0; i < 8; ++i) {
        if (m_pos >= m_text.size()) return convertError().error();
        const std::string_view text = line();
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos && i != 2) return convertError().error();
        lines[i] = text.substr(0, comma);
    }
    AsciiHeader header;
    const auto session = headerNumber(lines[0]);
    const auto outing = headerNumber(lines[1]);
    const auto start = headerNumber(lines[3]);
    const auto end = headerNumber(lines[4]);
    if (!session || !outing || !start || !end) return convertError().error();
    const auto sessionWord = platform::cint(*session);
    const auto outingWord = platform::cint(*outing);
    if (!sessionWord || !outingWord) return convertError().error();
    header.session = *sessionWord;
    header.outing = *outingWord;
    header.startTime = static_cast<float>(*start);
    header.endTime = static_cast<float>(*end);
    header.comment = cut(lines[5], 32);
    header.car = cut(lines[6], 8);
    header.track = cut(lines[7], 16);
    return header;
}

platform::Result<std::vector<std::string>> AsciiReader::readColumnNames() {
    std::vector<std::string> names;
    for (;;) {
        if (m_pos >= m_text.size()) return convertError().error();
        const Field f = field();
        if (f.text.empty() || f.text.find(kPlusMinus) != std::string_view::npos) {
            // The rest of its line, or the next line when the field closed its own.
            skipLine();
            return names;
        }
        if (names.size() == kMaxAsciiColumns) return convertError().error();
        names.push_back(platform::toUtf8(f.text));
    }
}

float AsciiReader::rowInterval(std::size_t column, std::size_t columnCount) const {
    AsciiReader copy = *this;
    float times[2] = {0.0f, 0.0f};
    for (float& t : times) {
        const std::string_view text = copy.line();
        std::size_t start = 0;
        for (std::size_t c = 0; c < column && start != std::string_view::npos; ++c) {
            const std::size_t comma = text.find(',', start);
            start = comma == std::string_view::npos ? comma : comma + 1;
        }
        if (start == std::string_view::npos) continue;
        std::string_view value = text.substr(start);
        if (column + 1 < columnCount) value = value.substr(0, value.find(','));
        t = static_cast<float>(fieldValue(value));
    }
    return times[1] - times[0];
}

platform::Status AsciiReader::readRows(std::size_t rows, const std::vector<std::vector<float>*>& columns,
                                       const std::function<bool(std::size_t row)>& progress,
                                       std::size_t step) {
    for (auto* c : columns) {
        if (c) c->resize(rows);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        for (auto* c : columns) {
            if (m_pos >= m_text.size()) return convertError();
            const std::string_view text = field().text;
            if (c) (*c)[r] = static_cast<float>(fieldValue(text));
        }
        if (progress && step > 0 && r % step == 0 && !progress(r))
            return platform::Status::fail(platform::ErrorCode::Refused, "Cancelled");
    }
    return {};
}

}  // namespace config
