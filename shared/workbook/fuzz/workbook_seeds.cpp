// Seeds of the workbook target: a small library sheet written as ".xls", ".xlsx" and ".csv",
// and each file cut short; and the ".xls" whose directory starts at the free-sector mark, which
// once had FreeXL read its directory from memory it never filled, and one whose dimension claims
// billions of rows.
#include <algorithm>
#include <iterator>

#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    test_support::ScratchDir dir;
    shared::workbook::Sheet sheet;
    sheet.Name = "Pressures";
    sheet.setCell(2, 2, "Library");
    sheet.setCell(5, 2, "1");
    sheet.setCell(12, 2, "Oil, \"Press\"");
    sheet.setCell(17, 2, "2");
    sheet.setCell(20, 2, "410");
    sheet.setCell(20, 3, "0.5");
    const auto add = [&](const char* name, bool written) {
        if (!written) return;
        auto bytes = platform::readFile(dir.file(name));
        if (!bytes) return;
        corpus.add(name, *bytes);
        bytes->resize(bytes->size() / 2);
        corpus.add(std::string("cut-") + name, *bytes);
    };
    add("library.xls", testdata::writeXlsWorkbook(dir.file("library.xls"), {sheet}));
    auto freeDirectory = testdata::xlsWorkbookBytes({sheet});
    platform::ByteWriter(freeDirectory, 0x30).u32(0xFFFFFFFF);
    corpus.add("directory-free-sector.xls", freeDirectory);
    // A dimension record claiming billions of rows, which the reader once visited one by one.
    auto tall = testdata::xlsWorkbookBytes({sheet});
    const unsigned char dimension[] = {0x00, 0x02, 0x0E, 0x00};
    const auto at = std::search(tall.begin(), tall.end(), std::begin(dimension), std::end(dimension));
    if (at != tall.end()) {
        platform::ByteWriter(tall, static_cast<std::size_t>(at - tall.begin()) + 4).u32(3759263696u);
        platform::ByteWriter(tall, static_cast<std::size_t>(at - tall.begin()) + 8).u32(3776623009u);
        corpus.add("dimension-billions-of-rows.xls", tall);
    }
    add("library.xlsx", testdata::writeXlsxWorkbook(dir.file("library.xlsx"), {sheet}));
    add("library.csv", testdata::writeCsvWorkbook(dir.file("library.csv"), sheet));
}

}  // namespace fuzzing
