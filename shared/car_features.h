#pragma once
// Element records of the feature blocks of the car configuration record: log book entries,
// alarms, bar graphs, tell-tales, outputs, compiled on-board math, calibrations and the
// setup sheet. Offsets in the comments are offsets inside the element. Booleans and flag
// words are 16-bit; text fields are blank-padded Windows-1252 (platform/core/cp1252.h).

#include <array>
#include <cstdint>

#include "shared/car_field_io.h"

namespace shared {

/// One digital input setting (8 per car at 0x18A), 6 bytes.
struct DigitalChannelSetting {
    std::int16_t Teeth = 0;              // +0 pulses per revolution
    std::int16_t TyreCircumference = 0;  // +2 millimetres
    std::int16_t DigitalType = 0;        // +4 bits 0-6 the type, bit 8 or 9 the trigger edge

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Teeth, s.TyreCircumference, s.DigitalType);
    }
};

/// One engine log book entry (8 per car at 0x212), 8 bytes.
struct LogbookEntry {
    std::int16_t LogbookMode = 0;  // +0 bit 0 set: counts "Under" the limit, clear: over it
    std::int16_t ChannelId = 0;    // +2
    float LogbookLimit = 0.0f;     // +4

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.LogbookMode, s.ChannelId, s.LogbookLimit);
    }
};

/// Bits of the Flags word that alarms, tell-tales and outputs share.
inline constexpr std::int16_t kRpmQualifiedFlag = 64;
inline constexpr std::int16_t kEnabledFlag = 128;

/// One alarm (16 per car at 0x300), 32 bytes.
struct AlarmEntry {
    std::int16_t Flags = 0;          // +0 condition, lamp-only, auto clear, RPM qualified, enable, lamps
    std::int16_t ChannelId = 0;      // +2
    float Threshold = 0.0f;          // +4
    float AdjustStep = 0.0f;         // +8
    std::array<char, 8> Message{};   // +12 upper case
    float EnteredThreshold = 0.0f;   // +20 the threshold as entered
    std::int16_t Cleared = 0;        // +24 cleared by the editor
    std::int16_t MaskTime = 0;       // +26 seconds x 1000
    std::int16_t RpmValue = 0;       // +28 RPM qualification value
    std::array<char, 2> Reserved{};  // +30

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Flags, s.ChannelId, s.Threshold, s.AdjustStep, s.Message, s.EnteredThreshold, s.Cleared,
          s.MaskTime, s.RpmValue, s.Reserved);
    }
};

/// A bar graph of the dash (left and right at 0x908), 10 bytes.
struct BarGraph {
    std::int16_t ChannelId = 0;  // +0
    float LowerScale = 0.0f;     // +2
    float UpperScale = 0.0f;     // +6

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.ChannelId, s.LowerScale, s.UpperScale);
    }
};

/// One tell-tale (16 per car at 0x930), 8 bytes; tell-tale k is logged as channel 112 + k.
struct TelltaleEntry {
    std::int16_t Flags = 0;  // +0 bit 0 maximum, bit 1 falling calibration, bit 6 RPM qualified, bit 7 enable
    std::int16_t ChannelId = 0;  // +2 source channel
    std::int16_t RpmValue = 0;   // +4
    std::int16_t MaskTime = 0;   // +6 seconds x 1000

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Flags, s.ChannelId, s.RpmValue, s.MaskTime);
    }
};

/// One auxiliary output (8 per car at 0x1180), 16 bytes.
struct OutputEntry {
    std::int16_t Flags = 0;          // +0 condition, RPM qualified, enable, output bits from bit 8
    std::int16_t ChannelId = 0;      // +2
    float Threshold = 0.0f;          // +4
    std::int16_t Cleared = 0;        // +8 cleared by the editor
    std::int16_t MaskTime = 0;       // +10 seconds x 1000
    std::int16_t RpmValue = 0;       // +12
    std::array<char, 2> Reserved{};  // +14

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Flags, s.ChannelId, s.Threshold, s.Cleared, s.MaskTime, s.RpmValue, s.Reserved);
    }
};

/// Compiled code of one on-board math channel (32 per car at 0x1200), 32 bytes.
struct OnboardMathEntry {
    static constexpr std::size_t kMaxTokens = 15;
    std::uint8_t Defined = 0;                        // +0 1 defined, 0 undefined
    std::uint8_t TokenCount = 0;                     // +1 at most 15
    std::array<std::uint16_t, kMaxTokens> Tokens{};  // +2 kind x 1024 + value

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Defined, s.TokenCount, s.Tokens);
    }
};

/// Calibration methods of the analog channels, as AnalogCalibration::CalMethod stores them;
/// any other number converts to nothing.
enum class CalibrationMethod : std::int16_t {
    Interpolation = 0,  // table, interpolated between points
    Linear = 1,         // CoeffB x raw + CoeffC, fitted through the points
    Quadratic = 2,      // CoeffA x raw^2 + CoeffB x raw + CoeffC
    TableWithHold = 4,  // table, each point's value held up to the next point
    ScaleOffset = 8,    // CoeffB x raw + CoeffC, typed in
};

/// Calibration of one analog channel (64 per car at 0x2000), 100 bytes.
struct AnalogCalibration {
    static constexpr std::size_t kPoints = 13;
    std::int16_t CalMethod = 0;                     // +0 a CalibrationMethod
    float ZeroOffset = 0.0f;                        // +2
    std::int16_t PointCount = 0;                    // +6 index of the last used point, 0..12
    std::array<std::int16_t, kPoints> RawPoints{};  // +8
    std::array<float, kPoints> EngPoints{};         // +34
    float CoeffA = 0.0f;                            // +86
    float CoeffB = 0.0f;                            // +90
    float CoeffC = 0.0f;                            // +94
    std::array<char, 2> Reserved{};                 // +98

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.CalMethod, s.ZeroOffset, s.PointCount, s.RawPoints, s.EngPoints, s.CoeffA, s.CoeffB, s.CoeffC,
          s.Reserved);
    }
};

/// Linear calibration of one expansion channel 224..255 (at 0x3A00), 8 bytes.
struct ExpansionCalibration {
    float Scale = 0.0f;   // +0
    float Offset = 0.0f;  // +4

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Scale, s.Offset);
    }
};

/// Calibration of one ECU channel 128..191 (at 0x3C00), 16 bytes.
struct EcuCalibration {
    float Scale = 0.0f;              // +0
    float Offset = 0.0f;             // +4
    std::int16_t LogEnable = 0;      // +8 0 or 1
    std::int16_t EcuRate = 0;        // +10 rate code 0..8
    std::array<char, 4> Reserved{};  // +12

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Scale, s.Offset, s.LogEnable, s.EcuRate, s.Reserved);
    }
};

/// Setup sheet conditions (at 0x3B78), 64 bytes; scaled values as the sheet shows them x factor.
struct SetupConditionsRecord {
    std::array<char, 32> Conditions{};  // +0
    std::array<char, 8> Wind{};         // +32
    std::int16_t Temperature = 0;       // +40 x 100
    std::int16_t RelHumidity = 0;       // +42 x 100
    std::int16_t Barometer = 0;         // +44 x 100
    std::int16_t Correction = 0;        // +46 x 100
    std::int16_t DensityAltitude = 0;   // +48
    std::int16_t Adr = 0;               // +50 x 10
    std::int16_t TrackTemperature = 0;  // +52 x 100
    std::array<char, 10> Reserved{};    // +54

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Conditions, s.Wind, s.Temperature, s.RelHumidity, s.Barometer, s.Correction, s.DensityAltitude,
          s.Adr, s.TrackTemperature, s.Reserved);
    }
};

/// Setup sheet time slip of the car (at 0x3BB8), 48 bytes.
struct SetupCarRecord {
    std::array<char, 16> Lane{};       // +0
    std::int16_t ReactionTime = 0;     // +16 x 1000
    std::int16_t SixtyFeet = 0;        // +18 x 1000
    std::int16_t ThreeThirtyFeet = 0;  // +20 x 1000
    std::array<char, 8> Reserved1{};   // +22
    std::int16_t EighthMph = 0;        // +30 x 100
    std::int16_t QuarterEt = 0;        // +32 x 1000
    std::int16_t QuarterMph = 0;       // +34 x 100
    std::int16_t SetNumber = 0;        // +36
    std::int16_t Compound = 0;         // +38
    std::int16_t RunsOnTires = 0;      // +40
    std::int16_t TirePressure = 0;     // +42 x 10
    std::int16_t EighthEt = 0;         // +44 x 1000
    std::array<char, 2> Reserved2{};   // +46

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.Lane, s.ReactionTime, s.SixtyFeet, s.ThreeThirtyFeet, s.Reserved1, s.EighthMph, s.QuarterEt,
          s.QuarterMph, s.SetNumber, s.Compound, s.RunsOnTires, s.TirePressure, s.EighthEt, s.Reserved2);
    }
};

static_assert(storedSize<DigitalChannelSetting>() == 6);
static_assert(storedSize<LogbookEntry>() == 8);
static_assert(storedSize<AlarmEntry>() == 32);
static_assert(storedSize<BarGraph>() == 10);
static_assert(storedSize<TelltaleEntry>() == 8);
static_assert(storedSize<OutputEntry>() == 16);
static_assert(storedSize<OnboardMathEntry>() == 32);
static_assert(storedSize<AnalogCalibration>() == 100);
static_assert(storedSize<ExpansionCalibration>() == 8);
static_assert(storedSize<EcuCalibration>() == 16);
static_assert(storedSize<SetupConditionsRecord>() == 64);
static_assert(storedSize<SetupCarRecord>() == 48);

/// Telemetry frame slot value of an empty slot.
inline constexpr std::uint16_t kEmptyTelemetrySlot = 0xFFFF;

}  // namespace shared
