#pragma once
// Reading a Tesmar ASCII data file (8-bit text, CR LF): eight header lines of which only the
// text before the first comma counts (session, outing, -, start time, end time, comment, car,
// track), then the column names as delimited fields up to the first empty field or one
// holding the plus-minus sign, then the data rows: one field per column, fields ending at a
// comma or a line end, each read as the number it starts with (0 when none).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace config {

inline constexpr std::size_t kMaxAsciiColumns = 1024;
inline constexpr std::string_view kConvertErrorText = "Error converting file";

struct AsciiHeader {
    std::int16_t session = 0;
    std::int16_t outing = 0;
    float startTime = 0.0f;  // seconds
    float endTime = 0.0f;
    std::string comment;  // UTF-8, at most 32 characters of the file
    std::string car;      // 8
    std::string track;    // 16
};

/// Reads the file held in `bytes` (which must outlive the reader) front to back.
class AsciiReader {
public:
    explicit AsciiReader(std::string_view bytes) : m_text(bytes) {}

    /// Header lines 1 to 8; a line (other than 3) without a comma, or a number that does not
    /// read, fails.
    platform::Result<AsciiHeader> readHeader();
    /// The column names (UTF-8, quotes dropped), and past the line that ends them; fails past
    /// kMaxAsciiColumns names or when the file ends first.
    platform::Result<std::vector<std::string>> readColumnNames();
    /// The row interval: the difference of the values of column `column` of the next two
    /// lines (single precision), read without moving on.
    float rowInterval(std::size_t column, std::size_t columnCount) const;
    /// Reads `rows` rows of `columns.size()` fields each; the values of column c go to
    /// columns[c] (sized to `rows`), or nowhere when it is null. `progress(row)` is called
    /// every `step` rows and stops the reading when it answers false (Refused). Fails when
    /// the file ends before the last row.
    platform::Status readRows(std::size_t rows, const std::vector<std::vector<float>*>& columns,
                              const std::function<bool(std::size_t row)>& progress, std::size_t step);

private:
    std::string_view line();
    // One field: its text (quotes dropped) and whether a line end closed it.
    struct Field {
        std::string_view text;
        bool lineEnded = false;
    };
    Field field();
    void skipLine();

    std::string_view m_text;
    std::size_t m_pos = 0;
};

/// The number at the start of a field: blanks skipped, then the number rule of the suite; 0
/// when the field does not start with a number.
double fieldValue(std::string_view field);

}  // namespace config
