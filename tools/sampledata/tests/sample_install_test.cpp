#include "tools/sampledata/sample_install.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "beamhub/radio_server.h"
#include "beamhub/radio_settings.h"
#include "shared/live_value.h"
#include "logpull/logpull_settings.h"
#include "logpull/channel_definitions.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/serial/pseudo_terminal.h"
#include "shared/car_files.h"
#include "shared/car_registration.h"
#include "shared/car_tree_settings.h"
#include "shared/folder_paths.h"
#include "analysis/track/track_file.h"
#include "tools/sampledata/sample_lap.h"
#include "tools/sampledata/sample_track.h"
#include "tools/testsupport/loopback.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class SampleInstallTest : public ::testing::Test {
protected:
    // A folder that does not exist yet: writing the sample install makes it.
    test_support::ScratchDir m_scratch;
    fs::path m_root = m_scratch.path() / "install";
};

// The run command starts the programs on this folder: its car loads and its outing opens
// into three laps whose samples the outing data core serves.
TEST_F(SampleInstallTest, CarLoadsAndOutingOpensIntoThreeLaps) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());

    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(m_root / "Setup", 1).ok());

    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto opened =
        analysis::core::OpenOutingFile(session, (m_root / "Data" / "SAMPLE01.DAT").string(), services);
    ASSERT_TRUE(opened.Opened) << (opened.Messages.empty() ? "" : opened.Messages[0].Text);
    auto& outing = session.Folders[0].Outings[0];
    EXPECT_EQ(outing.LoggedChannelCount, 4);
    EXPECT_EQ(outing.LapCount, 3);

    // Channel 3 is the speed channel, logged as floats at 100 a second: 70 to 250 km/h in mph.
    analysis::core::GetChannelData(session.Folders[0], 0, 1, 3);
    const auto& lap = outing.Laps[1].Channels[3];
    ASSERT_EQ(lap.SamplesValid, analysis::core::kTrue);
    ASSERT_EQ(lap.Samples.size(), 2501u);  // (20,000 + 5,000) x 0.1 + 1
    const auto view = lap.Samples.view();
    const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
    EXPECT_GE(*lo, 43.0f);
    EXPECT_LE(*hi, 156.0f);
}

// The sample outing carries the time it was downloaded and the engine log book, as a
// downloaded outing does, so its date and the log book window show real values.
TEST_F(SampleInstallTest, OutingHasItsDownloadTimeAndEngineLogBook) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    ASSERT_TRUE(analysis::core::OpenOutingFile(session, (m_root / "Data" / "SAMPLE01.DAT").string(), services)
                    .Opened);
    const auto& outing = session.Folders[0].Outings[0];
    EXPECT_EQ(outing.DateText, "14/06/2026  03:42:00 PM");
    EXPECT_EQ(platform::fetchText(outing.EngineName), "Sample V8");
    EXPECT_EQ(outing.EngineSerial, 42);
    EXPECT_EQ(outing.EngineCounters[0], 5400);
}

// The three calculated channels the analysis program adds behind the logged ones take their
// names from the descriptor file: each its own, since outings match channels by name.
TEST_F(SampleInstallTest, CalculatedChannelsHaveTheirOwnNames) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    ASSERT_TRUE(analysis::core::OpenOutingFile(session, (m_root / "Data" / "SAMPLE01.DAT").string(), services)
                    .Opened);
    const auto& outing = session.Folders[0].Outings[0];
    const struct {
        std::int16_t id;
        const char* name;
        const char* units;
    } calculated[] = {
        {1024, "Elapsed Time", "secs"}, {1025, "Calc Distance", "m"}, {1026, "Calc Long G", "g"}};
    for (std::size_t k = 0; k < std::size(calculated); ++k) {
        SCOPED_TRACE(calculated[k].name);
        const auto& channel = outing.Channels.at(static_cast<std::size_t>(outing.LoggedChannelCount) + k);
        EXPECT_EQ(channel.ChannelId, calculated[k].id);
        EXPECT_EQ(platform::fetchText(channel.ChannelName), calculated[k].name);
        EXPECT_EQ(platform::fetchText(channel.ShortName), calculated[k].name);
        EXPECT_EQ(platform::fetchText(channel.Units), calculated[k].units);
    }
}

// The road speed and the engine speed carry the names the outing data core recognises, so the
// calculated longitudinal G has a speed to work from.
TEST_F(SampleInstallTest, SpeedAndEngineSpeedAreTheOutingsSpecialChannels) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    ASSERT_TRUE(analysis::core::OpenOutingFile(session, (m_root / "Data" / "SAMPLE01.DAT").string(), services)
                    .Opened);
    auto& folder = session.Folders[0];
    const auto& outing = folder.Outings[0];
    using analysis::core::ChannelType;
    EXPECT_EQ(outing.specialChannel(ChannelType::SystemSpeed), 3);
    EXPECT_EQ(outing.specialChannel(ChannelType::Rpm), 2);

    const std::int16_t longG = outing.calculatedLongGChannel();
    analysis::core::GetChannelData(folder, 0, 1, longG);
    const auto view = folder.Outings[0].Laps[1].Channels[static_cast<std::size_t>(longG)].Samples.view();
    ASSERT_GT(view.size(), 100u);
    const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
    // The speed swings by 90 km/h about 160 once a 20 s lap: about 0.8 g at its steepest.
    EXPECT_LT(*lo, -0.5f);
    EXPECT_GT(*hi, 0.5f);
    EXPECT_GT(*lo, -1.5f);
    EXPECT_LT(*hi, 1.5f);
}

// The monitor and the analysis program show the analog channels in their units, not 0.0.
TEST_F(SampleInstallTest, AnalogChannelsReadInTheirUnits) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(m_root / "Setup", 1).ok());
    struct Case {
        std::uint32_t id;
        std::uint32_t raw;
        double value;
    } cases[] = {
        {3, 4095, 100.0},
        {3, 0, 0.0},
        {4, 2040, 60.0},
        {4, 4080, 120.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.id << " raw " << c.raw);
        EXPECT_NEAR(logpull::ConvertChannelValue(cars.record(), c.raw, c.id), c.value, 1e-3);
    }

    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_root / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto file = (m_root / "Data" / "SAMPLE01.DAT").string();
    ASSERT_TRUE(analysis::core::OpenOutingFile(session, file, services).Opened);
    auto& folder = session.Folders[0];
    // Throttle up to 100 %, brake pressure up to 80 bar, engine speed 5,000 to 10,000 rpm.
    const struct {
        std::int16_t channel;
        float lowest, highest;
    } ranges[] = {{0, 0.0f, 100.0f}, {1, 0.0f, 80.0f}, {2, 5000.0f, 10000.0f}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "channel " << r.channel);
        analysis::core::GetChannelData(folder, 0, 1, r.channel);
        const auto& lap = folder.Outings[0].Laps[1];
        const auto view = lap.Channels[static_cast<std::size_t>(r.channel)].Samples.view();
        ASSERT_FALSE(view.empty());
        const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
        EXPECT_NEAR(*lo, r.lowest, 1.0f);
        EXPECT_NEAR(*hi, r.highest, 1.0f);
    }
}

// The run command starts the radio server on the sample settings and feeds it through a
// pseudo-terminal: it starts, and the frames come out as telemetry on the loopback address.
TEST_F(SampleInstallTest, RadioServerStartsOnTheSampleSettingsAndSendsTelemetry) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE((*store)->saveString("Paths", "SetupDirectory", (m_root / "Setup").string()).ok());
    auto pty = platform::PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    test_support::UdpReceiver listener;
    ASSERT_TRUE(sampledata::writeSampleSettings(**store, pty->slavePath(), listener.port()).ok());
    EXPECT_EQ((*store)->getString("Telemetry\\Multicast", "Address"), "127.0.0.1");

    std::vector<std::string> messages;
    auto server = beamhub::RadioServer::Start(**store, [&](std::string_view m) { messages.emplace_back(m); });
    ASSERT_TRUE(server.ok()) << (messages.empty() ? server.message() : messages[0]);
    (*server)->startReceiving();
    const auto descriptions = listener.next();
    ASSERT_TRUE(descriptions);
    EXPECT_EQ(shared::ReadDatagramHeader(*descriptions)->Type, shared::kDescriptionsType);
    EXPECT_STREQ(shared::ReadChannelDescription(*descriptions, 0).Label.data(), "Throttle");
    EXPECT_STREQ(shared::ReadChannelDescription(*descriptions, 1).Label.data(), "Brake Press");

    // Throttle 4,095 counts and brake 2,040 counts in frame 0.
    const std::array<std::uint8_t, shared::kPayloadSize> payload{0xFF, 0x0F, 0xF8, 0x07};
    ASSERT_TRUE(pty->write(shared::EncodeRadioFrame(0, payload)).ok());
    const auto values = listener.next();
    ASSERT_TRUE(values);
    ASSERT_EQ(shared::ReadDatagramHeader(*values)->Type, shared::kValuesType);
    EXPECT_EQ(shared::ReadChannelValue(*values, 0), 100.0f);
    EXPECT_EQ(shared::ReadChannelValue(*values, 1), 60.0f);

    // The run command's feeder sends the sample lap: 8 s in, the car brakes hardest, off the
    // throttle, the engine between 5,000 and 10,000 rpm.
    ASSERT_TRUE(pty->write(shared::EncodeRadioFrame(0, sampledata::sampleTelemetryPayload(8000))).ok());
    const auto braking = listener.next();
    ASSERT_TRUE(braking);
    EXPECT_EQ(shared::ReadChannelValue(*braking, 0), 0.0f);
    EXPECT_NEAR(shared::ReadChannelValue(*braking, 1), 80.0f, 0.1f);
    EXPECT_NEAR(shared::ReadChannelValue(*braking, 2), sampledata::sampleEngineSpeed(8000), 1.0f);
    EXPECT_GE(shared::ReadChannelValue(*braking, 2), 5000.0f);
    EXPECT_LT(shared::ReadChannelValue(*braking, 2), 10000.0f);
    (*server)->stop();
}

TEST_F(SampleInstallTest, SettingsThatAreThereAlreadyAreKeptButTheRadioPortFollowsTheRun) {
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE((*store)->saveString("Telemetry\\Multicast", "Port", "5000").ok());
    ASSERT_TRUE((*store)->saveString("Telemetry\\ComSettings", "Port", "/dev/ttyS0").ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(**store, "/dev/pts/9").ok());
    EXPECT_EQ((*store)->getString("Telemetry\\Multicast", "Port"), "5000");
    EXPECT_EQ((*store)->getString("Telemetry\\Multicast", "Default"), "Yes");
    EXPECT_EQ((*store)->getString("Telemetry\\ComSettings", "Port"), "/dev/pts/9");
}

// The run command's logger emulator is car 1's logger: with it on line and car 1 current, the
// calibration window has no mismatch to warn of, and the download program finds its registration.
TEST_F(SampleInstallTest, TheSampleLoggerIsRegisteredForCarOne) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(**store, "").ok());
    platform::SettingsStore& settings = **store;
    EXPECT_EQ(settings.getString(shared::lcuSection(1), shared::kSerialName),
              std::to_string(sampledata::kSampleLoggerSerial));

    const std::string online = std::to_string(sampledata::kSampleLoggerSerial);
    ASSERT_TRUE(settings.saveString(shared::kLiveSection, shared::kCurrentLcuName, online).ok());
    ASSERT_EQ(shared::loadCurrentCar(settings), 1);
    EXPECT_FALSE(shared::loggerMismatch(settings, shared::loadCurrentCar(settings)));
    EXPECT_TRUE(shared::loggerMismatch(settings, 2));

    // The download program finds the logger's registration (its download folder, its memory).
    EXPECT_EQ(logpull::settings::registrationsOf(settings, sampledata::kSampleLoggerSerial),
              std::vector<int>{1});

    // A registration the user made is kept.
    ASSERT_TRUE(settings.saveString(shared::lcuSection(1), shared::kSerialName, "77").ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(settings, "").ok());
    EXPECT_EQ(settings.getString(shared::lcuSection(1), shared::kSerialName), "77");
}

// The directory entries of a compiled HTML help file: name, content section, offset and
// length of each file, read from the listing chunk behind the 0x54-byte directory header.
struct HelpEntry {
    std::string name;
    std::uint64_t section = 0, offset = 0, length = 0;
};

std::vector<HelpEntry> helpDirectory(const std::vector<std::uint8_t>& file, std::uint64_t& contentOffset) {
    platform::ByteReader head(std::span<const std::uint8_t>(file).first(0x60));
    head.skip(0x48);
    const std::uint64_t directory = head.u64();
    head.skip(8);
    contentOffset = head.u64();
    auto textAt = [&](std::size_t at, std::size_t n) {
        return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at + n));
    };
    std::size_t p = directory + 0x54;
    EXPECT_EQ(textAt(p, 4), "PMGL");
    const std::size_t end = p + 0x1000;
    const std::size_t count = file[end - 2] | (file[end - 1] << 8);
    p += 0x14;
    auto encint = [&] {
        std::uint64_t v = 0;
        while (file[p] & 0x80) v = (v << 7) | (file[p++] & 0x7F);
        return (v << 7) | file[p++];
    };
    std::vector<HelpEntry> entries(count);
    for (auto& e : entries) {
        const auto n = encint();
        e.name = textAt(p, n);
        p += n;
        e.section = encint();
        e.offset = encint();
        e.length = encint();
    }
    return entries;
}

// The programs find the suite's help file in the install folder, a compiled HTML help file
// whose contents page is the default topic; beside it the same pages as HTML, which the help
// entries open in the browser.
TEST_F(SampleInstallTest, HelpFileIsFoundAndHoldsTheSuitesPages) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    ::setenv("QUORVANE_HOME", m_root.c_str(), 1);
    const auto found = shared::FindHelpFile("Configuration");
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::path(*found), m_root / "Vantrel2.chm");

    auto bytes = platform::readFile(*found);
    ASSERT_TRUE(bytes.ok());
    ASSERT_GT(bytes->size(), 0x60u + 0x18u + 0x54u + 0x1000u);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "ITSF");
    std::uint64_t content = 0;
    const auto entries = helpDirectory(*bytes, content);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    for (const char* name : {"/#SYSTEM", "/index.html", "/config.html", "/beamhub.html", "/keywords.html",
                             "/search.html", "/toc.hhc"}) {
        SCOPED_TRACE(name);
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end());
        const auto& e = entries[static_cast<std::size_t>(it - names.begin())];
        EXPECT_EQ(e.section, 0u);
        ASSERT_LE(content + e.offset + e.length, bytes->size());
        const std::string text(bytes->begin() + static_cast<std::ptrdiff_t>(content + e.offset),
                               bytes->begin() + static_cast<std::ptrdiff_t>(content + e.offset + e.length));
        const std::string expected = std::string(name).ends_with(".html") ? "</html>"
                                     : std::string(name) == "/#SYSTEM"    ? "/index.html"
                                                                          : "text/sitemap";
        EXPECT_NE(text.find(expected), std::string::npos);
        if (std::string(name).ends_with(".html")) {
            auto page = platform::readFile((m_root / "Vantrel2" / std::string(name).substr(1)).string());
            ASSERT_TRUE(page.ok());
            EXPECT_EQ(std::string(page->begin(), page->end()), text);
        }
    }
}

// The analysis program starts with the sample circuit's map as folder 0's track: a closed
// outline as long as the distance the sample lap's speed covers, its laps shown as speeds.
TEST_F(SampleInstallTest, TheSampleCircuitsTrackMapIsFolderZerosTrack) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const fs::path map = m_root / "Track" / sampledata::kSampleTrackFile;
    auto track = analysis::track::ReadTrackFile(map.string(), {});
    ASSERT_TRUE(track.ok()) << track.message();
    double covered = 0.0;
    for (int ms = 0; ms < sampledata::kSampleLapMs; ms += 100) covered += sampledata::sampleSpeed(ms) / 36.0;
    EXPECT_NEAR(track->TrackLength, covered, 10.0);
    EXPECT_EQ(track->TrackPointCount, track->TrackLength);
    EXPECT_EQ(track->TrackLapTimeOption, -1);
    EXPECT_FLOAT_EQ(track->TrackLengthDisplay, static_cast<float>(track->TrackLength / 1000.0));
    EXPECT_GE(track->TrackSegmentCount, 8);  // four corners between straights
    const auto& last = track->TrackPoints[static_cast<std::size_t>(track->TrackPointCount) - 1];
    EXPECT_NEAR(last.PointX, 0.0, 1.0);
    EXPECT_NEAR(last.PointY, 0.0, 1.0);

    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, m_root).ok());
    EXPECT_EQ((*store)->getString("Analysis\\Track\\F0", "CurrentTrack"), map.string());
}

TEST_F(SampleInstallTest, FilesThatAreThereAlreadyAreKept) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const fs::path car = shared::carFilePath(m_root / "Setup", 1);
    const std::vector<std::uint8_t> edited(16384, 7);
    ASSERT_TRUE(platform::writeFileAtomically(car.string(), edited).ok());
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto bytes = platform::readFile(car.string());
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, edited);
}

}  // namespace
