#include "tools/sampledata/sample_install.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/window_layout.h"
#include "analysis/reports/report_definitions.h"
#include "config/channels/channel_state.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/onboard_math_editor.h"
#include "config/obmath/onboard_math_file.h"
#include "shared/math/onboard_math_image.h"
#include "shared/math/math_constants.h"
#include "config/features/telemetry_setup.h"
#include "config/features/telltales.h"
#include "config/mainwindow/config_values.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_ids.h"
#include "shared/telemetry_packets.h"
#include "shared/car_features.h"
#include "shared/engine_logbook.h"
#include "shared/folder_paths.h"
#include "shared/telemetry_settings.h"
#include "shared/tyre_sensors.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/car_files.h"
#include "shared/car_registration.h"
#include "shared/channel_data_settings.h"
#include "tools/helpfile/help_file.h"
#include "tools/sampledata/sample_header.h"
#include "tools/sampledata/sample_lap.h"
#include "tools/sampledata/sample_track.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kRateCode100 = 3;  // 100 samples a second
constexpr std::uint8_t kRateCode10 = 6;   // 10 a second: the logger's distance always logs so
constexpr std::uint8_t kTelemetryRateCode = 6;

struct SampleChannel {
    std::int16_t id;
    std::uint8_t rateCode;
    std::uint8_t sampleBytes;
    const char* name;
    const char* units;
    float lower;
    float upper;
    std::int16_t decimals;
    std::int16_t colourIndex;
    int (*raw)(const sampledata::CarState&);
    bool telemetry;  // sent by radio
};

// The logging table in id order, as the configuration program keeps it: analog inputs 3 and
// 4, digital input 1 as engine speed, digital input 2 as road speed, the logger's own
// distance, and the engine control unit's first two channels, its accelerometer and yaw rate
// sensor; each available at the configuration program's default system level. The analysis
// program knows the special channels by these names; it reads the road speed in miles an
// hour and the distance in feet, the units of an imperial outing.
const SampleChannel kChannels[] = {
    {3, kRateCode100, 2, "Throttle", "%", 0.0f, 100.0f, 0, 2, sampledata::throttleCounts, true},
    {4, kRateCode100, 2, "Brake Press", "bar", 0.0f, 120.0f, 0, 3, sampledata::brakeCounts, true},
    {64, kRateCode100, 2, "RPM", "rpm", 0.0f, 12000.0f, 0, 1, sampledata::engineSpeedRaw, true},
    {65, kRateCode100, 2, "System Speed", "mph", 0.0f, 200.0f, 1, 0, sampledata::roadSpeedRaw, false},
    {70, kRateCode10, 4, "Distance", "ft", 0.0f, 50000.0f, 0, 9, sampledata::distanceRaw, false},
    {128, kRateCode100, 2, "Lateral G", "g", -3.0f, 3.0f, 2, 7, sampledata::lateralGRaw, false},
    {129, kRateCode100, 2, "Gyro", "deg/s", -60.0f, 60.0f, 1, 8, sampledata::yawRateRaw, false},
};

// The engine control unit's channels: raw words scaled to their units, logged, at up to 100
// samples a second (the rate option "100Hz").
constexpr std::int16_t kEcuRate100 = 7;

// Digital inputs 0 and 1: the system engine speed (4 pulses a turn) and the system road speed
// (one pulse a turn of a 1,950 mm tyre), both counted on the rising edge.
constexpr std::int16_t kRisingEdge = 256;
constexpr std::int16_t kSystemRpmType = 1;
constexpr std::int16_t kSystemSpeedType = 2;

// The analysis program adds three calculated channels (ids 1024 to 1026) to every outing and
// takes their names from these descriptors; channels are matched across outings by name, so
// each needs its own. The calculated distance is in the Distance channel's feet.
const testdata::DescriptorSpec kCalculatedChannels[] = {
    {.name = "Elapsed Time", .units = "secs", .upperScale = 60.0f, .decimals = 2, .colourIndex = 4},
    {.name = "Calc Distance", .units = "ft", .upperScale = 7000.0f, .decimals = 0, .colourIndex = 5},
    {.name = "Calc Long G",
     .units = "g",
     .lowerScale = -3.0f,
     .upperScale = 3.0f,
     .decimals = 2,
     .colourIndex = 6},
};
constexpr std::size_t kFirstCalculatedId = 1024;

std::vector<std::uint8_t> block(const SampleChannel& c, const sampledata::SampleRun& run) {
    const int hz = static_cast<int>(shared::RateHz(c.rateCode));
    const int n = static_cast<int>(static_cast<std::int64_t>(run.durationMs()) * hz / 1000);
    std::vector<std::int32_t> samples;
    samples.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) samples.push_back(c.raw(run.at(static_cast<double>(i) * 1000.0 / hz)));
    if (c.sampleBytes == 4) return testdata::samplesI32(samples);
    return testdata::samplesI16(std::vector<int>(samples.begin(), samples.end()));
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

// The car channel table as far as the telemetry packing reads it: each logged channel's bytes.
shared::CarChannelTable sampleChannelSizes() {
    shared::CarChannelTable table;
    for (const auto& c : kChannels) {
        auto& entry = table.Entries[static_cast<std::size_t>(c.id)];
        entry.DataLength = c.sampleBytes;
        entry.Available = -1;
    }
    return table;
}

// The radio set-up as the telemetry window stores it: throttle, brake pressure and engine speed
// at 10 a second, packed into the frames, with the packet table that lists them.
void sampleTelemetry(shared::CarConfig& c, shared::TelemetryPacketTable& packets) {
    const shared::CarChannelTable sizes = sampleChannelSizes();
    config::features::RateTable rates(shared::kChannelIdCount, config::features::kRateOff);
    for (const auto& ch : kChannels) {
        if (ch.telemetry) rates[static_cast<std::size_t>(ch.id)] = kTelemetryRateCode;
    }
    const auto packing = config::features::packTelemetry(rates, sizes);
    config::features::storeTelemetry(rates, packing.Slots, sizes, c, packets);
}

// The car's 16 tell-tales: the highest and the lowest value of each named channel the car
// offers, the first four enabled. Each tell-tale channel 112 + i takes its source's name.
struct SampleTelltale {
    std::int16_t source;
    bool maximum;
    bool enabled;
};
constexpr SampleTelltale kTelltales[] = {
    {64, true, true},   {65, true, true},    {3, true, true},    {4, true, true},
    {128, true, false}, {128, false, false}, {129, true, false}, {129, false, false},
    {70, true, false},  {192, true, false},  {3, false, false},  {4, false, false},
    {64, false, false}, {65, false, false},  {70, false, false}, {192, false, false},
};
constexpr std::int16_t kTelltaleMaximum = 1;
constexpr std::int16_t kTelltaleEnabled = 128;
constexpr std::int16_t kEveryOuting = 1;       // tell-tales reset at every outing
constexpr std::int16_t kMediumBrightness = 6;  // "Medium" of both dash windows
constexpr std::int16_t kAux1 = 256;            // an output rule switches "Aux 1"
constexpr std::int16_t k19200Baud = 36;        // the divisor of the radio's 19,200 baud

// A text field as the windows save it: blank padded.
template <std::size_t N>
void blankText(std::array<char, N>& field) {
    field.fill(' ');
}

// What the car file and the header of the logged outing share: names, the logger, the engine,
// the units and the track's length, calibrations, digital inputs and the radio set-up, and the
// logger features as their windows save them: values within what each window shows, and text
// fields padded with blanks.
void sampleCarSettings(shared::CarConfig& c) {
    platform::storeText(c.DriverName, "Sample Driver");
    platform::storeText(c.TrackName, "Sample Circuit");
    platform::storeText(c.CarName, "Car 1");
    c.LoggerSerial = sampledata::kSampleLoggerSerial;
    platform::storeText(c.EngineName, "Sample V8");
    c.EngineNumber = sampledata::kSampleEngineNumber;
    c.UnitsFlags = 0;  // imperial: miles an hour and feet
    c.TrackLength = sampledata::sampleTrackLength();
    c.AnalogCalibrations[3] = twoPointTable(4095, 100.0f);  // 40.95 counts a percent
    c.AnalogCalibrations[4] = twoPointTable(4080, 120.0f);  // 34 counts a bar
    c.EcuCalibrations[0] = {static_cast<float>(sampledata::kLateralGScale), 0.0f, 1, kEcuRate100, {}};
    c.EcuCalibrations[1] = {static_cast<float>(sampledata::kYawRateScale), 0.0f, 1, kEcuRate100, {}};
    c.DigitalChannels[0] = {4, 0, kSystemRpmType | kRisingEdge};
    c.DigitalChannels[1] = {1, 1950, kSystemSpeedType | kRisingEdge};
    // The inputs without a type, triggered on the rising edge as the digital inputs window keeps them.
    for (std::size_t k = 2; k < 6; ++k) c.DigitalChannels[k].DigitalType = kRisingEdge;
    // Every analog input named after its descriptor, so each has a descriptor of its own.
    for (std::size_t k = 0; k < c.TagIds.size(); ++k) {
        if (platform::fetchText(c.TagIds[k]).empty())
            platform::storeText(c.TagIds[k], "Channel " + std::to_string(k));
    }
    c.BeaconMask = 10;  // one second
    // The dash's scale: 12,000 RPM at most (code 120 - 60), the shift point at 11,500.
    c.MaxRpmCode = 60;
    c.ShiftPointer = 115;
    c.SplitCount = 1;
    c.DisplayIntensity = kMediumBrightness;
    c.TelltaleReset = kEveryOuting;
    for (std::size_t k = 0; k < std::size(kTelltales); ++k) {
        const auto& t = kTelltales[k];
        c.Telltales[k].ChannelId = t.source;
        c.Telltales[k].Flags = static_cast<std::int16_t>((t.maximum ? kTelltaleMaximum : 0) |
                                                         (t.enabled ? kTelltaleEnabled : 0));
    }
    for (auto& output : c.Outputs) output.Flags = static_cast<std::int16_t>(output.Flags | kAux1);
    for (auto& alarm : c.Alarms) blankText(alarm.Message);
    blankText(c.SetupConditions.Conditions);
    blankText(c.SetupConditions.Wind);
    blankText(c.SetupCar.Lane);
    c.TelemetryPort = k19200Baud;
    shared::TelemetryPacketTable packets;
    sampleTelemetry(c, packets);
}

// What the logger adds to the header of a downloaded outing: when it was downloaded, and the
// log book it keeps of the engine (sample_header.h).
void sampleOutingSettings(shared::CarConfig& c) {
    sampledata::putFileTime({2026, 6, 14, 15, 42, 0, 0}, c.DownloadTime[0], c.DownloadTime[1]);
}

template <class Writer>
Writer& nameAnalogChannels(Writer& writer) {
    for (const auto& c : kChannels) {
        if (shared::ChannelClass(c.id) == 1) writer.tagId(static_cast<std::size_t>(c.id), c.name);
    }
    return writer;
}

testdata::LoggerDataWriter sampleOutingWriter(const sampledata::SampleRun& run,
                                              std::vector<std::vector<std::uint8_t>>& blocks) {
    testdata::LoggerDataWriter writer;
    for (const auto& c : kChannels) {
        blocks.push_back(block(c, run));
        writer.channel(c.id, c.rateCode, c.sampleBytes, blocks.back());
    }
    writer.loggedTime(run.durationMs()).beacons(sampledata::sampleBeaconTable(run));
    nameAnalogChannels(writer).edit(sampleCarSettings).edit(sampleOutingSettings);
    writer.edit([&run](shared::CarConfig& c) {
        sampledata::storeSampleLogbook(run, c);
        sampledata::blankEmptyTexts(c);
    });
    return writer;
}

// The report definitions: a lap report of each lap's speeds, engine, pedals and grip, and a
// graphic track report of each corner: its lowest speed, the grip it took and the throttle
// the driver has at its exit. Each entry is a channel of its own, so its labels and legend
// entry take a colour of their own.
struct SampleReportEntry {
    const char* channel;
    std::int16_t statistic;
    std::int16_t segment;
};
struct SampleReport {
    const char* name;
    std::int16_t kind;
    std::vector<SampleReportEntry> entries;
};

std::vector<SampleReport> sampleReports() {
    using namespace analysis::reports;
    return {
        {"Lap Summary",
         kLapReport,
         {{"System Speed", kStatMax, kNoSegment},
          {"System Speed", kStatMin, kNoSegment},
          {"System Speed", kStatAvg, kNoSegment},
          {"RPM", kStatMax, kNoSegment},
          {"Throttle", kStatAvg, kNoSegment},
          {"Brake Press", kStatMax, kNoSegment},
          {"Lateral G", kStatMax, kNoSegment}}},
        {"Corner Speeds",
         kTrackReport,
         {{"System Speed", kStatMin, kCorners},
          {"Lateral G", kStatMax, kCorners},
          {"Throttle", kStatExit, kCorners}}},
    };
}

platform::Status writeSampleReports(const fs::path& folder) {
    const analysis::reports::ReportFileSite site{folder.string(), "8.1.0"};
    if (fs::exists(analysis::reports::ReportDefinitionPath(site))) return {};
    const auto reports = sampleReports();
    analysis::reports::ReportDefinitionTable table;
    table.rebuild(static_cast<std::int16_t>(reports.size()));
    table.ReportCount = static_cast<std::int16_t>(reports.size());
    for (std::size_t k = 0; k < reports.size(); ++k) {
        auto& definition = table.Definitions[k];
        definition = analysis::reports::ReportDefinition::fresh();
        definition.setName(reports[k].name);
        definition.ReportKind = reports[k].kind;
        for (std::size_t e = 0; e < reports[k].entries.size(); ++e) {
            auto& entry = definition.ChannelEntries[e];
            entry.setChannelName(reports[k].entries[e].channel);
            entry.StatisticKind = reports[k].entries[e].statistic;
            entry.SegmentKind = reports[k].entries[e].segment;
        }
    }
    return analysis::reports::WriteReportDefinitions(table, site);
}

platform::Status fail(const fs::path& what, const std::string& why) {
    return platform::Status::fail(platform::ErrorCode::Io, what.string() + ": " + why);
}

// The shortest text that reads back as the number ("2", "5.4").
std::string numberText(double value) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return std::string(text, end);
}

// The global constants of the sample car's wheel and gearing, as the constants editor saves
// them.
platform::Status writeSampleConstants(const fs::path& setup) {
    const std::string file = shared::math::ConstantFilePath(setup.string());
    if (fs::exists(file)) return {};
    const std::vector<shared::math::ConstantRecord> constants = {
        {std::string(sampledata::kWheelCircumferenceName), numberText(sampledata::kWheelCircumferenceM)},
        {std::string(sampledata::kTopGearRatioName), numberText(sampledata::kGearRatios.back())},
    };
    if (auto s = shared::math::SaveGlobalConstants(
            setup.string(), constants, platform::FileState::absent(file), platform::WriteIntent::Own);
        !s)
        return fail(file, s.message());
    return {};
}

// The sample outing's fastest lap as another data system exports it, a Tesmar ASCII data file the
// configuration program converts: eight header lines, the column names, their units and a row every
// 0.1 s of the time within the lap, the road speed, the throttle and the engine speed.
platform::Status writeSampleTesmarFile(const fs::path& file) {
    if (fs::exists(file)) return {};
    const sampledata::SampleRun run;
    const int start = run.fastestLapStartMs();
    const int length = run.fastestLapMs();
    char line[96];
    std::string text = "1,\r\n1,\r\nSample outing\r\n0.0,\r\n";
    std::snprintf(line, sizeof line, "%.1f,\r\n", length / 1000.0);
    text += line;
    text += "Fastest lap,\r\nCar 1,\r\nSample,\r\n";
    text += std::string(sampledata::kTesmarTimeColumn) + ",Speed,Throttle,RPM,\r\nsecs,mph,%,rpm\r\n";
    for (int ms = 0; ms < length; ms += 100) {
        const sampledata::CarState car = run.at(start + ms);
        std::snprintf(line, sizeof line, "%.1f,%.1f,%.1f,%.0f\r\n", ms / 1000.0,
                      car.speed * sampledata::kMphPerMetrePerSecond, car.throttle, car.rpm);
        text += line;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto s = platform::replaceFile(platform::FileState::absent(file.string()), {bytes, text.size()}); !s)
        return fail(file, s.message());
    return {};
}

// One on-board math channel, the road speed in km/h, made and saved as the on-board math
// window makes and saves it. It is not logged: the sample car's logging table stays as it is.
platform::Status writeSampleOnboardMath(const fs::path& math) {
    const fs::path file = math / config::kOnboardMathFile;
    if (fs::exists(file)) return {};
    config::OnboardMathEditor editor{config::OnboardMathDefinitions{}};
    const auto name = editor.newChannelName(sampledata::kSpeedKmhName);
    if (!std::holds_alternative<std::string>(name))
        return fail(file, std::get<config::EditorMessage>(name).text);
    editor.addChannel(std::get<std::string>(name));
    std::vector<std::string> channelNames;
    for (const auto& c : kChannels) channelNames.emplace_back(c.name);
    const auto checked = editor.validate(sampledata::kSpeedKmhMath, {}, channelNames);
    if (!checked.Accepted) return fail(file, checked.Error);
    if (auto s =
            config::WriteMathFile(math.string(), {}, editor.definitions(),
                                  platform::FileState::absent(file.string()), platform::WriteIntent::Own);
        !s)
        return fail(file, s.message());
    return {};
}

// The channel descriptors as the configuration program leaves them once it has built car 1's
// channel table at its start: its own rules name the on-board math channels after their
// definitions and give analog inputs without a descriptor of their name one, so the
// program finds nothing to change in the file.
// Car 1's channels as the configuration program builds them at its start, with its default
// hardware settings.
platform::Status buildSampleChannels(const fs::path& root, const shared::CarConfig& record,
                                     const config::OnboardMathDefinitions& math,
                                     config::ChannelState& channels) {
    const std::string setup = (root / "Setup").string();
    if (auto s = channels.read(setup); !s) return s;
    const config::HardwareSettings hardware;
    shared::AvailabilityOptions availability;
    availability.Level = hardware.Level;
    availability.HideEcuChannels = hardware.ECUChannels;
    availability.EcuChannelCount = hardware.ECUChannelCount;
    availability.OnboardMathCount = static_cast<std::int16_t>(math.lines.size());
    return channels.buildCarChannels(setup, record.TagIds, math.names, availability);
}

// The on-board math compiled into car 1's file, as the on-board math window's save leaves it.
platform::Status compileSampleMath(const fs::path& root) {
    const auto path = shared::carFilePath(root / "Setup", 1);
    auto read = shared::readCarFile(path);
    if (!read.state.isLoaded())
        return platform::Status::fail(platform::ErrorCode::BadFormat, read.state.describe());
    const auto math = config::ReadMathFile((root / "Math").string());
    if (!math.status) return math.status;
    config::ChannelState channels;
    if (auto s = buildSampleChannels(root, read.record, math.definitions, channels); !s) return s;
    const auto constants = config::ReadCarConstants((root / "Math").string(), 1);
    shared::math::layCompiledMath(
        read.record,
        shared::math::compileForCar(math.definitions, shared::math::channelNamesOf(channels.carChannels()),
                                    constants.constants));
    return shared::writeCarFile(read.state, read.record, read.tail, platform::WriteIntent::Own);
}

platform::Status completeDescriptors(const fs::path& root) {
    const std::string setup = (root / "Setup").string();
    auto bytes = platform::readFile(shared::carFilePath(root / "Setup", 1).string());
    if (!bytes) return bytes.error();
    auto record = shared::CarConfig::fromBytes(*bytes);
    if (!record) return record.error();
    const auto math = config::ReadMathFile((root / "Math").string());
    if (!math.status) return math.status;
    config::ChannelState channels;
    if (auto s = buildSampleChannels(root, *record, math.definitions, channels); !s) return s;
    auto& table = channels.descriptors();
    auto& car = channels.carChannels();
    // The file as the windows left it once each had stored its channels: every entry below is
    // written as it stands, not only where a window would have changed it.
    car.Settled.clear();
    car.SettledAsRead.clear();
    // The tell-tale channels named after their sources, as the tell-tale list's OK names them.
    for (const std::int16_t id : config::features::UpdateTelltales(*record, car))
        if (auto s = shared::WriteChannelDescriptor(setup, table, car, id); !s) return s;
    // Each descriptor of a channel of the car says whether the car offers it, as the windows
    // that write a channel's descriptor (its properties, digital inputs, calibrations) leave it.
    if (auto s = shared::WriteAnalogDescriptors(setup, table, car); !s) return s;
    for (std::int16_t id = 64; id < static_cast<std::int16_t>(car.Entries.size()); ++id) {
        const auto& entry = car.Entries[static_cast<std::size_t>(id)];
        const auto index = static_cast<std::size_t>(entry.DescriptorIndex);
        if (entry.DescriptorIndex != id || index >= table.Descriptors.size() ||
            table.Descriptors[index].Available == entry.Available)
            continue;
        if (auto s = shared::WriteChannelDescriptor(setup, table, car, id); !s) return s;
    }
    return {};
}

}  // namespace

namespace sampledata {

std::int16_t sampleTrackLength() {
    return static_cast<std::int16_t>(std::lround(sampleCircuitLength() / 1609.344 * 1000.0));
}

SampleOuting sampleOuting() {
    const SampleRun run;
    SampleOuting outing;
    outing.header = sampleOutingWriter(run, outing.blocks).header();
    return outing;
}

platform::Status writeSampleInstall(const fs::path& root) {
    const fs::path setup = root / "Setup";
    const fs::path data = root / "Data";
    // Every folder the suite's default settings name, so that what writes into one (a
    // download into Sample, an extracted setup into Libs) finds it from the first run on.
    for (const std::string& folder : shared::DefaultFolders(root.string())) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return fail(folder, ec.message());
    }

    // The math channel's name goes into the channel descriptors below.
    if (auto s = writeSampleConstants(setup); !s) return s;
    if (auto s = writeSampleOnboardMath(root / "Math"); !s) return s;

    const fs::path dsc = setup / "CHANNEL.DSC";
    const bool newDescriptors = !fs::exists(dsc);
    if (newDescriptors) {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(kFirstCalculatedId + std::size(kCalculatedChannels));
        for (std::size_t k = 0; k < std::size(kCalculatedChannels); ++k)
            descriptors.replace(kFirstCalculatedId + k, kCalculatedChannels[k]);
        for (const auto& c : kChannels) {
            testdata::DescriptorSpec settings;
            settings.name = c.name;
            settings.units = c.units;
            settings.channelType = shared::ChannelTypeOfName(c.name);
            settings.lowerScale = c.lower;
            settings.upperScale = c.upper;
            settings.decimals = c.decimals;
            settings.colourIndex = c.colourIndex;
            settings.dataLength = c.sampleBytes;
            descriptors.replace(static_cast<std::size_t>(c.id), settings);
        }
        if (auto s = descriptors.write(dsc); !s) return fail(dsc, s.message());
    }

    const fs::path car = shared::carFilePath(setup, 1);
    bool newCar = false;
    if (!fs::exists(car)) {
        testdata::CarFileWriter writer;
        // The car file carries the version of the configuration program, which writes car files.
        writer.version(sampledata::kCarFileVersion);
        for (const auto& c : kChannels) writer.channel({c.id, c.rateCode, c.sampleBytes, 0});
        // The configuration program saves a car with no logger in its head (it clears it with the
        // other logger-state words): the logger's serial number is the outing's, and the
        // registration's of car 1.
        nameAnalogChannels(writer).edit(sampleCarSettings).edit([](shared::CarConfig& c) {
            c.LoggerSerial = 0;
            sampledata::storeLogbookWatches(c);
        });
        if (auto s = writer.write(car); !s) return fail(car, s.message());
        newCar = true;
    }
    if (newDescriptors) {
        if (auto s = completeDescriptors(root); !s) return fail(dsc, s.message());
    }
    if (newCar) {
        if (auto s = compileSampleMath(root); !s) return fail(car, s.message());
    }

    // The tyre sensor registration as the TMS registration window saves it for car 1: no
    // sensor registered yet, each place at offset 0.
    const std::string tms = shared::TmsRegistrationPath(setup.string());
    if (!fs::exists(tms)) {
        shared::TmsRegistration registration;
        shared::NormaliseSensorOffsets(registration.Blocks[0]);
        auto state = platform::FileState::absent(tms);
        if (auto s = shared::WriteTmsRegistration(registration, state); !s) return fail(tms, s.message());
    }

    // The telemetry packet table of car 1, the list the telemetry window starts from.
    const std::string packetFile = shared::TelemetryPacketPath(setup.string());
    if (!fs::exists(packetFile)) {
        shared::ChannelDescriptorTable descriptors;
        if (auto s = shared::ReadChannelDescriptors(setup.string(), descriptors); !s)
            return fail(dsc, s.message());
        shared::CarConfig record{};
        shared::TelemetryPacketTable packets;
        sampleTelemetry(record, packets);
        if (auto s = shared::WriteTelemetryPackets(setup.string(), 1, packets, descriptors); !s)
            return fail(packetFile, s.message());
    }

    // The suite's help as it is installed with the programs (the help file and its HTML pages),
    // written afresh so an older sample install gets the pages too.
    if (auto s = suitehelp::WriteSuiteHelp(root); !s)
        return fail(root / suitehelp::kHelpFileName, s.message());

    if (auto s = writeSampleTesmarFile(data / kSampleTesmarFile); !s) return s;

    const fs::path outing = data / kSampleOutingFile;
    if (!fs::exists(outing)) {
        const SampleRun run;
        std::vector<std::vector<std::uint8_t>> blocks;
        const testdata::LoggerDataWriter writer = sampleOutingWriter(run, blocks);
        if (auto s = writer.write(outing); !s) return fail(outing, s.message());
    }

    if (auto s = writeSampleReports(root / "Reports"); !s) return fail(root / "Reports", s.message());

    // The map is built from the outing as Track > Create New Map builds one.
    return writeSampleTrack(root);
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
    // The conversion map knows the time column of the sample's Tesmar file: the others are asked.
    if (!config::ReadConvertMap(store, kTesmarTimeColumn)) {
        if (auto st = config::WriteConvertEntry(store, kTesmarTimeColumn, "Elapsed Time", 0.1f); !st)
            return st;
    }
    // The live value request the calibration window leaves when it shows its first channel.
    if (!store.find(kChannelDataSection, kChannelIdName)) {
        if (auto st = store.saveString(kChannelDataSection, kChannelIdName, "0"); !st) return st;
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
        if (auto st = store.saveString(kOuting, "FileName", (root / "Data" / kSampleOutingFile).string());
            !st)
            return st;
        // The first flying lap with its throttle, brake pressure, engine speed and road speed,
        // in increasing channel order as the program's own close writes them. The channel read
        // last becomes the axis channel: the road speed, the highest of the four, takes the
        // scale beside the graph at every start, the other three the value axes.
        if (auto st = store.saveString(kOuting, "Lap001,-1", "000,001,002,003,"); !st) return st;
    }
    // The outing tree down the left, the time graph beside it and the track map below the
    // graph, in twips of the main window's client area as it first opens.
    struct Tile {
        const char* section;
        std::int32_t left, top, width, height;
    };
    const Tile tiles[] = {
        {"Channels", 0, 0, 4200, 9300},
        {"Graph\\F0", 4200, 0, 10700, 5400},
        {"TrackMap\\F0", 4200, 5400, 10700, 3900},
    };
    for (const auto& t : tiles) {
        // A window the user has placed since keeps the user's place.
        if (!store.getAllSettings(analysis::mainwindow::analysisSection(t.section)).empty()) continue;
        analysis::mainwindow::WindowLayout layout = analysis::mainwindow::defaultLayout(t.section);
        layout.Active = -1;
        layout.Left = t.left;
        layout.Top = t.top;
        layout.Width = t.width;
        layout.Height = t.height;
        layout.State = 0;
        if (auto st = analysis::mainwindow::SaveWindowLayout(store, t.section, layout); !st) return st;
    }
    // Folder 0's track is the sample circuit's map.
    constexpr const char* kTrack = "Analysis\\Track\\F0";
    if (!store.find(kTrack, "CurrentTrack")) {
        const std::string map = (root / "Track" / kSampleTrackFile).string();
        if (auto st = store.saveString(kTrack, "CurrentTrack", map); !st) return st;
    }
    constexpr const char* kFolder = "Analysis\\UserOptions\\F0";
    if (!store.find(kFolder, "UpdateOnNewData")) return store.saveBool(kFolder, "UpdateOnNewData", true);
    return {};
}

}  // namespace sampledata
