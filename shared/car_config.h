#pragma once
// The car configuration record: the 16,384-byte image that is at once the car file, a setup
// file, the body of a setup library entry, what the download program sends to the logger
// (all but the first 64 bytes) and the header of every logger data file.
//
// Little-endian and packed; every byte of the image belongs to exactly one field below, in
// stored order, so an image read and written again is byte-identical. Offsets in hex.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_features.h"
#include "shared/car_field_io.h"
#include "shared/logger_memory.h"

namespace shared {

/// One logging table entry, 12 bytes.
struct LoggingTableEntry {
    std::int16_t ChannelId = 0;     // +0 channel id 0..1023
    std::uint8_t RateCode = 0;      // +2 rate code 0..9, 255 off
    std::uint8_t SampleBytes = 0;   // +3 1, 2, 4 or 8
    std::uint16_t StartOffset = 0;  // +4 in-page offset of the region start, bit 15 set
    std::uint16_t StartPage = 0;    // +6
    std::uint16_t EndOffset = 0;    // +8 in-page offset of the write position, bit 15 set
    std::uint16_t EndPage = 0;      // +10

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.ChannelId, s.RateCode, s.SampleBytes, s.StartOffset, s.StartPage, s.EndOffset, s.EndPage);
    }
    bool operator==(const LoggingTableEntry&) const = default;
};
static_assert(storedSize<LoggingTableEntry>() == 12);

struct CarConfig {
    static constexpr std::size_t kSize = 16384;
    /// The first 64 bytes are the logger's own report and are never sent to the logger.
    static constexpr std::size_t kLoggerHeadSize = 64;
    static constexpr std::size_t kLoggingTableEntries = 128;
    static constexpr std::size_t kBeaconTimes = 256;

    // 0x0000 logger head
    std::uint16_t HeadWord00 = 0;                // 0x00
    std::uint16_t MemorySizeCode = 0;            // 0x02 memory = code x 2^19 bytes
    std::uint16_t LoggerSerial = 0;              // 0x04 9999 marks a converted data file
    std::uint16_t LoggerClock = 0;               // 0x06 minutes since midnight
    std::uint16_t HeadWord08 = 0;                // 0x08
    std::array<std::uint16_t, 3> HeadWords0A{};  // 0x0A
    std::uint16_t HeadWord10 = 0;                // 0x10
    std::int32_t HeadLong12 = 0;                 // 0x12
    std::uint16_t HeadWord16 = 0;                // 0x16
    std::array<std::int32_t, 2> DownloadTime{};  // 0x18 Windows file time in local time, low half first
    std::uint16_t HeadWord20 = 0;                // 0x20
    std::uint16_t FastRateFlag = 0;              // 0x22 non-zero: rate code 2 is 250 per second
    std::array<char, 28> LoggerText{};           // 0x24

    // 0x0040 logging state, qualifying and tyre-sensor words
    std::int32_t LoggedTime = 0;                   // 0x40 ms
    std::int32_t StateLong44 = 0;                  // 0x44
    std::int16_t WrapCount = 0;                    // 0x48
    std::int16_t BeaconCount = 0;                  // 0x4A
    std::int16_t SessionNumber = 0;                // 0x4C
    std::int16_t OutingNumber = 0;                 // 0x4E
    std::int16_t LapNumber = 0;                    // 0x50
    std::int32_t WrapTime = 0;                     // 0x52
    std::array<std::int32_t, 8> LoggerCounters{};  // 0x56
    std::int16_t QualifyingTarget = 0;             // 0x76 1/100 s
    std::int16_t StateWord78 = 0;                  // 0x78
    std::int16_t SplitCount = 0;                   // 0x7A 1..8
    std::int16_t PaceLaps = 0;                     // 0x7C
    std::int16_t TmsBarometer = 0;                 // 0x7E psi x 10

    // 0x0080 engine log book, kept by the logger
    std::array<std::int32_t, 6> EngineLogbookTotals{};                   // 0x80
    std::uint16_t EngineLogbookWord = 0;                                 // 0x98
    std::array<char, 6> EngineLogbookReserved{};                         // 0x9A
    std::array<std::array<std::int32_t, 3>, 8> EngineLogbookCounters{};  // 0xA0

    // 0x0100 identification
    std::array<char, 16> FileMagic{};   // 0x100 "ZAQ LCU" and nine blanks
    std::array<char, 8> FileVersion{};  // 0x110 "major.minor.revision"
    std::array<char, 16> DriverName{};  // 0x118
    std::array<char, 16> TrackName{};   // 0x128
    std::array<char, 8> CarName{};      // 0x138
    std::array<char, 32> Comment1{};    // 0x140
    std::array<char, 32> Comment2{};    // 0x160

    // 0x0180 logging enable values and digital inputs
    std::int16_t StartRPM = 0;                               // 0x180
    std::int16_t StopRPM = 0;                                // 0x182
    std::int16_t StartSpeed = 0;                             // 0x184 x 10
    std::int16_t StopSpeed = 0;                              // 0x186 x 10
    std::int16_t StartSwitch = 0;                            // 0x188
    std::array<DigitalChannelSetting, 8> DigitalChannels{};  // 0x18A

    // 0x01BA track and logging options
    std::int16_t TrackLength = 0;   // 0x1BA 1/1000 of the distance unit
    std::int16_t BeaconMask = 0;    // 0x1BC 1/10 s
    std::int16_t LoggingFlags = 0;  // 0x1BE bit 0 cyclic, bit 7 pit stop beacon
    float FuelCalibration = 0.0f;   // 0x1C0

    // 0x01C4 display, fuel, interface, power, units and alarm settings
    std::array<std::int16_t, 4> Reserved1C4{};                       // 0x1C4
    std::array<std::int16_t, 16> SerialOutChannels{};                // 0x1CC
    std::int16_t SerialOutPort = 0;                                  // 0x1EC
    std::int16_t EcuInterface = 0;                                   // 0x1EE
    std::array<char, 6> Reserved1F0{};                               // 0x1F0
    std::int16_t TmsType = 0;                                        // 0x1F6
    std::int16_t SystemSpeedChannel = 0;                             // 0x1F8
    std::int16_t RpmChannel = 0;                                     // 0x1FA
    std::int16_t SteeringWheelType = 0;                              // 0x1FC
    std::int16_t QualifyingFlags = 0;                                // 0x1FE
    std::array<char, 16> EngineName{};                               // 0x200
    std::int16_t EngineNumber = 0;                                   // 0x210
    std::array<LogbookEntry, 8> LogbookEntries{};                    // 0x212
    std::array<char, 2> Reserved252{};                               // 0x252
    std::array<std::array<std::int16_t, 6>, 4> DashScreens{};        // 0x254 Race, Warm Up, System, Qualify
    std::int16_t MaxRpmCode = 0;                                     // 0x284
    std::int16_t ShiftPointer = 0;                                   // 0x286
    std::int16_t TotalFuel = 0;                                      // 0x288 x 100
    std::int16_t TankSize = 0;                                       // 0x28A x 100
    std::int16_t GalsPerSegment = 0;                                 // 0x28C x 100
    float FuelCorrection = 0.0f;                                     // 0x28E
    std::int16_t FuelCountMode = 0;                                  // 0x292
    std::int16_t GearChannel = 0;                                    // 0x294
    std::int16_t FuelChannel = 0;                                    // 0x296
    std::int16_t NeutralLamp = 0;                                    // 0x298
    std::array<std::int16_t, 4> Annunciators{};                      // 0x29A one word per dash page
    std::array<std::array<std::int16_t, 4>, 4> SatelliteChannels{};  // 0x2A2
    std::array<char, 8> Reserved2C2{};                               // 0x2C2
    std::int16_t DisplayIntensity = 0;                               // 0x2CA
    std::int16_t TimeFormat = 0;                                     // 0x2CC
    std::int16_t PowerOffDelay = 0;                                  // 0x2CE seconds, 250 = five minutes
    std::int16_t UnitsFlags = 0;                                     // 0x2D0 bit 0 metric
    std::int16_t SystemSpeedMode = 0;                                // 0x2D2
    std::array<std::int16_t, 6> PowerOptions{};                      // 0x2D4
    std::int16_t AlarmRPM = 0;                                       // 0x2E0
    std::int16_t AlarmSpeed = 0;                                     // 0x2E2 x 10
    std::int16_t AlarmDelay = 0;                                     // 0x2E4 seconds
    std::array<std::uint8_t, 16> AlarmStates{};                      // 0x2E6
    std::array<std::uint8_t, 8> StoredPassword{};                    // 0x2F6 scrambled
    std::int16_t QualifyingLed = 0;                                  // 0x2FE x 10

    // 0x0300 alarms
    std::array<AlarmEntry, 16> Alarms{};

    // 0x0500 beacon times, ms from the start of the outing
    std::array<std::int32_t, kBeaconTimes> BeaconTimes{};

    // 0x0900 logging table count and telemetry words
    std::int16_t LoggingTableCount = 0;      // 0x900 0..128
    std::int16_t FirstRegionSize = 0;        // 0x902 first entry's region bytes / 256, set on upload
    std::int16_t TelemetryChannelCount = 0;  // 0x904
    std::int16_t TelemetryPort = 0;          // 0x906

    // 0x0908 bar graphs, dash precision, tell-tales, shift lamps
    std::array<BarGraph, 2> BarGraphs{};                         // 0x908 left, right
    std::array<std::array<std::uint8_t, 5>, 4> DashPrecision{};  // 0x91C one group per dash screen
    std::array<TelltaleEntry, 16> Telltales{};                   // 0x930
    std::int16_t TelltaleRPM = 0;                                // 0x9B0
    std::int16_t TelltaleSpeed = 0;                              // 0x9B2 x 10
    std::int16_t TelltaleReset = 0;                              // 0x9B4
    std::int16_t TelltaleDelay = 0;                              // 0x9B6 seconds
    std::array<std::array<std::int16_t, 7>, 5> ShiftLamps{};     // 0x9B8 stage x gear
    std::array<char, 2> Reserved9FE{};                           // 0x9FE

    // 0x0A00 logging table
    std::array<LoggingTableEntry, kLoggingTableEntries> LoggingTable{};

    // 0x1000 reserved text; a full table's closing entry occupies its first 12 bytes
    std::array<char, 384> Reserved1000{};

    // 0x1180 outputs, 0x1200 compiled on-board math and its constants
    std::array<OutputEntry, 8> Outputs{};                // 0x1180
    std::array<OnboardMathEntry, 32> OnboardMathCode{};  // 0x1200 entry k is channel 192 + k
    std::array<float, 32> OnboardMathConstants{};        // 0x1600
    std::array<float, 64> CarConstants{};                // 0x1680
    std::array<std::array<char, 16>, 64> TagIds{};       // 0x1780 tag id of analog channel i

    // 0x1B80 split records and qualifying, telemetry frames
    std::array<std::array<std::int32_t, 9>, 2> SplitRecords{};        // 0x1B80
    std::int16_t SplitRecordCount = 0;                                // 0x1BC8
    std::array<std::int16_t, 8> SplitTimes{};                         // 0x1BCA 1/100 s
    std::array<std::array<std::uint16_t, 16>, 32> TelemetryFrames{};  // 0x1BDA
    std::int16_t TelemetryCheck = 0;                                  // 0x1FDA
    std::array<std::int16_t, 8> SplitDistances{};                     // 0x1FDC
    std::array<char, 20> Reserved1FEC{};                              // 0x1FEC

    // 0x2000 calibrations and the setup sheet
    std::array<AnalogCalibration, 64> AnalogCalibrations{};        // 0x2000
    std::array<char, 256> Reserved3900{};                          // 0x3900
    std::array<ExpansionCalibration, 32> ExpansionCalibrations{};  // 0x3A00 channels 224..255
    std::array<char, 120> Reserved3B00{};                          // 0x3B00
    SetupConditionsRecord SetupConditions{};                       // 0x3B78
    SetupCarRecord SetupCar{};                                     // 0x3BB8
    std::array<char, 24> Reserved3BE8{};                           // 0x3BE8
    std::array<EcuCalibration, 64> EcuCalibrations{};              // 0x3C00 channels 128..191

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.HeadWord00, s.MemorySizeCode, s.LoggerSerial, s.LoggerClock, s.HeadWord08, s.HeadWords0A,
          s.HeadWord10, s.HeadLong12, s.HeadWord16, s.DownloadTime, s.HeadWord20, s.FastRateFlag,
          s.LoggerText);
        v(s.LoggedTime, s.StateLong44, s.WrapCount, s.BeaconCount, s.SessionNumber, s.OutingNumber,
          s.LapNumber, s.WrapTime, s.LoggerCounters, s.QualifyingTarget, s.StateWord78, s.SplitCount,
          s.PaceLaps, s.TmsBarometer);
        v(s.EngineLogbookTotals, s.EngineLogbookWord, s.EngineLogbookReserved, s.EngineLogbookCounters);
        v(s.FileMagic, s.FileVersion, s.DriverName, s.TrackName, s.CarName, s.Comment1, s.Comment2);
        v(s.StartRPM, s.StopRPM, s.StartSpeed, s.StopSpeed, s.StartSwitch, s.DigitalChannels);
        v(s.TrackLength, s.BeaconMask, s.LoggingFlags, s.FuelCalibration);
        v(s.Reserved1C4, s.SerialOutChannels, s.SerialOutPort, s.EcuInterface, s.Reserved1F0, s.TmsType,
          s.SystemSpeedChannel, s.RpmChannel, s.SteeringWheelType, s.QualifyingFlags, s.EngineName,
          s.EngineNumber, s.LogbookEntries, s.Reserved252, s.DashScreens);
        v(s.MaxRpmCode, s.ShiftPointer, s.TotalFuel, s.TankSize, s.GalsPerSegment, s.FuelCorrection,
          s.FuelCountMode, s.GearChannel, s.FuelChannel, s.NeutralLamp, s.Annunciators, s.SatelliteChannels,
          s.Reserved2C2);
        v(s.DisplayIntensity, s.TimeFormat, s.PowerOffDelay, s.UnitsFlags, s.SystemSpeedMode, s.PowerOptions,
          s.AlarmRPM, s.AlarmSpeed, s.AlarmDelay, s.AlarmStates, s.StoredPassword, s.QualifyingLed);
        v(s.Alarms, s.BeaconTimes);
        v(s.LoggingTableCount, s.FirstRegionSize, s.TelemetryChannelCount, s.TelemetryPort);
        v(s.BarGraphs, s.DashPrecision, s.Telltales, s.TelltaleRPM, s.TelltaleSpeed, s.TelltaleReset,
          s.TelltaleDelay, s.ShiftLamps, s.Reserved9FE);
        v(s.LoggingTable, s.Reserved1000);
        v(s.Outputs, s.OnboardMathCode, s.OnboardMathConstants, s.CarConstants, s.TagIds);
        v(s.SplitRecords, s.SplitRecordCount, s.SplitTimes, s.TelemetryFrames, s.TelemetryCheck,
          s.SplitDistances, s.Reserved1FEC);
        v(s.AnalogCalibrations, s.Reserved3900, s.ExpansionCalibrations, s.Reserved3B00, s.SetupConditions,
          s.SetupCar, s.Reserved3BE8, s.EcuCalibrations);
    }

    /// The record from the first kSize bytes of an image; a shorter image is refused.
    static platform::Result<CarConfig> fromBytes(std::span<const std::uint8_t> bytes);
    /// The kSize bytes of the image.
    std::vector<std::uint8_t> toBytes() const;

    /// Logging table entries 0..128: index 128 is the closing entry of a full table, which lies
    /// in the first 12 bytes of the reserved text behind the table.
    platform::Result<LoggingTableEntry> loggingEntry(std::size_t index) const;
    platform::Status setLoggingEntry(std::size_t index, const LoggingTableEntry& entry);

    /// LoggingTableCount when it lies in 0..128, else an OutOfRange error.
    platform::Result<std::size_t> checkedLoggingTableCount() const;
    /// BeaconCount when it lies in 0..256, else an OutOfRange error.
    platform::Result<std::size_t> checkedBeaconCount() const;
};

static_assert(storedSize<CarConfig>() == CarConfig::kSize);

/// A blank record with only the file heading (FileMagic) and version (FileVersion) of an image
/// read, as many bytes of them as it holds: enough to tell the kind and layout of a file.
CarConfig carHeadingOf(std::span<const std::uint8_t> bytes);

/// True when FileMagic is one that the loggers and this suite write: "ZAQ LCU" (padded),
/// or a magic holding "ECU", which marks the loggers with 8,192-byte memory pages.
bool hasLoggerMagic(const CarConfig& record);

/// The major number of FileVersion (leading digits after any blanks), none when it has none.
std::optional<int> fileMajorVersion(const CarConfig& record);
/// True when FileVersion marks the older layout (major version below 8).
bool isOldLayout(const CarConfig& record);

}  // namespace shared
