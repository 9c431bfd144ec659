#pragma once
// Reading a Tesmar ASCII data file (8-bit text, CR LF): eight header lines of which only the
// text before the first comma counts (session, outing, -, start time, end time, comment, car,
// track), then the column names as delimited fields up to the first empty field or one
// holding the plus-minus sign, then the data rows: one line each, with one field per column,
// fields ending at a comma or the line end, each read as the number it starts with (0 when
// none). A comma at the end of a row closes its last field: the empty field after it is no
// field. A line whose fields do not match the columns ends the rows; a blank line (or a line of
// blanks) among the rows holds no field and is passed over wherever it stands. Past the rows
// the header's times promise, the data goes on only as long as its rows do; a line such as an
// end mark or a row cut off by the file's end stops it.
//
// The file is read front to back through a window of bounded size: no line may be longer
// than kLongestAsciiLine, so a file of any size is read without holding more than a few lines.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace config {

inline constexpr std::size_t kMaxAsciiColumns = 1024;
/// The longest line read: 1,024 columns of up to 128 characters each.
inline constexpr std::size_t kLongestAsciiLine = kMaxAsciiColumns * 128;
inline constexpr std::string_view kConvertErrorText = "Error converting file";

/// "Error converting file", and the reason on the next line.
platform::Error convertError(const std::string& reason = {});

struct AsciiHeader {
    std::int16_t session = 0;
    std::int16_t outing = 0;
    double startTime = 0.0;  // seconds
    double endTime = 0.0;
    std::string comment;  // UTF-8, at most 32 characters of the file
    std::string car;      // 8
    std::string track;    // 16
};

/// What tells a row of the data from a line written after it: the column of the time within
/// the lap and the row interval (seconds). A whole row holds one field per column and is closed
/// by its line end. It follows the row before when its time is one interval on (within half an
/// interval), or when its time falls back to begin a lap and the line after it is a whole row
/// one interval on from it.
struct RowTiming {
    std::size_t column = 0;
    double interval = 0.0;
};

/// The rows read, and the line that ended them.
struct RowsRead {
    std::size_t rows = 0;
    /// The line that was no row of the data: its number in the file (0 when the rows ran to the
    /// end of the file) and its text (UTF-8, cut to 64 characters). Among the rows the times
    /// promise, also why it is none (its fields do not match the columns).
    std::uint64_t endLine = 0;
    std::string endText;
    std::string endReason;
};

/// Reads an ASCII data file front to back.
class AsciiReader {
public:
    /// Reads the file open in `file`; `path` names it in errors.
    AsciiReader(platform::UniqueFd file, std::string path);
    /// Reads text held in memory.
    explicit AsciiReader(std::string_view bytes);

    /// Header lines 1 to 8, each at its own place; a line (other than 3) that is blank or
    /// without a comma, or a number that does not read, fails naming the line and why.
    platform::Result<AsciiHeader> readHeader();
    /// The column names (UTF-8, quotes dropped), and past the line that ends them; fails past
    /// kMaxAsciiColumns names, when the file ends first, or when the first name is empty (a
    /// blank line where the names begin).
    platform::Result<std::vector<std::string>> readColumnNames();
    /// The times (seconds) of column `column` of the next two lines that are not blank, read
    /// without moving on.
    platform::Result<std::pair<double, double>> firstTwoTimes(std::size_t column, std::size_t columnCount);
    /// Reads the rows, one a line with `columns.size()` fields; the values of column c go to
    /// columns[c], or nowhere when it is null. The first `expected` rows (the count the header's
    /// times give; room is made for them up front, as far as the rest of the file can hold them)
    /// are read as they stand, up to a line whose fields do not match the columns. Past them the data goes on
    /// only with whole rows whose time follows the row before (see RowTiming), and the first other line that
    /// is not blank ends the rows. `progress(row)` is called every `step` rows and stops the reading when it
    /// answers false (Refused).
    platform::Result<RowsRead> readRows(std::size_t expected, const std::vector<std::vector<float>*>& columns,
                                        RowTiming timing,
                                        const std::function<bool(std::size_t row)>& progress,
                                        std::size_t step);

private:
    // One field: its text (quotes dropped; valid until the next read) and whether a line end
    // closed it.
    struct Field {
        std::string_view text;
        bool lineEnded = false;
    };
    platform::Result<Field> field();
    // Holds the next `count` lines whole in the buffer, or what is left of the file, or as much
    // as `count` of the longest lines take; the bytes held from m_pos on.
    platform::Result<std::string_view> heldLines(int count);
    // Past the rows the times promise: takes the next line as a row when it is a whole row whose
    // time follows `previous`; false, with nothing read and the line's text in `notARow`, when
    // it is not.
    platform::Result<bool> followingRow(const std::vector<std::vector<float>*>& columns, RowTiming timing,
                                        double& previous, std::string& notARow);
    platform::Result<std::string_view> line();
    // Moves the unread bytes from `keep` on to the front and reads more behind them; false at
    // the end of the file. `keep` moves with the bytes.
    platform::Result<bool> more(std::size_t& keep);
    // Moves m_pos on to where `stop` finds the first byte of the bytes held from m_pos on
    // (`stop(from, end)`, `end` when none is there), reading more as needed and keeping the
    // bytes from `keep` on; false at the end of the file. A line grown past kLongestAsciiLine
    // fails.
    template <class Stop>
    platform::Result<bool> scanTo(Stop stop, std::size_t& keep);
    // As scanTo, passing over the bytes for which `inside` holds.
    template <class Inside>
    platform::Result<bool> scanWhile(Inside inside, std::size_t& keep);
    // Passes over the line end (CR, LF or CR LF) at m_pos; a new line begins.
    platform::Status endLine(std::size_t& keep);
    platform::Error tooLong() const;
    // Whether a byte is left to read (reading more when none is held).
    platform::Result<bool> hasMore();
    // Skips blanks and line ends; false when the file ends first.
    platform::Result<bool> skipBlankLines();
    std::uint64_t bytesLeft() const;

    platform::UniqueFd m_file;
    std::string m_path;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;       // next byte to read
    std::size_t m_end = 0;       // bytes held
    std::size_t m_lineUsed = 0;  // characters read of the current line before m_pos's token
    std::uint64_t m_lineNumber = 1;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_fileRead = 0;  // bytes of the file read into the buffer so far
    bool m_eof = false;
    std::vector<std::string_view> m_fields;  // the fields of a line taken whole
    std::vector<double> m_rowValues;         // the values of a plain row, by column
};

/// The number at the start of a field: blanks skipped, then the number rule of the suite; 0
/// when the field does not start with a number.
double fieldValue(std::string_view field);

}  // namespace config
