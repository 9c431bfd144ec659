#include "tools/sampledata/sample_install.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <numeric>

#include <QProcess>
#include <QProcessEnvironment>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/logbook/logbook_texts.h"
#include "shared/channel_descriptors.h"
#include "beamhub/radio_server.h"
#include "beamhub/radio_settings.h"
#include "shared/live_value.h"
#include "logpull/logpull_settings.h"
#include "logpull/channel_definitions.h"
#include "platform/core/byte_io.h"
#include "config/mainwindow/config_values.h"
#include "config/mainwindow/track_data.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/serial/pseudo_terminal.h"
#include "shared/car_files.h"
#include "shared/car_registration.h"
#include "shared/car_tree_settings.h"
#include "shared/folder_paths.h"
#include "analysis/track/track_build_save.h"
#include "analysis/track/track_data_entry.h"
#include "analysis/track/track_build_session.h"
#include "analysis/track/track_cursor.h"
#include "analysis/track/track_file.h"
#include "analysis/mainwindow/last_state.h"
#include "analysis/plot/graph_titles.h"
#include "analysis/plot/plot_context.h"
#include "shared/palette.h"
#include "config/channels/channel_state.h"
#include "config/features/logging_table.h"
#include "config/features/telemetry_setup.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/onboard_constants_editor.h"
#include "config/obmath/onboard_math_compiler.h"
#include "config/obmath/onboard_math_file.h"
#include "shared/channel_lists.h"
#include "shared/setup_sheet.h"
#include "shared/telemetry_packets.h"
#include "tools/sampledata/sample_lap.h"
#include "tools/sampledata/sample_track.h"
#include "platform/core/install_paths.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/loopback.h"
#include "tools/testsupport/scratch_dir.h"
#include "analysis/mainwindow/window_layout.h"

namespace fs = std::filesystem;

namespace {

class SampleInstallTest : public ::testing::Test {
protected:
    // A folder that does not exist yet: writing the sample install makes it.
    test_support::ScratchDir m_scratch;
    fs::path m_root = m_scratch.path() / "install";
};

// Opens the sample outing into folder 0 of a session, as the analysis program does.
struct OpenedSample {
    analysis::core::AnalysisSession session;
    bool opened = false;

    explicit OpenedSample(const fs::path& root) {
        session.SetupDirectory = (root / "Setup").string();
        analysis::core::OutingOpenServices services;
        opened = analysis::core::OpenOutingFile(session, (root / "Data" / "SAMPLE01.DAT").string(), services)
                     .Opened;
    }
    analysis::core::FolderRecord& folder() { return session.Folders[0]; }
    analysis::core::OutingRecord& outing() { return session.Folders[0].Outings[0]; }
    std::int16_t channel(analysis::core::ChannelType type) { return outing().specialChannel(type); }
    // The samples of one lap of a channel, up to the lap's closing beacon.
    std::vector<float> lap(std::int16_t lapIndex, std::int16_t channel) {
        analysis::core::GetChannelData(folder(), 0, lapIndex, channel);
        auto& o = outing();
        const auto& record = o.Laps[static_cast<std::size_t>(lapIndex)];
        const auto view = record.Channels[static_cast<std::size_t>(channel)].Samples.view();
        const double ms = o.Laps[static_cast<std::size_t>(lapIndex) + 1].BeaconTime - record.BeaconTime;
        const auto n =
            static_cast<std::size_t>(ms * o.Channels[static_cast<std::size_t>(channel)].SampleRate);
        return std::vector<float>(view.begin(),
                                  view.begin() + static_cast<std::ptrdiff_t>(std::min(n, view.size())));
    }
    int lapMs(std::int16_t lapIndex) {
        const auto& laps = outing().Laps;
        return laps[static_cast<std::size_t>(lapIndex) + 1].BeaconTime -
               laps[static_cast<std::size_t>(lapIndex)].BeaconTime;
    }
};

// The run command starts the programs on this folder: its car loads and its outing opens
// into an out lap, four flying laps and an in lap, each flying lap a little apart from the
// others, the out and in laps slower.
TEST_F(SampleInstallTest, CarLoadsAndOutingOpensIntoAnOutLapFlyingLapsAndAnInLap) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());

    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(m_root / "Setup", 1).ok());

    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    EXPECT_EQ(sample.outing().LoggedChannelCount, 7);
    ASSERT_EQ(sample.outing().LapCount, sampledata::SampleRun::kLaps);
    std::vector<int> flying;
    for (std::int16_t k = 1; k <= 4; ++k) flying.push_back(sample.lapMs(k));
    const auto [fastest, slowest] = std::minmax_element(flying.begin(), flying.end());
    EXPECT_GT(*slowest - *fastest, 100) << "flying laps alike";
    EXPECT_LT(*slowest - *fastest, *fastest / 25) << "flying laps far apart";
    EXPECT_EQ(std::adjacent_find(flying.begin(), flying.end()), flying.end());
    EXPECT_GT(sample.lapMs(0), *slowest + 3000);
    const int inLapMs = sample.outing().Laps[6].BeaconTime - sample.outing().Laps[5].BeaconTime;
    EXPECT_GT(inLapMs, *slowest + 3000);
}

// The lap texts are average speeds from the track's length in the outing's units (miles), so
// each lap reads as the mean of its speed trace, and the distance the Distance channel covers
// in a lap is the track's length in feet.
TEST_F(SampleInstallTest, LapSpeedsAndDistancesAgreeWithTheTraces) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto track =
        analysis::track::ReadTrackFile((m_root / "Track" / sampledata::kSampleTrackFile).string(), {});
    ASSERT_TRUE(track.ok()) << track.message();
    // The map's length is the circuit's; the distance channel measures a few feet less a lap.
    EXPECT_NEAR(track->TrackLengthDisplay, track->TrackLength / 5280.0, track->TrackLengthDisplay * 0.005);
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    using analysis::core::ChannelType;
    const std::int16_t speed = sample.channel(ChannelType::SystemSpeed);
    ASSERT_GT(speed, 0);
    ASSERT_NE(sample.channel(ChannelType::Distance), -1);
    const auto calcDistance = static_cast<std::int16_t>(sample.outing().LoggedChannelCount + 1);
    for (std::int16_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(testing::Message() << "lap " << k);
        const auto v = sample.lap(k, speed);
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        const double lapSpeed = track->TrackLengthDisplay * 3600000.0 / sample.lapMs(k);
        EXPECT_NEAR(lapSpeed, mean, mean * 0.01);
        EXPECT_GT(*std::max_element(v.begin(), v.end()), lapSpeed * 1.3);
        const auto d = sample.lap(k, calcDistance);
        ASSERT_FALSE(d.empty());
        EXPECT_NEAR(d.back(), track->TrackLength, 30.0);
    }
}

// The laps are driven by a vehicle model round the circuit's four corners: the speed falls to
// a minimum at each corner, the throttle is full only while the speed rises and the brakes
// are on only while it falls, the engine speed is the road speed through one of six gears,
// and the lateral acceleration and the yaw rate are those of the speed on the corners' radii.
TEST_F(SampleInstallTest, FlyingLapsFollowTheCircuit) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    using analysis::core::ChannelType;
    const std::int16_t lapIndex = 2;
    const auto speed = sample.lap(lapIndex, sample.channel(ChannelType::SystemSpeed));
    const auto throttle = sample.lap(lapIndex, sample.channel(ChannelType::Throttle));
    const auto rpm = sample.lap(lapIndex, sample.channel(ChannelType::Rpm));
    const auto brake = sample.lap(lapIndex, 1);
    const auto lateral = sample.lap(lapIndex, sample.channel(ChannelType::LateralG));
    const auto yaw = sample.lap(lapIndex, sample.channel(ChannelType::Gyro));
    ASSERT_EQ(speed.size(), throttle.size());
    ASSERT_EQ(speed.size(), brake.size());

    int minima = 0;
    std::vector<double> ratios;
    int fullRising = 0, fullFalling = 0, brakingRising = 0, brakingFalling = 0, shifts = 0;
    constexpr std::size_t kSpan = 1;
    for (std::size_t i = kSpan; i + kSpan < speed.size(); ++i) {
        const bool rising = speed[i + kSpan] > speed[i - kSpan] + 0.2f;
        const bool falling = speed[i + kSpan] < speed[i - kSpan] - 0.2f;
        if (speed[i] < speed[i - kSpan] && speed[i] <= speed[i + kSpan] && speed[i - 1] > speed[i]) ++minima;
        if (throttle[i] > 99.0f) (rising ? fullRising : fullFalling) += rising || falling ? 1 : 0;
        if (brake[i] > 5.0f) (falling ? brakingFalling : brakingRising) += rising || falling ? 1 : 0;
        const double ratio = rpm[i] / speed[i];
        if (std::abs(ratio - rpm[i - 1] / speed[i - 1]) > 5.0) ++shifts;
        if (std::none_of(ratios.begin(), ratios.end(), [&](double r) { return std::abs(r - ratio) < 2.0; }))
            ratios.push_back(ratio);
        // Left-hand corners: lateral G and yaw rate agree on the radius, v² / r and v / r.
        if (lateral[i] > 0.5f) {
            const double v = speed[i] * 0.44704;
            const double radius = v * v / (lateral[i] * 9.8065);
            const double fromYaw = v / (yaw[i] * std::numbers::pi / 180.0);
            EXPECT_NEAR(radius, fromYaw, radius * 0.05) << "sample " << i;
        }
    }
    EXPECT_EQ(minima, 4);
    EXPECT_GT(fullRising, 300);
    EXPECT_LE(fullFalling, 4);  // at most the sample where the driver lifts for a corner
    EXPECT_GT(brakingFalling, 100);
    EXPECT_LE(brakingRising, 4);
    EXPECT_GE(shifts, 8);
    EXPECT_EQ(ratios.size(), 6u) << "one engine-to-road speed ratio a gear";
    EXPECT_GT(*std::max_element(rpm.begin(), rpm.end()), 11000.0f);
    EXPECT_LT(*std::max_element(rpm.begin(), rpm.end()), 12000.0f);
    EXPECT_GT(*std::max_element(lateral.begin(), lateral.end()), 1.6f);
    EXPECT_LT(*std::max_element(lateral.begin(), lateral.end()), 1.8f);
}

// Track > Create New Map's engine on the sample outing's own data builds the sample map: the
// same points and corners; its length is the circuit's in feet and it closes.
TEST_F(SampleInstallTest, ATrackBuiltFromTheSampleDataIsTheSampleMap) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto map = analysis::track::ReadTrackFile((m_root / "Track" / sampledata::kSampleTrackFile).string(), {});
    ASSERT_TRUE(map.ok()) << map.message();
    EXPECT_NEAR(map->TrackLength, sampledata::sampleCircuitLength() * sampledata::kFeetPerMetre, 40.0);
    EXPECT_EQ(map->TrackSegmentCount, 9);  // four corners between straights, the line mid-straight
    EXPECT_EQ(map->TrackLapTimeOption, -1);

    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    sample.session.CurrentOuting = 0;
    sample.outing().CurrentLap = sampledata::kSampleMapLap;
    analysis::track::TrackBuildSession build(sample.session);
    build.unloadTrack();
    EXPECT_FALSE(build.CreateTrack());
    ASSERT_TRUE(build.built());
    const auto& built = sample.session.Track;
    EXPECT_EQ(built.TrackLength, map->TrackLength);
    EXPECT_EQ(built.TrackSegmentCount, map->TrackSegmentCount);
    for (int k = 0; k <= built.TrackSegmentCount; ++k)
        EXPECT_EQ(built.TrackSegmentBounds[static_cast<std::size_t>(k)],
                  map->TrackSegmentBounds[static_cast<std::size_t>(k)]);
    const auto thinned = analysis::track::thinnedPoints(built);
    ASSERT_EQ(static_cast<std::int32_t>(thinned.size()), map->TrackPointCount);
    double farthest = 0.0;
    for (std::size_t i = 0; i < thinned.size(); ++i) {
        farthest =
            std::max({farthest, std::abs(static_cast<double>(thinned[i].PointX - map->TrackPoints[i].PointX)),
                      std::abs(static_cast<double>(thinned[i].PointY - map->TrackPoints[i].PointY))});
    }
    EXPECT_LT(farthest, 1.0);
    const auto& first = map->TrackPoints.front();
    const auto& last = map->TrackPoints[static_cast<std::size_t>(map->TrackPointCount) - 1];
    EXPECT_LT(std::hypot(static_cast<double>(last.PointX - first.PointX),
                         static_cast<double>(last.PointY - first.PointY)),
              60.0);
}

// The map's cross follows the time cursor on the sample: at each moment of a flying lap it
// stands on the map point as far into the lap as the car has come.
TEST_F(SampleInstallTest, TheMapsCrossFollowsTheCursorAroundTheLap) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    ASSERT_FALSE(analysis::track::LoadTrackFile(sample.session,
                                                (m_root / "Track" / sampledata::kSampleTrackFile).string()));
    sample.session.CurrentOuting = 0;
    sample.outing().CurrentLap = 2;
    analysis::plot::PlotGlobals globals;
    const shared::Palette palette{};
    const analysis::plot::PlotContext context(sample.session, globals, palette);
    const auto calcDistance = static_cast<std::int16_t>(sample.outing().LoggedChannelCount + 1);
    const auto along = sample.lap(2, calcDistance);  // 100 a second
    std::int32_t previous = 0;
    for (int ms = 1000; ms < sample.lapMs(2) - 500; ms += 4000) {
        SCOPED_TRACE(testing::Message() << ms << " ms into the lap");
        sample.folder().CursorTime = ms;
        const auto distance = analysis::track::trackCursorDistance(context, sample.session.Track,
                                                                   analysis::track::CursorSample::MapWindow);
        ASSERT_TRUE(distance);
        EXPECT_NEAR(*distance, along[static_cast<std::size_t>(ms / 10)], 60.0);
        EXPECT_GT(*distance, previous);
        previous = *distance;
        const auto point = analysis::track::trackCursorPoint(sample.session.Track, *distance);
        ASSERT_TRUE(point);
        EXPECT_NEAR(sample.session.Track.TrackPoints[static_cast<std::size_t>(*point)].PointDistance,
                    *distance, 25.0);
    }
}

// Every channel the sample car logs, as the configuration program sees the car: available
// and visible at its default system level, the descriptor's data length the bytes the
// logging table logs, the logging table kept as it is by the window's OK; and the telemetry
// packet table the telemetry window starts from packs into the frame layouts the car sends.
TEST_F(SampleInstallTest, TheConfigurationProgramSeesTheSampleCarAsItLogsAndSends) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const std::string setup = (m_root / "Setup").string();
    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(setup, 1).ok());
    const shared::CarConfig& record = cars.record();
    config::ChannelState channels;
    ASSERT_TRUE(channels.read(setup).ok());
    ASSERT_TRUE(channels.buildCarChannels(setup, record.TagIds, {}, shared::AvailabilityOptions{}).ok());
    const auto& car = channels.carChannels();

    const sampledata::SampleOuting outing = sampledata::sampleOuting();
    const struct {
        std::int16_t id;
        const char* name;
        std::uint8_t rate;
        std::int16_t bytes;
        bool sent;
    } logged[] = {
        {3, "Throttle", 3, 2, true},       {4, "Brake Press", 3, 2, true}, {64, "RPM", 3, 2, true},
        {65, "System Speed", 3, 2, false}, {70, "Distance", 6, 4, false},  {128, "Lateral G", 3, 2, false},
        {129, "Gyro", 3, 2, false},
    };
    const auto rates = config::features::loggingRatesFromRecord(record);
    for (std::size_t k = 0; k < std::size(logged); ++k) {
        const auto& c = logged[k];
        SCOPED_TRACE(c.name);
        const auto& entry = record.LoggingTable[k];
        EXPECT_EQ(entry.ChannelId, c.id);
        EXPECT_EQ(entry.RateCode, c.rate);
        EXPECT_EQ(entry.SampleBytes, c.bytes);
        EXPECT_EQ(outing.header.LoggingTable[k].ChannelId, c.id);
        EXPECT_EQ(outing.header.LoggingTable[k].SampleBytes, c.bytes);
        const auto& descriptor = car.Entries[static_cast<std::size_t>(c.id)];
        EXPECT_TRUE(channels.available(c.id));
        EXPECT_TRUE(shared::IsChannelVisible(record, c.id, 0));
        EXPECT_EQ(shared::trimmedName(descriptor), c.name);
        EXPECT_EQ(descriptor.DataLength, c.bytes);
        EXPECT_EQ(rates[static_cast<std::size_t>(c.id)], c.rate);
    }
    EXPECT_EQ(config::features::loggingFigures(rates, car, record.MemorySizeCode).ChannelsText, "007");
    shared::CarConfig stored = record;
    ASSERT_FALSE(config::features::storeLoggingTable(rates, config::features::loadLoggingConditions(record),
                                                     car, stored));
    for (std::size_t k = 0; k <= std::size(logged); ++k) {
        EXPECT_EQ(stored.LoggingTable[k].ChannelId, record.LoggingTable[k].ChannelId);
        EXPECT_EQ(stored.LoggingTable[k].RateCode, record.LoggingTable[k].RateCode);
        EXPECT_EQ(stored.LoggingTable[k].SampleBytes, record.LoggingTable[k].SampleBytes);
    }

    shared::TelemetryPacketTable packets;
    auto read = shared::ReadTelemetryPackets(setup, 1, packets);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(record.TelemetryChannelCount, 3);
    auto telemetry = shared::TelemetryRatesFromPackets(packets, record.TelemetryChannelCount, car);
    for (const auto& c : logged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(telemetry[static_cast<std::size_t>(c.id)] < 10, c.sent);
    }
    const auto packing = config::features::packTelemetry(telemetry, car);
    EXPECT_TRUE(packing.AllPlaced);
    EXPECT_EQ(config::features::telemetryLayouts(packing.Slots, car), record.TelemetryFrames);
    EXPECT_EQ(config::features::telemetryFigures(telemetry, packing.Slots, car).ChannelsText, "03");
    EXPECT_EQ(outing.header.TelemetryFrames, record.TelemetryFrames);
    EXPECT_EQ(outing.header.TelemetryCheck, record.TelemetryCheck);
}

// The configuration program's start-up on a fresh sample install, as the run command starts
// it: it loads car 1 and builds its channel table from the descriptors, the on-board math
// definitions and the car's analog tag ids, and finds nothing in the sample to write back:
// every file of the install is byte for byte as the sample wrote it.
TEST_F(SampleInstallTest, TheConfigurationProgramStartsOnTheSampleAndRewritesNoneOfItsFiles) {
    test_support::guiApp();
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    std::map<fs::path, std::vector<std::uint8_t>> written;
    for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
        if (!entry.is_regular_file()) continue;
        auto bytes = platform::readFile(entry.path().string());
        ASSERT_TRUE(bytes.ok()) << entry.path();
        written[entry.path()] = std::move(*bytes);
    }
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(**store, "").ok());

    const std::string previousHome = platform::installRoot();
    ::setenv("QUORVANE_HOME", m_root.c_str(), 1);
    platform::ui::ScopedMessageHandler messages;
    {
        config::frmMDIForm main(std::move(*store));
        const bool started = main.start();
        ::setenv("QUORVANE_HOME", previousHome.c_str(), 1);
        ASSERT_TRUE(started);
        EXPECT_TRUE(main.carStore().carLoaded());
        EXPECT_EQ(main.paths().SetupDirectory, (m_root / "Setup").string());
        // The sample's car was written by this very configuration program, no newer one.
        EXPECT_EQ(platform::fetchText(main.carStore().record().FileVersion), config::versionText());
    }
    for (const auto& request : messages.requests()) ADD_FAILURE() << request.text.toStdString();
    for (const auto& [path, bytes] : written) {
        SCOPED_TRACE(path.string());
        auto now = platform::readFile(path.string());
        ASSERT_TRUE(now.ok());
        EXPECT_EQ(now->size(), bytes.size());
        EXPECT_TRUE(*now == bytes);
    }
}

// The car file and the outing's header are one set of car settings: the setup sheet of either
// shows the circuit's length in miles, the logger registered for the car, the engine and its
// number, and every other window that shows one of them shows the same: the track map's length,
// the engine log book's serial and the lap report's engine number.
TEST_F(SampleInstallTest, CarFileAndOutingShareTheirCarSettings) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(m_root / "Setup", 1).ok());
    shared::CarConfig car = cars.record();
    shared::CarConfig outing = sampledata::sampleOuting().header;
    namespace rows = shared::sheet_rows;
    const shared::SheetRow sheet[] = {rows::kTrack,   rows::kTrackLength, rows::kDriver,
                                      rows::kChassis, rows::kEngine,      rows::kEngineNumber};
    const auto ofCar = shared::sheetProperties(sheet, car);
    const auto ofOuting = shared::sheetProperties(sheet, outing);
    EXPECT_EQ(ofCar.values, ofOuting.values);
    EXPECT_EQ(ofCar.values[1], shared::formatScaled(car.TrackLength, 1000));
    const shared::SheetRow logger[] = {rows::kLcuNumber};
    EXPECT_EQ(shared::sheetProperties(logger, outing).values[0], "1");
    EXPECT_EQ(outing.LoggerSerial, sampledata::kSampleLoggerSerial);
    EXPECT_EQ(car.LoggerSerial, 0);
    auto store = platform::SettingsStore::open((m_root / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(**store, ""));
    EXPECT_EQ((*store)->getString(shared::lcuSection(1), shared::kSerialName), "1");

    // Outing Data and the map's Track Data show one length.
    auto map = analysis::track::ReadTrackFile((m_root / "Track" / sampledata::kSampleTrackFile).string(), {});
    ASSERT_TRUE(map.ok()) << map.message();
    const std::string outingData(platform::trimLeft(config::loadTrackData(car).length));
    EXPECT_EQ(outingData, analysis::track::shownLength(map->TrackLengthDisplay));
    EXPECT_EQ(outingData, ofCar.values[1]);
    // The log book and the lap report show the engine number the setup sheets show.
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    EXPECT_TRUE(
        analysis::logbook::DisplayTexts(sample.session).Name.ends_with("Serial : " + ofCar.values[5]));
    EXPECT_EQ("E" + std::to_string(sample.outing().EngineSerial), "E" + ofCar.values[5]);
    EXPECT_EQ(car.TrackLength,
              static_cast<std::int16_t>(std::lround(sampledata::sampleCircuitLength() / 1.609344)));
    EXPECT_EQ(platform::fetchText(car.EngineName), "Sample V8");
    for (const std::size_t analog : {3, 4}) {
        EXPECT_EQ(car.AnalogCalibrations[analog].RawPoints, outing.AnalogCalibrations[analog].RawPoints);
        EXPECT_EQ(car.AnalogCalibrations[analog].EngPoints, outing.AnalogCalibrations[analog].EngPoints);
    }
    EXPECT_EQ(car.DigitalChannels[1].DigitalType & 0x7F, 2);  // "System Speed"
    for (const std::size_t ecu : {0, 1}) {
        EXPECT_EQ(car.EcuCalibrations[ecu].Scale, outing.EcuCalibrations[ecu].Scale);
        EXPECT_EQ(car.EcuCalibrations[ecu].LogEnable, 1);
    }
}

// The sample outing carries the time it was downloaded and the engine log book, as a
// downloaded outing does, so its date and the log book window show real values.
TEST_F(SampleInstallTest, OutingHasItsDownloadTimeAndEngineLogBook) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    const auto& outing = sample.outing();
    EXPECT_EQ(outing.DateText, "14/06/2026  03:42:00 PM");
    EXPECT_EQ(platform::fetchText(outing.EngineName), "Sample V8");
    EXPECT_EQ(outing.EngineSerial, sampledata::kSampleEngineNumber);
}

// The engine log book shown on the sample is the one the logger kept over the outing: its run
// time, distance, revolutions and top engine speed are those of the logged data, and its eight
// entries name logged channels, each with the maximum its channel reached.
TEST_F(SampleInstallTest, TheEngineLogBookIsThatOfTheOuting) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    ASSERT_TRUE(shared::ReadChannelDescriptors((m_root / "Setup").string(), sample.session.Descriptors).ok());
    using analysis::core::ChannelType;
    auto& o = sample.outing();

    // The logged values over all laps, by channel name.
    std::map<std::string, float> maximum;
    double revs = 0.0;
    const std::int16_t rpm = sample.channel(ChannelType::Rpm);
    for (std::int16_t c = 0; c < o.LoggedChannelCount; ++c) {
        const std::string name = platform::fetchText(o.Channels[static_cast<std::size_t>(c)].ChannelName);
        for (std::int16_t lap = 0; lap < o.LapCount; ++lap) {
            for (const float v : sample.lap(lap, c)) {
                maximum[name] = maximum.contains(name) ? std::max(maximum[name], v) : v;
                if (c == rpm) revs += v / 100.0 / 60.0;  // 100 samples a second
            }
        }
    }

    const analysis::logbook::LogbookTexts texts = analysis::logbook::DisplayTexts(sample.session);
    for (const auto& row : texts.Rows) {
        SCOPED_TRACE(row.Channel);
        ASSERT_TRUE(maximum.contains(row.Channel)) << "not a logged channel";
        const float reached = maximum[row.Channel];
        EXPECT_NEAR(std::stod(row.Maximum), reached, std::max(0.02 * std::abs(reached), 0.05));
        EXPECT_LT(std::stod(row.Limit.substr(2)), reached) << "a limit the outing never passed";
        EXPECT_NE(row.Total, "0:00:00.00");
    }
    // The laps end 500 ms before the end of the logged data.
    const int runS = (o.Laps[static_cast<std::size_t>(o.LapCount)].BeaconTime + 500) / 1000;
    EXPECT_TRUE(texts.Time.starts_with("Engine has run for " + analysis::logbook::ConvertTime(runS * 1000LL) +
                                       " minutes"))
        << texts.Time;

    // "Engine has run for <miles> miles, Total Revs : <n>, Max RPM : <n>"
    double miles = 0.0;
    long totalRevs = 0;
    int maxRpm = 0;
    ASSERT_EQ(
        std::sscanf(texts.Distance.c_str(), "Engine has run for %lf miles, Total Revs : %ld, Max RPM : %d",
                    &miles, &totalRevs, &maxRpm),
        3)
        << texts.Distance;
    const float endFeet = o.Laps[static_cast<std::size_t>(o.LapCount)].BeaconDistance;
    EXPECT_NEAR(miles, endFeet / 5280.0, 0.02);
    EXPECT_NEAR(static_cast<double>(totalRevs), revs, revs * 0.01);
    EXPECT_NEAR(maxRpm, maximum["RPM"], 1.0);

    // The car file watches the same channels and limits as the outing its logger logged, so the
    // configuration program's log book shows them too.
    const auto carBytes = platform::readFile(shared::carFilePath(m_root / "Setup", 1).string());
    const auto outingBytes = platform::readFile((m_root / "Data" / "SAMPLE01.DAT").string());
    ASSERT_TRUE(carBytes.ok() && outingBytes.ok());
    const auto car = shared::parseCarFile(*carBytes);
    const auto header = shared::parseCarFile(std::span(*outingBytes).first(16384));
    ASSERT_TRUE(car.ok() && header.ok());
    for (std::size_t k = 0; k < header->LogbookEntries.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(header->LogbookEntries[k].ChannelId, 0);
        EXPECT_EQ(car->LogbookEntries[k].ChannelId, header->LogbookEntries[k].ChannelId);
        EXPECT_EQ(car->LogbookEntries[k].LogbookLimit, header->LogbookEntries[k].LogbookLimit);
        EXPECT_EQ(car->LogbookEntries[k].LogbookMode, header->LogbookEntries[k].LogbookMode);
    }
}

// The three calculated channels the analysis program adds behind the logged ones take their
// names from the descriptor file: each its own, since outings match channels by name.
TEST_F(SampleInstallTest, CalculatedChannelsHaveTheirOwnNames) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    const auto& outing = sample.outing();
    const struct {
        std::int16_t id;
        const char* name;
        const char* units;
    } calculated[] = {
        {1024, "Elapsed Time", "secs"}, {1025, "Calc Distance", "ft"}, {1026, "Calc Long G", "g"}};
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
// calculated longitudinal G has a speed to work from: the car's braking and acceleration.
TEST_F(SampleInstallTest, SpeedAndEngineSpeedAreTheOutingsSpecialChannels) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    using analysis::core::ChannelType;
    const struct {
        ChannelType type;
        std::int16_t index;
    } special[] = {{ChannelType::Throttle, 0}, {ChannelType::Rpm, 2},      {ChannelType::SystemSpeed, 3},
                   {ChannelType::Distance, 4}, {ChannelType::LateralG, 5}, {ChannelType::Gyro, 6}};
    for (const auto& s : special) EXPECT_EQ(sample.channel(s.type), s.index);

    const std::int16_t longG = sample.outing().calculatedLongGChannel();
    const auto view = sample.lap(1, longG);
    ASSERT_GT(view.size(), 100u);
    const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
    EXPECT_LT(*lo, -1.5f);
    EXPECT_GT(*hi, 0.5f);
    EXPECT_GT(*lo, -2.6f);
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
        {3, 4095, 100.0},  {3, 0, 0.0},      {4, 2040, 60.0},  {4, 4080, 120.0},
        {65, 1234, 123.4}, {128, 1500, 1.5}, {129, 425, 42.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.id << " raw " << c.raw);
        EXPECT_NEAR(logpull::ConvertChannelValue(cars.record(), c.raw, c.id), c.value, 1e-3);
    }

    OpenedSample sample(m_root);
    ASSERT_TRUE(sample.opened);
    // A flying lap: throttle 0 to 100 %, brake pressure up to about 90 bar, the engine
    // between about 8,000 and 11,800 rpm.
    const struct {
        std::int16_t channel;
        float lowest, highest, within;
    } ranges[] = {{0, 0.0f, 100.0f, 1.0f}, {1, 0.0f, 88.0f, 6.0f}, {2, 8500.0f, 11500.0f, 700.0f}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "channel " << r.channel);
        const auto view = sample.lap(1, r.channel);
        ASSERT_FALSE(view.empty());
        const auto [lo, hi] = std::minmax_element(view.begin(), view.end());
        EXPECT_NEAR(*lo, r.lowest, r.within);
        EXPECT_NEAR(*hi, r.highest, r.within);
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
    const auto say = [&](std::string_view m) { messages.emplace_back(m); };
    auto server = beamhub::RadioServer::Start(**store, say, say);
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

    // The run command's feeder sends the sample's fastest lap: where the car brakes hardest
    // for the first corner it is off the throttle, the engine near the top of a gear.
    const sampledata::SampleRun run;
    int hardest = 0;
    for (int ms = 0; ms < run.fastestLapMs() / 4; ms += 10) {
        if (run.at(run.fastestLapStartMs() + ms).brake > run.at(run.fastestLapStartMs() + hardest).brake)
            hardest = ms;
    }
    const sampledata::CarState state = run.at(run.fastestLapStartMs() + hardest);
    ASSERT_TRUE(pty->write(shared::EncodeRadioFrame(0, sampledata::sampleTelemetryPayload(
                                                           run, static_cast<std::uint64_t>(hardest))))
                    .ok());
    const auto braking = listener.next();
    ASSERT_TRUE(braking);
    EXPECT_EQ(shared::ReadChannelValue(*braking, 0), 0.0f);
    EXPECT_NEAR(shared::ReadChannelValue(*braking, 1), state.brake, 0.1f);
    EXPECT_GT(shared::ReadChannelValue(*braking, 1), 80.0f);
    EXPECT_NEAR(shared::ReadChannelValue(*braking, 2), state.rpm, 1.0f);
    EXPECT_GE(shared::ReadChannelValue(*braking, 2), 8000.0f);
    EXPECT_LT(shared::ReadChannelValue(*braking, 2), 12000.0f);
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

// The analysis program starts with the sample outing open and the sample circuit's map as
// folder 0's track: the outing tree, the time graph and the track map tiled side by side.
TEST_F(SampleInstallTest, TheLastStateOpensTheSampleWithItsWindowsTiled) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, m_root).ok());
    platform::SettingsStore& s = **store;
    EXPECT_EQ(s.getString("Analysis\\Track\\F0", "CurrentTrack"),
              (m_root / "Track" / sampledata::kSampleTrackFile).string());
    EXPECT_EQ(s.getString("Analysis\\LastState\\F0\\Outing0", "FileName"),
              (m_root / "Data" / "SAMPLE01.DAT").string());
    struct Box {
        int left, top, right, bottom;
    };
    std::vector<Box> boxes;
    // As the program reads them: a field at its default may stand without a row.
    for (const char* section : {"Channels", "Graph\\F0", "TrackMap\\F0"}) {
        SCOPED_TRACE(section);
        analysis::mainwindow::WindowLayout layout{};
        analysis::mainwindow::LoadWindowLayout(s, section, layout);
        EXPECT_NE(layout.Active, 0);  // open
        EXPECT_EQ(layout.State, 0);   // neither maximised nor minimised
        boxes.push_back({layout.Left, layout.Top, layout.Left + layout.Width, layout.Top + layout.Height});
    }
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const bool apart = boxes[a].right <= boxes[b].left || boxes[b].right <= boxes[a].left ||
                               boxes[a].bottom <= boxes[b].top || boxes[b].bottom <= boxes[a].top;
            EXPECT_TRUE(apart) << a << " overlaps " << b;
        }
    }
}

// The analysis program's first time graph: the restored lap shows four channels, as many as
// a graph has scales for (the axis channel's beside the graph and three value axes). The road
// speed is the axis channel, so it has its scale; the others are scaled in channel order. The
// program's close writes the last state back and its next start restores it: the road speed
// stays the axis channel however often the program starts again.
TEST_F(SampleInstallTest, TheFirstTimeGraphGivesTheRoadSpeedItsScaleAtEveryStart) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    auto store = platform::SettingsStore::open((m_scratch.path() / "settings.db").string());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, m_root).ok());
    const std::string written = (*store)->getString("Analysis\\LastState\\F0\\Outing0", "Lap001,-1");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        analysis::core::AnalysisSession session;
        session.SetupDirectory = (m_root / "Setup").string();
        analysis::mainwindow::LastStateSteps steps;
        steps.OpenOutingFile = [&session](const std::string& path) {
            analysis::core::OutingOpenServices services;
            return analysis::core::OpenOutingFile(session, path, services).Opened;
        };
        analysis::mainwindow::ReadLastState(**store, session, steps);
        const analysis::core::FolderRecord& folder = session.Folders[0];
        const analysis::core::OutingRecord& outing = folder.Outings[0];
        ASSERT_TRUE(outing.Loaded);
        ASSERT_EQ(outing.CurrentLap, 1);
        const auto name = [&outing](std::int16_t c) {
            return std::string(platform::trimRight(
                platform::fetchText(outing.Channels[static_cast<std::size_t>(c)].ChannelName)));
        };
        std::vector<std::string> shown;
        const auto& lap = outing.Laps[1];
        for (std::size_t c = 0; c < lap.Channels.size(); ++c) {
            if (lap.Channels[c].Shown) shown.push_back(name(static_cast<std::int16_t>(c)));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"Throttle", "Brake Press", "RPM", "System Speed"}));

        analysis::plot::PlotGlobals globals;
        const shared::Palette palette{};
        const analysis::plot::PlotContext context(session, globals, palette);
        std::vector<std::string> scaled{name(folder.CurrentChannel)};
        std::array<std::int16_t, 3> axes{-1, -1, -1};
        for (auto& axis : axes) {
            std::int16_t slot = 0, lapIndex = 0;
            axis = analysis::plot::FindFirstTrace(context, axes, slot, lapIndex);
            ASSERT_GE(axis, 0);
            scaled.push_back(name(axis));
        }
        EXPECT_EQ(scaled, (std::vector<std::string>{"System Speed", "Throttle", "Brake Press", "RPM"}));

        // The close: what it writes is what the sample wrote.
        ASSERT_TRUE(analysis::mainwindow::SaveLastState(**store, session).ok());
        EXPECT_EQ((*store)->getString("Analysis\\LastState\\F0\\Outing0", "Lap001,-1"), written);
    }
}

// The command that writes the sample: --help prints its usage, and any other argument that
// begins with "-" is refused with it; neither makes anything. A folder gets the whole install
// (in that folder, wherever the install folder of the run is), with every folder its settings
// name: Sample, where the download program writes while the settings name no data folder (as
// --download-folder then says), and Libs, where it extracts a logger's setup.
TEST_F(SampleInstallTest, TheCommandInstallsIntoAFolderOnlyAndTellsItsUsage) {
    const QString program = QString::fromLocal8Bit(std::getenv("QUORVANE_BUILD_DIR")) + "/bin/sampledata";
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;  // on standard output when it succeeds, else on standard error
        bool installs;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: sampledata <install folder>", false},
        {{"-h"}, 2, "sampledata: unknown option -h\nusage: sampledata", false},
        {{"--force", "install"}, 2, "sampledata: unknown option --force\nusage: sampledata", false},
        {{"install", "--radio"}, 2, "usage: sampledata", false},
        {{"--telemetry-port", "install"}, 2, "usage: sampledata", false},
        {{"--download-folder", "install"}, 2, "usage: sampledata", false},
        {{"install"}, 0, "Sample install folder ready: install", true},
        {{"install", "--radio-port", "/dev/ttyUSB0"}, 0, "Sample install folder ready: install", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        test_support::ScratchDir work;
        QProcess command;
        command.setWorkingDirectory(QString::fromStdString(work.str()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QUORVANE_SETTINGS");  // the install folder's own settings
        env.insert("QUORVANE_HOME", QString::fromStdString(m_scratch.file("elsewhere")));
        command.setProcessEnvironment(env);
        command.start(program, c.arguments);
        ASSERT_TRUE(command.waitForFinished(60000));
        EXPECT_EQ(command.exitCode(), c.exitCode);
        const QByteArray said =
            c.exitCode == 0 ? command.readAllStandardOutput() : command.readAllStandardError();
        EXPECT_TRUE(said.startsWith(c.says)) << said.toStdString();
        std::vector<std::string> made;
        for (const auto& entry : fs::directory_iterator(work.path())) made.push_back(entry.path().filename());
        EXPECT_EQ(made, c.installs ? std::vector<std::string>{"install"} : std::vector<std::string>{});
        if (!c.installs) continue;
        const fs::path root = work.path() / "install";
        for (const char* folder :
             {"Data", "Data/Telem", "Setup", "Track", "Reports", "Sample", "Maps", "Libs", "Math"})
            EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
        EXPECT_TRUE(fs::is_regular_file(root / "settings.db"));
        EXPECT_FALSE(fs::exists(m_scratch.file("elsewhere")));
        // Where the run command says the sample logger's next outing goes.
        QProcess where;
        env.insert("QUORVANE_HOME", QString::fromStdString(root.string()));
        env.insert("QUORVANE_SETTINGS", QString::fromStdString((root / "settings.db").string()));
        where.setProcessEnvironment(env);
        where.start(program, {"--download-folder"});
        ASSERT_TRUE(where.waitForFinished(60000));
        EXPECT_EQ(where.exitCode(), 0);
        EXPECT_EQ(where.readAllStandardOutput().toStdString(), (root / "Sample").string() + "\n");
    }
}

TEST_F(SampleInstallTest, GlobalConstantsHoldTheSampleCarsWheelAndTopGear) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const auto read = config::ReadGlobalConstants((m_root / "Setup").string());
    EXPECT_TRUE(read.messages.empty());
    ASSERT_EQ(read.constants.size(), 2u);
    EXPECT_EQ(read.constants[0].name, sampledata::kWheelCircumferenceName);
    EXPECT_EQ(read.constants[0].value, "2");
    EXPECT_EQ(read.constants[1].name, sampledata::kTopGearRatioName);
    EXPECT_EQ(read.constants[1].value, "5.4");
    // Top gear at the engine speed the car changes up at: the wheel turns and the ratio give
    // back the road speed the gearbox gives.
    const double rpm = 11000.0;
    const double speed = rpm / std::stod(read.constants[1].value) / 60.0 * std::stod(read.constants[0].value);
    EXPECT_NEAR(speed, rpm / sampledata::kGearRatios.back() / 60.0 * sampledata::kWheelCircumferenceM, 1e-9);
}

TEST_F(SampleInstallTest, OnboardMathChannelCompilesAgainstTheSampleCar) {
    ASSERT_TRUE(sampledata::writeSampleInstall(m_root).ok());
    const auto read = config::ReadMathFile((m_root / "Math").string());
    ASSERT_TRUE(read.status.ok()) << read.status.message();
    ASSERT_EQ(read.definitions.lines.size(), 1u);
    EXPECT_EQ(read.definitions.names[0], "Speed_kmh");

    const std::string setup = (m_root / "Setup").string();
    shared::CarStore cars("8.1.0");
    ASSERT_TRUE(cars.LoadCarFile(setup, 1).ok());
    config::ChannelState channels;
    ASSERT_TRUE(channels.read(setup).ok());
    ASSERT_TRUE(
        channels.buildCarChannels(setup, cars.record().TagIds, {}, shared::AvailabilityOptions{}).ok());
    std::vector<std::string> names;
    for (const auto& entry : channels.carChannels().Entries)
        names.emplace_back(platform::trimRight(platform::fetchText(entry.ChannelName)));

    const auto compiled =
        config::CompileAllMath({config::mathStringOf(read.definitions.lines[0])}, names, {});
    EXPECT_TRUE(compiled.failures.empty()) << compiled.failureMessage();
    using config::TokenKind;
    const std::vector<config::OnboardToken> speedTimesFactor = {
        {static_cast<int>(TokenKind::Channel), 65},
        {static_cast<int>(TokenKind::Literal), 0},
        {static_cast<int>(TokenKind::Operator), static_cast<int>(*config::FindMathFunction("*"))},
    };
    EXPECT_EQ(compiled.channels[0], speedTimesFactor);
    ASSERT_EQ(compiled.literals.size(), 1u);
    EXPECT_FLOAT_EQ(compiled.literals[0], 1.609344f);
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
