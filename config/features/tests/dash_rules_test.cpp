// The standard and steering-wheel dash rules: Max RPM and shift point, annunciator legends,
// brightness, lamp and version codes, the gear channel and the packed display precisions, and
// the dash fields at their places in the car file.
#include <gtest/gtest.h>

#include <string>

#include "config/features/standard_dash.h"
#include "config/features/wheel_dash.h"
#include "config/features/tests/image_bytes.h"
#include "shared/car_config.h"

namespace config::features::test {
namespace {

TEST(StandardDash, MaxRpmListShowsTheStoredValueAndShiftPointKeepsToTheScale) {
    // The list holds 7000..16000; a stored Max RPM it lacks is offered as itself, in its place.
    struct Case {
        std::int16_t stored;
        std::int16_t clamped;
        const char* list;
    };
    const char* scale = "7000 8000 9000 10000 11000 12000 13000 14000 15000 16000";
    for (const Case& c : {Case{5, 10, "6500 7000 8000 9000 10000 11000 12000 13000 14000 15000 16000"},
                          Case{150, 100, "7000 8000 9000 10000 11000 12000 13000 14000 15000 16000 21000"},
                          Case{95, 95, "7000 8000 9000 10000 11000 12000 13000 14000 15000 15500 16000"},
                          Case{40, 40, scale}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(clampMaxRpmCode(c.stored), c.clamped);
        std::string list;
        for (const auto& e : maxRpmEntries(c.stored)) {
            list += (list.empty() ? "" : " ") + e.Text;
            EXPECT_EQ(e.Data, std::stoi(e.Text) / 100 - 60) << e.Text;
        }
        EXPECT_EQ(list, c.list);
    }
    EXPECT_EQ(maxRpmCodeOfItem(0), 10);
    EXPECT_EQ(maxRpmCodeOfItem(9), 100);

    struct Shift {
        int maxRpm;
        double typed;
        int stored;
    };
    for (const Shift& s : {Shift{16000, 20000, 15900}, Shift{16000, 5000, 9600}, Shift{7000, 6900, 6900},
                           Shift{12000, 11250, 11200}, Shift{12000, 11350, 11400}}) {
        SCOPED_TRACE(s.typed);
        const auto code = static_cast<std::int16_t>(s.maxRpm / 100 - 60);
        EXPECT_EQ(shiftPointFor(code, s.typed) * 100, s.stored);  // stored in hundreds of RPM
    }
}

TEST(StandardDash, LegendClicksKeepOneLitPerGroupAndDropStrayBits) {
    // Oil P and Fuel of group 1 both lit, and a stray bit 3.
    std::int16_t word = 1 | 4 | 8;
    EXPECT_TRUE(legendLit(word, 0, 2));
    word = clickLegend(word, 0, 1);  // lights Oil T, puts out the others of its group
    EXPECT_EQ(word, 2);
    word = clickLegend(word, 3, 2);  // BATT of group 4: bit 14
    EXPECT_EQ(word, 2 + 16384);
    word = clickLegend(word, 3, 2);  // lit: goes out
    EXPECT_EQ(word, 2);
    word = clickLegend(word, 2, 1);  // LAPS: bit 9
    EXPECT_EQ(word, 2 + 512);
}

TEST(StandardDash, OkStoresCodesAndKeepsTheFifthLampThreshold) {
    shared::CarConfig record{};
    record.NeutralLamp = 8;
    record.ShiftLamps[4][3] = 12345;
    record.ShiftLamps[0][0] = 9000;
    DashFields fields = readDashFields(record);
    fields.ShiftLamps[0][0] = 9500;
    StandardDashChoices choices;
    choices.MaxRpmCode = maxRpmCodeOfItem(9);
    choices.ShiftRpm = 20000;
    choices.GearChannel = 77;
    choices.NeutralLamp = record.NeutralLamp != 0;
    choices.BrightnessOption = standardBrightnessOption(record.DisplayIntensity);
    choices.Truncated = true;
    applyStandardDashChoices(fields, choices);
    writeDashFields(record, fields);
    const auto bytes = record.toBytes();
    EXPECT_EQ(wordAt(bytes, 0x284), 100);
    EXPECT_EQ(wordAt(bytes, 0x286), 159);
    EXPECT_EQ(wordAt(bytes, 0x294), 77);
    EXPECT_EQ(wordAt(bytes, 0x298), 1);
    EXPECT_EQ(wordAt(bytes, 0x2CA), 11);  // a stored 0 is no known brightness: High
    EXPECT_EQ(wordAt(bytes, 0x2CC), 1);
    EXPECT_EQ(wordAt(bytes, 0x9B8), 9500);
    EXPECT_EQ(wordAt(bytes, 0x9B8 + 14 * 4 + 2 * 3), 12345);
}

TEST(WheelDash, StoredCodesOpenAndSaveAsTheWindowShowsThem) {
    EXPECT_EQ(wheelBrightnessOption(100), 2);
    EXPECT_EQ(wheelBrightnessWord(wheelBrightnessOption(100)), 15);
    EXPECT_EQ(wheelBrightnessOption(527), 4);
    EXPECT_EQ(wheelBrightnessWord(-1), 15);
    EXPECT_EQ(neutralLampItem(6), 1);
    EXPECT_EQ(neutralLampWord(neutralLampItem(6)), 2);
    EXPECT_EQ(neutralLampWord(neutralLampItem(0)), 0);
    EXPECT_EQ(wheelVersionItem(8), 0);
    EXPECT_EQ(wheelVersionCode(wheelVersionItem(4)), 4);
    EXPECT_EQ(openedRpmChannel(-3), 128);
    EXPECT_EQ(openedRpmChannel(1024), 128);
    EXPECT_EQ(openedRpmChannel(1023), 1023);
    EXPECT_EQ(segmentIntensity(0), 178);
    EXPECT_EQ(segmentIntensity(1), 217);
    EXPECT_EQ(segmentIntensity(3), 255);
    EXPECT_FALSE(shiftLampsOffered(kKirodaItem));
    EXPECT_TRUE(shiftLampsOffered(2));
    EXPECT_TRUE(rpmChannelOffered(kSanvoraItem));
    EXPECT_FALSE(rpmChannelOffered(0));
}

TEST(WheelDash, GearChannelGoesToEveryPageAndPrecisionsArePackedInTheirBytes) {
    shared::CarConfig record{};
    DashFields fields = readDashFields(record);
    setGearChannel(fields, 300);
    for (const auto& page : fields.DashScreens) EXPECT_EQ(page[kGearPosition], 300);
    fields.DashScreens[2][0] = 10;  // precision 2
    fields.DashScreens[2][1] = 11;  // precision 1
    fields.SatelliteChannels[1][3] = 12;
    auto precision = [](int id) { return id == 10 ? 2 : id == 11 ? 1 : id == 12 ? 3 : 0; };
    WheelDashChoices choices;
    choices.NeutralItem = 3;
    choices.BrightnessOption = 3;
    choices.VersionItem = 3;
    ASSERT_TRUE(applyWheelDashChoices(fields, choices, precision));
    writeDashFields(record, fields);
    const auto bytes = record.toBytes();
    EXPECT_EQ(bytes[0x91C + 5 * 2 + 0], 0x12);
    EXPECT_EQ(bytes[0x91C + 5 * 1 + 4], 0x30);
    EXPECT_EQ(wordAt(bytes, 0x254 + 12 * 3 + 2 * 5), 300);
    EXPECT_EQ(wordAt(bytes, 0x294), 300);
    EXPECT_EQ(wordAt(bytes, 0x298), 8);
    EXPECT_EQ(wordAt(bytes, 0x2CA), 271);
    EXPECT_EQ(wordAt(bytes, 0x1FC), 4);

    // A precision that does not fit its nibble stops the OK with nothing changed.
    const DashFields before = fields;
    choices.NeutralItem = 0;
    EXPECT_FALSE(applyWheelDashChoices(fields, choices, [](int id) { return id == 11 ? 16 : 0; }));
    EXPECT_EQ(fields.NeutralLamp, before.NeutralLamp);
    EXPECT_EQ(fields.DashPrecision, before.DashPrecision);
}

}  // namespace
}  // namespace config::features::test
