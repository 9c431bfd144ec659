// The data exports, read back from the files they write for an outing made by
// the test-data writer and loaded by the outing data core.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/core/channel_data.h"
#include "export_fixture.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_selection.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"
#include "shared/format_helpers.h"

namespace analysis::exports {
namespace {

namespace fs = std::filesystem;
using test::DataExportTest;
using test::fileText;
using test::readLines;

// Pins the whole layout of the text file: eight quoted header lines, the column heading, then one
// row per time step. Each heading and value is followed by a comma, the last one on the line
// included.
TEST_F(DataExportTest, AsciiFileHoldsTheHeaderHeadingAndNearestSamplesOfEachTimeStep) {
    // The expected times and sample indices below hold only for these two rates, so a change in
    // the test data stops the test here.
    ASSERT_EQ(outing().Channels[0].SampleRate, 0.2f);
    ASSERT_EQ(outing().Channels[1].SampleRate, 0.1f);
    outing().OutingNumber = 7;
    outing().SessionNumber = 12;
    ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
    const auto lines = readLines(target);
    ASSERT_EQ(lines.size(), 9u + 8u);
    EXPECT_EQ(lines[0], "\"RUN.DAT\"");
    EXPECT_EQ(lines[1], "\"Driver : A. Driver\"");
    EXPECT_EQ(lines[2], "\"Track : Brands\"");
    EXPECT_EQ(lines[3], "\"Soft tyres\"");
    EXPECT_EQ(lines[4], "\"Wet\"");
    EXPECT_EQ(lines[5], "\"Outing : 007\"");
    EXPECT_EQ(lines[6], "\"Session : 012\"");
    EXPECT_EQ(lines[7], "\"Lap(s) : 004 - (0:01.000)\"");
    EXPECT_EQ(lines[8], "\"Time\",\"" + name(0) + "\",\"" + name(1) + "\",");
    // Rows 0..7 of the 200-per-second time base; the half-rate channel takes samples
    // 0, 0, 1, 2, 2, 2, 3, 4.
    const std::size_t slowIndex[] = {0, 0, 1, 2, 2, 2, 3, 4};
    // A row is 5 ms, one sample at 0.2 per ms, and times are in seconds without trailing zeros.
    // The slower channel's index is half the row, halves to even: row 1 gives 0.5 and sample 0,
    // row 3 gives 1.5 and sample 2, row 5 gives 2.5 and again sample 2.
    const char* times[] = {"0", "0.005", "0.01", "0.015", "0.02", "0.025", "0.03", "0.035"};
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lines[9 + row], std::string(times[row]) + "," + platform::cstr(sample(0, row)) + "," +
                                      platform::cstr(sample(1, slowIndex[row])) + ",");
    }
    // Spelled out in full because the loop above formats its expected values with platform::cstr;
    // this row does not depend on it.
    EXPECT_EQ(lines[9 + 3], "0.015,101.5,-993.5,");
}

// Laps are numbered as the tree numbers them: from the header's lap number less its pace laps
// (3 here, with one pace lap), not from the lap number itself.
TEST_F(DataExportTest, AsciiLapLineFollowsTheLapsDisplayed) {
    struct Case {
        std::int16_t lapsDisplayed;
        std::int16_t currentLap;
        std::string expected;
    };
    // The last lap number in the cases below is built on this count, so it is fixed first.
    const std::int16_t count = outing().LapCount;
    ASSERT_EQ(count, 3);
    // The first number is 3 plus the current lap, so lap 1 shows as 004. The last number of a
    // range is 3 plus the lap count of 3, which is 006 in both range cases.
    const Case cases[] = {
        {1, 1, "Lap(s) : 004 - (0:01.000)"},
        {0, 0, "Lap(s) : 003 - (0:01.000)"},
        // The end lap is clamped to the lap count.
        {3, 1, "Lap(s) : 004 - 006  ("},
        {core::kEntireOuting, 0, "Lap(s) : 003 - 006  ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        folder().LapsDisplayed = c.lapsDisplayed;
        outing().CurrentLap = c.currentLap;
        // Only the header lines are read here, so no channel needs samples for the laps shown.
        show({});
        ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
        const auto lines = readLines(target);
        ASSERT_GE(lines.size(), 8u);
        // The extra character is the opening quote. For a range of laps the expected text stops at
        // the bracket, and the time after it is checked below.
        EXPECT_EQ(lines[7].substr(0, c.expected.size() + 1), "\"" + c.expected);
        if (c.lapsDisplayed >= 2) {
            // The time of a range runs from the beacon of the current lap to the beacon of the
            // record at index count, which closes the last lap.
            const auto span = outing().Laps[static_cast<std::size_t>(count)].BeaconTime -
                              outing().Laps[static_cast<std::size_t>(c.currentLap)].BeaconTime;
            std::string time = shared::FormatMinutesSeconds(span);
            // The formatted time can start with blanks, and the file holds it without them.
            time.erase(0, time.find_first_not_of(' '));
            EXPECT_EQ(lines[7], "\"" + c.expected + time + ")\"");
        }
    }
}

// With no channel shown the time step is still 5 ms and both ends of the window count: 0 to 10 ms
// gives rows at 0, 5 and 10 ms. A window that ends before it starts is no error and leaves just
// the nine lines above the rows.
TEST_F(DataExportTest, AsciiWithoutShownChannelsWritesTimesOnlyAndAnEmptyWindowNoRows) {
    show({});
    zoom(0, 10);
    ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
    auto lines = readLines(target);
    ASSERT_EQ(lines.size(), 9u + 3u);
    EXPECT_EQ(lines[8], "\"Time\",");
    EXPECT_EQ(lines[9], "0,");
    EXPECT_EQ(lines[11], "0.01,");

    zoom(20, 10);
    ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
    EXPECT_EQ(readLines(target).size(), 9u);
}

// A refused or failed export used to empty the file first and then leave a partial file:
// now nothing is written unless the whole export succeeds.
TEST_F(DataExportTest, RefusalsAndFailuresLeaveTheExistingFileAsItWas) {
    using Export = std::function<platform::Status(core::FolderRecord&, std::int16_t, const std::string&)>;
    // The wrappers give the three exports one signature. The MATLAB export gets window type 0,
    // which is not kDistanceGraphType, so it takes the time zoom as the other two do.
    const Export exporters[] = {
        [](core::FolderRecord& f, std::int16_t slot, const std::string& p) {
            return ExportAsciiData(f, slot, p);
        },
        [](core::FolderRecord& f, std::int16_t slot, const std::string& p) {
            return ExportBinaryData(f, slot, p);
        },
        [](core::FolderRecord& f, std::int16_t slot, const std::string& p) {
            return ExportMatlabData(f, slot, 0, p);
        },
    };
    for (const Export& exporter : exporters) {
        // Written anew for each exporter, so that finding "old" afterwards says something about
        // that exporter alone.
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
        show({0, 1});
        zoom(0, 35);
        // The slot asked for is empty while slot 0 holds an outing.
        auto refused = exporter(folder(), 1, target);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(refused.message(), kNoOutingLoadedText);
        EXPECT_EQ(fileText(target), "old");

        // A window reaching past the last sample of the slower channel.
        show({1});
        // At 0.1 samples per ms, 1500 ms asks for sample 150.
        zoom(0, 1500);
        auto failed = exporter(folder(), 0, target);
        EXPECT_EQ(failed.code(), platform::ErrorCode::OutOfRange);
        // The message has to name the channel that ran short, so the user can tell which one to
        // hide or reload.
        EXPECT_NE(failed.message().find(name(1)), std::string::npos) << failed.message();
        EXPECT_EQ(fileText(target), "old");

        // A shown channel whose samples were never loaded.
        zoom(0, 35);
        // Channel 0 has its samples and comes first, so the failure arises after one channel has
        // already been accepted; even then nothing may reach the target.
        show({0, 2});
        lapChannel(outing().CurrentLap, 2).Samples = {};
        EXPECT_FALSE(exporter(folder(), 0, target));
        EXPECT_EQ(fileText(target), "old");
        // Asks for the samples emptied above again, so the next exporter starts from the same
        // outing.
        core::GetChannelData(folder(), 0, outing().CurrentLap, 2);
        // The list is exact, so a temporary file left behind by a failed export would show up
        // here.
        EXPECT_EQ(leftovers(), (std::vector<std::string>{"CHANNEL.DSC", "OUT.ASC", "RUN.DAT"}));
    }
}

TEST_F(DataExportTest, BinaryFileHoldsTheHeaderAndOneBlockPerShownChannel) {
    // An existing longer file leaves nothing behind.
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>(20000, 0xEE)));
    outing().OutingNumber = 7;
    outing().SessionNumber = 12;
    zoom(10, 995);
    ASSERT_TRUE(ExportBinaryData(folder(), 0, target));
    auto bytes = platform::readFile(target);
    ASSERT_TRUE(bytes);
    // 0.2 per ms: samples 2..199; 0.1 per ms: samples 1..100 (99.5 rounds to the even 100).
    const std::size_t fastCount = 198, slowCount = 100;
    // In numbers 1023 + 1048 + 656 = 2727 bytes, well below the 20000 of the old file, so an old
    // tail left in place would fail here.
    ASSERT_EQ(bytes->size(), 1023 + 256 + 4 * fastCount + 256 + 4 * slowCount);
    platform::ByteReader in(*bytes);
    auto text = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(in.u8()));
        return s;
    };
    // The reader moves on with each call, so these checks also fix the order of the fields. The
    // texts are padded with blanks to 16 or 32 bytes.
    EXPECT_EQ(text(16), "A. Driver       ");
    EXPECT_EQ(text(16), "Brands          ");
    EXPECT_EQ(text(32), std::string("Soft tyres").append(22, ' '));
    EXPECT_EQ(text(32), std::string("Wet").append(29, ' '));
    EXPECT_EQ(in.i16(), 7);
    EXPECT_EQ(in.i16(), 12);
    EXPECT_EQ(in.i16(), outing().LapNumber);
    EXPECT_EQ(in.i16(), 1);
    EXPECT_EQ(in.i32(), 10);
    EXPECT_EQ(in.i32(), 995);
    EXPECT_EQ(in.i16(), 2);
    // The fields above take 96 bytes of text, 8 of four short numbers, 8 of two long ones and 2 of
    // the last, 114 in all. From there to the first block there must be zeros.
    for (std::size_t i = 114; i < 1023; ++i) ASSERT_EQ((*bytes)[i], 0) << i;

    std::size_t b = 1023;
    const struct {
        std::int16_t channel;
        std::size_t first, count;
    } blocks[] = {{0, 2, fastCount}, {1, 1, slowCount}};
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.channel);
        platform::ByteReader r(*bytes, b);
        std::string channelName;
        for (int i = 0; i < 32; ++i) channelName.push_back(static_cast<char>(r.u8()));
        const auto& record = outing().Channels[static_cast<std::size_t>(block.channel)];
        // Compared over the full 32 bytes, so the padding must be the record's own.
        EXPECT_EQ(channelName, std::string(record.ChannelName.begin(), record.ChannelName.end()));
        // These 16 bytes are passed over without a check; the rate follows at offset 48 of the
        // block.
        r.skip(16);
        EXPECT_EQ(r.f32(), record.SampleRate);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(r.u8(), 0);
        // At offset 64 stands the last index less the first, one below the number of samples: 199
        // - 2 = 197 and 100 - 1 = 99.
        EXPECT_EQ(r.f32(), static_cast<float>(block.count - 1));
        for (std::size_t i = b + 68; i < b + 256; ++i) ASSERT_EQ((*bytes)[i], 0) << i;
        platform::ByteReader s(*bytes, b + 256);
        for (std::size_t k = 0; k < block.count; ++k)
            ASSERT_EQ(s.f32(), sample(block.channel, block.first + k)) << k;
        // Blocks follow each other without a gap, so the next one starts right after this one's
        // four-byte samples.
        b += 256 + 4 * block.count;
    }
}

TEST_F(DataExportTest, BinaryFileEndsAfterTheLastByteWritten) {
    show({});
    ASSERT_TRUE(ExportBinaryData(folder(), 0, target));
    // With no block to follow, the file stops after the 114 bytes of fields and the zeros up to
    // 1023 are not written.
    EXPECT_EQ(fs::file_size(target), 114u);

    // Empty ranges: counts -2 and -1, no samples, and the file ends 68 bytes into the last
    // block.
    show({0, 1});
    // At 0.2 per ms the window runs from sample 4 to 2, at 0.1 per ms from 2 to 1, which gives the
    // differences -2 and -1 expected below.
    zoom(20, 10);
    ASSERT_TRUE(ExportBinaryData(folder(), 0, target));
    auto bytes = platform::readFile(target);
    ASSERT_TRUE(bytes);
    // The first block header is filled up to 256 bytes because another block follows; the second
    // ends with its last field, at 64 + 4 = 68.
    ASSERT_EQ(bytes->size(), 1023u + 256u + 68u);
    EXPECT_EQ(platform::ByteReader(*bytes, 1023 + 64).f32(), -2.0f);
    EXPECT_EQ(platform::ByteReader(*bytes, 1023 + 256 + 64).f32(), -1.0f);
}

}  // namespace
}  // namespace analysis::exports
