#pragma once
// The compound file that holds an ".xls" workbook's streams: sectors of 512 bytes (version 3)
// or 4,096 bytes (version 4) behind a header, chained through the file allocation table (FAT).
// FreeXL trusts the header and the directory it finds through them: it reads sectors the file
// does not hold and names longer than a directory entry from memory it never filled. The
// workbook reader refuses such files before FreeXL opens them.

#include <cstdint>
#include <span>

namespace shared::workbook {

/// True when the bytes are a compound file whose structure is possible: signature, byte order,
/// version, sector and mini sector sizes as the format fixes them; whole sectors; the FAT, the
/// DIFAT, the mini FAT and the directory inside the file; the directory's chain inside the file
/// and ending; and every directory entry's name within its 64-byte field.
bool possibleCompoundFile(std::span<const std::uint8_t> file);

}  // namespace shared::workbook
