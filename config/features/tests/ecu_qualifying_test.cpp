/*
 * Checks how ECU and qualifying settings pass between the texts a user sees and the words of a
 * shared::CarConfig. Qualifying values come from an export file through importQualifying, or from
 * a record through loadQualifying, into a QualifyingFields; storeQualifying then writes them to a
 * record, guided by a QualifyingSet that marks what the user set. The store returns a refusal or
 * nothing, so ASSERT_FALSE on it means the values were accepted. Where nothing may change, toBytes
 * is compared before and after, which catches a stray write to any serialized field.
 */
#include <gtest/gtest.h>

#include "config/features/ecu_interface.h"
#include "config/features/qualifying_settings.h"

namespace config::features {
namespace {

// Reads a little-endian word; the caller must keep at + 1 inside the bytes, as nothing checks it.
std::uint16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TEST(EcuInterface, CountIsLimitedAndOneHardwareBitKept) {
    EXPECT_EQ(ecuCountOf("-5"), 0);
    EXPECT_EQ(ecuCountOf("150"), 96);
    EXPECT_EQ(ecuCountOf("abc"), 0);
    EXPECT_EQ(ecuCountOf("70000"), 96);
    EXPECT_EQ(ecuCountOf("64.5"), 64);

    // Of 128 and 32 only 128 survives the round trip: 161 comes back as 129. Without a known
    // hardware bit the choice is -1, and 256 is dropped.
    EcuChoice both = loadEcuChoice(128 + 32 + 1, 64);
    EXPECT_EQ(both.Hardware, 0);
    EXPECT_EQ(ecuFlagsOf(both), 129);
    EcuChoice none = loadEcuChoice(1 + 256, 64);
    EXPECT_EQ(none.Hardware, -1);
    EXPECT_EQ(ecuFlagsOf(none), 1);
}

TEST(EcuInterface, PacketViewShowsEachLayoutWordSigned) {
    shared::CarConfig record;
    // 0xFFFF reads as -1, so the words are taken as signed 16-bit; a non-negative value gets a
    // blank where the sign would stand.
    for (auto& frame : record.TelemetryFrames) frame.fill(0xFFFF);
    record.TelemetryFrames[3][2] = 0x400 + 5;
    record.TelemetryFrames[0][0] = 0x1000 + 1023;
    const auto texts = packetTexts(record);
    EXPECT_EQ(texts[31][15], "-1");
    EXPECT_EQ(texts[3][2], " 1029");
    EXPECT_EQ(texts[0][0], " 5119");
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; on
// a refusal std::get then throws and ends the test.
QualifyingFields importOf(std::string_view text) {
    auto result = importQualifying(text, QualifyingFields{});
    EXPECT_TRUE(std::holds_alternative<QualifyingFields>(result));
    return std::get<QualifyingFields>(result);
}

TEST(QualifyingMode, ImportTakesCommentAndSplitLines) {
    const QualifyingFields three = importOf(
        "[Export Qualifying Mode V2]\r\nFast lap\r\n12.346, 678.9\r\n20.000, 1500.0\r\n30.5, 2000\r\n");
    EXPECT_EQ(three.Comment, "Fast lap");
    EXPECT_EQ(three.SplitCount, 3);
    EXPECT_EQ(three.Times[0], "12.35");
    EXPECT_EQ(three.Distances[0], "679");
    EXPECT_EQ(three.Times[3], "0.00");
    // The lap adds the rounded texts: 12.35 + 20.00 + 30.50 = 62.85 s. The unrounded 12.346 would
    // give 1:02.846.
    EXPECT_EQ(qualifyingLapText(three), "    1:02.850");

    // A blank line and a line without a comma each use up a split, so 5 lands in the third.
    const QualifyingFields gaps = importOf("[Export Qualifying Mode V2]\nc\n\nno comma\n5,10\n");
    EXPECT_EQ(gaps.SplitCount, 3);
    EXPECT_EQ(gaps.Times[0], "00.00");
    EXPECT_EQ(gaps.Times[2], "05.00");

    const QualifyingFields comma = importOf("[Export Qualifying Mode V2]\nfast, wet\n1,2\n");
    EXPECT_EQ(comma.Comment, "fast");
    EXPECT_EQ(comma.SplitCount, 2);  // " wet" used up split 1
    EXPECT_EQ(comma.Times[0], "00.00");
    EXPECT_EQ(comma.Times[1], "01.00");

    const QualifyingFields bare = importOf("[Export Qualifying Mode V2]\nonly a comment\n");
    EXPECT_EQ(bare.SplitCount, 0);

    auto refused = importQualifying("[Export Qualifying Mode]\n", QualifyingFields{});
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_EQ(std::get<Refusal>(refused), (Refusal{"Qualify Mode", "Invalid Qualifying mode file"}));
}

TEST(QualifyingMode, BoxesKeepTheirRanges) {
    EXPECT_EQ(splitTimeOnLeave("400"), "320.00");
    EXPECT_EQ(splitTimeOnLeave("-3"), "00.00");
    EXPECT_EQ(splitDistanceOnLeave("40000"), "32000");
    EXPECT_EQ(lampOnLeave("30"), "25.00");

    shared::CarConfig record;
    record.SplitCount = 9;
    record.SplitTimes[6] = 1234;
    const QualifyingFields f = loadQualifying(record);
    // A count outside 1..8 is shown as 1, not limited to 8.
    EXPECT_EQ(f.SplitCount, 1);
    EXPECT_EQ(f.Times[6], "12.34");  // shown though above the count
}

TEST(QualifyingMode, OkStoresEveryFieldByteForByte) {
    shared::CarConfig record;
    QualifyingFields f = importOf("[Export Qualifying Mode V2]\nx\n10.5, 100\n20.25, 250\n");
    f.Lamp = true;
    f.DistanceBased = true;
    f.Lamps = {true, false, false, true};
    f.LampOn = "2.5";
    ASSERT_FALSE(storeQualifying(f, QualifyingSet::everything(), record));
    const auto bytes = record.toBytes();
    // Times are stored in hundredths of a second, distances as whole numbers, and the lap time as
    // the sum 1050 + 2025 = 3075.
    EXPECT_EQ(wordAt(bytes, 0x1BCA), 1050);
    EXPECT_EQ(wordAt(bytes, 0x1BCC), 2025);
    EXPECT_EQ(wordAt(bytes, 0x1FDC), 100);
    EXPECT_EQ(wordAt(bytes, 0x1FDE), 250);
    EXPECT_EQ(wordAt(bytes, 0x76), 3075);
    EXPECT_EQ(wordAt(bytes, 0x7A), 2);
    // Lamp is 128, DistanceBased 32, and Lamps[0] and Lamps[3] are 1 and 8.
    EXPECT_EQ(wordAt(bytes, 0x1FE), 128 + 32 + 1 + 8);
    EXPECT_EQ(wordAt(bytes, 0x2FE), 25);
}

// What another tool stored and the window shows only in part is kept unless the user sets it:
// flag bits no check box stands for, a split count outside 1..8, a lap time that is not the sum.
TEST(QualifyingMode, OkKeepsWhatTheUserDidNotSet) {
    shared::CarConfig record;
    record.QualifyingFlags = 0x0491;
    record.SplitCount = 12;
    record.QualifyingTarget = 5;
    record.SplitTimes[0] = -250;  // below what the box takes
    record.QualifyingLed = 300;
    const auto before = record.toBytes();
    const QualifyingFields shown = loadQualifying(record);
    // An empty set marks nothing as the user's, so even values out of range pass without a
    // refusal.
    ASSERT_FALSE(storeQualifying(shown, QualifyingSet{}, record));
    EXPECT_EQ(record.toBytes(), before);

    QualifyingFields f = shown;
    f.Lamp = false;
    f.Lamps[2] = true;
    f.Times[1] = "1.5";
    QualifyingSet set;
    set.Lamp = true;
    set.Lamps[2] = true;
    set.Times[1] = true;
    ASSERT_FALSE(storeQualifying(f, set, record));
    // Clearing Lamp takes 0x80 out of 0x0491 and Lamps[2] adds 4; 0x0400 and 0x10, which have no
    // check box, stay.
    EXPECT_EQ(record.QualifyingFlags, 0x0411 | 4);
    EXPECT_EQ(record.SplitTimes[0], -250);
    EXPECT_EQ(record.SplitTimes[1], 150);
    EXPECT_EQ(record.QualifyingTarget, -100);  // a time set: the sum of the eight as stored
    EXPECT_EQ(record.SplitCount, 12);
    EXPECT_EQ(record.QualifyingLed, 300);
}

TEST(QualifyingMode, SplitsThatOverflowTheirFieldsAreRefusedNotWrapped) {
    struct Case {
        const char* name;
        const char* file;
    };
    // The fields are signed 16-bit, at most 32767. Eight times 30000 hundredths fit one by one but
    // their sum, 240000, does not; 400 s would be 40000. The import itself accepts these texts, so
    // the store has to refuse them.
    const Case cases[] = {
        {"eight splits of 300 s add up beyond the lap time field",
         "[Export Qualifying Mode V2]\nx\n300,1\n300,1\n300,1\n300,1\n300,1\n300,1\n300,1\n300,1\n"},
        {"an imported time beyond 327.67 s", "[Export Qualifying Mode V2]\nx\n400,1\n"},
        {"an imported distance beyond 32767", "[Export Qualifying Mode V2]\nx\n1,40000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig record;
        record.QualifyingTarget = 77;
        const auto before = record.toBytes();
        const auto refused = storeQualifying(importOf(c.file), QualifyingSet::everything(), record);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Title, "Qualify Mode");
        // A refusal must leave no partial write: the splits and the preset lap time of 77 are all
        // as before.
        EXPECT_EQ(record.toBytes(), before);
    }
}

}  // namespace
}  // namespace config::features
