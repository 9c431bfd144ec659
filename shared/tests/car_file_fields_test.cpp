#include "shared/car_file_fields.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"

namespace {

using shared::CarConfig;
using shared::CarFileField;

const CarFileField& fieldNamed(const std::vector<CarFileField>& fields, const std::string& name) {
    static const CarFileField none{};
    for (const auto& f : fields)
        if (f.record + ", " + f.name == name) return f;
    ADD_FAILURE() << "no field " << name;
    return none;
}

// Every byte of the image belongs to one field: a save that keeps the fields it did not change
// keeps every byte it did not change.
TEST(CarFileFields, CoverTheImageOnceInStoredOrder) {
    const auto fields = shared::carFileFields(CarConfig{}, "car 1");
    std::size_t next = 0;
    for (const auto& f : fields) {
        ASSERT_EQ(f.offset, next) << f.name;
        ASSERT_GT(f.length, 0u) << f.name;
        next = f.offset + f.length;
    }
    EXPECT_EQ(next, CarConfig::kSize);
}

// Each field lies where the reader takes the member that holds it: a field's bytes change with
// that member and with no other.
TEST(CarFileFields, LieWhereTheReaderTakesTheirMembers) {
    CarConfig record{};
    platform::storeText(record.TagIds[3], "Throttle");
    const auto fields = shared::carFileFields(record, "car 1");
    struct Case {
        std::string name;
        void (*change)(CarConfig&);
    };
    const std::vector<Case> cases = {
        {"car 1, memory size", [](CarConfig& c) { c.MemorySizeCode = 9; }},
        {"car 1, power off delay", [](CarConfig& c) { c.PowerOffDelay = 60; }},
        {"Throttle, tag id", [](CarConfig& c) { c.TagIds[3][15] = 'x'; }},
        {"car 1, logging table", [](CarConfig& c) { c.LoggingTable[127].EndPage = 1; }},
        {"car 1, reserved bytes 4096", [](CarConfig& c) { c.Reserved1000[0] = 'x'; }},
        {"car 1, telemetry frames", [](CarConfig& c) { c.TelemetryCheck = 7; }},
        {"car 1, alarm 16, spare bytes", [](CarConfig& c) { c.Alarms[15].Reserved[0] = 1; }},
        {"car 1, alarm 1, settings", [](CarConfig& c) { c.Alarms[0].Flags = 0x0800; }},
        {"car 1, alarm 3, channel", [](CarConfig& c) { c.Alarms[2].ChannelId = 65; }},
        {"car 1, alarm 3, threshold", [](CarConfig& c) { c.Alarms[2].Threshold = 5.0f; }},
        {"car 1, alarm 3, adjustment", [](CarConfig& c) { c.Alarms[2].AdjustStep = 5.0f; }},
        {"car 1, alarm 3, message", [](CarConfig& c) { c.Alarms[2].Message[7] = 'X'; }},
        {"car 1, alarm 3, second threshold", [](CarConfig& c) { c.Alarms[2].EnteredThreshold = 5.0f; }},
        {"car 1, alarm 3, cleared word", [](CarConfig& c) { c.Alarms[2].Cleared = 1; }},
        {"car 1, alarm 3, mask time", [](CarConfig& c) { c.Alarms[2].MaskTime = 1500; }},
        {"car 1, alarm 16, RPM limit", [](CarConfig& c) { c.Alarms[15].RpmValue = 6000; }},
        {"car 1, engine log book entry 1, mode", [](CarConfig& c) { c.LogbookEntries[0].LogbookMode = 1; }},
        {"car 1, engine log book entry 8, channel", [](CarConfig& c) { c.LogbookEntries[7].ChannelId = 3; }},
        {"car 1, engine log book entry 8, limit",
         [](CarConfig& c) { c.LogbookEntries[7].LogbookLimit = 1.0f; }},
        {"car 1, output 1, settings", [](CarConfig& c) { c.Outputs[0].Flags = 0x0100; }},
        {"car 1, output 2, channel", [](CarConfig& c) { c.Outputs[1].ChannelId = 3; }},
        {"car 1, output 2, threshold", [](CarConfig& c) { c.Outputs[1].Threshold = 2.0f; }},
        {"car 1, output 2, cleared word", [](CarConfig& c) { c.Outputs[1].Cleared = 1; }},
        {"car 1, output 2, mask time", [](CarConfig& c) { c.Outputs[1].MaskTime = 10; }},
        {"car 1, output 8, RPM limit", [](CarConfig& c) { c.Outputs[7].RpmValue = 6000; }},
        {"car 1, output 8, spare bytes", [](CarConfig& c) { c.Outputs[7].Reserved[1] = 1; }},
        {"Throttle, zero offset", [](CarConfig& c) { c.AnalogCalibrations[3].ZeroOffset = 10.0f; }},
        {"Throttle, calibration points", [](CarConfig& c) { c.AnalogCalibrations[3].EngPoints[12] = 1.0f; }},
        {"car 1, ECU channel 191, offset", [](CarConfig& c) { c.EcuCalibrations[63].Offset = 1.0f; }},
        {"car 1, setup sheet conditions, wind", [](CarConfig& c) { c.SetupConditions.Wind[2] = 1; }},
        {"digital input 2, teeth", [](CarConfig& c) { c.DigitalChannels[1].Teeth = 5; }},
        {"digital input 2, tyre diameter",
         [](CarConfig& c) { c.DigitalChannels[1].TyreCircumference = 2000; }},
        {"digital input 8, type", [](CarConfig& c) { c.DigitalChannels[7].DigitalType = 0x0004; }},
        {"digital input 8, trigger edge", [](CarConfig& c) { c.DigitalChannels[7].DigitalType = 0x0200; }},
    };
    const auto before = record.toBytes();
    for (const auto& c : cases) {
        CarConfig changed = record;
        c.change(changed);
        const auto after = changed.toBytes();
        const auto differing = shared::changedCarFileFields(record, "car 1", before, after);
        ASSERT_EQ(differing.size(), 1u) << c.name;
        EXPECT_EQ(differing[0].record + ", " + differing[0].name, c.name);
        const auto& field = fieldNamed(fields, c.name);
        EXPECT_EQ(differing[0].offset, field.offset) << c.name;
        EXPECT_EQ(differing[0].length, field.length) << c.name;
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (before[k] != after[k]) {
                EXPECT_GE(k, field.offset) << c.name;
                EXPECT_LT(k, field.offset + field.length) << c.name;
            }
        }
    }
    EXPECT_TRUE(shared::changedCarFileFields(record, "car 1", before, before).empty());
}

// A field is found where the record keeps it, named by the channel's tag id, and its value is
// shown as the box shows it.
TEST(CarFileFields, NameAndShowWhatTheRecordHolds) {
    CarConfig record{};
    platform::storeText(record.TagIds[4], "Brake Press");
    record.AnalogCalibrations[4].ZeroOffset = -60.0f;
    record.AnalogCalibrations[4].PointCount = 1;
    record.AnalogCalibrations[4].RawPoints = {0, 1023};
    record.AnalogCalibrations[4].EngPoints = {0.0f, 123.4567f};
    record.PowerOffDelay = 250;
    platform::storeText(record.TrackName, "Sebring");
    record.DigitalChannels[1] = {60, 2000, 0x0204};
    record.DigitalChannels[2] = {0, 0, 0x0300};
    record.Alarms[2].MaskTime = 1500;
    record.LogbookEntries[1].LogbookMode = 1;
    record.LogbookEntries[2].LogbookMode = 2;
    record.Outputs[0].ChannelId = 65;
    const auto fields = shared::carFileFields(record, "car 1");
    const auto image = record.toBytes();
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Brake Press, zero offset", "-60"},
        {"Brake Press, calibration points", "2 points: 0 = 0, 1023 = 123.4567"},
        {"analog channel 5, zero offset", "0"},
        {"car 1, power off delay", "250"},
        {"car 1, track name", "Sebring"},
        {"car 1, driver name", "a blank"},
        {"digital input 2, teeth", "60"},
        {"digital input 2, type", "RPM"},
        {"digital input 2, trigger edge", "Falling"},
        {"digital input 3, type", "no type"},
        {"digital input 3, trigger edge", "Rising"},
        {"car 1, alarm 3, mask time", "1.5 s"},
        {"car 1, engine log book entry 1, mode", "Over"},
        {"car 1, engine log book entry 2, mode", "Under"},
        {"car 1, engine log book entry 3, mode", "Over (word 2)"},
        {"car 1, output 1, channel", "65"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shared::carFieldValueText(fieldNamed(fields, c.name), image), c.shown) << c.name;
}

// Only the fields the window changed are laid over the record as it now stands; one changed
// there too is named with both values, and laid over only when the user confirmed it as shown.
TEST(CarFileFields, TakeOnlyTheFieldsChanged) {
    CarConfig base{};
    platform::storeText(base.TagIds[1], "Brake Press");
    base.AnalogCalibrations[1].ZeroOffset = -60.0f;
    CarConfig mine = base;
    mine.AnalogCalibrations[1].EngPoints[0] = 5.0f;  // the user's change
    mine.PowerOffDelay = 60;                         // and one the other side made too
    CarConfig theirs = base;
    theirs.AnalogCalibrations[0].ZeroOffset = 10.0f;  // another program's
    theirs.AnalogCalibrations[1].ZeroOffset = 10.0f;
    theirs.PowerOffDelay = 30;

    CarConfig target = theirs;
    const auto both = shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].name, "car 1");
    EXPECT_EQ(both[0].field, "power off delay");
    EXPECT_EQ(both[0].nowText, "30");
    EXPECT_EQ(both[0].windowText, "60");
    EXPECT_EQ(target.toBytes(), theirs.toBytes()) << "nothing laid while a field is asked";

    const auto yes = platform::WriteIntent::Own.confirming(both);
    EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target, yes).empty());
    EXPECT_EQ(target.AnalogCalibrations[0].ZeroOffset, 10.0f);
    EXPECT_EQ(target.AnalogCalibrations[1].ZeroOffset, 10.0f);
    EXPECT_EQ(target.AnalogCalibrations[1].EngPoints[0], 5.0f);
    EXPECT_EQ(target.PowerOffDelay, 60);

    // Changed alike on both sides: nothing to ask.
    CarConfig alike = mine;
    EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, alike).empty());
}

// The compiled on-board math is made from the definitions whenever they are saved: a save of the
// car file never merges it as bytes, and whatever code another program compiled into the file
// stands, with nothing asked.
TEST(CarFileFields, TheCompiledMathIsNeverMergedAsBytes) {
    CarConfig base{};
    base.OnboardMathCode[0] = {1, 1, {0x0400}};
    base.OnboardMathConstants[0] = 2.0f;
    CarConfig mine = base;
    mine.OnboardMathCode[0].Tokens[0] = 0x0005;
    mine.OnboardMathConstants[0] = 3.0f;
    mine.PowerOffDelay = 60;
    CarConfig theirs = base;
    theirs.OnboardMathCode[0] = {1, 3, {0x0400, 0x0401, 0x1013}};
    theirs.OnboardMathConstants[1] = 5.0f;

    for (const auto& f : shared::changedCarFileFields(mine, "car 1", base.toBytes(), mine.toBytes()))
        EXPECT_EQ(f.name, "power off delay");
    CarConfig target = theirs;
    EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target).empty());
    const auto compiled = [](const CarConfig& c) {
        const auto image = c.toBytes();
        return std::vector<std::uint8_t>(image.begin() + 0x1200, image.begin() + 0x1680);
    };
    EXPECT_EQ(compiled(target), compiled(theirs));
    EXPECT_EQ(target.PowerOffDelay, 60);
}

// A digital input is named in a box as the program's words name it, by its channel, and a value as
// its window shows it; the words are asked of the fields, not of the bytes alone.
TEST(CarFileFields, WordsNameADigitalInputAndShowItsValues) {
    CarConfig base{};
    base.DigitalChannels[1] = {4, 1950, 0x0104};
    CarConfig mine = base;
    mine.DigitalChannels[1].Teeth = 4;
    mine.DigitalChannels[1].TyreCircumference = 2100;
    CarConfig theirs = base;
    theirs.DigitalChannels[1].TyreCircumference = 2000;
    shared::CarFieldWords words;
    words.channelName = [](int id) { return id == 65 ? std::string("RPM") : std::string(); };
    words.value = [](const CarFileField& field,
                     std::span<const std::uint8_t> bytes) -> std::optional<std::string> {
        if (field.name != "tyre diameter") return std::nullopt;
        return std::to_string(bytes[0] | bytes[1] << 8) + " mm around";
    };
    CarConfig target = theirs;
    const auto both = shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target,
                                                platform::WriteIntent::Own, words);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].name, "RPM");
    EXPECT_EQ(both[0].field, "tyre diameter");
    EXPECT_EQ(both[0].nowText, "2000 mm around");
    EXPECT_EQ(both[0].windowText, "2100 mm around");
}

// An alarm's, a log book entry's or an output's value changed on both sides is asked naming it
// with both values as its window shows them: a channel by its name, a number as a number.
TEST(CarFileFields, AskAboutAnAlarmLogBookOrOutputValueAsShown) {
    const struct {
        const char* field;
        void (*mine)(CarConfig&);
        void (*theirs)(CarConfig&);
        const char* nowText;
        const char* windowText;
    } cases[] = {
        {"alarm 3, threshold", [](CarConfig& c) { c.Alarms[2].Threshold = 7.5f; },
         [](CarConfig& c) { c.Alarms[2].Threshold = 5.0f; }, "5", "7.5"},
        {"alarm 3, channel", [](CarConfig& c) { c.Alarms[2].ChannelId = 65; },
         [](CarConfig& c) { c.Alarms[2].ChannelId = 3; }, "Throttle", "RPM"},
        {"output 2, channel", [](CarConfig& c) { c.Outputs[1].ChannelId = 65; },
         [](CarConfig& c) { c.Outputs[1].ChannelId = 3; }, "Throttle", "RPM"},
        {"output 2, mask time", [](CarConfig& c) { c.Outputs[1].MaskTime = 1500; },
         [](CarConfig& c) { c.Outputs[1].MaskTime = 250; }, "0.25 s", "1.5 s"},
        {"engine log book entry 4, limit", [](CarConfig& c) { c.LogbookEntries[3].LogbookLimit = 9000.0f; },
         [](CarConfig& c) { c.LogbookEntries[3].LogbookLimit = 8500.5f; }, "8500.5", "9000"},
        {"engine log book entry 4, mode", [](CarConfig& c) { c.LogbookEntries[3].LogbookMode = 1; },
         [](CarConfig& c) { c.LogbookEntries[3].LogbookMode = 2; }, "Over (word 2)", "Under"},
    };
    shared::CarFieldWords words;
    words.channelName = [](int id) {
        return id == 65 ? std::string("RPM") : id == 3 ? std::string("Throttle") : std::string();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CarConfig base{};
        base.Alarms[2].Threshold = 1.0f;
        base.Outputs[1].ChannelId = 7;
        base.LogbookEntries[3].LogbookLimit = 8000.0f;
        CarConfig mine = base;
        c.mine(mine);
        CarConfig theirs = base;
        c.theirs(theirs);
        theirs.Alarms[5].Threshold = 2.0f;  // another program's change elsewhere in the alarms
        CarConfig target = theirs;
        const auto both = shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target,
                                                    platform::WriteIntent::Own, words);
        ASSERT_EQ(both.size(), 1u);
        EXPECT_EQ(both[0].name, "car 1");
        EXPECT_EQ(both[0].field, c.field);
        EXPECT_EQ(both[0].nowText, c.nowText);
        EXPECT_EQ(both[0].windowText, c.windowText);

        const auto yes = platform::WriteIntent::Own.confirming(both);
        EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target, yes, words).empty());
        CarConfig expected = mine;
        expected.Alarms[5].Threshold = 2.0f;
        EXPECT_EQ(target.toBytes(), expected.toBytes());
    }
}

// A calibration is told by its tag id: the user's change to a channel that was renamed in the
// target meanwhile is laid nowhere and refused, naming both names; one renamed alike, or not at
// all, takes the change.
TEST(CarFileFields, ACalibrationRenamedThereIsRefused) {
    CarConfig base{};
    platform::storeText(base.TagIds[1], "Brake Press");
    CarConfig mine = base;
    mine.AnalogCalibrations[1].CoeffB = 2.5f;
    const struct {
        const char* name;
        const char* there;  // the tag id the target holds
        bool laid;
    } cases[] = {{"renamed there", "Oil Press", false}, {"not renamed", "Brake Press", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarConfig target = base;
        platform::storeText(target.TagIds[1], c.there);
        std::optional<platform::Error> refused;
        const auto yes = platform::WriteIntent::Own;
        EXPECT_TRUE(
            shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target, yes, {}, &refused).empty());
        EXPECT_EQ(target.AnalogCalibrations[1].CoeffB, c.laid ? 2.5f : 0.0f);
        EXPECT_EQ(refused.has_value(), !c.laid);
        if (refused) {
            EXPECT_NE(refused->message.find("Oil Press"), std::string::npos) << refused->message;
            EXPECT_NE(refused->message.find("Brake Press"), std::string::npos) << refused->message;
        }
    }
}

}  // namespace
