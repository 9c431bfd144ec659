/*
 * Treats a stored car setup as a list of named byte ranges, and uses that list to compare setups,
 * show values as text and merge the edits of one setup into another. The ranges are laid out once
 * from a blank CarConfig, in the stored order that the comparison's search depends on, and kept
 * for later calls. named() turns a range into a CarFileField by adding the record it belongs to.
 * takeChangedFields() runs the full path: it finds the changed fields, groups them into records by
 * key, merges them with the target's records and lays the result into the target's image.
 */
#include "shared/car_file_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "shared/digital_input_words.h"
#include "shared/logging_table_records.h"
#include "shared/stored_span.h"

namespace shared {

namespace {

// A field as the image lays it out: where its bytes lie (found through the record's field list,
// the one the reader and writer walk), how they are shown, and the words that name it.
struct LaidField {
    // Counted in bytes from the start of the stored image, not from the start of the field's
    // record.
    std::size_t offset = 0;
    std::size_t length = 0;
    // Decides how fieldBytesText words the bytes. LoggingTable also makes carFileRecords take the
    // table as records of its own, and CompiledMath keeps the field out of the list of changes.
    CarFieldKind kind = CarFieldKind::Bytes;
    int channel = -1;  // the analog channel whose record holds the field; -1: the setup
    std::string name;  // "zero offset"; where `namedBy` is a channel, the words before its name
    int namedBy = -1;  // the analog channel whose name ends the field's name, or -1
    int digital = -1;  // the digital input whose record holds the field, or -1
};

// Names the record's fields, each by the member (or entry) that holds it in a blank record; the
// bytes of each are where the field list puts that member.
class LayoutBuilder {
public:
    // Keeps a reference, so the record must outlive the builder. What is passed to add() must be a
    // member of this same record, since its place is looked up within it.
    explicit LayoutBuilder(const CarConfig& blank) : m_blank(blank) {}

    // The fields added from here on belong to this analog channel's record (-1: the setup's).
    void channel(int id) { m_channel = id; }
    // The fields added from here on belong to this digital input's record (-1: none).
    void digitalInput(int k) { m_digital = k; }

    template <class Part>
    void add(std::string name, const Part& part, CarFieldKind kind) {
        add(std::move(name), part, part, kind);
    }
    // One field from the start of `first` to the end of `last`, for members whose bytes belong
    // together.
    template <class First, class Last>
    void add(std::string name, const First& first, const Last& last, CarFieldKind kind, int namedBy = -1) {
        const auto from = storedSpanOf(m_blank, first);
        const auto to = storedSpanOf(m_blank, last);
        // A member the field list does not hold gives a field of no bytes, which leaves a gap.
        LaidField field{0, 0, kind, m_channel, std::move(name), namedBy, m_digital};
        // The order is tested before the subtraction because the lengths are unsigned and would
        // wrap. A first member at byte 10 and a last one of 8 bytes at byte 40 give offset 10 and
        // length 40 + 8 - 10 = 38.
        if (from && to && to->offset + to->length > from->offset) {
            field.offset = from->offset;
            field.length = to->offset + to->length - from->offset;
        }
        // The field is added even when no bytes were found for it, so addBytes can count on back()
        // being the field it has just named.
        m_fields.push_back(std::move(field));
    }
    // One field of `length` bytes from byte `at` of `part`, for a word whose bytes mean apart.
    template <class Part>
    void addBytes(std::string name, const Part& part, std::size_t at, std::size_t length, CarFieldKind kind) {
        // Adds the whole member first, then narrows that field in place. For a two-byte word at
        // offset 60, at = 1 and length = 1 leave the one byte at offset 61.
        add(std::move(name), part, kind);
        auto& field = m_fields.back();
        // A member too short for the wanted part keeps the span that add() gave it.
        if (field.length < at + length) return;
        field.offset += at;
        field.length = length;
    }
    // A field for each entry of `entries`, named by `nameOf(k)`.
    template <class T, std::size_t N, class NameOf>
    void each(const std::array<T, N>& entries, CarFieldKind kind, NameOf nameOf) {
        // nameOf gets the index counted from zero; callers that show numbers from 1 add the one
        // themselves.
        for (std::size_t k = 0; k < N; ++k) add(nameOf(k), entries[k], kind);
    }
    // Moves the list out and leaves the builder empty, so it is called once, after the last field.
    std::vector<LaidField> take() { return std::move(m_fields); }

private:
    const CarConfig& m_blank;
    // Both marks stick to the fields that follow until they are changed, so code that sets one has
    // to put it back to -1 before setup fields are added again.
    int m_channel = -1;
    int m_digital = -1;
    std::vector<LaidField> m_fields;
};

// One spelling for the layout and for addTagId, which finds the field by this name and makes it
// the record's identity.
constexpr const char* kTagIdField = "tag id";

// Gives "alarm 3" from "alarm" and 3. The result also serves as a record key: addTagId reads the
// channel number back out of "analog channel 7", and wordCarFileFields looks for keys that start
// with "digital input", so the form of the text matters beyond display.
std::string numberedField(const char* what, std::size_t k) {
    return std::string(what) + " " + std::to_string(k);
}

// Indexed without a bounds test by the names of the dash screen, annunciator, satellite channel
// and precision entries, so it needs at least as many names as the longest of those arrays has
// entries.
constexpr std::array<const char*, 4> kFieldDashScreens = {"Race", "Warm Up", "System", "Qualify"};
// Indexed by the position in PowerOptions, again without a bounds test: the order must follow the
// stored one, and a longer array needs more names here.
constexpr std::array<const char*, 6> kFieldSupplies = {"5 volts",      "12 volts", "Adjustable",
                                                       "+/- 15 volts", "20 volts", "spare supply"};

// A channel whose tag id is blank is named by its number, for example "analog channel 7", so a
// record is not shown without a name. The id must lie within TagIds.
std::string analogFieldName(const CarConfig& names, std::size_t id) {
    std::string name(platform::trimRight(platform::fetchText(names.TagIds[id])));
    return name.empty() ? numberedField("analog channel", id) : name;
}

// Where a name ends in a number, it is the hexadecimal number of the member name written in
// decimal: HeadWord16 is word 22 and StateLong44 is long 68. The later groups of reserved fields
// follow the same rule, such as Reserved252 for bytes 594.
void addHeadFields(const CarConfig& c, LayoutBuilder& f) {
    f.add("logger head word 0", c.HeadWord00, CarFieldKind::UInt16);
    f.add("memory size", c.MemorySizeCode, CarFieldKind::UInt16);
    f.add("logger serial number", c.LoggerSerial, CarFieldKind::UInt16);
    f.add("logger clock", c.LoggerClock, CarFieldKind::UInt16);
    f.add("logger head word 8", c.HeadWord08, CarFieldKind::UInt16);
    f.add("logger head words 10", c.HeadWords0A, CarFieldKind::UInt16);
    f.add("logger head word 16", c.HeadWord10, CarFieldKind::UInt16);
    f.add("logger head long 18", c.HeadLong12, CarFieldKind::Int32);
    f.add("logger head word 22", c.HeadWord16, CarFieldKind::UInt16);
    f.add("download time", c.DownloadTime, CarFieldKind::Int32);
    f.add("logger head word 32", c.HeadWord20, CarFieldKind::UInt16);
    f.add("fast rate flag", c.FastRateFlag, CarFieldKind::UInt16);
    f.add("logger text", c.LoggerText, CarFieldKind::Text);
    f.add("logged time", c.LoggedTime, CarFieldKind::Int32);
    f.add("logging state long 68", c.StateLong44, CarFieldKind::Int32);
    f.add("wrap count", c.WrapCount, CarFieldKind::Int16);
    f.add("beacon count", c.BeaconCount, CarFieldKind::Int16);
    f.add("session number", c.SessionNumber, CarFieldKind::Int16);
    f.add("outing number", c.OutingNumber, CarFieldKind::Int16);
    f.add("lap number", c.LapNumber, CarFieldKind::Int16);
    f.add("wrap time", c.WrapTime, CarFieldKind::Int32);
    f.add("logger counters", c.LoggerCounters, CarFieldKind::Int32);
    f.add("qualifying target", c.QualifyingTarget, CarFieldKind::Int16);
    f.add("logging state word 120", c.StateWord78, CarFieldKind::Int16);
    f.add("split count", c.SplitCount, CarFieldKind::Int16);
    f.add("pace laps", c.PaceLaps, CarFieldKind::Int16);
    f.add("TMS barometer", c.TmsBarometer, CarFieldKind::Int16);
    f.add("engine log book totals", c.EngineLogbookTotals, CarFieldKind::Int32);
    f.add("engine log book word", c.EngineLogbookWord, CarFieldKind::UInt16);
    f.add("engine log book reserved bytes", c.EngineLogbookReserved, CarFieldKind::Bytes);
    f.add("engine log book counters", c.EngineLogbookCounters, CarFieldKind::Int32);
}

// Each digital input is a record of its own, each value its window shows a field of it: the type
// word's low byte holds the type, its high byte the trigger edge.
void addDigitalInputFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t k = 0; k < c.DigitalChannels.size(); ++k) {
        const DigitalChannelSetting& input = c.DigitalChannels[k];
        // Marks the record before its fields are added. The names "teeth" or "type" repeat from
        // input to input, and only the record key built from this index keeps them apart.
        f.digitalInput(static_cast<int>(k));
        f.add("teeth", input.Teeth, CarFieldKind::Int16);
        f.add("tyre diameter", input.TyreCircumference, CarFieldKind::UInt16);
        // The word is stored low byte first, so byte 0 is the type and byte 1 the edge. A word of
        // 0x0102 lies in the image as 02 01 and gives type 2 and edge 1.
        f.addBytes("type", input.DigitalType, 0, 1, CarFieldKind::DigitalType);
        f.addBytes("trigger edge", input.DigitalType, 1, 1, CarFieldKind::TriggerEdge);
    }
    // Without this, the track length and the fields after it would be named as part of the last
    // digital input.
    f.digitalInput(-1);
}

void addIdentificationFields(const CarConfig& c, LayoutBuilder& f) {
    f.add("file heading", c.FileMagic, CarFieldKind::Text);
    f.add("file version", c.FileVersion, CarFieldKind::Text);
    f.add("driver name", c.DriverName, CarFieldKind::Text);
    f.add("track name", c.TrackName, CarFieldKind::Text);
    f.add("car name", c.CarName, CarFieldKind::Text);
    f.add("comment 1", c.Comment1, CarFieldKind::Text);
    f.add("comment 2", c.Comment2, CarFieldKind::Text);
    f.add("start RPM", c.StartRPM, CarFieldKind::Int16);
    f.add("stop RPM", c.StopRPM, CarFieldKind::Int16);
    f.add("start speed", c.StartSpeed, CarFieldKind::Int16);
    f.add("stop speed", c.StopSpeed, CarFieldKind::Int16);
    f.add("start switch", c.StartSwitch, CarFieldKind::Int16);
    addDigitalInputFields(c, f);
    f.add("track length", c.TrackLength, CarFieldKind::Int16);
    f.add("beacon mask", c.BeaconMask, CarFieldKind::Int16);
    f.add("logging options", c.LoggingFlags, CarFieldKind::Int16);
    f.add("fuel calibration", c.FuelCalibration, CarFieldKind::Float);
}

// Each log book entry's mode, channel and limit are fields: its window sets them apart.
void addLogbookFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t k = 0; k < c.LogbookEntries.size(); ++k) {
        const LogbookEntry& entry = c.LogbookEntries[k];
        // The entries stay in the setup's record, where a field is found again by key and name
        // alone, so the entry's number has to be part of the name. Shown numbers start at 1: index
        // 0 is "engine log book entry 1".
        const std::string name = numberedField("engine log book entry", k + 1) + ", ";
        f.add(name + "mode", entry.LogbookMode, CarFieldKind::LogbookMode);
        f.add(name + "channel", entry.ChannelId, CarFieldKind::Channel);
        f.add(name + "limit", entry.LogbookLimit, CarFieldKind::Float);
    }
}

// Each alarm's values are fields as its editor sets them; the words no window shows are kept as
// fields of their own.
void addAlarmFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t k = 0; k < c.Alarms.size(); ++k) {
        const AlarmEntry& alarm = c.Alarms[k];
        const std::string name = numberedField("alarm", k + 1) + ", ";
        // The settings word has a kind of its own so that a caller's words can tell it from a
        // plain number; without such words fieldBytesText prints it as a signed number.
        f.add(name + "settings", alarm.Flags, CarFieldKind::AlarmFlags);
        f.add(name + "channel", alarm.ChannelId, CarFieldKind::Channel);
        f.add(name + "threshold", alarm.Threshold, CarFieldKind::Float);
        f.add(name + "adjustment", alarm.AdjustStep, CarFieldKind::Float);
        f.add(name + "message", alarm.Message, CarFieldKind::Text);
        f.add(name + "second threshold", alarm.EnteredThreshold, CarFieldKind::Float);
        f.add(name + "cleared word", alarm.Cleared, CarFieldKind::Int16);
        f.add(name + "mask time", alarm.MaskTime, CarFieldKind::MaskTime);
        f.add(name + "RPM limit", alarm.RpmValue, CarFieldKind::Int16);
        f.add(name + "spare bytes", alarm.Reserved, CarFieldKind::Bytes);
    }
}

// Each auxiliary output's values are fields as its editor sets them.
void addOutputFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t k = 0; k < c.Outputs.size(); ++k) {
        const OutputEntry& output = c.Outputs[k];
        const std::string name = numberedField("output", k + 1) + ", ";
        f.add(name + "settings", output.Flags, CarFieldKind::OutputFlags);
        // The Channel kind lets carFieldShow put the channel's name in place of its number, which
        // a field of kind Int16 does not get.
        f.add(name + "channel", output.ChannelId, CarFieldKind::Channel);
        f.add(name + "threshold", output.Threshold, CarFieldKind::Float);
        f.add(name + "cleared word", output.Cleared, CarFieldKind::Int16);
        f.add(name + "mask time", output.MaskTime, CarFieldKind::MaskTime);
        f.add(name + "RPM limit", output.RpmValue, CarFieldKind::Int16);
        f.add(name + "spare bytes", output.Reserved, CarFieldKind::Bytes);
    }
}

// The log book and alarm fields are added from inside this function, at the point where their
// bytes lie, because the list has to keep ascending through the image.
void addSettingFields(const CarConfig& c, LayoutBuilder& f) {
    f.add("reserved words 452", c.Reserved1C4, CarFieldKind::Int16);
    f.add("serial output channels", c.SerialOutChannels, CarFieldKind::Int16);
    f.add("serial output port", c.SerialOutPort, CarFieldKind::Int16);
    f.add("ECU interface", c.EcuInterface, CarFieldKind::Int16);
    f.add("reserved bytes 496", c.Reserved1F0, CarFieldKind::Bytes);
    f.add("tyre-sensor system", c.TmsType, CarFieldKind::Int16);
    f.add("system speed channel", c.SystemSpeedChannel, CarFieldKind::Int16);
    f.add("RPM channel", c.RpmChannel, CarFieldKind::Int16);
    f.add("steering wheel type", c.SteeringWheelType, CarFieldKind::Int16);
    f.add("qualifying options", c.QualifyingFlags, CarFieldKind::Int16);
    f.add("engine name", c.EngineName, CarFieldKind::Text);
    f.add("engine number", c.EngineNumber, CarFieldKind::Int16);
    addLogbookFields(c, f);
    f.add("reserved bytes 594", c.Reserved252, CarFieldKind::Bytes);
    f.each(c.DashScreens, CarFieldKind::Int16,
           [](std::size_t k) { return std::string("dash screen ") + kFieldDashScreens[k] + ", channels"; });
    f.add("maximum RPM", c.MaxRpmCode, CarFieldKind::Int16);
    f.add("shift pointer", c.ShiftPointer, CarFieldKind::Int16);
    f.add("total fuel", c.TotalFuel, CarFieldKind::Int16);
    f.add("tank size", c.TankSize, CarFieldKind::Int16);
    f.add("fuel per segment", c.GalsPerSegment, CarFieldKind::Int16);
    f.add("fuel correction", c.FuelCorrection, CarFieldKind::Float);
    f.add("fuel count mode", c.FuelCountMode, CarFieldKind::Int16);
    f.add("gear channel", c.GearChannel, CarFieldKind::Int16);
    f.add("fuel channel", c.FuelChannel, CarFieldKind::Int16);
    f.add("neutral lamp", c.NeutralLamp, CarFieldKind::Int16);
    f.each(c.Annunciators, CarFieldKind::Int16, [](std::size_t k) {
        return std::string("dash screen ") + kFieldDashScreens[k] + ", annunciators";
    });
    f.each(c.SatelliteChannels, CarFieldKind::Int16, [](std::size_t k) {
        return std::string("dash screen ") + kFieldDashScreens[k] + ", satellite channels";
    });
    f.add("reserved bytes 706", c.Reserved2C2, CarFieldKind::Bytes);
    f.add("display intensity", c.DisplayIntensity, CarFieldKind::Int16);
    f.add("time format", c.TimeFormat, CarFieldKind::Int16);
    f.add("power off delay", c.PowerOffDelay, CarFieldKind::Int16);
    f.add("units", c.UnitsFlags, CarFieldKind::Int16);
    f.add("system speed mode", c.SystemSpeedMode, CarFieldKind::Int16);
    f.each(c.PowerOptions, CarFieldKind::Int16,
           [](std::size_t k) { return std::string("power, ") + kFieldSupplies[k]; });
    f.add("alarm RPM", c.AlarmRPM, CarFieldKind::Int16);
    f.add("alarm speed", c.AlarmSpeed, CarFieldKind::Int16);
    f.add("alarm delay", c.AlarmDelay, CarFieldKind::Int16);
    f.add("alarm states", c.AlarmStates, CarFieldKind::Bytes);
    f.add("stored password", c.StoredPassword, CarFieldKind::Bytes);
    f.add("qualifying lamp", c.QualifyingLed, CarFieldKind::Int16);
    addAlarmFields(c, f);
    f.add("beacon times", c.BeaconTimes, CarFieldKind::Int32);
}

// A bar graph's channel and its two scales are each a field: its window sets them apart.
void addBarGraphFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t k = 0; k < c.BarGraphs.size(); ++k) {
        // Index 0 is the left bar and any other index the right one, so the names are unique for
        // two bars; a third would need a name of its own.
        const std::string bar = std::string(k == 0 ? "left" : "right") + " bar graph, ";
        f.add(bar + "channel", c.BarGraphs[k].ChannelId, CarFieldKind::Int16);
        f.add(bar + "lower scale", c.BarGraphs[k].LowerScale, CarFieldKind::Float);
        f.add(bar + "upper scale", c.BarGraphs[k].UpperScale, CarFieldKind::Float);
    }
}

void addTableFields(const CarConfig& c, LayoutBuilder& f) {
    // The count has the same kind as the table itself. A change to either one makes carFileRecords
    // take the table's records, so the two are merged together and not as separate numbers.
    f.add("logging table count", c.LoggingTableCount, CarFieldKind::LoggingTable);
    f.add("first region size", c.FirstRegionSize, CarFieldKind::Int16);
    f.add("telemetry channel count", c.TelemetryChannelCount, CarFieldKind::Int16);
    f.add("telemetry port", c.TelemetryPort, CarFieldKind::Int16);
    addBarGraphFields(c, f);
    f.each(c.DashPrecision, CarFieldKind::Bytes,
           [](std::size_t k) { return std::string("dash screen ") + kFieldDashScreens[k] + ", precision"; });
    f.each(c.Telltales, CarFieldKind::Int16, [](std::size_t k) { return numberedField("tell-tale", k + 1); });
    f.add("tell-tale RPM", c.TelltaleRPM, CarFieldKind::Int16);
    f.add("tell-tale speed", c.TelltaleSpeed, CarFieldKind::Int16);
    f.add("tell-tale reset", c.TelltaleReset, CarFieldKind::Int16);
    f.add("tell-tale delay", c.TelltaleDelay, CarFieldKind::Int16);
    f.each(c.ShiftLamps, CarFieldKind::Int16,
           [](std::size_t k) { return numberedField("shift lamps RPM", k + 1); });
    f.add("reserved bytes 2558", c.Reserved9FE, CarFieldKind::Bytes);
    f.add("logging table", c.LoggingTable, CarFieldKind::LoggingTable);
    // A full table's closing entry, laid out when the configuration is sent, opens the reserved text.
    f.add("reserved bytes 4096", c.Reserved1000, CarFieldKind::Bytes);
    addOutputFields(c, f);
    // The compiled code and the constant pool it refers to are made from the definitions file.
    f.add("compiled on-board math", c.OnboardMathCode, c.OnboardMathConstants, CarFieldKind::CompiledMath);
    f.each(c.CarConstants, CarFieldKind::Float,
           [](std::size_t k) { return numberedField("on-board constant", k + 1); });
    // A tag id says which channel its calibration record is: it belongs to that record.
    for (std::size_t k = 0; k < c.TagIds.size(); ++k) {
        // The tag ids lie apart from the calibrations in the image, but the same channel mark
        // gives both the same record key, and carFileRecords joins them into one record.
        f.channel(static_cast<int>(k));
        f.add(kTagIdField, c.TagIds[k], CarFieldKind::Text);
    }
    // The split records that follow belong to the setup again, not to the last channel.
    f.channel(-1);
    f.add("split records", c.SplitRecords, CarFieldKind::Int32);
    f.add("split record count", c.SplitRecordCount, CarFieldKind::Int16);
    f.add("qualifying split times", c.SplitTimes, CarFieldKind::Int16);
    // The check value is the sum of the frames: the two are one field, shown as Packet Structure
    // shows the frames.
    f.add("telemetry frames", c.TelemetryFrames, c.TelemetryCheck, CarFieldKind::Int16);
    f.add("qualifying split distances", c.SplitDistances, CarFieldKind::Int16);
    f.add("reserved bytes 8172", c.Reserved1FEC, CarFieldKind::Bytes);
}

void addCalibrationFields(const CarConfig& c, LayoutBuilder& f) {
    for (std::size_t id = 0; id < c.AnalogCalibrations.size(); ++id) {
        const AnalogCalibration& cal = c.AnalogCalibrations[id];
        f.channel(static_cast<int>(id));
        f.add("calibration method", cal.CalMethod, CarFieldKind::Int16);
        f.add("zero offset", cal.ZeroOffset, CarFieldKind::Float);
        // One field from the count to the last engineering value, since a raw value means nothing
        // without its partner. fieldBytesText reads the count at byte 0, thirteen raw values from
        // byte 2 and thirteen floats from byte 28, which makes 28 + 13 * 4 = 80 bytes.
        f.add("calibration points", cal.PointCount, cal.EngPoints, CarFieldKind::CalibrationPoints);
        f.add("quadratic coefficient", cal.CoeffA, CarFieldKind::Float);
        f.add("scale", cal.CoeffB, CarFieldKind::Float);
        f.add("offset", cal.CoeffC, CarFieldKind::Float);
        f.add("reserved bytes", cal.Reserved, CarFieldKind::Bytes);
    }
    // Ends the run of channel records; the expansion and ECU calibrations below stay in the
    // setup's record and carry their channel number in the field name.
    f.channel(-1);
    f.add("reserved bytes 14592", c.Reserved3900, CarFieldKind::Bytes);
    for (std::size_t k = 0; k < c.ExpansionCalibrations.size(); ++k) {
        const ExpansionCalibration& cal = c.ExpansionCalibrations[k];
        // Entry 0 is named channel 224 and entry 5 channel 229.
        const std::string channel = numberedField("expansion channel", 224 + k) + ", ";
        f.add(channel + "scale", cal.Scale, CarFieldKind::Float);
        f.add(channel + "offset", cal.Offset, CarFieldKind::Float);
    }
    f.add("reserved bytes 15104", c.Reserved3B00, CarFieldKind::Bytes);
    const SetupConditionsRecord& sheet = c.SetupConditions;
    // The prefix keeps these fields apart from others in the setup's record, such as the "reserved
    // bytes" of the car sheet.
    const std::string conditions = "setup sheet conditions, ";
    f.add(conditions + "conditions", sheet.Conditions, CarFieldKind::Text);
    f.add(conditions + "wind", sheet.Wind, CarFieldKind::Text);
    f.add(conditions + "temperature", sheet.Temperature, CarFieldKind::Int16);
    f.add(conditions + "relative humidity", sheet.RelHumidity, CarFieldKind::Int16);
    f.add(conditions + "barometer", sheet.Barometer, CarFieldKind::Int16);
    f.add(conditions + "correction", sheet.Correction, CarFieldKind::Int16);
    f.add(conditions + "density altitude", sheet.DensityAltitude, CarFieldKind::Int16);
    f.add(conditions + "ADR", sheet.Adr, CarFieldKind::Int16);
    f.add(conditions + "track temperature", sheet.TrackTemperature, CarFieldKind::Int16);
    f.add(conditions + "reserved bytes", sheet.Reserved, CarFieldKind::Bytes);
    const SetupCarRecord& car = c.SetupCar;
    const std::string carSheet = "setup sheet car, ";
    f.add(carSheet + "lane", car.Lane, CarFieldKind::Text);
    f.add(carSheet + "reaction time", car.ReactionTime, CarFieldKind::Int16);
    f.add(carSheet + "60 feet", car.SixtyFeet, CarFieldKind::Int16);
    f.add(carSheet + "330 feet", car.ThreeThirtyFeet, CarFieldKind::Int16);
    f.add(carSheet + "reserved bytes 1", car.Reserved1, CarFieldKind::Bytes);
    f.add(carSheet + "1/8 mile speed", car.EighthMph, CarFieldKind::Int16);
    f.add(carSheet + "1/4 mile time", car.QuarterEt, CarFieldKind::Int16);
    f.add(carSheet + "1/4 mile speed", car.QuarterMph, CarFieldKind::Int16);
    f.add(carSheet + "set number", car.SetNumber, CarFieldKind::Int16);
    f.add(carSheet + "compound", car.Compound, CarFieldKind::Int16);
    f.add(carSheet + "runs on tires", car.RunsOnTires, CarFieldKind::Int16);
    f.add(carSheet + "tire pressure", car.TirePressure, CarFieldKind::Int16);
    f.add(carSheet + "1/8 mile time", car.EighthEt, CarFieldKind::Int16);
    f.add(carSheet + "reserved bytes 2", car.Reserved2, CarFieldKind::Bytes);
    f.add("reserved bytes 15336", c.Reserved3BE8, CarFieldKind::Bytes);
    for (std::size_t k = 0; k < c.EcuCalibrations.size(); ++k) {
        const EcuCalibration& cal = c.EcuCalibrations[k];
        // ECU channels count from 128, so entry 3 is named channel 131.
        const std::string channel = numberedField("ECU channel", 128 + k) + ", ";
        f.add(channel + "scale", cal.Scale, CarFieldKind::Float);
        f.add(channel + "offset", cal.Offset, CarFieldKind::Float);
        f.add(channel + "logging", cal.LogEnable, CarFieldKind::Int16);
        f.add(channel + "rate", cal.EcuRate, CarFieldKind::Int16);
        f.add(channel + "reserved bytes", cal.Reserved, CarFieldKind::Bytes);
    }
}

// The image's fields in stored order, laid out once.
const std::vector<LaidField>& laidFields() {
    // A function's static is built on the first call, and C++ makes other threads wait for it, so
    // callers need no lock. Fields go in by ascending offset: a group moved out of its place in
    // the image would mislead the search in changedCarFileFields.
    static const std::vector<LaidField> fields = [] {
        // The record goes on the heap to spare the stack. It can be dropped after the build
        // because a LaidField holds offsets and strings, not references into it.
        const auto blank = std::make_unique<CarConfig>();
        LayoutBuilder f(*blank);
        addHeadFields(*blank, f);
        addIdentificationFields(*blank, f);
        addSettingFields(*blank, f);
        addTableFields(*blank, f);
        addCalibrationFields(*blank, f);
        return f.take();
    }();
    return fields;
}

// Keys come from the field's position and record names from the tag ids in `names`. Two setups
// that call a channel by different names therefore still agree on its key, which is what records
// are matched by.
CarFileField named(const LaidField& laid, const CarConfig& names, const std::string& setupName) {
    CarFileField field{"setup", setupName, laid.name, laid.offset, laid.length, laid.kind};
    if (laid.channel >= 0) {
        const auto id = static_cast<std::size_t>(laid.channel);
        field.recordKey = numberedField("analog channel", id);
        field.record = analogFieldName(names, id);
        field.channelId = laid.channel;
    }
    if (laid.digital >= 0) {
        // The key counts inputs from 1, while digitalInputChannelId is given the index counted
        // from 0: index 2 becomes "digital input 3".
        field.recordKey = numberedField("digital input", static_cast<std::size_t>(laid.digital) + 1);
        field.record = field.recordKey;
        field.channelId = digitalInputChannelId(static_cast<std::size_t>(laid.digital));
    }
    if (laid.namedBy >= 0) field.name += " " + analogFieldName(names, static_cast<std::size_t>(laid.namedBy));
    return field;
}

// to_chars gives the shortest text that reads back as the same float and ignores the locale, so
// 0.1f shows as "0.1" with a point everywhere. Such a text is well under the 32 characters of the
// buffer.
std::string fieldFloatText(float value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// An empty list gives an empty string. The separator is left out while nothing has been written
// yet.
std::string joinedValues(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace

// Describes one logging table entry that starts at `offset` in the image. The record key and
// record name stay empty, so these fields serve for reading and showing an entry, not for the
// lookup by key that the merge uses.
std::vector<CarFileField> loggingEntryFields(std::size_t offset) {
    static const LoggingTableEntry blank{};
    std::vector<CarFileField> fields;
    const auto add = [&](const char* name, const auto& member, CarFieldKind kind) {
        // The span is used without a test, so a member added below must also be named in the field
        // list of LoggingTableEntry. It is looked up in the same static record that the members
        // are taken from.
        const auto span = storedSpanOf(blank, member);
        fields.push_back({{}, {}, name, offset + span->offset, span->length, kind});
    };
    add("channel id", blank.ChannelId, CarFieldKind::Int16);
    add("rate code", blank.RateCode, CarFieldKind::UInt8);
    add("sample bytes", blank.SampleBytes, CarFieldKind::UInt8);
    add("region start offset", blank.StartOffset, CarFieldKind::UInt16);
    add("region start page", blank.StartPage, CarFieldKind::UInt16);
    add("write offset", blank.EndOffset, CarFieldKind::UInt16);
    add("write page", blank.EndPage, CarFieldKind::UInt16);
    return fields;
}

// Gives the full layout, changed or not, in stored order. `names` supplies only the tag ids for
// the record names; no values are read from it.
std::vector<CarFileField> carFileFields(const CarConfig& names, const std::string& setupName) {
    std::vector<CarFileField> fields;
    fields.reserve(laidFields().size());
    for (const LaidField& laid : laidFields()) fields.push_back(named(laid, names, setupName));
    return fields;
}

// Replaces the shown name of digital input records by the caller's channel name. The key is left
// alone, so matching and laying back work as before; an empty answer keeps the name "digital input
// 3".
void wordCarFileFields(std::vector<CarFileField>& fields, const CarFieldWords& words) {
    if (!words.channelName) return;
    for (auto& f : fields) {
        if (f.recordKey.rfind("digital input", 0) != 0) continue;
        if (auto name = words.channelName(f.channelId); !name.empty()) f.record = std::move(name);
    }
}

// A field counts as changed when its bytes differ or when only one of the images is long enough to
// hold it. One that lies past the end of both is the same in both.
std::vector<CarFileField> changedCarFileFields(const CarConfig& names, const std::string& setupName,
                                               std::span<const std::uint8_t> one,
                                               std::span<const std::uint8_t> other) {
    const auto differs = [&](const LaidField& laid) {
        const std::size_t end = laid.offset + laid.length;
        const bool inOne = end <= one.size();
        // The bytes are compared only after both images are known to hold the whole field, so the
        // comparison does not run past the shorter one.
        return inOne != (end <= other.size()) ||
               (inOne && !std::equal(one.begin() + static_cast<std::ptrdiff_t>(laid.offset),
                                     one.begin() + static_cast<std::ptrdiff_t>(end),
                                     other.begin() + static_cast<std::ptrdiff_t>(laid.offset)));
    };
    // The images compared a block at a time: only the fields of a block that differs are looked at.
    constexpr std::size_t kBlock = 64;
    const auto& laid = laidFields();
    const std::size_t common = std::min(one.size(), other.size());
    // The walk goes on to the end of the longer image, so that fields which only that one holds
    // are reported too.
    const std::size_t size = std::max(one.size(), other.size());
    std::vector<CarFileField> fields;
    auto next = laid.begin();  // the first field not looked at yet
    for (std::size_t at = 0; at < size && next != laid.end(); at += kBlock) {
        const std::size_t end = std::min(at + kBlock, size);
        // A block that reaches past the shorter image is not compared as a block but always looked
        // at field by field. With images of 100 and 130 bytes, the block from 64 to 128 is such a
        // one.
        if (end <= common && std::memcmp(one.data() + at, other.data() + at, end - at) == 0) continue;
        // Skips the fields that end at or before this block. For a block at 128, a field from 120
        // to 128 is passed over, but one from 120 to 130 is kept because its last two bytes lie in
        // the block.
        next = std::partition_point(next, laid.end(),
                                    [at](const LaidField& f) { return f.offset + f.length <= at; });
        // A field that starts in this block is compared over its full length, even where it runs
        // into later blocks. Moving past it therefore misses nothing and keeps it from being
        // listed twice.
        for (; next != laid.end() && next->offset < end; ++next) {
            // The compiled math is made from another source, so a difference in it is not a change
            // to merge; after a merge the target keeps its own bytes there.
            if (differs(*next) && next->kind != CarFieldKind::CompiledMath)
                fields.push_back(named(*next, names, setupName));
        }
    }
    return fields;
}

namespace {

// Kinds that hold several values give a list, such as "10, 20, 30". Bytes left over after the last
// whole value are not shown: five bytes of Int16 give two numbers. A kind that breaks out of the
// switch is shown as hexadecimal bytes.
std::string fieldBytesText(CarFieldKind kind, std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    std::vector<std::string> parts;
    switch (kind) {
    case CarFieldKind::Int16:
    case CarFieldKind::Channel:
    case CarFieldKind::AlarmFlags:
    case CarFieldKind::OutputFlags:
        // Channels and settings words appear here as plain numbers. carFieldShow tries the
        // caller's words and channel names first and comes here when they give nothing.
        for (std::size_t k = 0; k < bytes.size() / 2; ++k) parts.push_back(std::to_string(in.i16()));
        return joinedValues(parts);
    case CarFieldKind::UInt16:
        for (std::size_t k = 0; k < bytes.size() / 2; ++k) parts.push_back(std::to_string(in.u16()));
        return joinedValues(parts);
    case CarFieldKind::UInt8:
        for (std::size_t k = 0; k < bytes.size(); ++k) parts.push_back(std::to_string(in.u8()));
        return joinedValues(parts);
    case CarFieldKind::Int32:
        for (std::size_t k = 0; k < bytes.size() / 4; ++k) parts.push_back(std::to_string(in.i32()));
        return joinedValues(parts);
    case CarFieldKind::Float:
        for (std::size_t k = 0; k < bytes.size() / 4; ++k) parts.push_back(fieldFloatText(in.f32()));
        return joinedValues(parts);
    case CarFieldKind::Text: {
        const std::string text(platform::trimRight(platform::fetchText(
            std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()))));
        // Text of nothing but padding gets words of its own, so that a message which quotes the
        // value does not show a gap.
        return text.empty() ? "a blank" : platform::toUtf8(text);
    }
    case CarFieldKind::CalibrationPoints: {
        // The stored count is the index of the last point: 0 means one point and 12 means
        // thirteen. The clamp keeps a damaged count inside the thirteen places of the arrays.
        const int last = std::clamp<int>(in.i16(), 0, 12);
        std::array<std::int16_t, 13> raw{};
        for (auto& r : raw) r = in.i16();
        for (int k = 0; k <= last; ++k) {
            // The engineering values start at a fixed place behind the thirteen raw ones, however
            // many are in use: 2 + 13 * 2 = 28. The third point, k = 2, is read at byte 36.
            platform::ByteReader eng(bytes, 28 + 4 * static_cast<std::size_t>(k));
            parts.push_back(std::to_string(raw[static_cast<std::size_t>(k)]) + " = " +
                            fieldFloatText(eng.f32()));
        }
        // A stored count of 2 gives "3 points: " and then pairs of raw and engineering value, such
        // as "100 = 1.5".
        return std::to_string(last + 1) + (last == 0 ? " point: " : " points: ") + joinedValues(parts);
    }
    case CarFieldKind::DigitalType: return bytes.empty() ? "nothing" : digitalTypeText(bytes[0]);
    case CarFieldKind::TriggerEdge:
        // The result of triggerEdgeItem is used as an index without a further test, so it has to
        // stay within kTriggerEdgeNames.
        return bytes.empty()
                   ? "nothing"
                   : std::string(kTriggerEdgeNames[static_cast<std::size_t>(triggerEdgeItem(bytes[0]))]);
    case CarFieldKind::LogbookMode: {
        // A field cut short by the end of its image falls through to the hexadecimal form instead
        // of being read as a mode with zeros filled in.
        if (bytes.size() != 2) break;
        // The window writes 0 or 1; a word with other bits is shown with them, so that it is told apart.
        const auto word = in.i16();
        // Bit 0 alone picks the mode, and the word is added when another bit is set: 1 gives
        // "Under" and 3 gives "Under (word 3)".
        const std::string mode = (word & 1) != 0 ? "Under" : "Over";
        return (word & ~1) == 0 ? mode : mode + " (word " + std::to_string(word) + ")";
    }
    case CarFieldKind::MaskTime:
        if (bytes.size() != 2) break;
        // The word counts thousandths of a second, so 1500 is shown as "1.5 s".
        return fieldFloatText(static_cast<float>(in.i16() / 1000.0)) + " s";
    case CarFieldKind::Bytes:
    case CarFieldKind::LoggingTable:
    case CarFieldKind::CompiledMath: break;
    }
    // Two digits for each byte with spaces between, so 10 and 255 become "0A FF". No bytes give an
    // empty string.
    std::string hex;
    for (const std::uint8_t b : bytes) {
        std::array<char, 4> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X", b);
        hex += (hex.empty() ? "" : " ") + std::string(pair.data());
    }
    return hex;
}

}  // namespace

std::string carFieldValueText(const CarFileField& field, std::span<const std::uint8_t> image) {
    // A field that is only partly inside the image is treated like one that is not there; no
    // partial value is shown.
    if (field.offset + field.length > image.size()) return "nothing";
    return fieldBytesText(field.kind, image.subspan(field.offset, field.length));
}

// Both images must hold the whole field, because subspan does not check the offset and length it
// is given. changedCarFileFields is the comparison for images that may be shorter.
bool carFieldDiffers(const CarFileField& field, std::span<const std::uint8_t> one,
                     std::span<const std::uint8_t> other) {
    const auto a = one.subspan(field.offset, field.length);
    const auto b = other.subspan(field.offset, field.length);
    return !std::equal(a.begin(), a.end(), b.begin(), b.end());
}

namespace {

// A calibration record is told by its tag id, which says which channel it is: the record holds it
// as it stands in the image, whichever of its fields take part, so that one renamed there is known.
void addTagId(platform::Record& record, std::span<const std::uint8_t> image) {
    // Must match the key that named() builds, with the space before the number: the digits for
    // atoi start right behind it.
    constexpr std::string_view kAnalog = "analog channel ";
    if (record.key.rfind(kAnalog, 0) != 0) return;
    const int channel = std::atoi(record.key.c_str() + kAnalog.size());
    // Set even when the tag id itself cannot be added below, so calibration records name the same
    // identity field in each set that is merged.
    record.identity = kTagIdField;
    // The tag id is already there when it is one of the fields being compared; a second copy would
    // make the record hold the name twice.
    if (record.field(kTagIdField)) return;
    for (const LaidField& laid : laidFields()) {
        if (laid.channel != channel || laid.name != kTagIdField) continue;
        // An image too short for the tag id leaves the record without one.
        if (laid.offset + laid.length > image.size()) return;
        const auto bytes = image.subspan(laid.offset, laid.length);
        // An added tag id serves to recognise the record. It is not in the caller's field list, so
        // layCarFileRecords finds no place for it and does not write it back.
        record.fields.insert(record.fields.begin(), {kTagIdField, {bytes.begin(), bytes.end()}});
        return;
    }
}

}  // namespace

// Gathers the bytes of the given fields into one record for each key. The sets to be merged should
// come from the same field list, so that a record has the same fields in each of them.
std::vector<platform::Record> carFileRecords(std::span<const std::uint8_t> image,
                                             const std::vector<CarFileField>& fields) {
    std::vector<platform::Record> records;
    bool loggingTable = false;  // the table's records taken
    for (const auto& f : fields) {
        if (f.kind == CarFieldKind::LoggingTable) {
            // The table is taken once, at the first of its fields. The count and the table share
            // one kind, and without the flag a change in both would add the table's records twice.
            if (!std::exchange(loggingTable, true)) {
                auto table = loggingTableRecords(image);
                records.insert(records.end(), std::make_move_iterator(table.begin()),
                               std::make_move_iterator(table.end()));
            }
            continue;
        }
        if (records.empty() || records.back().key != f.recordKey) {
            // The setup's fields lie on both sides of the calibrations: one record all the same.
            auto it = std::find_if(records.begin(), records.end(),
                                   [&f](const platform::Record& r) { return r.key == f.recordKey; });
            if (it == records.end()) {
                records.push_back({f.recordKey, f.record, {}, 0});
                // The iterator is taken anew because push_back may have moved the vector's
                // storage.
                it = records.end() - 1;
            }
            // Brings the found record to the end, where the line below adds to back(), and closes
            // the gap without changing the order of the others. From setup, channel 0, channel 1 a
            // further setup field makes channel 0, channel 1, setup.
            if (it != records.end() - 1) std::rotate(it, it + 1, records.end());
        }
        // A field that runs past the image gives the bytes that exist: in an image of 100 bytes, a
        // field of 8 at offset 96 gives 4 and one at offset 120 gives none. The offset is limited
        // first, so the subtraction cannot wrap.
        const auto bytes = image.subspan(std::min(f.offset, image.size()),
                                         std::min(f.length, image.size() - std::min(f.offset, image.size())));
        records.back().fields.push_back({f.name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    // Done after the grouping, when it is known whether a tag id came in with the fields.
    for (auto& record : records) addTagId(record, image);
    return records;
}

namespace {

// The name alone is not enough, since analog channels each have a "zero offset" and so on. The
// pointer leads into the given list and is good for as long as that list is unchanged.
const CarFileField* fieldOf(const std::vector<CarFileField>& fields, const std::string& key,
                            const std::string& name) {
    for (const auto& f : fields)
        if (f.recordKey == key && f.name == name) return &f;
    return nullptr;
}

}  // namespace

// Overwrites bytes in an existing image. The loop leaves whatever no field covers as it was, which
// is how a merge keeps the rest of the target.
void layCarFileRecords(std::span<const platform::Record> records, const std::vector<CarFileField>& fields,
                       std::vector<std::uint8_t>& image) {
    layLoggingTableRecords(records, image);
    for (const auto& record : records) {
        for (const auto& field : record.fields) {
            const CarFileField* f = fieldOf(fields, record.key, field.name);
            // Fields without a place in the list are passed over, as are those that the image does
            // not hold whole; the image is not made longer for them.
            if (!f || f->offset + f->length > image.size()) continue;
            // Copies no more than the field's length, so bytes that are too long cannot reach the
            // next field. Bytes that are too short leave the end of the field as it was.
            std::copy_n(field.bytes.begin(), std::min(field.bytes.size(), f->length),
                        image.begin() + static_cast<std::ptrdiff_t>(f->offset));
        }
    }
}

// The field list and the words are captured by copy, so the returned function can be kept after
// the arguments are gone. The tests run from the most particular wording to the most general, and
// the first that has an answer wins.
platform::ShowField carFieldShow(const std::vector<CarFileField>& fields, const CarFieldWords& words) {
    return [fields, words](const platform::Record& record, const platform::Field& field) {
        if (isLoggingTableRecord(record)) return loggingTableFieldText(field);
        const CarFileField* f = fieldOf(fields, record.key, field.name);
        // A field that is not in the list has no known kind, so its plain bytes are shown.
        if (!f) return platform::showBytes(field.bytes);
        if (words.value) {
            if (auto shown = words.value(*f, field.bytes)) return *shown;
        }
        // Needs exactly one whole word. A channel without a name falls through and is shown by its
        // number.
        if (f->kind == CarFieldKind::Channel && words.channelName && field.bytes.size() == 2) {
            if (auto name = words.channelName(platform::ByteReader(field.bytes).i16()); !name.empty())
                return name;
        }
        return fieldBytesText(f->kind, field.bytes);
    };
}

// Looks for a logging table rule that the merged records break although the window's own records
// keep it. Two tables that are each in order can break a rule once their entries are combined.
std::optional<std::string> carFileRuleBroken(std::span<const platform::Record> merged,
                                             std::span<const platform::Record> window) {
    auto broken = loggingTableRuleBroken(merged);
    if (broken && loggingTableRuleBroken(window)) broken.reset();  // the window's own table: its own rules
    return broken;
}

// Takes into `target` what changed from `base` to `mine`. A list that is not empty holds questions
// for the caller, and nothing has been taken. An empty list can mean that the changes were taken,
// that there was nothing to change, or that the merge was refused, which shows in `refused`.
std::vector<platform::FileChange> takeChangedFields(const std::string& path, const std::string& setupName,
                                                    const CarConfig& base, const CarConfig& mine,
                                                    CarConfig& target, const platform::WriteIntent& intent,
                                                    const CarFieldWords& words,
                                                    std::optional<platform::Error>* refused) {
    const auto baseImage = base.toBytes();
    const auto mineImage = mine.toBytes();
    // Only the fields that differ between base and mine take part, so a value that changed in the
    // target alone is not touched.
    auto fields = changedCarFileFields(mine, setupName, baseImage, mineImage);
    wordCarFileFields(fields, words);
    if (fields.empty()) return {};
    // The three sets of records are built from one field list, so a field is found under the same
    // key and name in each.
    const auto baseRecords = carFileRecords(baseImage, fields);
    auto mineRecords = carFileRecords(mineImage, fields);
    nameLoggingTableRecords(mineRecords, words.channelName);
    // The result is laid over the target's own bytes, not over mine, so what lies outside the
    // merged fields stays as the target has it.
    auto image = target.toBytes();
    const auto targetRecords = carFileRecords(image, fields);
    const auto merge = platform::mergeFields(path, baseRecords, mineRecords, targetRecords, intent,
                                             carFieldShow(fields, words));
    if (merge.refused) {
        // The pointer may be null for a caller that does not need the reason.
        if (refused) *refused = merge.refused;
        return {};
    }
    // Returned before anything is laid down. The caller gets the answers and calls again with an
    // intent that holds them.
    if (!merge.asked.empty()) return merge.asked;
    if (!merge.changesFile) return {};
    layCarFileRecords(merge.merged, fields, image);
    // The target is replaced in one step, and only if the merged image can be read as a
    // configuration again.
    if (auto merged = CarConfig::fromBytes(image)) target = merged.value();
    return {};
}

}  // namespace shared
