/*
 * Checks how the fixed-size header at the front of a data file is read and rewritten in place
 * while the samples behind it stay as they are. Helpers build whole files in memory, and the tests
 * put them at a path in a scratch directory, call the reader or writer, then compare the bytes on
 * disk. A write is given the header as first read beside the new one, so changes made to the file
 * meanwhile are merged or refused. With an outing's mark, the file must also be that outing's own.
 * A refused write must leave the file untouched.
 */
#include "analysis/core/data_file_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/path_swapper.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::core {
namespace {

// Starts from a zeroed array, since the reader compares against a fixed 16-byte magic and not a C
// string.
std::array<char, 16> magicOf(const char* text) {
    std::array<char, 16> m{};
    platform::storeText(m, text);
    return m;
}

// One channel of 40 two-byte samples. Tests call this several times and treat the results as one
// and the same file, so it must give identical bytes on every call.
std::vector<std::uint8_t> loggerFile() {
    testdata::LoggerDataWriter w;
    return w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9))).loggedTime(4000).bytes();
}

// The header's bytes of a file, as a writer read them.
std::vector<std::uint8_t> headOf(const std::vector<std::uint8_t>& bytes) {
    // Needs at least kSize bytes: a shorter vector would put the end iterator out of range, so the
    // result of shortFile() must not be passed here.
    return {bytes.begin(), bytes.begin() + shared::CarConfig::kSize};
}

// Same channel, samples and logged time as loggerFile(), so a refusal of this file can only come
// from its magic.
std::vector<std::uint8_t> withMagic(const char* magic) {
    testdata::LoggerDataWriter w;
    w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9))).loggedTime(4000);
    w.edit([magic](shared::CarConfig& h) { platform::storeText(h.FileMagic, magic); });
    return w.bytes();
}

// The image is brought to 64 bytes past the current header size, so the file is refused for its
// layout and not for being short. The bytes behind the header also let the conversion test see
// that they are kept.
std::vector<std::uint8_t> olderLayout() {
    auto image = testdata::oldCarImage("7.2.0");
    image.resize(shared::CarConfig::kSize + 64, 0x55);
    return image;
}

// One byte under the header size, the longest file that still counts as short.
std::vector<std::uint8_t> shortFile() {
    auto bytes = loggerFile();
    bytes.resize(shared::CarConfig::kSize - 1);
    return bytes;
}

// The bytes come from a function, so a file is built when its case runs and not during static
// initialization. No value and an empty vector are different cases: the first leaves no file at
// the path, the second makes one of zero length.
struct FileCase {
    const char* what;
    std::function<std::optional<std::vector<std::uint8_t>>()> bytes;  // none: no file
    HeaderFault fault;
};

// Every way a file can fail to offer a header that may be rewritten, with the fault both the
// reader (asking for the logger magic and the current layout) and the writer report.
const FileCase kRefusedFiles[] = {
    {"missing", [] { return std::nullopt; }, HeaderFault::Unreadable},
    {"shorter than a header", [] { return shortFile(); }, HeaderFault::Short},
    {"empty", [] { return std::vector<std::uint8_t>{}; }, HeaderFault::Short},
    {"another magic", [] { return withMagic("ZAQ ECU"); }, HeaderFault::WrongMagic},
    {"the older layout", [] { return olderLayout(); }, HeaderFault::OlderLayout},
};

// Runs the reader and the writer over the same unfit file. The header handed to the writer is
// itself a good one, so the fault can only come from what stands at the path.
TEST(DataFileHeader, ReadAndWriteRefuseEveryUnfitFileWithItsFault) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    auto header = *shared::CarConfig::fromBytes(loggerFile());
    header.BeaconCount = 3;
    for (const auto& c : kRefusedFiles) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file: the missing case needs an empty path, and a short file
        // written from byte 0 must not sit on top of a longer one.
        std::filesystem::remove(path);
        const auto bytes = c.bytes();
        if (bytes) {
            ASSERT_TRUE(platform::writeFileAt(path, 0, *bytes).ok());
        }

        const auto read = ReadDataFileHeader(path, magicOf("ZAQ LCU"), HeaderLayout::Current);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.Problem.Fault, c.fault);
        // The fault alone is not enough: a refusal must also bring an error code and a message
        // that is not empty.
        EXPECT_NE(read.Problem.Error.code, platform::ErrorCode::None);
        EXPECT_FALSE(read.Problem.Error.message.empty());

        const auto written = WriteDataFileHeader(path, headOf(loggerFile()), header);
        EXPECT_EQ(written.Fault, c.fault);
        if (bytes) {
            EXPECT_EQ(*platform::readFile(path), *bytes) << "the file is left byte for byte";
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file is not made";
        }
    }
}

// A magic of nullopt accepts whatever magic the file has, and HeaderLayout::Any accepts the older
// layout. The last two cases use the same bytes and differ only in the layout asked for, which
// turns None into OlderLayout.
TEST(DataFileHeader, ReadsWhatTheCallerAccepts) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<std::array<char, 16>> magic;
        HeaderLayout layout;
        HeaderFault fault;
    } cases[] = {
        {"the current layout, expected magic", loggerFile(), magicOf("ZAQ LCU"), HeaderLayout::Current,
         HeaderFault::None},
        {"any magic", withMagic("ZAQ ECU"), std::nullopt, HeaderLayout::Current, HeaderFault::None},
        {"the older layout where any is taken", olderLayout(), std::nullopt, HeaderLayout::Any,
         HeaderFault::None},
        {"the older layout where the current is asked", olderLayout(), std::nullopt, HeaderLayout::Current,
         HeaderFault::OlderLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        ASSERT_TRUE(platform::writeFileAt(path, 0, c.bytes).ok());
        const auto read = ReadDataFileHeader(path, c.magic, c.layout);
        EXPECT_EQ(read.Problem.Fault, c.fault);
        if (c.fault == HeaderFault::None) {
            const std::vector<std::uint8_t> head(c.bytes.begin(), c.bytes.begin() + shared::CarConfig::kSize);
            // Holds for the older layout too: reading hands back the header's bytes unchanged and
            // converts nothing.
            EXPECT_EQ(read.Header.toBytes(), head);
        }
    }
}

TEST(DataFileHeader, WritesTheHeaderInPlaceAndKeepsTheSamples) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    const auto before = loggerFile();
    ASSERT_TRUE(platform::writeFileAt(path, 0, before).ok());
    auto header = *shared::CarConfig::fromBytes(before);
    header.BeaconCount = 2;
    header.BeaconTimes[0] = 1500;

    // The file still equals the header given as first read, so the beacon changes go in with
    // nothing to merge.
    EXPECT_EQ(WriteDataFileHeader(path, headOf(before), header).Fault, HeaderFault::None);
    const auto after = *platform::readFile(path);
    ASSERT_EQ(after.size(), before.size()) << "never extended or truncated";
    EXPECT_TRUE(std::equal(after.begin() + shared::CarConfig::kSize, after.end(),
                           before.begin() + shared::CarConfig::kSize));
    const auto read = ReadDataFileHeader(path, magicOf("ZAQ LCU"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.Header.toBytes(), header.toBytes());

    // A header carrying another magic is not written over the file's.
    auto foreign = header;
    platform::storeText(foreign.FileMagic, "ZAQ ECU");
    // After the first write the file holds header, so that is now the right header to give as
    // first read. The magic is then the only difference left to refuse.
    EXPECT_EQ(WriteDataFileHeader(path, header.toBytes(), foreign).Fault, HeaderFault::WrongMagic);
    EXPECT_EQ(*platform::readFile(path), after);
}

// An outing's file as it was opened, and files that may stand at its path instead. Each of the
// others is at least a header long, so only the outing's mark tells them apart.
struct OutingFiles {
    // Must stay declared before mark: members are initialized in declaration order, and mark is
    // computed from these bytes and their count.
    std::vector<std::uint8_t> outing = loggerFile();
    DataFileMark mark = MarkOf(*shared::CarConfig::fromBytes(outing), outing.size());
};

// Adds 22-byte lines until 20,000 is reached: 910 lines, 20,020 bytes. That is longer than a
// header, so the file fails on its magic and not as short.
std::vector<std::uint8_t> textFile() {
    std::string text;
    while (text.size() < 20000) text += "Lap 1, 1:32.504, dry\r\n";
    return {text.begin(), text.end()};
}

// 22,096 bytes of spaces with the magic copied over the front. The magic is exactly 16 characters,
// so it fills a 16-byte field with no ending zero.
std::vector<std::uint8_t> trackMap() {
    std::vector<std::uint8_t> bytes(4096 + 30 * 600, 0x20);
    const std::string magic = "ZAQ Track Header";
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
}

// Changes header fields only and copies the header back over the front. Samples and file length
// stay those of loggerFile(), so a mismatch with the mark comes from the changed field alone.
std::vector<std::uint8_t> edited(const std::function<void(shared::CarConfig&)>& change) {
    auto bytes = loggerFile();
    auto header = *shared::CarConfig::fromBytes(bytes);
    change(header);
    const auto head = header.toBytes();
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

// The text file and the track map do not fit the mark either, yet they must report WrongMagic: a
// foreign magic takes precedence over a mark that does not match.
const struct {
    const char* what;
    std::function<std::vector<std::uint8_t>()> bytes;
    HeaderFault fault;
} kNotTheOuting[] = {
    {"a text file", textFile, HeaderFault::WrongMagic},
    {"a track map", trackMap, HeaderFault::WrongMagic},
    {"the car file it was logged with",
     [] {
         // Cut to the header alone, which is byte for byte the outing's header. Only the file
         // length held in the mark tells the two apart.
         auto bytes = loggerFile();
         bytes.resize(shared::CarConfig::kSize);
         return bytes;
     },
     HeaderFault::NotTheOuting},
    {"another outing, other channels",
     [] {
         testdata::LoggerDataWriter w;
         return w.channel(4, 3, 2, testdata::samplesI16(std::vector<int>(80, 1))).loggedTime(8000).bytes();
     },
     HeaderFault::NotTheOuting},
    {"another download of the same channels",
     [] { return edited([](shared::CarConfig& h) { h.DownloadTime[0] += 1; }); }, HeaderFault::NotTheOuting},
    {"another logger", [] { return edited([](shared::CarConfig& h) { h.LoggerSerial = 77; }); },
     HeaderFault::NotTheOuting},
    {"the outing cut short",
     [] {
         // The header is again identical, and one missing sample byte must be enough for a
         // refusal.
         auto bytes = loggerFile();
         bytes.resize(bytes.size() - 1);
         return bytes;
     },
     HeaderFault::NotTheOuting},
};

// The mark identifies the outing by its logging table, download time, logger serial and length.
// The driver's name is not part of it, so the write below that changes the name is accepted and
// the mark still fits afterwards.
TEST(DataFileHeader, AnOutingsFileIsReadAndWrittenOnlyWhenItIsTheOutingsOwn) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    const OutingFiles files;
    auto header = *shared::CarConfig::fromBytes(files.outing);
    platform::storeText(header.DriverName, "Somebody");

    for (const auto& c : kNotTheOuting) {
        SCOPED_TRACE(c.what);
        const auto bytes = c.bytes();
        // Replaces the file as a whole, so nothing of a longer earlier case remains behind a
        // shorter one.
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        EXPECT_EQ(ReadOutingHeader(path, files.mark).Problem.Fault, c.fault);
        EXPECT_EQ(WriteDataFileHeader(path, files.mark, headOf(files.outing), header).Fault, c.fault);
        EXPECT_EQ(*platform::readFile(path), bytes) << "the file is left byte for byte";
    }

    // The outing's own file, and the same file grown by a constants block, take the header.
    for (std::size_t extra : {0u, 200u}) {
        auto bytes = files.outing;
        // The length in the mark is a lower bound: 200 bytes more are accepted, while one byte
        // less was refused above.
        bytes.resize(bytes.size() + extra, 0x33);
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        ASSERT_TRUE(ReadOutingHeader(path, files.mark).ok());
        EXPECT_EQ(WriteDataFileHeader(path, files.mark, headOf(files.outing), header).Fault,
                  HeaderFault::None);
        EXPECT_EQ(ReadOutingHeader(path, files.mark).Header.toBytes(), header.toBytes());
    }

    // A header that would change what marks the file is not written.
    auto otherTable = header;
    otherTable.LoggingTable[0].RateCode = 1;
    // The file on disk still fits the mark at this point, so the fault comes from the header
    // handed in.
    EXPECT_EQ(WriteDataFileHeader(path, files.mark, headOf(files.outing), otherTable).Fault,
              HeaderFault::NotTheOuting);
}

// The file that was checked is the file written: with the outing's path swapped, again and
// again, for a link to a byte-for-byte copy of the outing elsewhere, no write lands in the copy.
TEST(DataFileHeader, AFileSwappedInAfterTheCheckIsNeverWritten) {
    test_support::ScratchDir dir;
    const OutingFiles files;
    ASSERT_TRUE(platform::writeFileAtomically(dir.file("REAL.DAT"), files.outing).ok());
    ASSERT_TRUE(platform::writeFileAtomically(dir.file("COPY.DAT"), files.outing).ok());
    auto header = *shared::CarConfig::fromBytes(files.outing);
    // Makes a stray write visible. With an unchanged header, a write landing in the copy would
    // leave the same bytes and go unnoticed.
    platform::storeText(header.Comment1, "Written");
    const std::string path = dir.file("RUN.DAT");
    {
        // The block ends the swapper's life before the copy is read and the path is reused. The
        // loop makes at least 500 writes and lasts until at least 500 swaps. Results of single
        // writes are ignored, because success or refusal depends on what stood at the path at that
        // moment.
        test_support::PathSwapper swapper(dir.file("REAL.DAT"), path, dir.file("COPY.DAT"));
        // Writes go on until the path has been swapped for the link many times over.
        for (int i = 0; i < 500 || swapper.swaps() < 500; ++i)
            (void)WriteDataFileHeader(path, files.mark, headOf(files.outing), header);
    }
    EXPECT_EQ(*platform::readFile(dir.file("COPY.DAT")), files.outing);
    // A link standing at the path is refused, not followed.
    std::filesystem::remove(path);
    // create_symlink throws if something already stands at the path, hence the removal before it.
    std::filesystem::create_symlink(dir.file("COPY.DAT"), path);
    EXPECT_EQ(WriteDataFileHeader(path, files.mark, headOf(files.outing), header).Fault,
              HeaderFault::Unreadable);
    EXPECT_EQ(*platform::readFile(dir.file("COPY.DAT")), files.outing);
}

// Covers a header that differs by one byte, a file already in the current layout and a text file,
// then the one file that does match, and last a missing one.
TEST(DataFileHeader, AConversionIsWrittenOnlyOverTheHeaderItWasMadeFrom) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("OLD.DAT");
    const auto old = olderLayout();
    const auto asRead = *shared::CarConfig::fromBytes(old);
    auto converted = asRead;
    platform::storeText(converted.FileVersion, "8.1.0");

    auto changed = old;
    changed[0x118] = 'X';  // the driver's name changed since it was read
    for (const auto& bytes : {changed, loggerFile(), textFile()}) {
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        // The result tests true when there is a fault, so EXPECT_TRUE means refused here and
        // EXPECT_FALSE further down means converted.
        EXPECT_TRUE(ConvertDataFileHeader(path, asRead, converted));
        EXPECT_EQ(*platform::readFile(path), bytes);
    }
    ASSERT_TRUE(platform::writeFileAtomically(path, old).ok());
    EXPECT_FALSE(ConvertDataFileHeader(path, asRead, converted));
    auto expected = converted.toBytes();
    // Expected is the converted header followed by the 64 bytes that stood behind the old one.
    expected.insert(expected.end(), old.begin() + shared::CarConfig::kSize, old.end());
    EXPECT_EQ(*platform::readFile(path), expected);
    std::filesystem::remove(path);
    EXPECT_EQ(ConvertDataFileHeader(path, asRead, converted).Fault, HeaderFault::Unreadable);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A record of the header (a calibration, a logging table entry, the setup conditions) is merged
// field by field: another program's change to one of its fields and the window's change to another
// both stand, and a field changed on both sides is named with its values as the window shows them.
TEST(DataFileHeader, TheFieldsOfARecordInTheHeaderMergeOneByOne) {
    using shared::CarConfig;
    using Edit = std::function<void(CarConfig&)>;
    // Both edits start from the same opened header: theirs goes to the file, mine to the window's
    // header. EcuCalibrations[0] is reported as the calibration of channel 128, so the message
    // does not use the array index.
    const struct {
        const char* what;
        Edit theirs;
        Edit mine;
        const char* asked;  // the field asked about, none where both stand
    } cases[] = {
        {"two fields of an analog calibration",
         [](CarConfig& h) { h.AnalogCalibrations[5].ZeroOffset = 10.0f; },
         [](CarConfig& h) { h.AnalogCalibrations[5].EngPoints[1] = 50.0f; }, nullptr},
        {"the scale and the offset of an ECU calibration",
         [](CarConfig& h) { h.EcuCalibrations[0].Offset = 10.0f; },
         [](CarConfig& h) { h.EcuCalibrations[0].Scale = 2.5f; }, nullptr},
        {"two fields of a logging table entry", [](CarConfig& h) { h.LoggingTable[3].RateCode = 7; },
         [](CarConfig& h) { h.LoggingTable[3].ChannelId = 130; }, nullptr},
        {"two setup conditions", [](CarConfig& h) { h.SetupConditions.Temperature = 2150; },
         [](CarConfig& h) { platform::storeText(h.SetupConditions.Wind, "NW 5"); }, nullptr},
        {"the zero offset of an analog calibration",
         [](CarConfig& h) { h.AnalogCalibrations[5].ZeroOffset = 10.0f; },
         [](CarConfig& h) { h.AnalogCalibrations[5].ZeroOffset = 0.5f; },
         "the calibration of channel 5, zero offset: the file now holds 10, this window 0.5"},
        {"the offset of an ECU calibration", [](CarConfig& h) { h.EcuCalibrations[0].Offset = 10.0f; },
         [](CarConfig& h) { h.EcuCalibrations[0].Offset = -1.25f; },
         "the calibration of channel 128, offset: the file now holds 10, this window -1.25"},
        {"the rate code of a logging table entry", [](CarConfig& h) { h.LoggingTable[3].RateCode = 7; },
         [](CarConfig& h) { h.LoggingTable[3].RateCode = 255; },
         "the logging table entry 3, rate code: the file now holds 7, this window 255"},
        {"the wind", [](CarConfig& h) { platform::storeText(h.SetupConditions.Wind, "SE 2"); },
         [](CarConfig& h) { platform::storeText(h.SetupConditions.Wind, "NW 5"); },
         "the setup conditions, wind: the file now holds SE 2, this window NW 5"},
    };
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opened = loggerFile();
        // Files of all cases have the same length, so writing from byte 0 leaves nothing of the
        // case before.
        ASSERT_TRUE(platform::writeFileAt(path, 0, opened).ok());
        const CarConfig base = *CarConfig::fromBytes(opened);
        CarConfig theirs = base;
        c.theirs(theirs);
        // Plays the other program: only the header is replaced, after the window has read its own.
        ASSERT_TRUE(platform::writeFileAt(path, 0, theirs.toBytes()).ok());
        CarConfig mine = base;
        c.mine(mine);
        // Three versions meet here: the header as opened, the file as it now stands and the
        // window's header. A field differing from the opened one on just one side is taken from
        // that side.
        const auto written = WriteDataFileHeader(path, headOf(opened), mine);
        const auto after = *CarConfig::fromBytes(*platform::readFile(path));
        if (!c.asked) {
            EXPECT_EQ(written.Fault, HeaderFault::None) << written.Error.message;
            // Builds the expected merge by applying the window's edit on top of the other
            // program's. The two touch different fields, so the order does not matter.
            CarConfig both = theirs;
            c.mine(both);
            EXPECT_EQ(after.toBytes(), both.toBytes()) << "both changes stand";
            continue;
        }
        // A clash on one field stops the whole write, and the other program's header stays as it
        // was.
        EXPECT_EQ(after.toBytes(), theirs.toBytes()) << "nothing written";
        ASSERT_EQ(written.Error.changes.size(), 1u) << written.Error.message;
        const auto& asked = written.Error.changes[0];
        // Joins the parts of the reported change into one sentence to compare. For the zero
        // offset, nowText is 10 from the file and windowText is 0.5 from the window.
        EXPECT_EQ(asked.name + ", " + asked.field + ": the file now holds " + asked.nowText +
                      ", this window " + asked.windowText,
                  std::string("the header, ") + c.asked);
    }
}

}  // namespace
}  // namespace analysis::core
