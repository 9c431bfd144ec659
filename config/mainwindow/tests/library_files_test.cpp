/*
 * Exercises the library file functions against real files in a scratch folder. Tests build a file
 * through createLibrary, writeCalLibrary or raw bytes, then check it byte by byte or read it back
 * through the matching reader. Byte offsets are written out as numbers, so a change to the stored
 * layout fails here even if writer and reader still agree with each other. Each test makes its own
 * folder, so the tests share no files and can run in any order.
 */
#include "config/mainwindow/library_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace config::mainwindow;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    return platform::readFile(path.string()).value();
}

// ASSERT_TRUE needs a void function, and on failure it leaves only this helper: the calling test
// is marked failed but carries on.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(path.string(), bytes).ok());
}

// Gives all calibration bytes the same value, so checking a single byte is enough to tell which
// entry was read.
CalLibraryEntry entryNamed(std::string_view name, std::int16_t channel, std::uint8_t fill) {
    CalLibraryEntry entry;
    platform::storeText(entry.Name, name);
    entry.Calibration.fill(fill);
    entry.ChannelNumber = channel;
    entry.Reserved.fill(' ');
    return entry;
}

TEST(LibraryFiles, NewLibrariesHaveTheirExactLayout) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(createLibrary(dir.path() / "CAL.LIB", LibraryKind::Calibration, "8.0.22", "").ok());
    ASSERT_TRUE(createLibrary(dir.path() / "SET.LIB", LibraryKind::Setup, "8.0.22", "Team A").ok());

    const auto cal = bytesOf(dir.path() / "CAL.LIB");
    // A new calibration library is the 128-byte header alone, with no entries.
    ASSERT_EQ(cal.size(), 128u);
    EXPECT_EQ(std::string(cal.begin(), cal.begin() + 32), "ZAQ V6.0 Cal Library            ");
    EXPECT_EQ(std::string(cal.begin() + 32, cal.begin() + 40), "8.0.22  ");
    // The empty comment passed above is stored as "New library", padded with spaces to the 32
    // bytes of the field.
    EXPECT_EQ(std::string(cal.begin() + 40, cal.begin() + 72), "New library                     ");

    const auto setup = bytesOf(dir.path() / "SET.LIB");
    ASSERT_EQ(setup.size(), 16640u);
    EXPECT_EQ(std::string(setup.begin(), setup.begin() + 32), "ZAQ V6.0 Setup Library          ");
    EXPECT_EQ(std::string(setup.begin() + 40, setup.begin() + 46), "Team A");
    // Past the header a new setup library is all zeros, which must read back as 64 empty items
    // rather than as damage.
    EXPECT_TRUE(std::all_of(setup.begin() + 128, setup.end(), [](std::uint8_t b) { return b == 0; }));
    auto read = readSetupLibrary(dir.path() / "SET.LIB");
    ASSERT_TRUE(read.ok()) << read.message();
    for (int item = 0; item < 64; ++item) EXPECT_FALSE(read->holdsItem(item));
}

TEST(LibraryFiles, EntriesLieAt244BytePositionsPastTheOld16BitLimit) {
    // Entry k starts at 128 + 244k; entry 134 onwards lies beyond 32,767 bytes, where a 16-bit
    // position fails.
    EXPECT_EQ(calEntryOffset(0), 128u);
    // 128 + 244 * 134 = 32824, the first entry start above 32,767.
    EXPECT_EQ(calEntryOffset(134), 32824u);
    EXPECT_EQ(calEntryCount(128), 0u);
    EXPECT_EQ(calEntryCount(128 + 244 * 3), 3u);
    // A size below the header's 128 bytes must count as no entries; an unsigned 100 - 128 would
    // wrap to a huge number.
    EXPECT_EQ(calEntryCount(100), 0u);

    test_support::ScratchDir dir;
    CalLibrary library{LibraryHeader::make(LibraryKind::Calibration, "8.0.22", "big"), {}, {}};
    // 140 entries carry the file past entry 134, and k up to 139 still fits the one-byte fill, so
    // no two entries share a value.
    for (int k = 0; k < 140; ++k)
        library.Entries.push_back(entryNamed("Chan " + std::to_string(k), 1, std::uint8_t(k)));
    const auto path = dir.path() / "BIG.LIB";
    ASSERT_TRUE(writeCalLibrary(path, library).ok());
    const auto raw = bytesOf(path);
    ASSERT_EQ(raw.size(), 128u + 244u * 140u);
    EXPECT_EQ(std::string(raw.begin() + 32824, raw.begin() + 32832), "Chan 134");
    EXPECT_EQ(raw[32824 + 32], 134);  // calibration bytes follow the name
    platform::ByteReader channel(raw, 32824 + 130);
    EXPECT_EQ(channel.i16(), 1);

    auto read = readCalLibrary(path);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read->Entries.size(), 140u);
    EXPECT_EQ(read->Entries[139].name(), "Chan 139");
    EXPECT_EQ(read->Entries[139].Calibration[0], 139);
}

TEST(LibraryFiles, DamagedLibrariesAreRefusedNamingTheFile) {
    test_support::ScratchDir dir;
    const auto cal = dir.path() / "CAL.LIB";
    ASSERT_TRUE(createLibrary(cal, LibraryKind::Calibration, "8.0.22", "c").ok());
    auto bytes = bytesOf(cal);
    // 572 bytes leave 444 after the header, or about 1.8 entries.
    bytes.resize(128 + 244 + 200);  // the second entry rounds up but is cut short
    writeBytes(cal, bytes);
    auto read = readCalLibrary(cal);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.message().find("CAL.LIB"), std::string::npos);

    const auto setup = dir.path() / "SET.LIB";
    ASSERT_TRUE(createLibrary(setup, LibraryKind::Setup, "8.0.22", "s").ok());
    const auto good = bytesOf(setup);
    struct Case {
        const char* what;
        std::size_t size;
        std::int16_t loggingCount;
    };
    // The two size cases carry a valid count of 0 and the two count cases the exact size, so each
    // refusal has a single cause.
    for (const Case c : {Case{"one byte short", 16639, 0}, Case{"one byte long", 16641, 0},
                         Case{"count above 128", 16640, 129}, Case{"negative count", 16640, -1}}) {
        auto changed = good;
        changed.resize(c.size, 0);
        // The count is stored low byte first: 129 becomes 81 00 in hex and -1 becomes FF FF.
        changed[256 + 0x900] = static_cast<std::uint8_t>(c.loggingCount & 0xFF);
        changed[256 + 0x901] = static_cast<std::uint8_t>((c.loggingCount >> 8) & 0xFF);
        writeBytes(setup, changed);
        auto refused = readSetupLibrary(setup);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_NE(refused.message().find("SET.LIB"), std::string::npos) << c.what;
    }
    // 128 is the highest count accepted. Setting the low byte is enough, since the rest of the
    // count is already zero.
    auto changed = good;
    changed[256 + 0x900] = 128;
    writeBytes(setup, changed);
    EXPECT_TRUE(readSetupLibrary(setup).ok());
}

TEST(LibraryFiles, ListingKeepsTheKindInFileOrder) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(createLibrary(dir.path() / "B.LIB", LibraryKind::Calibration, "8.0.22", "Bee  ").ok());
    ASSERT_TRUE(createLibrary(dir.path() / "A.LIB", LibraryKind::Setup, "8.0.22", "Setups").ok());
    // Holds a valid calibration header, yet must stay out of the list because its name lacks the
    // .LIB ending.
    ASSERT_TRUE(createLibrary(dir.path() / "C", LibraryKind::Calibration, "8.0.22", "no extension").ok());
    // Magic text after other characters still counts.
    auto header = LibraryHeader::make(LibraryKind::Calibration, "8.0.22", "shifted");
    platform::storeText(header.Magic, "xxZAQ V6.0 Cal Library");
    std::vector<std::uint8_t> shifted;
    header.writeTo(shifted);
    writeBytes(dir.path() / "D.LIB", shifted);
    writeBytes(dir.path() / "E.LIB", {1, 2, 3});  // too short to be a library

    const auto cals = listLibraries(dir.path(), LibraryKind::Calibration);
    // The three-byte E.LIB is passed over without an error for the whole listing.
    EXPECT_TRUE(cals.Error.empty()) << cals.Error;
    ASSERT_EQ(cals.Libraries.size(), 2u);
    // The trailing spaces of the stored comment "Bee  " do not reach the displayed line.
    EXPECT_EQ(cals.Libraries[0].Line, "B.LIB - Bee");
    EXPECT_EQ(cals.Libraries[0].Position, 1);
    EXPECT_EQ(cals.Libraries[1].Line, "D.LIB - shifted");
    EXPECT_EQ(cals.Libraries[1].Position, 2);

    const auto setups = listLibraries(dir.path(), LibraryKind::Setup);
    ASSERT_EQ(setups.Libraries.size(), 1u);
    EXPECT_EQ(setups.Libraries[0].FileName, "A.LIB");
    // Spaces at the end of the folder text are dropped before the file name is joined on.
    EXPECT_EQ(libraryPath(dir.str() + "   ", "A.LIB"), dir.path() / "A.LIB");
}

TEST(LibraryFiles, EditingTheCommentKeepsTheRestOfTheFile) {
    test_support::ScratchDir dir;
    const auto path = dir.path() / "CAL.LIB";
    CalLibrary library{
        LibraryHeader::make(LibraryKind::Calibration, "7.1.2", "old"), {entryNamed("Oil", 4, 9)}, {}};
    // A recognisable filler, so an edit that rebuilt the header instead of changing it in place
    // would show up in the comparison below.
    library.Header.Reserved.fill(0x5A);
    ASSERT_TRUE(writeCalLibrary(path, library).ok());
    const auto before = bytesOf(path);

    // An empty comment here leaves the file as it is, unlike createLibrary, which puts in a
    // default text.
    ASSERT_TRUE(editLibraryComment(path, "").ok());
    EXPECT_EQ(bytesOf(path), before);

    ASSERT_TRUE(editLibraryComment(path, "A comment longer than thirty-two characters").ok());
    auto after = bytesOf(path);
    EXPECT_EQ(std::string(after.begin() + 40, after.begin() + 72), "A comment longer than thirty-two");
    // Puts the old comment back into bytes 40 to 71 of the edited copy; if the whole then equals
    // the original, the edit touched nothing outside that field.
    std::copy(before.begin() + 40, before.begin() + 72, after.begin() + 40);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(editLibraryComment(dir.path() / "MISSING.LIB", "x").ok());
}

}  // namespace
