// The three workbook formats read from files the tests write: the same sheets must come back
// cell for cell, in sheet order.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/byte_io.h"
#include "shared/workbook/xlsx_workbook.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace {

using shared::workbook::Sheet;
using shared::workbook::Workbook;

// The cells leave gaps between rows and columns, so a reader that packs cells together fails the
// comparison. E12 holds both a comma and quotes, which CSV can carry only in a quoted field with
// its quotes doubled. The cell in column 30 is AD1, so an ".xlsx" reader has to decode a
// two-letter column: 1 * 26 + 4 = 30.
std::vector<Sheet> librarySheets() {
    Sheet a;
    a.Name = "Pressures";
    a.setCell(2, 2, "Sensor Library");
    a.setCell(3, 2, "1.4");
    a.setCell(5, 2, "2");
    a.setCell(12, 2, "Oil Pressure");
    a.setCell(17, 2, "3");
    a.setCell(20, 2, "410");
    a.setCell(20, 3, "0.5");
    a.setCell(21, 3, "-12.25");
    a.setCell(12, 5, "Fuel, \"rail\"");
    Sheet b;
    b.Name = "Temperatures";
    b.setCell(5, 2, "0");
    b.setCell(1, 30, "far column");
    return {a, b};
}

// Compares the whole maps, so a cell the reader adds fails the test just as a lost or altered one
// does.
void expectSameCells(const Sheet& want, const Sheet& got) {
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(got.Cells, want.Cells);
}

// The upper-case extension of "lib.XLSX" also checks that readWorkbook picks the reader whatever
// the case of the extension. A CSV file holds one sheet, so only the first is written to it, and
// its name is not compared because the file does not carry one.
TEST(WorkbookFiles, EveryFormatGivesBackTheCellsItWasWritten) {
    test_support::ScratchDir dir;
    const auto sheets = librarySheets();
    ASSERT_TRUE(testdata::writeXlsWorkbook(dir.file("lib.xls"), sheets));
    ASSERT_TRUE(testdata::writeXlsxWorkbook(dir.file("lib.XLSX"), sheets));
    ASSERT_TRUE(testdata::writeCsvWorkbook(dir.file("lib.csv"), sheets[0]));

    for (const char* name : {"lib.xls", "lib.XLSX"}) {
        SCOPED_TRACE(name);
        auto book = shared::workbook::readWorkbook(dir.file(name));
        // Stops the test here on a failed read, since the lines below look inside the workbook.
        ASSERT_TRUE(book.ok()) << book.message();
        ASSERT_EQ(book->Sheets.size(), 2u);
        EXPECT_EQ(book->Sheets[0].Name, "Pressures");
        EXPECT_EQ(book->Sheets[1].Name, "Temperatures");
        expectSameCells(sheets[0], book->Sheets[0]);
        expectSameCells(sheets[1], book->Sheets[1]);
        // A cell that was never stored reads as empty text.
        EXPECT_EQ(book->Sheets[0].cell(99, 99), "");
    }
    auto csv = shared::workbook::readWorkbook(dir.file("lib.csv"));
    ASSERT_TRUE(csv.ok()) << csv.message();
    ASSERT_EQ(csv->Sheets.size(), 1u);
    expectSameCells(sheets[0], csv->Sheets[0]);
}

// A missing file and an unreadable one must stay distinguishable: the first gives NotFound from
// each of the three readers, the second some other error.
TEST(WorkbookFiles, MissingForeignAndGarbledFilesAreRefused) {
    test_support::ScratchDir dir;
    for (const char* name : {"none.xls", "none.xlsx", "none.csv"}) {
        SCOPED_TRACE(name);
        auto book = shared::workbook::readWorkbook(dir.file(name));
        EXPECT_EQ(book.code(), platform::ErrorCode::NotFound);
    }
    {
        std::ofstream(dir.file("junk.xls"), std::ios::binary) << "not a compound file at all";
        std::ofstream(dir.file("junk.xlsx"), std::ios::binary) << "PK\x03\x04 garbled";
    }
    for (const char* name : {"junk.xls", "junk.xlsx"}) {
        SCOPED_TRACE(name);
        auto book = shared::workbook::readWorkbook(dir.file(name));
        EXPECT_FALSE(book.ok());
        EXPECT_NE(book.code(), platform::ErrorCode::NotFound);
    }
    // The extension alone refuses this one: readWorkbook returns before it looks for the file,
    // which this test never writes.
    EXPECT_FALSE(shared::workbook::readWorkbook(dir.file("lib.txt")).ok());

    // A truncated compound file never reads as a workbook.
    auto bytes = testdata::xlsWorkbookBytes(librarySheets());
    // The header lies at the front and survives the cut, so the signature alone cannot give the
    // file away.
    bytes.resize(bytes.size() / 2);
    {
        std::ofstream out(dir.file("cut.xls"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_FALSE(shared::workbook::readWorkbook(dir.file("cut.xls")).ok());
}

// A sheet whose dimension record claims more rows than the format holds (a damaged one may claim
// billions, each visited in turn) is refused; and no reader waits on a FIFO at a workbook's path.
TEST(WorkbookFiles, ImpossibleSheetSizesAndFifosAreRefusedAtOnce) {
    test_support::ScratchDir dir;
    auto bytes = testdata::xlsWorkbookBytes(librarySheets());
    const unsigned char dimension[] = {0x00, 0x02, 0x0E, 0x00};  // record 0x0200, 14 bytes
    // Finds the first such record, so the change below falls on one sheet only.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(dimension), std::end(dimension));
    ASSERT_NE(at, bytes.end());
    // The record's type and length take 4 bytes and its first row another 4, which puts the last
    // row at offset 8. 70,000 is just over the 65,536 rows that readXlsWorkbook accepts, so the
    // refusal comes from that limit and names the count.
    platform::ByteWriter(bytes, static_cast<std::size_t>(at - bytes.begin()) + 8).u32(70'000);  // last row
    const std::string path = dir.file("tall.xls");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto book = shared::workbook::readWorkbook(path);
    ASSERT_FALSE(book.ok());
    EXPECT_EQ(book.code(), platform::ErrorCode::BadFormat);
    EXPECT_NE(book.message().find("claims 70000 rows"), std::string::npos) << book.message();

    for (const char* name : {"pipe.xls", "pipe.xlsx", "pipe.csv"}) {
        SCOPED_TRACE(name);
        const std::string fifo = dir.file(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // The read runs on its own thread so that a reader stuck opening the FIFO shows up as a
        // timeout instead of hanging the test program.
        auto reading =
            std::async(std::launch::async, [&fifo] { return shared::workbook::readWorkbook(fifo); });
        // Opening the other end for writing lets the stuck open return. Without it get() below
        // would block for good, as would the destructor of a future made by std::async.
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::ofstream release(fifo);  // frees the reader held in its open
            ADD_FAILURE() << "the read waits on the FIFO";
        }
        const auto read = reading.get();
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find("not a regular file"), std::string::npos) << read.message();
    }
}

// A compound file whose structure no compound file can have (a sector size its version does not
// have, sectors outside the file, a name longer than its field) is refused before the workbook
// is read: the reader would otherwise read past the file into memory it never filled.
TEST(WorkbookFiles, ImpossibleCompoundFileHeadersAreRefused) {
    test_support::ScratchDir dir;
    const auto good = testdata::xlsWorkbookBytes(librarySheets());
    // Sector s starts at (s + 1) * 512, because the header fills the first 512 bytes. A file of
    // 10,240 bytes makes this 20, while its sectors run from 0 to 18, so the number lies past the
    // end.
    const std::uint32_t outside = static_cast<std::uint32_t>(good.size() / 512);
    // The returned function copies the offset and value, since both parameters are gone by the
    // time a case runs.
    const auto put16 = [](std::size_t at, std::uint16_t v) {
        return [=](std::vector<unsigned char>& b) { platform::ByteWriter(b, at).u16(v); };
    };
    const auto put32 = [](std::size_t at, std::uint32_t v) {
        return [=](std::vector<unsigned char>& b) { platform::ByteWriter(b, at).u32(v); };
    };
    // Each case spoils one thing in a good file. The offsets below 512 are header fields. The
    // others rely on the layout the writer gives: sector 0, at 512, is the FAT, so 512 + 4 is the
    // link of sector 1; sector 1, at 1024, is the directory, so 1024 + 128 + 0x40 is the name
    // length of its second entry.
    const struct {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> change;
    } cases[] = {
        {"4,096-byte sectors in version 3", put16(0x1E, 12)},
        {"version 4 with 512-byte sectors", put16(0x1A, 4)},
        {"big-endian byte order", put16(0x1C, 0xFEFF)},
        {"mini sectors of 128 bytes", put16(0x20, 7)},
        {"no mini stream cutoff", put32(0x38, 0)},
        {"directory sectors counted in version 3", put32(0x28, 1)},
        {"no FAT sector", put32(0x2C, 0)},
        {"more FAT sectors than the file holds", put32(0x2C, 0x00100000)},
        {"more FAT sectors than the header lists", put32(0x2C, 2)},
        {"FAT sector outside the file", put32(0x4C, outside)},
        {"directory outside the file", put32(0x30, outside)},
        {"directory at the free-sector mark", put32(0x30, 0xFFFFFFFF)},
        {"directory entry named longer than its field", put16(1024 + 128 + 0x40, 1000)},
        {"directory chain running outside the file", put32(512 + 4, outside)},
        {"mini FAT outside the file",
         [&](std::vector<unsigned char>& b) {
             // The count is set along with the start, so the file claims a mini FAT that exists
             // and the start is judged as a sector number, not as the mark of an empty chain.
             put32(0x3C, outside)(b);
             put32(0x40, 1)(b);
         }},
        {"DIFAT outside the file",
         [&](std::vector<unsigned char>& b) {
             put32(0x44, outside + 7)(b);
             put32(0x48, 1)(b);
         }},
        {"cut inside a sector", [](std::vector<unsigned char>& b) { b.resize(b.size() - 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the good bytes, so no case inherits the change of the one before.
        auto bytes = good;
        c.change(bytes);
        const std::string path = dir.file("impossible.xls");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        const auto book = shared::workbook::readWorkbook(path);
        ASSERT_FALSE(book.ok());
        EXPECT_EQ(book.code(), platform::ErrorCode::BadFormat);
        // The -7 is FREEXL_INVALID_CFBF_HEADER, which readXlsWorkbook reports when
        // possibleCompoundFile says no.
        EXPECT_EQ(book.message(), "Unable to read workbook " + path + " (-7)");
    }
}

// The text mixes CR LF and LF, and its last row has no line end, so "x" is stored only if the
// parser closes the field left open at the end. The line feed inside quotes must not start a row:
// ",x" is row 3, not row 4.
TEST(CsvCells, QuotesLineEndsAndEmptyFields) {
    const Sheet s = shared::workbook::parseCsv("a,,\"b,c\"\r\n\"say \"\"hi\"\"\",\"two\nlines\"\n,x");
    EXPECT_EQ(s.cell(1, 1), "a");
    EXPECT_EQ(s.cell(1, 2), "");
    EXPECT_EQ(s.cell(1, 3), "b,c");
    EXPECT_EQ(s.cell(2, 1), "say \"hi\"");
    EXPECT_EQ(s.cell(2, 2), "two\nlines");
    EXPECT_EQ(s.cell(3, 1), "");
    EXPECT_EQ(s.cell(3, 2), "x");
}

}  // namespace
