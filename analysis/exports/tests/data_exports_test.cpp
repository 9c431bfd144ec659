// The ASCII and binary exports, read back from the files they write for an outing made by
// the test-data writer and loaded by the outing data core.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/tests/outing_fixture.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_selection.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::exports {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class DataExportTest : public core::test::OutingFixture {
protected:
    // Channel 0: 200 samples a second; channel 1: 100 a second; channel 2: 200 a second.
    void SetUp() override {
        OutingFixture::SetUp();
        testdata::LoggerDataWriter w;
        std::vector<int> fast(600), slow(300), other(600);
        for (int i = 0; i < 600; ++i) {
            fast[static_cast<std::size_t>(i)] = 100 + i;
            other[static_cast<std::size_t>(i)] = 7 * i;
        }
        for (int i = 0; i < 300; ++i) slow[static_cast<std::size_t>(i)] = 1000 - 2 * i;
        w.channel(3, 2, 2, testdata::samplesI16(fast))
            .channel(4, 3, 2, testdata::samplesI16(slow))
            .channel(5, 2, 2, testdata::samplesI16(other))
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .tagId(5, "Oil Pressure")
            .loggedTime(3000)
            .beacons({1000, 2000})
            .edit([](shared::CarConfig& h) {
                platform::storeText(h.DriverName, "A. Driver");
                platform::storeText(h.TrackName, "Brands");
                platform::storeText(h.Comment1, "Soft tyres");
                platform::storeText(h.Comment2, "Wet");
            });
        ASSERT_TRUE(open(w).Opened);
        for (std::int16_t lap = 0; lap < outing().LapCount; ++lap)
            for (std::int16_t c = 0; c < 3; ++c) core::GetChannelData(folder(), 0, lap, c);
        folder().LapsDisplayed = 1;
        outing().CurrentLap = 1;
        // Distinct values in the lap shown: 300 samples of channel 0, 150 of channel 1.
        std::vector<float> a(300), b(150);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = 100.0f + 0.5f * static_cast<float>(i);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = -1000.0f + 3.25f * static_cast<float>(i);
        lapChannel(1, 0).Samples = core::SampleArray(a);
        lapChannel(1, 1).Samples = core::SampleArray(b);
        show({0, 1});
        zoom(0, 35);
        target = path("OUT.ASC");
    }
    void show(const std::vector<std::int16_t>& channels) {
        for (std::int16_t c = 0; c < outing().ChannelCount; ++c)
            lapChannel(outing().CurrentLap, c).Shown = core::kFalse;
        for (auto c : channels) lapChannel(outing().CurrentLap, c).Shown = core::kTrue;
    }
    void zoom(std::int32_t start, std::int32_t end) { folder().TimeZoomRange = {start, end}; }
    float sample(std::int16_t channel, std::size_t index) {
        return lapChannel(outing().CurrentLap, channel).Samples[index];
    }
    std::string name(std::int16_t channel) {
        return platform::fetchText(outing().Channels[static_cast<std::size_t>(channel)].ChannelName);
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string target;
};

TEST_F(DataExportTest, AsciiFileHoldsTheHeaderHeadingAndNearestSamplesOfEachTimeStep) {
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
    EXPECT_EQ(lines[7], "\"Lap(s) : " + platform::Format(1 + outing().LapNumber, "000") + " - (0:01.000)\"");
    EXPECT_EQ(lines[8], "\"Time\",\"" + name(0) + "\",\"" + name(1) + "\",");
    // Rows 0..7 of the 200-per-second time base; the half-rate channel takes samples
    // 0, 0, 1, 2, 2, 2, 3, 4.
    const std::size_t slowIndex[] = {0, 0, 1, 2, 2, 2, 3, 4};
    const char* times[] = {"0", "0.005", "0.01", "0.015", "0.02", "0.025", "0.03", "0.035"};
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lines[9 + row], std::string(times[row]) + "," + platform::cstr(sample(0, row)) + "," +
                                      platform::cstr(sample(1, slowIndex[row])) + ",");
    }
    EXPECT_EQ(lines[9 + 3], "0.015,101.5,-993.5,");
}

TEST_F(DataExportTest, AsciiLapLineFollowsTheLapsDisplayed) {
    const std::int32_t base = outing().LapNumber;
    const auto lapText = [&](std::int32_t lap) { return platform::Format(lap + base, "000"); };
    struct Case {
        std::int16_t lapsDisplayed;
        std::int16_t currentLap;
        std::string expected;
    };
    const std::int16_t count = outing().LapCount;
    ASSERT_GE(count, 3);
    const Case cases[] = {
        {1, 1, "Lap(s) : " + lapText(1) + " - (0:01.000)"},
        {0, 0, "Lap(s) : " + lapText(0) + " - (0:01.000)"},
        // The end lap is clamped to the lap count.
        {3, static_cast<std::int16_t>(count - 2),
         "Lap(s) : " + lapText(count - 2) + " - " + lapText(count) + "  ("},
        {core::kEntireOuting, 0, "Lap(s) : " + lapText(0) + " - " + lapText(count) + "  ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        folder().LapsDisplayed = c.lapsDisplayed;
        outing().CurrentLap = c.currentLap;
        show({});
        ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
        const auto lines = readLines(target);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[7].substr(0, c.expected.size() + 1), "\"" + c.expected);
        if (c.lapsDisplayed >= 2) {
            const auto span = outing().Laps[static_cast<std::size_t>(count)].BeaconTime -
                              outing().Laps[static_cast<std::size_t>(c.currentLap)].BeaconTime;
            std::string time = shared::FormatMinutesSeconds(span);
            time.erase(0, time.find_first_not_of(' '));
            EXPECT_EQ(lines[7], "\"" + c.expected + time + ")\"");
        }
    }
}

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
    using Export = platform::Status (*)(const core::FolderRecord&, std::int16_t, const std::string&);
    for (Export exporter : {Export(&ExportAsciiData), Export(&ExportBinaryData)}) {
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
        show({0, 1});
        zoom(0, 35);
        // The slot asked for is empty while slot 0 holds an outing.
        auto refused = exporter(folder(), 1, target);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(refused.message(), kNoOutingLoadedText);
        EXPECT_EQ(fileText(target), "old");

        // A window reaching past the last sample of the slower channel.
        zoom(0, 1495);
        auto failed = exporter(folder(), 0, target);
        EXPECT_EQ(failed.code(), platform::ErrorCode::OutOfRange);
        EXPECT_NE(failed.message().find(name(1)), std::string::npos) << failed.message();
        EXPECT_EQ(fileText(target), "old");

        // A shown channel whose samples were never loaded.
        zoom(0, 35);
        show({0, 2});
        lapChannel(outing().CurrentLap, 2).Samples = {};
        EXPECT_FALSE(exporter(folder(), 0, target));
        EXPECT_EQ(fileText(target), "old");
        core::GetChannelData(folder(), 0, outing().CurrentLap, 2);
        EXPECT_EQ(leftovers(), (std::vector<std::string>{"CHANNEL.DSC", "OUT.ASC", "RUN.DAT"}));
    }
}

struct BinaryHeader {
    std::string driver, track, comment1, comment2;
    std::int16_t outing, session, lapNumber, lap;
    std::int32_t z0, z1;
    std::int16_t blocks;
};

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
    ASSERT_EQ(bytes->size(), 1023 + 256 + 4 * fastCount + 256 + 4 * slowCount);
    platform::ByteReader in(*bytes);
    auto text = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(in.u8()));
        return s;
    };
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
        EXPECT_EQ(channelName, std::string(record.ChannelName.begin(), record.ChannelName.end()));
        r.skip(16);
        EXPECT_EQ(r.f32(), record.SampleRate);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(r.u8(), 0);
        EXPECT_EQ(r.f32(), static_cast<float>(block.count - 1));
        for (std::size_t i = b + 68; i < b + 256; ++i) ASSERT_EQ((*bytes)[i], 0) << i;
        platform::ByteReader s(*bytes, b + 256);
        for (std::size_t k = 0; k < block.count; ++k)
            ASSERT_EQ(s.f32(), sample(block.channel, block.first + k)) << k;
        b += 256 + 4 * block.count;
    }
}

TEST_F(DataExportTest, BinaryFileEndsAfterTheLastByteWritten) {
    show({});
    ASSERT_TRUE(ExportBinaryData(folder(), 0, target));
    EXPECT_EQ(fs::file_size(target), 114u);

    // Empty ranges: counts -2 and -1, no samples, and the file ends 68 bytes into the last
    // block.
    show({0, 1});
    zoom(20, 10);
    ASSERT_TRUE(ExportBinaryData(folder(), 0, target));
    auto bytes = platform::readFile(target);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 1023u + 256u + 68u);
    EXPECT_EQ(platform::ByteReader(*bytes, 1023 + 64).f32(), -2.0f);
    EXPECT_EQ(platform::ByteReader(*bytes, 1023 + 256 + 64).f32(), -1.0f);
}

}  // namespace
}  // namespace analysis::exports
