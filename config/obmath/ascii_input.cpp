#include "config/obmath/ascii_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace config {

platform::Error convertError(const std::string& reason) {
    std::string text(kConvertErrorText);
    if (!reason.empty()) text += "\n" + reason;
    return {platform::ErrorCode::BadFormat, std::move(text)};
}

namespace {

constexpr char kPlusMinus = '\xB1';  // in the file's code page

// Room for two of the longest lines (the row interval looks at two rows ahead) and a read.
constexpr std::size_t kReadSize = std::size_t{1} << 20;
constexpr std::size_t kBufferSize = 2 * (kLongestAsciiLine + 2) + kReadSize;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A whole number or a number of a header line: the whole text must read.
std::optional<double> headerNumber(std::string_view text) { return platform::cdbl(text); }

std::string cut(std::string_view text, std::size_t length) {
    return platform::toUtf8(text.substr(0, std::min(text.size(), length)));
}

// The line from `at` on in `held`, without its line end (CR, LF or CR LF); `at` moves past it.
std::string_view nextLine(std::string_view held, std::size_t& at) {
    std::size_t stop = at;
    while (stop < held.size() && !isLineEnd(held[stop])) ++stop;
    const std::string_view text = held.substr(at, stop - at);
    if (stop < held.size() && held[stop] == '\r') ++stop;
    if (stop < held.size() && held[stop] == '\n') ++stop;
    at = stop;
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line of blanks, or none, holds no field.
bool isBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), isBlank); }

// The next line from `at` on in `held` that is not blank (empty when `held` ends first).
std::string_view nextFilledLine(std::string_view held, std::size_t& at) {
    std::string_view text;
    do {
        text = nextLine(held, at);
    } while (isBlankLine(text) && at < held.size());
    return text;
}

// The fields of one line, read as a row's fields are (quotes dropped, blanks around the text
// dropped); false when a quoted field is not closed within the line. A line's last delimiter
// closes its last field: an empty field after it, at the end of the line, is no field.
bool lineFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t start = at;
        std::size_t end = 0;
        if (at < line.size() && line[at] == '"') {
            start = at + 1;
            end = line.find('"', start);
            if (end == std::string_view::npos) return false;
            at = line.find(',', end + 1);
        } else {
            // Fields are a few characters: a plain loop finds their comma sooner than a search.
            at = start;
            while (at < line.size() && line[at] != ',') ++at;
            end = at;
            if (at == line.size()) at = std::string_view::npos;
            while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
            if (at == std::string_view::npos && start == line.size() && !fields.empty()) return true;
        }
        fields.push_back(line.substr(start, end - start));
        if (at == std::string_view::npos) return true;
        ++at;
    }
}

// The values of a line whose every field is a plain number written without blanks or quotes
// (or, in a column no value is read from, any field that starts with neither), one per column,
// into `values`; false for any other line, which lineFields and fieldValue then read as they
// read every line. For a line both read, the values are the same: a plain number ends at its
// field's comma or the line's end, where fieldValue's reading of the field alone ends too.
bool plainRowValues(std::string_view line, const std::vector<std::vector<float>*>& columns,
                    std::size_t timeColumn, std::vector<double>& values) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const std::size_t count = columns.size();
    values.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        if (p == end || *p == ' ' || *p == '\t' || *p == '"' || *p == ',') return false;
        if (columns[c] || c == timeColumn) {
            const char* start = *p == '+' ? p + 1 : p;
            const char* digit = start != end && *start == '-' ? start + 1 : start;
            if (digit == end || !((*digit >= '0' && *digit <= '9') || *digit == '.')) return false;
            const auto [ptr, ec] = std::from_chars(start, end, values[c]);
            if (ec != std::errc() || (ptr != end && *ptr != ',')) return false;
            p = ptr;
        } else {
            while (p != end && *p != ',') ++p;
        }
        // The field's comma; after the last field, a comma that ends the line closes it.
        if (p != end) ++p;
        if (c + 1 < count && p == end) return false;
    }
    return p == end;
}

// Why a line that is not blank is no row: a quoted field left open, or fields that do not
// match the columns.
std::string notARowReason(bool closed, std::size_t fields, std::size_t columns) {
    if (!closed) return "a quoted field in it is not closed within the line";
    return "it holds " + std::to_string(fields) + (fields == 1 ? " field" : " fields") + " for " +
           std::to_string(columns) + (columns == 1 ? " column" : " columns");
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

AsciiReader::AsciiReader(platform::UniqueFd file, std::string path)
    : m_file(std::move(file)), m_path(std::move(path)), m_buffer(kBufferSize) {
    struct stat info {};
    if (::fstat(m_file.get(), &info) == 0 && info.st_size > 0)
        m_fileSize = static_cast<std::uint64_t>(info.st_size);
}

AsciiReader::AsciiReader(std::string_view bytes)
    : m_buffer(bytes.begin(), bytes.end()), m_end(bytes.size()), m_fileSize(bytes.size()),
      m_fileRead(bytes.size()), m_eof(true) {}

std::uint64_t AsciiReader::bytesLeft() const {
    return (m_fileSize > m_fileRead ? m_fileSize - m_fileRead : 0) + (m_end - m_pos);
}

platform::Error AsciiReader::tooLong() const {
    return convertError("Line " + std::to_string(m_lineNumber) + " is longer than " +
                        platform::Format(static_cast<double>(kLongestAsciiLine), "#,##0") +
                        " characters, more than a data file's line can be");
}

platform::Result<bool> AsciiReader::more(std::size_t& keep) {
    if (m_eof) return false;
    std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(keep),
              m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end), m_buffer.begin());
    m_end -= keep;
    m_pos -= keep;
    keep = 0;
    if (m_end == m_buffer.size()) return tooLong();
    for (;;) {
        const ssize_t n = ::read(m_file.get(), m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return convertError("Cannot read " + m_path + ": " + std::strerror(errno));
        if (n == 0) {
            m_eof = true;
            return false;
        }
        m_end += static_cast<std::size_t>(n);
        m_fileRead += static_cast<std::uint64_t>(n);
        return true;
    }
}

platform::Result<bool> AsciiReader::hasMore() {
    if (m_pos < m_end) return true;
    std::size_t keep = m_pos;
    return more(keep);
}

template <class Stop>
platform::Result<bool> AsciiReader::scanTo(Stop stop, std::size_t& keep) {
    for (;;) {
        m_pos = stop(m_pos, m_end);
        if (m_lineUsed + (m_pos - keep) > kLongestAsciiLine) return tooLong();
        if (m_pos < m_end) return true;
        auto got = more(keep);
        if (!got) return got.error();
        if (!*got) return false;
    }
}

template <class Inside>
platform::Result<bool> AsciiReader::scanWhile(Inside inside, std::size_t& keep) {
    return scanTo(
        [&](std::size_t from, std::size_t end) {
            while (from < end && inside(m_buffer[from])) ++from;
            return from;
        },
        keep);
}

platform::Status AsciiReader::endLine(std::size_t& keep) {
    if (m_pos < m_end && m_buffer[m_pos] == '\r') {
        ++m_pos;
        if (m_pos == m_end) {
            auto got = more(keep);
            if (!got) return got.error();
        }
    }
    if (m_pos < m_end && m_buffer[m_pos] == '\n') ++m_pos;
    m_lineUsed = 0;
    ++m_lineNumber;
    return {};
}

platform::Result<std::string_view> AsciiReader::line() {
    std::size_t start = m_pos;
    // The line's end found by the library's byte search: a row is a hundred bytes and more.
    const auto lineEnd = [this](std::size_t from, std::size_t end) {
        const char* const data = m_buffer.data();
        const void* lf = std::memchr(data + from, '\n', end - from);
        const std::size_t stop = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : end;
        const void* cr = std::memchr(data + from, '\r', stop - from);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : stop;
    };
    if (auto st = scanTo(lineEnd, start); !st) return st.error();
    const std::size_t length = m_pos - start;
    if (auto st = endLine(start); !st) return st.error();
    return std::string_view(m_buffer.data() + start, length);
}

platform::Result<AsciiReader::Field> AsciiReader::field() {
    // Everything from `begin` on stays in the buffer until the field is taken.
    std::size_t begin = m_pos;
    std::size_t start = 0;  // the text, counted from `begin`
    std::size_t end = 0;
    const auto notDelimiter = [](char c) { return c != ',' && !isLineEnd(c); };
    if (auto st = scanWhile([](char c) { return c == ' ' || c == '\t'; }, begin); !st) return st.error();
    if (m_pos < m_end && m_buffer[m_pos] == '"') {
        ++m_pos;
        start = m_pos - begin;
        if (auto st = scanWhile([](char c) { return c != '"'; }, begin); !st) return st.error();
        end = m_pos - begin;
        if (auto st = scanWhile(notDelimiter, begin); !st) return st.error();
    } else {
        start = m_pos - begin;
        if (auto st = scanWhile(notDelimiter, begin); !st) return st.error();
        end = m_pos - begin;
        while (end > start && (m_buffer[begin + end - 1] == ' ' || m_buffer[begin + end - 1] == '\t')) --end;
    }
    Field f;
    if (m_pos < m_end && m_buffer[m_pos] == ',') {
        ++m_pos;
        m_lineUsed += m_pos - begin;
    } else {
        f.lineEnded = true;
        if (auto st = endLine(begin); !st) return st.error();
    }
    f.text = std::string_view(m_buffer.data() + begin + start, end - start);
    return f;
}

platform::Result<bool> AsciiReader::skipBlankLines() {
    for (;;) {
        while (m_pos < m_end) {
            const char c = m_buffer[m_pos];
            if (c != ' ' && c != '\t' && !isLineEnd(c)) return true;
            if (c == '\n' || (c == '\r' && (m_pos + 1 >= m_end || m_buffer[m_pos + 1] != '\n'))) {
                m_lineUsed = 0;
                ++m_lineNumber;
            } else if (!isLineEnd(c) && ++m_lineUsed > kLongestAsciiLine) {
                return tooLong();
            }
            ++m_pos;
        }
        std::size_t keep = m_pos;
        auto got = more(keep);
        if (!got) return got.error();
        if (!*got) return false;
    }
}

platform::Result<AsciiHeader> AsciiReader::readHeader() {
    // What each header line holds before its comma; line 3 is not used and needs none.
    static constexpr const char* kWhat[8] = {"the session number", "the outing number", "",
                                             "the start time",     "the end time",      "the comment",
                                             "the car name",       "the track name"};
    const auto refuse = [](int line, const std::string& why) {
        return convertError("Line " + std::to_string(line) + " " + why);
    };
    std::string lines[8];
    for (int i = 0; i < 8; ++i) {
        auto held = hasMore();
        if (!held) return held.error();
        if (!*held) {
            return convertError("The file ends after " + std::to_string(i) +
                                " lines, within the eight header lines");
        }
        auto text = line();
        if (!text) return text.error();
        const std::size_t comma = text->find(',');
        if (comma == std::string_view::npos && i != 2) {
            // A blank line is not passed over here as it is among the rows: each header line
            // stands at its own place, and a blank one may be a line whose value is missing.
            if (isBlankLine(*text))
                return refuse(
                    i + 1, std::string("is blank, where the header gives ") + kWhat[i] + " before a comma");
            return refuse(i + 1, std::string("holds no comma (the header gives ") + kWhat[i] +
                                     " before one): " + cut(*text, 64));
        }
        lines[i] = std::string(text->substr(0, comma));
    }
    AsciiHeader header;
    const auto number = [&](int i) -> platform::Result<double> {
        if (auto value = headerNumber(lines[i])) return *value;
        return refuse(i + 1, std::string("does not give ") + kWhat[i] + " as a number: " + cut(lines[i], 64));
    };
    const auto word = [&](int i) -> platform::Result<std::int16_t> {
        auto value = number(i);
        if (!value) return value.error();
        if (auto w = platform::cint(*value)) return *w;
        return refuse(i + 1, std::string("gives ") + kWhat[i] +
                                 " beyond a whole number from -32,768 to 32,767: " + cut(lines[i], 64));
    };
    const auto session = word(0);
    if (!session) return session.error();
    const auto outing = word(1);
    if (!outing) return outing.error();
    const auto start = number(3);
    if (!start) return start.error();
    const auto end = number(4);
    if (!end) return end.error();
    header.session = *session;
    header.outing = *outing;
    header.startTime = *start;
    header.endTime = *end;
    header.comment = cut(lines[5], 32);
    header.car = cut(lines[6], 8);
    header.track = cut(lines[7], 16);
    return header;
}

platform::Result<std::vector<std::string>> AsciiReader::readColumnNames() {
    std::vector<std::string> names;
    const std::uint64_t firstLine = m_lineNumber;
    std::optional<std::uint64_t> ranOn;  // the first line that ended after a name, not a comma
    // Where the list of names does not end, the reason names the line that should have ended it.
    const auto runOn = [&](const std::string& how) {
        std::string text = "The column names that begin on line " + std::to_string(firstLine) + " " + how;
        if (ranOn) text += ": line " + std::to_string(*ranOn) + " ends without the comma after its last name";
        return convertError(text);
    };
    for (;;) {
        auto held = hasMore();
        if (!held) return held.error();
        if (!*held) return runOn("run on to the end of the file");
        const std::uint64_t lineNumber = m_lineNumber;
        auto f = field();
        if (!f) return f.error();
        if (names.empty() && f->text.empty()) {
            // The list would end before its first name, and the line after it would be passed
            // over as the rest of the names.
            return convertError("Line " + std::to_string(lineNumber) +
                                (f->lineEnded ? " is blank" : " begins with an empty field") +
                                ", where the column names begin");
        }
        if (f->text.empty() || f->text.find(kPlusMinus) != std::string_view::npos) {
            // The rest of its line, or the next line when the field closed its own.
            if (auto rest = line(); !rest) return rest.error();
            return names;
        }
        if (names.size() == kMaxAsciiColumns)
            return runOn("run on past " + std::to_string(kMaxAsciiColumns) + " names");
        if (f->lineEnded && !ranOn) ranOn = lineNumber;
        names.push_back(platform::toUtf8(f->text));
    }
}

platform::Result<std::string_view> AsciiReader::heldLines(int count) {
    const std::size_t most = static_cast<std::size_t>(count) * (kLongestAsciiLine + 2);
    for (;;) {
        int ends = 0;
        bool filled = false;  // the line holds more than blanks: blank lines are no rows
        bool open = false;    // a CR at the end of what is held may have its LF still to come
        for (std::size_t i = m_pos; i < m_end && ends < count; ++i) {
            if (m_buffer[i] == '\n' || (m_buffer[i] == '\r' && i + 1 < m_end && m_buffer[i + 1] != '\n')) {
                if (filled) ++ends;
                filled = false;
            } else if (m_buffer[i] == '\r' && i + 1 == m_end) {
                open = filled;
            } else if (m_buffer[i] != '\r' && !isBlank(m_buffer[i])) {
                filled = true;
            }
        }
        // Past the longest lines, the lines held are left for the caller to find too long.
        if ((ends >= count && !open) || m_eof || m_end - m_pos > most) break;
        std::size_t keep = m_pos;
        auto got = more(keep);
        if (!got) return got.error();
    }
    return std::string_view(m_buffer.data() + m_pos, m_end - m_pos);
}

platform::Result<std::pair<double, double>> AsciiReader::firstTwoTimes(std::size_t column,
                                                                       std::size_t columnCount) {
    auto held = heldLines(2);
    if (!held) return held.error();
    std::size_t at = 0;
    double times[2] = {0.0, 0.0};
    for (double& t : times) {
        const std::string_view text = nextFilledLine(*held, at);
        if (text.size() > kLongestAsciiLine) return tooLong();
        std::size_t start = 0;
        for (std::size_t c = 0; c < column && start != std::string_view::npos; ++c) {
            const std::size_t comma = text.find(',', start);
            start = comma == std::string_view::npos ? comma : comma + 1;
        }
        if (start == std::string_view::npos) continue;
        std::string_view value = text.substr(start);
        if (column + 1 < columnCount) value = value.substr(0, value.find(','));
        t = fieldValue(value);
    }
    return std::pair{times[0], times[1]};
}

platform::Result<bool> AsciiReader::followingRow(const std::vector<std::vector<float>*>& columns,
                                                 RowTiming timing, double& previous, std::string& notARow) {
    auto held = heldLines(2);
    if (!held) return held.error();
    const auto oneOn = [&timing](double from, double t) {
        return std::abs(t - (from + timing.interval)) <= timing.interval / 2;
    };
    // The time of a line that holds one field per column and is closed by its line end (the
    // line a file was cut off in is not whole), none for any other line.
    std::size_t at = 0;
    const auto rowTime = [&](std::vector<std::string_view>& fields) -> std::optional<double> {
        const std::string_view text = nextFilledLine(*held, at);
        const bool closed = at > static_cast<std::size_t>(text.data() - held->data()) + text.size();
        if (!closed || text.size() > kLongestAsciiLine || !lineFields(text, fields) ||
            fields.size() != columns.size() || timing.column >= fields.size())
            return std::nullopt;
        return fieldValue(fields[timing.column]);
    };
    const std::optional<double> t = rowTime(m_fields);
    const std::size_t lineLength = at;
    // A fall begins a lap only when the line after it goes on from it: a last line that
    // falls back is no lap of its own.
    bool follows = t && oneOn(previous, *t);
    if (t && !follows && *t < previous) {
        std::vector<std::string_view> afterFields;
        const auto after = rowTime(afterFields);
        follows = after && oneOn(*t, *after);
    }
    if (!follows) {
        std::size_t first = 0;
        notARow = cut(nextLine(*held, first), 64);
        return false;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c]) columns[c]->push_back(static_cast<float>(fieldValue(m_fields[c])));
    }
    previous = *t;
    m_pos += lineLength;
    m_lineUsed = 0;
    ++m_lineNumber;
    return true;
}

platform::Result<RowsRead> AsciiReader::readRows(std::size_t expected,
                                                 const std::vector<std::vector<float>*>& columns,
                                                 RowTiming timing,
                                                 const std::function<bool(std::size_t row)>& progress,
                                                 std::size_t step) {
    // Every row holds a byte for each of its fields at least, so the rest of the file bounds
    // the room made for the rows the times promise.
    const std::uint64_t fit = bytesLeft() / std::max<std::size_t>(1, columns.size()) + 1;
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(expected, fit));
    for (auto* c : columns) {
        if (c) {
            c->clear();
            c->reserve(room);
        }
    }
    RowsRead read;
    double previous = 0.0;          // the time of the last row read
    std::size_t untilProgress = 0;  // rows to the next progress call, made every `step` rows from row 0
    for (;; ++read.rows) {
        if (read.rows >= expected) {
            // Past the rows the times promise, a line is a row only when it goes on with the data.
            auto more = skipBlankLines();
            if (!more) return more.error();
            if (!*more) break;
            auto taken = followingRow(columns, timing, previous, read.endText);
            if (!taken) return taken.error();
            if (!*taken) {
                read.endLine = m_lineNumber;
                break;
            }
        } else {
            // A row is one line holding one field per column; a blank line holds no field and
            // is passed over. Any other line ends the rows.
            auto held = skipBlankLines();
            if (!held) return held.error();
            if (!*held) break;
            const std::uint64_t lineNumber = m_lineNumber;
            auto text = line();
            if (!text) return text.error();
            if (plainRowValues(*text, columns, timing.column, m_rowValues)) {
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (columns[c]) columns[c]->push_back(static_cast<float>(m_rowValues[c]));
                }
                if (timing.column < columns.size()) previous = m_rowValues[timing.column];
            } else {
                const bool closed = lineFields(*text, m_fields);
                if (!closed || m_fields.size() != columns.size()) {
                    read.endLine = lineNumber;
                    read.endText = cut(*text, 64);
                    read.endReason = notARowReason(closed, m_fields.size(), columns.size());
                    break;
                }
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (!columns[c] && c != timing.column) continue;
                    const double value = fieldValue(m_fields[c]);
                    if (c == timing.column) previous = value;
                    if (columns[c]) columns[c]->push_back(static_cast<float>(value));
                }
            }
        }
        if (progress && step > 0 && untilProgress-- == 0) {
            untilProgress = step - 1;
            if (!progress(read.rows)) return platform::Error{platform::ErrorCode::Refused, "Cancelled"};
        }
    }
    return read;
}

}  // namespace config
