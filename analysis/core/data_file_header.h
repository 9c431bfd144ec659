#pragma once
// The one place that reads and rewrites the data file header: the first 16,384 bytes of a
// logger data file, a car configuration record. Every write of an outing's data file goes
// through here: the file is opened once (never through a symbolic link put at its path), its
// header is read and checked through that open file, and only then is it written.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/in_place_file.h"
#include "platform/core/result.h"
#include "platform/core/versioned_write.h"
#include "shared/car_config.h"

namespace analysis::core {

/// Why a data file header could not be read or written.
enum class HeaderFault {
    None,
    Unreadable,    // missing, or cannot be opened or read
    Short,         // shorter than a whole header
    Garbled,       // the header's bytes do not make a record
    WrongMagic,    // not the magic expected (another file put in its place)
    OlderLayout,   // the older layout, which keeps other fields at the current layout's offsets
    NotTheOuting,  // a data file, but not the outing's own (another outing, or cut short)
    WriteFailed,   // the header did not reach the file as written
    Changed,       // a field written changed since its writer read it
};

/// A fault and the error behind it (its code, and a message naming the file). Fault None is
/// success.
struct HeaderProblem {
    HeaderFault Fault = HeaderFault::None;
    platform::Error Error{platform::ErrorCode::None, {}};
    explicit operator bool() const { return Fault != HeaderFault::None; }
};

/// Which layouts a read accepts.
enum class HeaderLayout { Current, Any };

/// The result of reading a header: the header, or the problem.
struct HeaderRead {
    HeaderProblem Problem;
    shared::CarConfig Header;
    bool ok() const { return !Problem; }
};

/// What marks a data file as one outing's own, taken when the outing is opened: the magic, the
/// logger's serial number and the download time, the logging table (which lays out the sample
/// blocks), and the bytes of header and samples the file held. None of these is ever edited in
/// an outing's file, so another file put at the outing's path does not carry them all.
struct DataFileMark {
    std::array<char, 16> Magic{};
    std::uint16_t LoggerSerial = 0;
    std::array<std::int32_t, 2> DownloadTime{};
    std::vector<shared::LoggingTableEntry> LoggingTable;  // the entries in use
    std::uint64_t HeldLength = 0;
    bool operator==(const DataFileMark&) const = default;
};

/// The mark of a file whose header is `header` and that holds `heldLength` bytes of header and
/// samples (a truncated file holds fewer than its logging table lays out).
DataFileMark MarkOf(const shared::CarConfig& header, std::uint64_t heldLength);

/// The mark an outing opened from a file with this header carries: that of the header itself,
/// or for an older-layout header that of the header converted as the open converts it (none
/// when it cannot be).
std::optional<DataFileMark> OutingMarkOf(const shared::CarConfig& asRead, std::uint64_t heldLength);

/// Whether a header read from the file at `path` (in either layout) marks it as the outing's own
/// data file, holding at least the bytes the outing held: an older-layout header is taken as
/// the outing's open took it, converted. NotTheOuting when not.
HeaderProblem CheckOutingMark(const std::string& path, const shared::CarConfig& header,
                              const DataFileMark& mark);

/// Reads the header of a data file. With `magic`, a header carrying another magic is refused;
/// with HeaderLayout::Current, a header of the older layout is refused.
HeaderRead ReadDataFileHeader(const std::string& path, const std::optional<std::array<char, 16>>& magic,
                              HeaderLayout layout = HeaderLayout::Current);
/// As above, from the data file already open for reading; `path` names it.
HeaderRead ReadDataFileHeader(const platform::UniqueFd& file, const std::string& path,
                              const std::optional<std::array<char, 16>>& magic,
                              HeaderLayout layout = HeaderLayout::Current);

/// An outing's own data file, opened once and checked: further reads and writes of it go
/// through `File`, so they reach the file that was checked.
struct OutingFile {
    platform::InPlaceFile File;
    shared::CarConfig Header;
};

/// The outcome of opening an outing's file: the file, or the problem.
struct OutingFileOpen {
    HeaderProblem Problem;
    std::optional<OutingFile> File;
};

/// Opens the data file at an outing's path when it is the outing's own: a whole header of the
/// current layout carrying the mark, in a file holding at least the bytes it held. Anything
/// else (a text file, a car file, a track map, another outing) is refused with its fault.
OutingFileOpen OpenOutingDataFile(const std::string& path, const DataFileMark& mark,
                                  platform::InPlaceFile::Access access);

/// The header of an outing's own data file, checked as OpenOutingDataFile checks it.
HeaderRead ReadOutingHeader(const std::string& path, const DataFileMark& mark);

/// The check a write into an outing's own data file makes at the moment of writing: why the
/// file, given its first 16,384 bytes and its size, is not the outing's own (another magic,
/// layout, logger, download or logging table, or fewer bytes than it held), or nothing.
platform::ShapeCheck OutingDataFileShape(const std::string& path, const DataFileMark& mark);

/// Writes into an outing's own data file the header fields in which `header` differs from
/// `asRead` (the whole header as its writer read it), each only where the file still holds the
/// bytes read: a field changed meanwhile fails the write with HeaderFault::Changed, naming the
/// file and the field, and nothing is written (an intent confirming it, WriteIntent::confirming, writes over
/// it as the box showed it). Every other field, another program's change included, stays as the file holds
/// it. The file is checked as OpenOutingDataFile checks it, and again at the moment of writing; it is never
/// created, extended or truncated. The header written must carry the mark too.
HeaderProblem WriteDataFileHeader(const std::string& path, const DataFileMark& mark,
                                  std::span<const std::uint8_t> asRead, const shared::CarConfig& header,
                                  platform::WriteIntent intent = platform::WriteIntent::Own);

/// As above, for a header read from the file itself, which marks it.
HeaderProblem WriteDataFileHeader(const std::string& path, std::span<const std::uint8_t> asRead,
                                  const shared::CarConfig& header);

/// Writes the current layout's header converted from an older-layout header that was read from
/// the file, when the file still holds exactly that header; any other file is left as it is. With
/// `givenUp`, a write whose caller went on without it (set before the moment of writing) writes
/// nothing.
HeaderProblem ConvertDataFileHeader(const std::string& path, const shared::CarConfig& asRead,
                                    const shared::CarConfig& converted,
                                    const std::atomic<bool>* givenUp = nullptr);

}  // namespace analysis::core
