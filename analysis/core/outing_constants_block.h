#pragma once
// The outing constants block behind the last sample block of a logger data file: the
// outing's own values of global constants, written by the constants editor in place (the
// file is never shortened, so bytes of an older, longer block may follow it).
//
//   0x00  32 chars  title, blank-padded; "V5.00 Outing Constants" marks a present block
//   0x20  int16     entry count
//   0x22  94 bytes  zero
//   0x80  count x 36-byte entries: 32-character name, blank-padded; float32 value

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace analysis::core {

inline constexpr std::size_t kConstantsHeaderSize = 128;
inline constexpr std::size_t kConstantEntrySize = 36;

struct OutingConstantEntry {
    std::string Name;  // trailing blanks removed
    float Value = 0.0f;
};

/// The entries of the block at the 1-based file position, nothing when the file ends there (no
/// block). Bytes there that are no block (a damaged title, a header cut short) are BadFormat,
/// the reason without the file's name. Entries the count promises but the file lacks are not
/// returned. With `bytesRead`, the block's bytes as read (its header and the whole entries the
/// file holds; empty when there is no block): the version a write of the block goes over.
platform::Result<std::optional<std::vector<OutingConstantEntry>>> ReadOutingConstantsBlock(
    const std::string& fileName, std::int32_t position, std::vector<std::uint8_t>* bytesRead = nullptr);
/// As above, from the file already open for reading; `fileName` names it in errors.
platform::Result<std::optional<std::vector<OutingConstantEntry>>> ReadOutingConstantsBlock(
    const platform::UniqueFd& file, const std::string& fileName, std::int32_t position,
    std::vector<std::uint8_t>* bytesRead = nullptr);

/// The bytes of a block holding these entries.
std::vector<std::uint8_t> EncodeOutingConstantsBlock(const std::vector<OutingConstantEntry>& entries);

/// Writes the block at the 1-based file position, in place, into the outing's own data file
/// (as `mark` marks it; any other file at the path is left as it is, Refused with the reason),
/// merged by constant name over the block as the file holds it, `asRead` being the block's bytes
/// as read (empty: the file ended there): a constant the window did not change keeps the file's
/// value, one another program added stands, one changed there and here to another value (or
/// removed there and changed here) gives ErrorCode::Changed, naming the file and each constant,
/// and nothing is written, except where `intent` confirms what a box showed. A block that could not
/// be used when read (`asRead` no block: a damaged title, a header cut short) is written over only
/// where `intent` confirms the file could not be used: the window's block whole where the file still
/// holds what was read, merged by name where the file holds a block now. Bytes there under another
/// title than they were read with, or a block of more constants than a constants list holds, are
/// Refused. A block that reaches past the file's end needs the room first, so a full disk leaves
/// the file, and its old block, as they were.
platform::Status WriteOutingConstantsBlock(const std::string& fileName, const DataFileMark& mark,
                                           std::int32_t position, std::span<const std::uint8_t> asRead,
                                           const std::vector<OutingConstantEntry>& entries,
                                           platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::core
