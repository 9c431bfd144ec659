// Setup sheet cells pasted from the clipboard over a selection of the configuration program's
// sheet, then saved into the car's record: the pasted block has the selection's shape, a sheet
// that is refused changes nothing, and a sheet that is taken shows values that save again and
// show the same. The first four bytes choose the selection (top row, left column, rows,
// columns); the rest is the clipboard text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/mainwindow/setup_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace config::mainwindow;
    if (size < 4) return 0;
    const std::size_t top = data[0] % kSheetRows;
    const std::size_t left = data[1] % 2;
    const std::size_t rows = 1 + data[2] % (kSheetRows - top);
    const std::size_t columns = 1 + data[3] % (2 - left);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    const auto cells = cellsOfText(text, rows, columns);
    if (cells.size() != rows) __builtin_trap();
    shared::CarConfig record{};
    auto shown = UpdateProperties2(record);
    std::vector<std::string> grid[2] = {{shown.names.begin(), shown.names.begin() + kSheetRows},
                                        {shown.values.begin(), shown.values.begin() + kSheetRows}};
    for (std::size_t r = 0; r < rows; ++r) {
        if (cells[r].size() != columns) __builtin_trap();
        for (std::size_t c = 0; c < columns; ++c)
            if (cells[r][c]) grid[left + c][top + r] = *cells[r][c];
    }

    const auto before = record.toBytes();
    if (!SaveProperties2(grid[1], record)) {
        if (record.toBytes() != before) __builtin_trap();
        return 0;
    }
    shown = UpdateProperties2(record);
    if (!SaveProperties2({shown.values.begin(), shown.values.begin() + kSheetRows}, record)) __builtin_trap();
    if (UpdateProperties2(record).values != shown.values) __builtin_trap();
    return 0;
}
