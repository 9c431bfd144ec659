// One input read as each workbook format the suite takes: ".xls", ".xlsx" and ".csv".
#include <cstdint>
#include <span>

#include "shared/workbook/xlsx_workbook.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"input.xls", "input.xlsx", "input.csv"}) {
        const auto path = fuzzing::writeScratchFile(name, std::span(data, size));
        auto book = shared::workbook::readWorkbook(path.string());
        if (!book) continue;
        for (const auto& sheet : book->Sheets) {
            for (const auto& [at, text] : sheet.Cells) (void)sheet.cell(at.first, at.second + 1);
        }
    }
    return 0;
}
