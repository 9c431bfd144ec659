#pragma once
// The sample install folder of the README's run command: a channel descriptor file, car 1
// (with the calibrations of its analog channels and its radio set-up), its telemetry packet
// table, two global constants and one on-board math channel, one logged outing of six laps
// of the sample circuit and the circuit's track map, all made by code from their documented
// layouts, and the telemetry settings the radio server
// starts on. The car file and the outing's header share one set of car settings, and the
// logger emulator the run command starts holds the same outing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "tools/sampledata/sample_lap.h"

namespace sampledata {

inline constexpr const char* kSampleOutingFile = "SAMPLE01.DAT";
/// The sample's Tesmar ASCII data file (the fastest lap as another data system exports it), and
/// its column of the time within the lap, the one column the sample's conversion map knows.
inline constexpr const char* kSampleTesmarFile = "SAMPLE01.ASC";
inline constexpr std::string_view kTesmarTimeColumn = "Lap Time";
/// The version the sample's car file carries: the configuration program's own, since it is
/// the program that writes car files.
inline constexpr std::string_view kCarFileVersion = "8.0.22";

/// The global constants of the sample install: the sample car's wheel circumference in metres
/// and its overall gear ratio in top gear (final drive included).
inline constexpr std::string_view kWheelCircumferenceName = "Wheel Circumference";
inline constexpr std::string_view kTopGearRatioName = "Top Gear Ratio";
/// The on-board math channel of the sample install (channel 192): the road speed in km/h.
inline constexpr std::string_view kSpeedKmhName = "Speed kmh";
inline constexpr std::string_view kSpeedKmhMath = "System Speed * 1.609344";

/// Makes the folders the suite's default folder settings name (Sample, Libs, ... below the
/// folder) and writes Setup/CHANNEL.DSC, Setup/@LCU1.Cal, Setup/MTELEM.DSC, Setup/TMSREG.DEF, the global
/// constants Setup/CONSTANT.DEF, the on-board math definitions Math/OBMATH.DEF, Data/SAMPLE01.DAT and
/// the Tesmar ASCII data file Data/SAMPLE01.ASC, the report
/// definitions Reports/EXCEL.RPT (a lap report and a graphic track report of the corners)
/// and the sample circuit's track map Track/SAMPLE.MAP below the folder; a file that is there
/// already is kept as it is.
platform::Status writeSampleInstall(const std::filesystem::path& root);

/// The serial number of the sample car's logger: the logger emulator of the run command, and
/// the logger registered for car 1.
inline constexpr std::uint16_t kSampleLoggerSerial = 1;

/// The sample engine's number: four digits, as the engine log book keeps it, so every window
/// shows the same number whatever width it gives it.
inline constexpr std::int16_t kSampleEngineNumber = 1042;

/// The sample circuit's length as the car's outing data holds it, in thousandths of a mile; the
/// track map's own length is the same.
std::int16_t sampleTrackLength();

/// The sample car's logged outing of six laps: the header as the logger holds it once the
/// outing is logged (car 1's configuration, names and calibrations, with the logged time and
/// the beacons), and the bytes each logging-table entry logged, in table order. The sample
/// outing Data/SAMPLE01.DAT and the logger emulator's memory both hold it.
struct SampleOuting {
    shared::CarConfig header;
    std::vector<std::vector<std::uint8_t>> blocks;
};
SampleOuting sampleOuting();

/// The UDP port the sample settings send telemetry to.
inline constexpr std::uint16_t kSampleTelemetryPort = 47321;

/// Writes the sample telemetry settings: datagrams to the loopback address only, on
/// `telemetryPort`, at 19,200 baud from the radio receiver; and the registration of the sample
/// logger for car 1; the conversion map's entry of the Tesmar file's time column. A value
/// already set is kept. A radio port that is not empty (the radio
/// feeder's pseudo-terminal of this run) is always written.
platform::Status writeSampleSettings(platform::SettingsStore& store, const std::string& radioPort,
                                     std::uint16_t telemetryPort = kSampleTelemetryPort);

/// Makes the analysis program open the sample outing at its next start: a last state of
/// folder 0 holding Data/SAMPLE01.DAT with its first flying lap and four channels shown in its
/// time graph with the road speed its axis channel (also after the program wrote the state
/// back at its close), the outing tree, the time graph and the
/// track window tiled, the sample circuit's map as its track, and folder 0 taking new
/// downloads. Stored values are kept as they are.
platform::Status writeSampleAnalysisState(platform::SettingsStore& store, const std::filesystem::path& root);

}  // namespace sampledata
