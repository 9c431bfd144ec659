#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "config/obmath/ascii_conversion.h"
#include "config/obmath/ascii_input.h"
#include "config/obmath/bench/ascii_bench_file.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/converted_file.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/car_image_file.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using config::ColumnChoice;

// Descriptors 0..1023 are the channel ids; 1024 on are channels of their own.
constexpr std::int32_t kElapsedTime = 1024;
constexpr std::int32_t kSpeed = 1025;
constexpr std::int32_t kEngine = 70;

std::string header(const std::string& end = "2.0") {
    return "12,session\r\n3,outing\r\nno comma here\r\n0.0,start\r\n" + end +
           ",end\r\nA test comment,\r\nCar 7,\r\nSilverstone,\r\n";
}

// 200 rows, 0.01 s apart: the time within the lap falls back once, after 1 s. The first
// `columns` of time, speed, engine speed and distance.
std::string rows(int columns = 4) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%.2f,%d.5,%d,%d", (i % 100) * 0.01, i, 1000 + 10 * i, i * 3);
        std::string row = line;
        for (int c = 4; c > columns; --c) row.erase(row.rfind(','));
        text += row + "\r\n";
    }
    return text;
}

testdata::DescriptorSpec named(std::string name) {
    testdata::DescriptorSpec descriptor;
    descriptor.name = std::move(name);
    return descriptor;
}

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DescriptorFileWriter writer;
        writer.fillTo(1024);
        writer.replace(kEngine, named("Engine"));
        writer.descriptor(named("Elapsed Time")).descriptor(named("Speed")).descriptor(named("Lap Distance"));
        ASSERT_TRUE(writer.write(dir.path() / "CHANNEL.DSC").ok());
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), descriptors).ok());
        auto opened = platform::SettingsStore::open((dir.path() / "settings.db").string());
        ASSERT_TRUE(opened.ok());
        settings = std::move(opened.value());
    }

    std::string writeInput(const std::string& name, const std::string& text) {
        const auto path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    config::ConversionOutcome convert(const std::string& path) {
        config::ConversionServices services{*settings, descriptors, dir.str(), "8.1.0", chooser, {}, {}};
        return config::ConvertAsciiFile(path, services);
    }

    test_support::ScratchDir dir;
    shared::ChannelDescriptorTable descriptors;
    std::unique_ptr<platform::SettingsStore> settings;
    std::vector<std::string> asked;
    std::function<ColumnChoice(const std::string&)> chooser = [this](const std::string& column) {
        asked.push_back(column);
        return ColumnChoice{ColumnChoice::Kind::Skip};
    };
};

// The file the conversion benchmark converts, made small: converted whole, nothing said.
TEST(ConversionBenchmarkFile, IsConvertedWholeAsTheBenchmarkConvertsIt) {
    config::bench::AsciiBenchFile file(64 * 1024);
    ASSERT_TRUE(file.ok());
    config::ConversionServices services{
        *file.settings, file.descriptors, file.dir.str(), "8.1.0", {}, {}, {}};
    const auto outcome = config::ConvertAsciiFile(file.path, services);
    ASSERT_TRUE(outcome.written) << (outcome.messages.empty() ? "" : outcome.messages[0]);
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages[0];
    auto h = shared::readCarImage(outcome.outputPath);
    ASSERT_TRUE(h.ok()) << h.message();
    EXPECT_EQ(h->LoggingTableCount, config::bench::kAsciiColumns - 1);
}

TEST_F(ConversionTest, ConvertedFileOpensInTheOutingCoreWithTheSameValues) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Dist", "Lap Distance", 0.01f).ok());
    // "Spd" is unknown: the user maps it to Speed at 20 a second, and the map learns it.
    chooser = [this](const std::string& column) {
        asked.push_back(column);
        return ColumnChoice{ColumnChoice::Kind::Descriptor, kSpeed, 5};
    };
    const auto path =
        writeInput("RUN1.ASC", header() + "Time,Spd,Engine,Dist,\r\nsec,km/h,rpm,m\r\n" + rows());
    const auto outcome = convert(path);
    ASSERT_TRUE(outcome.written) << (outcome.messages.empty() ? "" : outcome.messages[0]);
    EXPECT_EQ(asked, std::vector<std::string>{"Spd"});
    const auto learned = config::ReadConvertMap(*settings, "Spd");
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->descriptor, "Speed");
    EXPECT_EQ(learned->period, 0.05f);
    EXPECT_EQ(settings->getString(config::kConvertSection, "Spd"), "Speed, 0.05");
    EXPECT_EQ(outcome.outputPath, (dir.path() / "RUN1.CNV").string());

    // The header as the layout has it.
    auto bytes = platform::readFile(outcome.outputPath);
    ASSERT_TRUE(bytes.ok());
    auto h = shared::CarConfig::fromBytes(*bytes);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->LoggerSerial, 9999);
    EXPECT_EQ(h->MemorySizeCode, 32);
    EXPECT_EQ(h->SessionNumber, 12);
    EXPECT_EQ(h->OutingNumber, 3);
    EXPECT_EQ(h->BeaconCount, 1);
    EXPECT_EQ(h->BeaconTimes[0], 1000);  // where lap 2's first row begins
    EXPECT_EQ(h->BeaconTimes[1], 2000);
    EXPECT_EQ(h->LoggedTime, 2000);
    EXPECT_EQ(std::string(h->FileMagic.data(), 16), "ZAQ LCU         ");
    EXPECT_EQ(std::string(h->CarName.data(), 8), "Car 7   ");
    EXPECT_EQ(std::string(h->Comment2.data(), 21), "Tesmar converted file");
    ASSERT_EQ(h->LoggingTableCount, 2);
    // Speed takes the first free analog id and names it; Engine keeps its id.
    EXPECT_EQ(h->LoggingTable[0].ChannelId, 3);
    EXPECT_EQ(h->LoggingTable[0].RateCode, 5);
    EXPECT_EQ(std::string(h->TagIds[3].data(), 5), "Speed");
    EXPECT_EQ(h->LoggingTable[1].ChannelId, kEngine);
    EXPECT_EQ(h->LoggingTable[1].RateCode, 3);
    // Speed: 40 samples from byte 16,384; Engine: 200 after them; the closing entry at the end.
    EXPECT_EQ(h->LoggingTable[0].StartOffset, 0x8000);
    EXPECT_EQ(h->LoggingTable[0].StartPage, 1);
    EXPECT_EQ(h->LoggingTable[1].StartOffset, 0x8000 + 160);
    EXPECT_EQ(h->LoggingTable[2].StartOffset, 0x8000 + 960);
    EXPECT_EQ(h->LoggingTable[2].EndOffset, 0x8000 + 960);
    EXPECT_EQ(bytes->size(), 16384u + 960u);

    // The outing data core opens it and serves the same values.
    auto session = std::make_unique<analysis::core::AnalysisSession>();
    session->SetupDirectory = dir.str();
    analysis::core::OutingOpenServices services;
    auto opened = analysis::core::OpenOutingFile(*session, outcome.outputPath, services);
    ASSERT_TRUE(opened.Opened);
    auto& folder = session->Folders[0];
    auto& outing = folder.Outings[0];
    EXPECT_EQ(outing.LapCount, 2);
    EXPECT_EQ(outing.Laps[1].BeaconTime, 1000);
    const auto channelIndex = [&](std::int16_t id) {
        for (std::size_t i = 0; i < outing.Channels.size(); ++i)
            if (outing.Channels[i].ChannelId == id) return static_cast<std::int16_t>(i);
        return std::int16_t{-1};
    };
    const std::int16_t speed = channelIndex(3);
    const std::int16_t engine = channelIndex(kEngine);
    ASSERT_GE(speed, 0);
    ASSERT_GE(engine, 0);
    analysis::core::GetChannelData(folder, 0, 0, speed);
    analysis::core::GetChannelData(folder, 0, 0, engine);
    const auto& lap0 = outing.Laps[0].Channels;
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(lap0[static_cast<std::size_t>(speed)].Samples[static_cast<std::size_t>(j)],
                  5.0f * j + 0.5f);
        EXPECT_EQ(lap0[static_cast<std::size_t>(engine)].Samples[static_cast<std::size_t>(j)],
                  1000.0f + 10.0f * j);
    }
}

// The samples of the converted file, channel by channel in logging-table order.
std::vector<std::vector<float>> convertedSamples(const std::string& path) {
    std::vector<std::vector<float>> out;
    auto bytes = platform::readFile(path);
    if (!bytes) return out;
    auto h = shared::CarConfig::fromBytes(*bytes);
    if (!h) return out;
    std::size_t at = 16384;
    for (int i = 0; i < h->LoggingTableCount; ++i) {
        const auto& e = h->LoggingTable[static_cast<std::size_t>(i)];
        const std::size_t end = (e.EndPage * 16384u) + (e.EndOffset - 0x8000u);
        std::vector<float> samples;
        for (; at + 4 <= end && at + 4 <= bytes->size(); at += 4) {
            const std::uint32_t bits = (*bytes)[at] | ((*bytes)[at + 1] << 8) | ((*bytes)[at + 2] << 16) |
                                       (static_cast<std::uint32_t>((*bytes)[at + 3]) << 24);
            samples.push_back(std::bit_cast<float>(bits));
        }
        out.push_back(std::move(samples));
    }
    return out;
}

// What a file's text comes to: refused with a message, or converted into these laps, with a
// note naming the line after the rows that ended the data.
TEST_F(ConversionTest, RefusalsFailuresAndWhatEndsTheRows) {
    // Rows `from` to `to` of time and engine speed, 0.01 s apart, a lap each second; the header
    // promises 200.
    // Each row closed by `end`.
    const auto timeAndEngine = [](int from, int to, const char* end = "\r\n") {
        std::string text;
        for (int i = from; i < to; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%.2f,%d%s", (i % 100) * 0.01, 1000 + 10 * i, end);
            text += line;
        }
        return text;
    };
    const std::string names = header() + "Time,Engine,\r\nx\r\n";
    const std::string twoColumns = names + timeAndEngine(0, 200);
    // The header with `line` put in before its line `before` (9: after it).
    const auto headerWith = [](int before, const std::string& line) {
        std::string text = header();
        std::size_t at = 0;
        for (int i = 1; i < before; ++i) at = text.find("\r\n", at) + 2;
        return text.insert(at, line + "\r\n");
    };
    const std::string namesAndRows = "Time,Engine,\r\nx\r\n" + timeAndEngine(0, 200);
    struct Case {
        const char* what;
        std::string text;
        const char* message;                     // how the message shown starts; none when empty
        std::vector<std::int32_t> beacons = {};  // of the converted file; nothing is written when empty
    } cases[] = {
        {"header line without a comma",
         "12\r\n" + header().substr(header().find("3,outing")) + "Time,\r\n" + rows(1),
         "Error converting file"},
        {"no Elapsed Time column", header() + "Engine,\r\nx\r\n" + rows(1),
         "Cannot convert data without Elapsed Time channel"},
        {"fewer rows than the times say", header("5.0") + "Time,Engine,\r\nx\r\n" + timeAndEngine(0, 200),
         "Error converting file\nThe file holds 200 rows; its start and end times (0 s and 5 s, a row every "
         "0.01 s) call for 500"},
        // Each header line stands at its own place: a blank line among them is refused, naming it.
        {"a blank line before the header", headerWith(1, "") + namesAndRows,
         "Error converting file\nLine 1 is blank, where the header gives the session number before a comma"},
        {"a blank line after header line 1", headerWith(2, "") + namesAndRows,
         "Error converting file\nLine 2 is blank, where the header gives the outing number before a comma"},
        {"a line of blanks after header line 3", headerWith(4, " \t ") + namesAndRows,
         "Error converting file\nLine 4 is blank, where the header gives the start time before a comma"},
        {"a blank line after header line 7", headerWith(8, "") + namesAndRows,
         "Error converting file\nLine 8 is blank, where the header gives the track name before a comma"},
        // After line 2 the blank line is line 3, which is not used, and line 3 comes as line 4.
        {"a blank line after header line 2", headerWith(3, "") + namesAndRows,
         "Error converting file\nLine 4 holds no comma (the header gives the start time before one): "
         "no comma here"},
        {"a blank line after header line 8", headerWith(9, "") + namesAndRows,
         "Error converting file\nLine 9 is blank, where the column names begin"},
        // Without the comma that closes it the list of names runs on into the rows: the
        // message names the line and what it lacks.
        {"column names without their closing comma",
         header() + "Time,Engine\r\nx\r\n" + timeAndEngine(0, 200),
         "Error converting file\nThe column names that begin on line 9 run on to the end of the file: line 9 "
         "ends without the comma after its last name"},
        {"a start time that is no number",
         "12,\r\n3,\r\n\r\nsoon,\r\n2.0,\r\nc,\r\ncar,\r\ntrack,\r\n" + namesAndRows,
         "Error converting file\nLine 4 does not give the start time as a number: soon"},
        {"a session number beyond 16 bits", "40000" + header().substr(2) + namesAndRows,
         "Error converting file\nLine 1 gives the session number beyond a whole number from -32,768 to "
         "32,767: 40000"},
        {"a file that ends within the header", "12,session\r\n3,outing\r\n",
         "Error converting file\nThe file ends after 2 lines, within the eight header lines"},
        // A row is one line with a field for each column: a line with more or fewer ends the
        // rows, and among the rows the times promise that leaves too few.
        {"a row with a field too many",
         names + timeAndEngine(0, 57) + "0.57,1570,7\r\n" + timeAndEngine(58, 200),
         "Error converting file\nLine 68 is not a row of the data (it holds 3 fields for 2 columns):\n"
         "0.57,1570,7\nThe file holds 57 rows before it; its start and end times (0 s and 2 s, a row every "
         "0.01 s) call for 200"},
        {"a row with a field too few", names + timeAndEngine(0, 57) + "0.57\r\n" + timeAndEngine(58, 200),
         "Error converting file\nLine 68 is not a row of the data (it holds 1 field for 2 columns):\n0.57\n"
         "The file holds 57 rows before it"},
        {"a row with an empty field too many",
         names + timeAndEngine(0, 57) + "0.57,1570,,\r\n" + timeAndEngine(58, 200),
         "Error converting file\nLine 68 is not a row of the data (it holds 3 fields for 2 columns)"},
        {"a row with a quote left open",
         names + timeAndEngine(0, 57) + "0.57,\"1570\r\n" + timeAndEngine(58, 200),
         "Error converting file\nLine 68 is not a row of the data (a quoted field in it is not closed within "
         "the line)"},
        {"end before start", header("-1.0") + "Time,Engine,\r\nx\r\n" + rows(2),
         "Error converting file\nThe end time (-1 s) is not after the start time (0 s)"},
        // Times far beyond what milliseconds in 32 bits hold: refused, with the reason.
        {"a huge end time", header("0.17e17") + "Time,Engine,\r\nx\r\n" + rows(2),
         "Error converting file\nThe start and end times (0 s and 1.7e+16 s) with a row every 0.01 s give no "
         "count of rows"},
        {"a huge row interval", header("0.34e17") + "Time,Engine,\r\nx\r\n0,1\r\n0.17e17,2\r\n0.34e17,3\r\n",
         "Error converting file\nThe file's rows run for 5.1e+16 s, longer than the 2147483.647 s"},
        {"a row longer than a line can be",
         header() + "Time,Engine,\r\nx\r\n" + timeAndEngine(0, 5) + std::string(200'000, '7') + "\r\n",
         "Error converting file\nLine 16 is longer than 131,072 characters"},
        {"a names line longer than a line can be", header() + std::string(200'000, 'N') + ",\r\n" + rows(),
         "Error converting file\nLine 9 is longer than 131,072 characters"},
        // Elapsed Time gives the laps but is not converted: with every other column skipped no
        // channel would back the file's times.
        {"only Elapsed Time mapped", header("6.0") + "Time,Other,\r\nx\r\n" + timeAndEngine(0, 600),
         "Error converting file\nNo channel to convert"},
        // A blank line, or a line of blanks, holds no field wherever it stands among the rows.
        {"a blank line at a lap's first row",
         names + timeAndEngine(0, 100) + "\r\n" + timeAndEngine(100, 200),
         "",
         {1000, 2000}},
        {"two blank lines among the rows",
         names + timeAndEngine(0, 50) + "\r\n\r\n" + timeAndEngine(50, 200),
         "",
         {1000, 2000}},
        {"a line of blanks among the rows",
         names + timeAndEngine(0, 150) + " \t \r\n" + timeAndEngine(150, 200),
         "",
         {1000, 2000}},
        {"a blank line before the first row", names + "\r\n" + timeAndEngine(0, 200), "", {1000, 2000}},
        {"a blank line between rows 1 and 2",
         names + timeAndEngine(0, 1) + "\r\n" + timeAndEngine(1, 200),
         "",
         {1000, 2000}},
        // A comma at the end of a row closes its last field, as on the names line.
        {"rows ending in the delimiter", names + timeAndEngine(0, 200, ",\r\n"), "", {1000, 2000}},
        {"rows ending in the delimiter and blanks", names + timeAndEngine(0, 200, " , \n"), "", {1000, 2000}},
        {"a blank line 3",
         std::string(header()).replace(header().find("no comma here"), 13, "") + namesAndRows,
         "",
         {1000, 2000}},
        // The rows run on lines 11 to 210; the line after them ends the data unless it goes on
        // with it.
        {"no trailer", twoColumns, "", {1000, 2000}},
        {"blank lines", twoColumns + "\r\n  \r\n\r\n", "", {1000, 2000}},
        {"END",
         twoColumns + "END\r\n",
         "Line 211 is not a row of the data; the rows before it are converted:\nEND",
         {1000, 2000}},
        {"blank lines, then END",
         twoColumns + "\r\n\r\nEND",
         "Line 213 is not a row of the data; the rows before it are converted:\nEND",
         {1000, 2000}},
        // A whole row that falls back, with no row after it to begin a lap with.
        {"0,0",
         twoColumns + "0,0\r\n",
         "Line 211 is not a row of the data; the rows before it are converted:\n0,0",
         {1000, 2000}},
        {"a whole row whose time jumps",
         twoColumns + "1.50,3000\r\n",
         "Line 211 is not a row of the data; the rows before it are converted:\n1.50,3000",
         {1000, 2000}},
        {"a last row cut to its time",
         twoColumns + "0.0",
         "Line 211 is not a row of the data; the rows before it are converted:\n0.0",
         {1000, 2000}},
        // Whole rows extend the data, a lap that begins among them included; a row that the
        // file ends in before its line end is cut off, whatever its fields.
        {"more whole rows", twoColumns + timeAndEngine(200, 230), "", {1000, 2000, 2300}},
        {"more whole rows ending in the delimiter",
         twoColumns + timeAndEngine(200, 230, ",\r\n"),
         "",
         {1000, 2000, 2300}},
        {"more whole rows, then one with a field too many",
         twoColumns + timeAndEngine(200, 230) + "0.30,3300,7\r\n",
         "Line 241 is not a row of the data; the rows before it are converted:\n0.30,3300,7",
         {1000, 2000, 2300}},
        {"more whole rows, a blank line after a lap's first",
         twoColumns + timeAndEngine(200, 201) + "\r\n" + timeAndEngine(201, 230),
         "",
         {1000, 2000, 2300}},
        {"a cut-off last row",
         twoColumns + timeAndEngine(200, 230) + "0.30,33",
         "Line 241 is not a row of the data; the rows before it are converted:\n0.30,33",
         {1000, 2000, 2300}},
        {"more whole rows, then 0,0",
         twoColumns + timeAndEngine(200, 230) + "0,0\r\n",
         "Line 241 is not a row of the data; the rows before it are converted:\n0,0",
         {1000, 2000, 2300}},
    };
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.01f).ok());
    // Each case on its own: a failed check ends only its case.
    const auto check = [&](const Case& c) {
        std::filesystem::remove(dir.path() / "BAD.CNV");
        const auto outcome = convert(writeInput("BAD.ASC", c.text));
        if (std::string_view(c.message).empty()) {
            EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.at(0);
        } else {
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_TRUE(outcome.messages[0].starts_with(c.message)) << outcome.messages[0];
        }
        EXPECT_EQ(outcome.written, !c.beacons.empty());
        EXPECT_EQ(std::filesystem::exists(dir.path() / "BAD.CNV"), !c.beacons.empty());
        if (c.beacons.empty()) return;
        auto bytes = platform::readFile(outcome.outputPath);
        ASSERT_TRUE(bytes.ok());
        auto h = shared::CarConfig::fromBytes(*bytes);
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->BeaconCount, static_cast<std::int16_t>(c.beacons.size() - 1));
        for (std::size_t k = 0; k < c.beacons.size(); ++k) EXPECT_EQ(h->BeaconTimes[k], c.beacons[k]) << k;
        // One engine sample a row, each that of its own row.
        const auto samples = convertedSamples(outcome.outputPath);
        ASSERT_EQ(samples.size(), 1u);
        const auto count = static_cast<std::size_t>(c.beacons.back() / 10);
        ASSERT_EQ(samples[0].size(), count);
        for (std::size_t j = 0; j < count; ++j)
            ASSERT_EQ(samples[0][j], 1000.0f + 10.0f * static_cast<float>(j)) << "sample " << j;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

// Rows that end in the delimiter, as the names line does, are read field for field: every
// column keeps its own values, and the laps come from the time column alone.
TEST_F(ConversionTest, RowsEndingInTheDelimiterKeepEveryColumnInItsPlace) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Spd", "Speed", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.01f).ok());
    std::string text = header() + "Time,Spd,Engine,\r\nsec,km/h,rpm,\r\n";
    for (int i = 0; i < 200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f,%d.5,%d,\r\n", (i % 100) * 0.01, i, 1000 + 10 * i);
        text += line;
    }
    const auto outcome = convert(writeInput("COMMAS.ASC", text));
    ASSERT_TRUE(outcome.written) << outcome.messages.at(0);
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.at(0);
    auto bytes = platform::readFile(outcome.outputPath);
    ASSERT_TRUE(bytes.ok());
    auto h = shared::CarConfig::fromBytes(*bytes);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->BeaconCount, 1);
    EXPECT_EQ(h->BeaconTimes[0], 1000);
    EXPECT_EQ(h->BeaconTimes[1], 2000);
    const auto samples = convertedSamples(outcome.outputPath);
    ASSERT_EQ(samples.size(), 2u);
    ASSERT_EQ(samples[0].size(), 200u);
    ASSERT_EQ(samples[1].size(), 200u);
    for (std::size_t j = 0; j < 200; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(samples[0][j], static_cast<float>(j) + 0.5f);
        EXPECT_EQ(samples[1][j], 1000.0f + 10.0f * static_cast<float>(j));
    }
}

// Rows whose times start far from 0: the row interval is worked out in double precision, so
// every row is read and each sample stands at its own row's time.
TEST_F(ConversionTest, RowsStartingFarFromZeroAreAllReadAtTheirTimes) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.01f).ok());
    for (double first : {37.216, 12.345}) {
        SCOPED_TRACE(first);
        std::string text = "12,\r\n3,\r\nx\r\n" + std::to_string(first) + ",\r\n" +
                           std::to_string(first + 80.0) +
                           ",\r\nc,\r\ncar,\r\ntrack,\r\nTime,Engine,\r\nx\r\n";
        for (int i = 0; i < 8000; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%.3f,%d\r\n", first + i * 0.01, i);
            text += line;
        }
        const auto outcome = convert(writeInput("FAR.ASC", text));
        ASSERT_TRUE(outcome.written) << outcome.messages.at(0);
        const auto samples = convertedSamples(outcome.outputPath);
        ASSERT_EQ(samples.size(), 1u);
        ASSERT_EQ(samples[0].size(), 8000u);
        for (std::size_t j = 0; j < samples[0].size(); ++j)
            ASSERT_EQ(samples[0][j], static_cast<float>(j)) << j;
    }
}

// A file many times the size of the reader's window: rows, fields and line ends cut at every
// place by the window's edge read as they would whole.
TEST_F(ConversionTest, AFileLargerThanTheReadWindowConvertsEveryRow) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.001f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.001f).ok());
    constexpr int kRows = 300'000;
    std::string text = header("300.0") + "\"Time\",\"Engine\",\r\nx\r\n";
    for (int i = 0; i < kRows; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.3f , %d%s", (i % 60'000) * 0.001, i, i % 3 == 0 ? "\n" : "\r\n");
        text += line;
    }
    const auto outcome = convert(writeInput("BIG.ASC", text));
    ASSERT_TRUE(outcome.written) << outcome.messages.at(0);
    const auto samples = convertedSamples(outcome.outputPath);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(samples[0].size(), static_cast<std::size_t>(kRows));
    for (std::size_t j = 0; j < samples[0].size(); ++j) ASSERT_EQ(samples[0][j], static_cast<float>(j)) << j;
}

// A long outing: 100 ms rows, 90 s laps and a last lap of 6.6 s, with rows running 50 s past
// the end time the header gives. Every row is converted, the laps join without a gap, and the
// last lap holds the last 6.6 s of the data.
TEST_F(ConversionTest, ALongOutingKeepsEveryRowAndItsLastLap) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.1f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Engine", "Engine", 0.1f).ok());
    constexpr int kRows = 10 * 900 + 66;  // 906.6 s
    std::string text = header("856.6") + "Time,Engine,\r\nx\r\n";
    for (int i = 0; i < kRows; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.1f,%d\r\n", (i % 900) * 0.1, i);
        text += line;
    }
    const auto outcome = convert(writeInput("LONG.ASC", text + "\r\n"));
    ASSERT_TRUE(outcome.written) << outcome.messages.at(0);
    auto bytes = platform::readFile(outcome.outputPath);
    ASSERT_TRUE(bytes.ok());
    auto h = shared::CarConfig::fromBytes(*bytes);
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(h->BeaconCount, 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(h->BeaconTimes[static_cast<std::size_t>(k)], 90000 * (k + 1)) << k;
    EXPECT_EQ(h->BeaconTimes[10], 906600);
    EXPECT_EQ(h->LoggedTime, 906600);
    const auto samples = convertedSamples(outcome.outputPath);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(samples[0].size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(samples[0].back(), static_cast<float>(kRows - 1));

    auto session = std::make_unique<analysis::core::AnalysisSession>();
    session->SetupDirectory = dir.str();
    analysis::core::OutingOpenServices services;
    ASSERT_TRUE(analysis::core::OpenOutingFile(*session, outcome.outputPath, services).Opened);
    auto& folder = session->Folders[0];
    auto& outing = folder.Outings[0];
    ASSERT_EQ(outing.LapCount, 11);
    const std::int16_t engine = [&] {
        for (std::size_t i = 0; i < outing.Channels.size(); ++i)
            if (outing.Channels[i].ChannelId == kEngine) return static_cast<std::int16_t>(i);
        return std::int16_t{-1};
    }();
    ASSERT_GE(engine, 0);
    analysis::core::GetChannelData(folder, 0, 10, engine);
    EXPECT_EQ(outing.Laps[10].BeaconTime, 900000);
    const auto& last = outing.Laps[10].Channels[static_cast<std::size_t>(engine)].Samples;
    bool lastRowInLastLap = false;
    for (std::size_t j = 0; j < last.size(); ++j)
        lastRowInLastLap |= last[j] == static_cast<float>(kRows - 1);
    EXPECT_TRUE(lastRowInLastLap);
}

TEST_F(ConversionTest, CancelAtALaterColumnKeepsEarlierAnswersAndWritesNothing) {
    chooser = [this](const std::string& column) {
        asked.push_back(column);
        if (column == "First") return ColumnChoice{ColumnChoice::Kind::Descriptor, kElapsedTime, 3};
        return ColumnChoice{ColumnChoice::Kind::Cancel};
    };
    const auto outcome = convert(writeInput("RUN2.ASC", header() + "First,Second,\r\nx\r\n" + rows(2)));
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(settings->getString(config::kConvertSection, "First"), "Elapsed Time, 0.01");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "RUN2.CNV"));
}

// A new definition appends a descriptor named after the column, with the defaults of a
// converted channel, and maps the column to it.
TEST_F(ConversionTest, NewDefinitionAppendsADescriptor) {
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    chooser = [](const std::string&) { return ColumnChoice{ColumnChoice::Kind::NewDefinition, -1, 6}; };
    const auto before = descriptors.Descriptors.size();
    const auto outcome = convert(writeInput("RUN3.ASC", header() + "Time,Oil Temp,\r\nx\r\n" + rows(2)));
    ASSERT_TRUE(outcome.written);
    ASSERT_EQ(descriptors.Descriptors.size(), before + 1);
    const auto& added = descriptors.Descriptors.back();
    EXPECT_EQ(std::string(added.ChannelName.data(), 8), "Oil Temp");
    EXPECT_EQ(added.UpperScale, 5.0f);
    EXPECT_EQ(added.DataLength, 2);
    EXPECT_EQ(added.HighCutoff, 1000);
    EXPECT_EQ(added.FftScaleMax, 100.0f);
    EXPECT_EQ(settings->getString(config::kConvertSection, "Oil Temp"), "Oil Temp, 0.1");
}

// Past 61 columns that need an analog id, further columns are refused with a message
// instead of all landing on id 63.
TEST(ConvertedHeader, ColumnsBeyondTheAnalogIdsAreRefusedNotStacked) {
    std::vector<config::ConvertedColumn> columns;
    for (int i = 0; i < 63; ++i)
        columns.push_back({"Col" + std::to_string(i), 1100 + i, 0.1f, std::vector<float>(20, 1.0f)});
    columns.push_back({"Rpm", 100, 0.1f, std::vector<float>(20, 2.0f)});
    std::vector<std::string> refused;
    const std::vector<float> elapsed = {0.0f, 0.1f};
    config::AsciiHeader ascii;
    ascii.endTime = 2.0f;
    auto h = config::WriteConvertedHeader(ascii, elapsed, {0.1, 2.0}, columns, "8.1.0", refused);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(refused, (std::vector<std::string>{"Col61", "Col62"}));
    ASSERT_EQ(h->LoggingTableCount, 62);
    EXPECT_EQ(h->LoggingTable[60].ChannelId, 63);
    EXPECT_EQ(std::string(h->TagIds[63].data(), 5), "Col60");
    EXPECT_EQ(h->LoggingTable[61].ChannelId, 100);
    EXPECT_EQ(columns.size(), 62u);
}

// A lap ends where the row that falls begins, so laps join without a gap and add up to the
// data's duration; the last, unfinished lap ends with the data.
TEST(ConvertedHeader, LapsFromTheFallsOfTheElapsedTime) {
    struct Case {
        std::vector<float> elapsed;
        config::RowTimes times;
        std::int16_t count;
        std::vector<std::int32_t> beacons;
    } cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0.5, 2.0}, 1, {2000}},  // never falls: the whole duration
        {{0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f}, {0.5, 3.5}, 2, {1500, 2500, 3500}},
        {{0.25f, 0.5f, 0.0f, 0.25f}, {0.25, 1.0}, 1, {500, 1000}},  // the data starts within a lap
    };
    for (const auto& c : cases) {
        std::vector<config::ConvertedColumn> columns;
        std::vector<std::string> refused;
        config::AsciiHeader ascii;
        ascii.endTime = c.times.duration;
        auto h = config::WriteConvertedHeader(ascii, c.elapsed, c.times, columns, "8.1.0", refused);
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->BeaconCount, c.count);
        for (std::size_t k = 0; k < c.beacons.size(); ++k) EXPECT_EQ(h->BeaconTimes[k], c.beacons[k]);
        EXPECT_EQ(h->LoggedTime, c.beacons.back());
    }
    // 256 falls do not fit the beacon table.
    std::vector<float> falls;
    for (int i = 0; i < 257; ++i) falls.insert(falls.end(), {1.0f, 0.0f});
    std::vector<config::ConvertedColumn> columns;
    std::vector<std::string> refused;
    auto h = config::WriteConvertedHeader({}, falls, {0.1, 51.4}, columns, "8.1.0", refused);
    EXPECT_EQ(h.message(), "Error creating file header");
    // Times beyond 32-bit milliseconds never reach the header.
    auto huge = config::WriteConvertedHeader({}, falls, {1e16, 5e18}, columns, "8.1.0", refused);
    EXPECT_EQ(huge.message(), "Error creating file header");
}

TEST(AsciiInput, NamesEndAtAnEmptyOrPlusMinusField) {
    struct Case {
        std::string names;
        std::vector<std::string> expected;
        std::string firstRow;
    } cases[] = {
        // A trailing comma: the empty field closes its line, so the next line is passed over.
        {"Time,\"Speed\",RPM,\r\nunits line\r\n1,2,3\r\n", {"Time", "Speed", "RPM"}, "1"},
        {"Time,Speed\r\nRPM,\xB1 x,rest of line\r\n4,5,6\r\n", {"Time", "Speed", "RPM"}, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const std::string text = header() + c.names;
        config::AsciiReader reader(text);
        ASSERT_TRUE(reader.readHeader().ok());
        auto names = reader.readColumnNames();
        ASSERT_TRUE(names.ok());
        EXPECT_EQ(*names, c.expected);
        std::vector<float> first;
        auto read = reader.readRows(1, {&first, nullptr, nullptr}, {0, 1.0}, {}, 1);
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(read->rows, 1u);
        EXPECT_EQ(first[0], std::stof(c.firstRow));
    }
}

TEST(AsciiInput, FieldsReadAsTheNumberTheyStartWith) {
    struct Case {
        const char* field;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"  -2.25", -2.25}, {"+3", 3.0}, {"1e3", 1000.0}, {"12abc", 12.0},
        {"abc", 0.0}, {"", 0.0},          {".5", 0.5}, {"1 2", 12.0},   {"inf", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(config::fieldValue(c.field), c.value);
    }
}

// A row of plain numbers and a row whose fields are written otherwise (blanks, quotes, signs,
// exponents, text after the number, a closing comma) give each column the number its field
// starts with, as fieldValue reads the field.
TEST(AsciiInput, RowsGiveEachColumnTheNumberItsFieldStartsWith) {
    struct Case {
        const char* row;
        std::array<float, 3> values;
    } cases[] = {
        {"1.5,-2,+3", {1.5f, -2.0f, 3.0f}},       {"1.5,-2,+3,", {1.5f, -2.0f, 3.0f}},
        {"-.5,.25,1e3", {-0.5f, 0.25f, 1000.0f}}, {" 1.5 ,\"-2\", 3", {1.5f, -2.0f, 3.0f}},
        {"12abc,2D1,7", {12.0f, 20.0f, 7.0f}},    {"1,x,2", {1.0f, 0.0f, 2.0f}},
        {"1,1 2,+-3", {1.0f, 12.0f, -3.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string text = header() + "A,B,C,\r\nunits\r\n" + c.row + "\r\n";
        config::AsciiReader reader(text);
        ASSERT_TRUE(reader.readHeader().ok());
        ASSERT_TRUE(reader.readColumnNames().ok());
        std::vector<float> a, b, cColumn;
        auto read = reader.readRows(1, {&a, &b, &cColumn}, {0, 1.0}, {}, 1);
        ASSERT_TRUE(read.ok()) << read.message();
        ASSERT_EQ(read->rows, 1u);
        EXPECT_EQ((std::array<float, 3>{a.at(0), b.at(0), cColumn.at(0)}), c.values);
    }
}

TEST(RateCodes, PeriodsAndCodes) {
    EXPECT_EQ(config::RateCodeOfPeriod(0.05f), 5);
    EXPECT_EQ(config::RateCodeOfPeriod(0.25f), 6);
    EXPECT_EQ(config::RateCodeOfPeriod(0.001f), 0);
    EXPECT_EQ(config::PeriodOfRateCode(0), 0.1f);
    EXPECT_EQ(config::PeriodOfRateCode(9), 1.0f);
    EXPECT_EQ(config::PeriodOfRateCode(2), 0.005f);
    EXPECT_EQ(config::convertedPath("/data/run.v2/RUN"), "/data/run.v2/RUN.CNV");
    EXPECT_EQ(config::convertedPath("/data/RUN.asc"), "/data/RUN.CNV");
}

}  // namespace
