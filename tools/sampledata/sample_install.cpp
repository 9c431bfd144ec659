#include "tools/sampledata/sample_install.h"

#include <filesystem>
#include <string>
#include <vector>

#include "shared/car_features.h"
#include "shared/engine_logbook.h"
#include "shared/telemetry_settings.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "shared/car_registration.h"
#include "tools/helpfile/help_file.h"
#include "tools/sampledata/sample_lap.h"
#include "tools/sampledata/sample_track.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLapMs = sampledata::kSampleLapMs;
constexpr int kLaps = 3;
constexpr int kOutingMs = kLapMs * kLaps;
constexpr int kRateHz = 100;  // rate code 3
constexpr std::uint8_t kRateCode = 3;

struct SampleChannel {
    std::int16_t id;
    std::uint8_t sampleBytes;
    const char* name;
    const char* units;
    std::int16_t channelType;
    float upper;
    std::int16_t colourIndex;  // palette: 0 purple, 1 blue, 2 green, 3 red
};

// Analog 3 and 4, digital input 0 as engine speed, on-board math 200 as road speed. The
// analysis program finds the engine and road speed by these names, and reads the road speed
// in miles an hour for its calculated longitudinal G.
const SampleChannel kChannels[] = {
    {3, 2, "Throttle", "%", 13, 100.0f, 2},
    {4, 2, "Brake Press", "bar", 0, 120.0f, 3},
    {64, 4, "RPM", "rpm", 10, 12000.0f, 1},
    {200, 4, "System Speed", "mph", 5, 200.0f, 0},
};
constexpr double kKmPerMile = 1.609344;

// The analysis program adds three calculated channels (ids 1024 to 1026) to every outing and
// takes their names from these descriptors; channels are matched across outings by name, so
// each needs its own.
const testdata::DescriptorSpec kCalculatedChannels[] = {
    {.name = "Elapsed Time", .units = "secs", .upperScale = 30.0f, .decimals = 2, .colourIndex = 4},
    {.name = "Calc Distance", .units = "m", .upperScale = 5000.0f, .decimals = 0, .colourIndex = 5},
    {.name = "Calc Long G",
     .units = "g",
     .lowerScale = -3.0f,
     .upperScale = 3.0f,
     .decimals = 2,
     .colourIndex = 6},
};
constexpr std::size_t kFirstCalculatedId = 1024;

std::vector<std::uint8_t> block(const SampleChannel& c) {
    const int n = kOutingMs * kRateHz / 1000;
    std::vector<int> ints;
    std::vector<float> floats;
    for (int i = 0; i < n; ++i) {
        const int ms = i * 1000 / kRateHz;
        switch (c.id) {
        case 3: ints.push_back(sampledata::throttleCounts(ms)); break;  // 12-bit counts
        case 4: ints.push_back(sampledata::brakeCounts(ms)); break;
        case 64: ints.push_back(static_cast<int>(sampledata::sampleEngineSpeed(ms))); break;
        default: floats.push_back(static_cast<float>(sampledata::sampleSpeed(ms) / kKmPerMile)); break;
        }
    }
    if (c.id == 200) return testdata::samplesF32(floats);
    if (c.sampleBytes == 4) {
        std::vector<std::int32_t> wide(ints.begin(), ints.end());
        return testdata::samplesI32(wide);
    }
    return testdata::samplesI16(ints);
}

// Analog calibrations of the sample car: a two-point table from the 12-bit counts the
// samples hold to the channel's units, so every reader shows engineering values.
shared::AnalogCalibration twoPointTable(std::int16_t rawFull, float engFull) {
    shared::AnalogCalibration cal;
    cal.CalMethod = 0;
    cal.PointCount = 1;
    cal.RawPoints[1] = rawFull;
    cal.EngPoints[1] = engFull;
    return cal;
}

// Names, calibrations and the radio's telemetry frame 0 (throttle, brake pressure and engine
// speed, two bytes each): the same in the car file and in the header of the logged outing.
void sampleCarSettings(shared::CarConfig& c) {
    platform::storeText(c.DriverName, "Sample Driver");
    platform::storeText(c.TrackName, "Sample Circuit");
    platform::storeText(c.CarName, "Car 1");
    c.AnalogCalibrations[3] = twoPointTable(4095, 100.0f);  // 40.95 counts a percent
    c.AnalogCalibrations[4] = twoPointTable(4080, 120.0f);  // 34 counts a bar
    constexpr std::uint16_t kTwoBytes = 0x0800;             // field size in bits 10-12
    for (auto& layout : c.TelemetryFrames) layout.fill(shared::kEmptyTelemetrySlot);
    c.TelemetryFrames[0][0] = 3 | kTwoBytes;
    c.TelemetryFrames[0][1] = 4 | kTwoBytes;
    c.TelemetryFrames[0][2] = 64 | kTwoBytes;
    c.TelemetryChannelCount = 3;
}

void putFileTime(const platform::LocalTime& time, std::int32_t& low, std::int32_t& high) {
    const auto halves = platform::splitFileTime(platform::windowsFileTime(time));
    low = static_cast<std::int32_t>(halves.low);
    high = static_cast<std::int32_t>(halves.high);
}

// What the logger adds to the header of a downloaded outing: when it was downloaded, and the
// engine fitted with the log book it keeps (run since 1 March, 90 minutes, 30 under full load).
void sampleOutingSettings(shared::CarConfig& c) {
    c.LoggerSerial = sampledata::kSampleLoggerSerial;
    putFileTime({2026, 6, 14, 15, 42, 0, 0}, c.DownloadTime[0], c.DownloadTime[1]);
    platform::storeText(c.EngineName, "Sample V8");
    c.EngineNumber = 42;
    using Total = shared::EngineLogbookTotal;
    auto& totals = c.EngineLogbookTotals;
    totals[Total::kRunTimeS] = 5400;
    totals[Total::kFullLoadTimeS] = 1800;
    totals[Total::kTotalRevs] = 38000000;
    putFileTime({2026, 3, 1, 9, 0, 0, 0}, totals[Total::kStartTimeLow], totals[Total::kStartTimeHigh]);
    c.EngineLogbookWord = 10000;
}

testdata::LoggerDataWriter sampleOutingWriter() {
    testdata::LoggerDataWriter writer;
    for (const auto& c : kChannels) writer.channel(c.id, kRateCode, c.sampleBytes, block(c));
    writer.loggedTime(kOutingMs).beacons({kLapMs, 2 * kLapMs}).tagId(3, "Throttle").tagId(4, "Brake Press");
    writer.edit(sampleCarSettings).edit(sampleOutingSettings);
    return writer;
}

platform::Status fail(const fs::path& what, const std::string& why) {
    return platform::Status::fail(platform::ErrorCode::Io, what.string() + ": " + why);
}

}  // namespace

namespace sampledata {

SampleOuting sampleOuting() {
    SampleOuting outing{sampleOutingWriter().header(), {}};
    for (const auto& c : kChannels) outing.blocks.push_back(block(c));
    return outing;
}

platform::Status writeSampleInstall(const fs::path& root) {
    const fs::path setup = root / "Setup";
    const fs::path data = root / "Data";
    std::error_code ec;
    fs::create_directories(setup, ec);
    fs::create_directories(data, ec);
    if (ec) return fail(root, ec.message());

    const fs::path dsc = setup / "CHANNEL.DSC";
    if (!fs::exists(dsc)) {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(kFirstCalculatedId + std::size(kCalculatedChannels));
        for (std::size_t k = 0; k < std::size(kCalculatedChannels); ++k)
            descriptors.replace(kFirstCalculatedId + k, kCalculatedChannels[k]);
        for (const auto& c : kChannels) {
            testdata::DescriptorSpec settings;
            settings.name = c.name;
            settings.units = c.units;
            settings.channelType = c.channelType;
            settings.upperScale = c.upper;
            settings.colourIndex = c.colourIndex;
            descriptors.replace(static_cast<std::size_t>(c.id), settings);
        }
        if (auto s = descriptors.write(dsc); !s) return fail(dsc, s.message());
    }

    const fs::path car = shared::carFilePath(setup, 1);
    if (!fs::exists(car)) {
        testdata::CarFileWriter writer;
        for (const auto& c : kChannels) writer.channel({c.id, kRateCode, c.sampleBytes, 0});
        writer.tagId(3, "Throttle").tagId(4, "Brake Press").edit(sampleCarSettings);
        if (auto s = writer.write(car); !s) return fail(car, s.message());
    }

    if (auto s = writeSampleTrack(root); !s) return s;

    // The suite's help as it is installed with the programs (the help file and its HTML pages),
    // written afresh so an older sample install gets the pages too.
    if (auto s = suitehelp::WriteSuiteHelp(root); !s)
        return fail(root / suitehelp::kHelpFileName, s.message());

    const fs::path outing = data / "SAMPLE01.DAT";
    if (!fs::exists(outing)) {
        const testdata::LoggerDataWriter writer = sampleOutingWriter();
        if (auto s = writer.write(outing); !s) return fail(outing, s.message());
    }
    return {};
}

platform::Status writeSampleSettings(platform::SettingsStore& store, const std::string& radioPort,
                                     std::uint16_t telemetryPort) {
    using namespace shared;
    struct Value {
        std::string_view section;
        std::string_view name;
        std::string value;
    };
    // Datagrams to the loopback address only: the group mode sends to its address as it stands.
    const Value values[] = {
        {kMulticastSection, kMulticastDefaultName, "Yes"},
        {kMulticastSection, kMulticastAddressName, "127.0.0.1"},
        {kMulticastSection, kMulticastPortName, std::to_string(telemetryPort)},
        {kTelemetryComSection, kTelemetryBaudName, std::string(kTelemetryBaudDefault)},
    };
    for (const auto& v : values) {
        if (!store.getString(v.section, v.name).empty()) continue;
        if (auto st = store.saveString(v.section, v.name, v.value); !st) return st;
    }
    // The emulated logger is car 1's, so the download finds car 1's file and the calibration
    // window finds the logger on line registered for the current car.
    const std::string car1 = shared::lcuSection(1);
    if (store.getString(car1, shared::kSerialName).empty()) {
        if (auto st = store.saveString(car1, shared::kSerialName, std::to_string(kSampleLoggerSerial)); !st)
            return st;
    }
    if (radioPort.empty()) return platform::Status::success();
    return store.saveString(kTelemetryComSection, kTelemetryPortName, radioPort);
}

platform::Status writeSampleAnalysisState(platform::SettingsStore& store, const fs::path& root) {
    constexpr const char* kOuting = "Analysis\\LastState\\F0\\Outing0";
    if (!store.find(kOuting, "FileName")) {
        if (auto st = store.saveString(kOuting, "FileName", (root / "Data" / "SAMPLE01.DAT").string()); !st)
            return st;
        if (auto st = store.saveString(kOuting, "Lap001,-1", "000,001,002,003,"); !st) return st;
    }
    // The time graph of folder 0 comes back open, filling the main window.
    constexpr const char* kGraph = "Analysis\\Graph\\F0";
    if (!store.find(kGraph, "Active")) {
        if (auto st = store.saveBool(kGraph, "Active", true); !st) return st;
        if (auto st = store.saveString(kGraph, "State", "2"); !st) return st;
    }
    // Folder 0's track is the sample circuit's map, shown in its track window.
    constexpr const char* kTrack = "Analysis\\Track\\F0";
    if (!store.find(kTrack, "CurrentTrack")) {
        const std::string map = (root / "Track" / kSampleTrackFile).string();
        if (auto st = store.saveString(kTrack, "CurrentTrack", map); !st) return st;
        if (auto st = store.saveBool("Analysis\\TrackMap\\F0", "Active", true); !st) return st;
    }
    constexpr const char* kFolder = "Analysis\\UserOptions\\F0";
    if (!store.find(kFolder, "UpdateOnNewData")) return store.saveBool(kFolder, "UpdateOnNewData", true);
    return {};
}

}  // namespace sampledata
