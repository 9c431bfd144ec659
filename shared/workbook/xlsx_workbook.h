#pragma once
// ".xlsx" workbooks (Office Open XML in a zip) and the one reader that picks the format of a
// workbook file by its extension. Kept apart from workbook.h because the XML is read with
// Qt Core's stream reader.

#include <string>

#include "shared/workbook/workbook.h"

namespace shared::workbook {

/// The sheets of an ".xlsx" file in workbook order, cells as their shown text.
platform::Result<Workbook> readXlsxWorkbook(const std::string& path);

/// ".xls", ".xlsx" or ".csv" by the file's extension (any case); another extension is refused.
platform::Result<Workbook> readWorkbook(const std::string& path);

}  // namespace shared::workbook
