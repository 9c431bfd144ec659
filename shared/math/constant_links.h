#pragma once
// Linked constants read from workbooks. A constant's value may link to another program's
// value, "application|topic!item". Here a link whose topic names a workbook file (".xlsx",
// ".xls" or ".csv"; a relative name lies in the setup folder) reads the item's cell of that
// workbook: "R2C3" or "C2" on the first sheet, or "Sheet!C2". The workbook is read afresh on
// every resolve, so each compile sees the file as it is then. Nothing is started because of a
// link; a link to anything else, or one that cannot be read, gives "0.0".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/math/math_constants.h"
#include "platform/core/result.h"
#include "shared/workbook/workbook.h"

namespace shared::math {

/// A cell named by a link's item: the sheet (empty for the first one), row and column from 1.
struct CellReference {
    std::string Sheet;
    std::int32_t Row = 0;
    std::int32_t Column = 0;
    bool operator==(const CellReference&) const = default;
};

/// "R2C3" or "C2" (letters in either case, "$" marks allowed), either behind "Sheet!" (the
/// sheet name may be quoted with '); nothing for any other text or a cell beyond a sheet.
std::optional<CellReference> ParseCellReference(std::string_view item);

/// Reads a workbook file whole; the program passes the suite's one workbook reader.
using WorkbookReader = std::function<platform::Result<shared::workbook::Workbook>(const std::string& path)>;

class WorkbookLinkResolver : public ConstantLinkResolver {
public:
    /// `setupDirectory` is asked on every resolve, so a changed setup folder counts at once.
    WorkbookLinkResolver(WorkbookReader reader, std::function<std::string()> setupDirectory);

    /// The cell's text; "0.0" when the topic names no workbook file or the file, sheet or
    /// cell reference cannot be read.
    std::string Fetch(std::string_view topic, std::string_view item) override;

    /// The file a topic ("application|file") names when it is a workbook file name; nothing
    /// otherwise. The path is not checked for existence.
    std::optional<std::string> WorkbookPath(std::string_view topic) const;

private:
    WorkbookReader m_reader;
    std::function<std::string()> m_setupDirectory;
};

}  // namespace shared::math
