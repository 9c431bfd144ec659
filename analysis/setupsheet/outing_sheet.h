#pragma once
// The analysis program's setup sheet: the run sheet of an outing (the outing, the weather,
// the time slip and the tyres) read from the header of its logger data file, the values typed
// over it stored back field by field, and the header written back over the start of the file.
//
// The sheet keeps its own copy of the header: it is read whole and checked (exactly 16,384
// bytes, a logger's magic) before the sheet may save, and written back only over a file that
// still starts with such a header, so no other file's header can reach this outing's file.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/setup_sheet.h"

namespace analysis::setupsheet {

inline constexpr int kSheetRows = 33;

/// The grid's rows 0..32 in order.
const std::array<shared::SheetRow, kSheetRows>& sheetRows();

/// Captions and values of rows 0..64 from a header (33..64 empty).
shared::SheetProperties UpdateProperties2(const shared::CarConfig& header);

/// Stores column 1 (values[row], rows 1..32 but the headings) into the header, each row on
/// its own: a text trimmed, padded or cut to its field; a number row the number at the start
/// of its text times its scale, rounded halves to even; "1/8 ET" and "Set #" only when the
/// whole text is a number. A number that does not fit 16 bits, and a missing row, leave
/// their field as it was.
void SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& header);

/// The header of an outing's data file as the sheet edits it. Fails with "Unable to open file"
/// and the path for a file that cannot be read, and with "Error processing data file header"
/// for a file shorter than a header, one without a logger's magic, and one that does not carry
/// the outing's mark (another outing or a car file put at its path).
platform::Result<shared::CarConfig> ReadSheetHeader(const std::string& path, const core::DataFileMark& mark);

/// Writes into the outing's data file the fields in which `header` differs from `asRead` (the
/// header as the sheet read it), each only where the file still holds what the sheet read; only
/// into a file that still carries the outing's mark in the current layout (it is never
/// created), and only a header with a logger's magic. Every other byte stays, another program's
/// change to another field included. A field changed meanwhile gives ErrorCode::Changed, naming
/// the file and the field, and writes nothing, unless `intent` is Confirmed. Fails with "Unable
/// to write file", the path and the reason.
platform::Status WriteSheetHeader(const std::string& path, const core::DataFileMark& mark,
                                  const shared::CarConfig& asRead, const shared::CarConfig& header,
                                  platform::WriteIntent intent = platform::WriteIntent::Own);

/// The header with the rows the user edited (`rows`, their texts in `values` as SaveProperties2
/// takes them) stored over `asRead`; every other field stays as `asRead` holds it, also one the
/// grid cannot show exactly.
shared::CarConfig sheetEdits(const shared::CarConfig& asRead, const std::vector<std::string>& values,
                             const std::set<int>& rows);

/// Before the rows the user edited are written over `asRead`: each that holds the text the sheet
/// showed of `asRead`, whose value the file changed since, to another text. A write over `asRead`
/// would keep the file's, so it gives ErrorCode::Changed naming the file, the row and both texts,
/// and nothing changes; where `intent` confirms a row, `asRead` takes the file's value of it, so
/// the write puts the user's. A file that cannot be read asks nothing (the write says why).
platform::Status setBackRows(const std::string& path, const core::DataFileMark& mark,
                             shared::CarConfig& asRead, const std::vector<std::string>& values,
                             const std::set<int>& rows, const platform::WriteIntent& intent);

}  // namespace analysis::setupsheet
