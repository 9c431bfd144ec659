/*
 * Copies one setup item's fields between car configuration records and builds the copy and paste
 * of the car tree on that. A table holds one copy function per item number; copying runs it from
 * the loaded record into the clipboard record, and pasting runs the same function the other way,
 * so both move the same fields. ClipboardItemType says which fields of the clipboard record are
 * current, since fields from earlier copies are not cleared. Fields outside the item's set keep
 * the target's values.
 */
#include "shared/setup_clipboard.h"

#include <algorithm>

#include "shared/car_tree_logic.h"

namespace shared {

namespace {

void copyOutingData(const CarConfig& f, CarConfig& t) {
    t.DriverName = f.DriverName;
    t.TrackName = f.TrackName;
    t.CarName = f.CarName;
    t.Comment1 = f.Comment1;
    t.Comment2 = f.Comment2;
    t.TrackLength = f.TrackLength;
    t.BeaconMask = f.BeaconMask;
}

void copyLoggingTable(const CarConfig& f, CarConfig& t) {
    // The memory positions of each entry stay: the download program lays them out.
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(f.LoggingTableCount, 0, static_cast<int>(CarConfig::kLoggingTableEntries)));
    // Only entries in use are copied. Pasting 10 entries over a table of 30 leaves the channels of
    // entries 10..29 in place, and the count set below is what ends the table. A negative count
    // copies no entry.
    for (std::size_t i = 0; i < count; ++i) {
        t.LoggingTable[i].ChannelId = f.LoggingTable[i].ChannelId;
        t.LoggingTable[i].RateCode = f.LoggingTable[i].RateCode;
        t.LoggingTable[i].SampleBytes = f.LoggingTable[i].SampleBytes;
    }
    t.LoggingTableCount = f.LoggingTableCount;
    t.LoggingFlags = f.LoggingFlags;
    t.StartRPM = f.StartRPM;
    t.StopRPM = f.StopRPM;
    t.StartSpeed = f.StartSpeed;
    t.StopSpeed = f.StopSpeed;
    t.StartSwitch = f.StartSwitch;
}

void copyAlarms(const CarConfig& f, CarConfig& t) {
    t.AlarmRPM = f.AlarmRPM;
    t.AlarmSpeed = f.AlarmSpeed;
    t.AlarmDelay = f.AlarmDelay;
    // Bytes +0..+19 and the words at +24, +26, +28; not the entered threshold nor the text.
    for (std::size_t i = 0; i < t.Alarms.size(); ++i) {
        const auto& a = f.Alarms[i];
        auto& b = t.Alarms[i];
        b.Flags = a.Flags;
        b.ChannelId = a.ChannelId;
        b.Threshold = a.Threshold;
        b.AdjustStep = a.AdjustStep;
        b.Message = a.Message;
        b.Cleared = a.Cleared;
        b.MaskTime = a.MaskTime;
        b.RpmValue = a.RpmValue;
    }
}

void copyDash(const CarConfig& f, CarConfig& t) {
    t.DashScreens = f.DashScreens;
    t.SatelliteChannels = f.SatelliteChannels;
    t.ShiftLamps = f.ShiftLamps;
    t.NeutralLamp = f.NeutralLamp;
    t.DisplayIntensity = f.DisplayIntensity;
    t.TimeFormat = f.TimeFormat;
    t.SteeringWheelType = f.SteeringWheelType;
    t.BarGraphs = f.BarGraphs;
}

void copyTelltales(const CarConfig& f, CarConfig& t) {
    t.Telltales = f.Telltales;
    t.TelltaleRPM = f.TelltaleRPM;
    t.TelltaleSpeed = f.TelltaleSpeed;
    t.TelltaleReset = f.TelltaleReset;
    t.TelltaleDelay = f.TelltaleDelay;
}

void copyQualifying(const CarConfig& f, CarConfig& t) {
    t.SplitTimes = f.SplitTimes;
    t.QualifyingTarget = f.QualifyingTarget;
    t.SplitCount = f.SplitCount;
    t.QualifyingFlags = f.QualifyingFlags;
    t.QualifyingLed = f.QualifyingLed;
}

void copyLogbook(const CarConfig& f, CarConfig& t) {
    t.EngineName = f.EngineName;
    t.EngineNumber = f.EngineNumber;
    t.LogbookEntries = f.LogbookEntries;
}

void copyFuel(const CarConfig& f, CarConfig& t) {
    t.FuelCalibration = f.FuelCalibration;
    t.TotalFuel = f.TotalFuel;
    t.TankSize = f.TankSize;
    t.GalsPerSegment = f.GalsPerSegment;
    t.FuelCorrection = f.FuelCorrection;
    t.FuelCountMode = f.FuelCountMode;
    t.FuelChannel = f.FuelChannel;
}

// Only the members named here move. A member added to the calibration entry stays with the target
// until it is listed here.
void copyAnalogCals(const CarConfig& f, CarConfig& t) {
    for (std::size_t i = 0; i < t.AnalogCalibrations.size(); ++i) {
        const auto& a = f.AnalogCalibrations[i];
        auto& b = t.AnalogCalibrations[i];
        b.CalMethod = a.CalMethod;
        b.ZeroOffset = a.ZeroOffset;
        b.PointCount = a.PointCount;
        b.RawPoints = a.RawPoints;
        b.EngPoints = a.EngPoints;
        b.CoeffA = a.CoeffA;
        b.CoeffB = a.CoeffB;
        b.CoeffC = a.CoeffC;
    }
}

void copyEcuCals(const CarConfig& f, CarConfig& t) {
    for (std::size_t i = 0; i < t.EcuCalibrations.size(); ++i) {
        const auto& a = f.EcuCalibrations[i];
        auto& b = t.EcuCalibrations[i];
        b.Scale = a.Scale;
        b.Offset = a.Offset;
        b.LogEnable = a.LogEnable;
        b.EcuRate = a.EcuRate;
    }
}

void copyDigital(const CarConfig& f, CarConfig& t) { t.DigitalChannels = f.DigitalChannels; }

// The check value is not part of the copied set; PasteThisSetup computes it anew from the pasted
// frames.
void copyTelemetry(const CarConfig& f, CarConfig& t) {
    t.TelemetryFrames = f.TelemetryFrames;
    t.TelemetryChannelCount = f.TelemetryChannelCount;
}

void copyCommunications(const CarConfig& f, CarConfig& t) {
    t.SerialOutChannels = f.SerialOutChannels;
    t.SerialOutPort = f.SerialOutPort;
}

void copyPower(const CarConfig& f, CarConfig& t) { t.PowerOptions = f.PowerOptions; }

// Fills the slot of item 14 so that the table has no gap and no null pointer. Copying that item
// succeeds and marks it as held although no field moves.
void copyNothing(const CarConfig&, CarConfig&) {}

using FieldCopy = void (*)(const CarConfig&, CarConfig&);

// Indexed by setup item 0..14; "Constants" (15) cannot be copied.
constexpr FieldCopy kFieldSets[] = {
    copyOutingData, copyLoggingTable, copyAlarms,         copyDash,       copyTelltales,
    copyQualifying, copyLogbook,      copyFuel,           copyAnalogCals, copyEcuCals,
    copyDigital,    copyTelemetry,    copyCommunications, copyPower,      copyNothing,
};
// A new item placed before Constants without a copy function stops the build here. Only the number
// of entries is checked, so their order must be kept in step with SetupItem by hand.
static_assert(std::size(kFieldSets) == static_cast<std::size_t>(SetupItem::Constants));

}  // namespace

// The range test must come first because the item number indexes the table directly.
bool copySetupItemFields(int item, const CarConfig& from, CarConfig& to) {
    if (item < 0 || item >= static_cast<int>(std::size(kFieldSets))) return false;
    kFieldSets[item](from, to);
    return true;
}

// The sum is cut to 16 bits after each slot, so 65535 + 2 gives 1. The result is the same bit
// pattern read as signed: a sum of 40000 is returned as -25536.
std::int16_t telemetryCheckOf(const CarConfig& record) {
    std::uint16_t sum = 0;
    for (const auto& frame : record.TelemetryFrames) {
        for (std::uint16_t slot : frame) sum = static_cast<std::uint16_t>(sum + slot);
    }
    return static_cast<std::int16_t>(sum);
}

void SetupClipboard::CopyThisSetup(std::int16_t item, const CarConfig& loaded, int currentCar) {
    ClipboardItemType = item;
    // A refused item leaves the clipboard record as it was; setting the type to -1 is what makes
    // the clipboard count as empty.
    if (!copySetupItemFields(item, loaded, ClipboardRecord)) {
        ClipboardItemType = -1;
        return;
    }
    // Copies of other items leave the previous source car in place, so it has meaning only while
    // the held item is Telemetry.
    if (item == static_cast<std::int16_t>(SetupItem::Telemetry)) {
        ClipboardSourceCar = static_cast<std::int16_t>(currentCar);
    }
}

bool SetupClipboard::PasteThisSetup(std::int16_t item, CarConfig& loaded) const {
    // The test for a negative item keeps a request for -1 from matching an empty clipboard, whose
    // type is also -1.
    if (item < 0 || item != ClipboardItemType) return false;
    if (!copySetupItemFields(item, ClipboardRecord, loaded)) return false;
    // The sum is taken from the loaded record, so it must follow the field copy; before it, it
    // would describe the old frames.
    if (item == static_cast<std::int16_t>(SetupItem::Telemetry))
        loaded.TelemetryCheck = telemetryCheckOf(loaded);
    return true;
}

}  // namespace shared
