#pragma once
// The one place that reads and rewrites the data file header: the first 16,384 bytes of a
// logger data file, a car configuration record. The sample blocks behind it are never touched.

#include <array>
#include <optional>
#include <string>

#include "platform/core/result.h"
#include "shared/car_config.h"

namespace analysis::core {

/// Why a data file header could not be read or written.
enum class HeaderFault {
    None,
    Unreadable,   // missing, or cannot be opened or read
    Short,        // shorter than a whole header
    Garbled,      // the header's bytes do not make a record
    WrongMagic,   // not the magic expected (another file put in its place)
    OlderLayout,  // the older layout, which keeps other fields at the current layout's offsets
    WriteFailed,  // the header did not reach the file as written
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

/// Reads the header of a data file. With `magic`, a header carrying another magic is refused;
/// with HeaderLayout::Current, a header of the older layout is refused.
HeaderRead ReadDataFileHeader(const std::string& path, const std::optional<std::array<char, 16>>& magic,
                              HeaderLayout layout = HeaderLayout::Current);

/// Writes a header over the start of an existing data file in one pass. The file's header is
/// read first and must be whole, carry the magic of the header written and have the current
/// layout; the file is never created, extended or truncated. The header is flushed and read
/// back; when it does not read back as written, the header the file held is put back.
HeaderProblem WriteDataFileHeader(const std::string& path, const shared::CarConfig& header);

}  // namespace analysis::core
