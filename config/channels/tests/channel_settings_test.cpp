// Channel rows, digital input, system speed, fuel and ECU settings as their dialogs load and
// store them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "config/channels/channel_rows.h"
#include "config/channels/digital_inputs.h"
#include "config/channels/ecu_calibrations.h"
#include "config/channels/fuel_settings.h"
#include "platform/core/cp1252.h"
#include "shared/channel_ids.h"
#include "shared/filter_lists.h"
#include "shared/format_helpers.h"
#include "shared/tests/named_channel_table.h"
#include "shared/tests/padded_filter_cases.h"

namespace {

namespace cc = config::channels;

using shared::test::namedTable;

// The descriptor's kernel field is read by the analysis program's filters as the kernel
// length in points; the dialog stores the length of the chosen item, never its position.
// A box left keeps its number between 0.1 and 500 Hz, compared in whole hertz; a cut-off up to
// 500 Hz overflows the signed field of hundredths, so OK stores one above 327.67 Hz as 327.67 Hz
// and says so.
TEST(ChannelRows, ColumnsRowsAndCellsByAccessLevel) {
    shared::CarConfig record;
    auto car = namedTable();
    car.Entries[130].Available = -1;  // ECU channel with logging off
    car.Entries[5].GroupIndex = 11;
    car.Entries[5].FilterType = 2;
    shared::Palette colours = shared::DefaultPalette();
    std::array<std::string, shared::kChannelGroupCount> groups{"Engine"};
    cc::ChannelRowContext low{record, car, colours, groups, 1};
    cc::ChannelRowContext high{record, car, colours, groups, 3};
    EXPECT_EQ(cc::channelRowCells(low, 5).size(), 12u);
    const auto cells = cc::channelRowCells(high, 5);
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells[0], "Chan 5");
    EXPECT_EQ(cells[2], "");
    EXPECT_EQ(cells[5], "Low-pass");
    EXPECT_EQ(cells[11], "0005");
    EXPECT_FALSE(cc::channelRowShown(low, 130, ""));
    EXPECT_TRUE(cc::channelRowShown(high, 130, ""));
    EXPECT_EQ(cc::channelRowCells(high, 130)[12], "Y");
    EXPECT_TRUE(cc::channelRowIds(low, "NOTHING").empty());
    EXPECT_EQ(cc::filterPaneText(""), "Filter: (None)");
    EXPECT_TRUE(cc::tagIdEditable(2, 63));
    EXPECT_FALSE(cc::tagIdEditable(1, 3));

    shared::ChannelDescriptor chosen;
    platform::storeText(chosen.ChannelName, "Water Temperature Sensor");
    cc::setTagIdFromDescriptor(record, 4, chosen);
    EXPECT_EQ(platform::fetchText(record.TagIds[4]), "Water Temperatur");
}

TEST(ChannelRows, TheFilterComparesTheBlankPaddedName) {
    shared::CarConfig record;
    auto car = namedTable();
    shared::Palette colours = shared::DefaultPalette();
    std::array<std::string, shared::kChannelGroupCount> groups{};
    cc::ChannelRowContext ctx{record, car, colours, groups, 1};
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        platform::storeText(car.Entries[5].ChannelName, name);
        return cc::channelRowShown(ctx, 5, filter);
    });
}

TEST(DigitalInputs, TyreSizesInBothUnits) {
    struct Case {
        bool metric;
        std::int16_t stored;
        const char* shown;
        const char* typed;
        std::int16_t storedBack;
    };
    const Case cases[] = {
        {false, 2000, "25.06", "25.06", 2000},
        {true, 2000, "636.62", "636.62", 2000},
        {false, 0, "0.00", "1", 80},
        {true, 0, "0.00", "1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(cc::diameterText(c.stored, c.metric), c.shown);
        EXPECT_EQ(cc::circumferenceOf(c.typed, c.metric), c.storedBack);
    }
    EXPECT_EQ(cc::diameterOnLeave("0"), "1");
    EXPECT_EQ(cc::diameterOnLeave(""), "1");
}

TEST(DigitalInputs, LoadAndStoreRows) {
    shared::CarConfig record;
    auto car = namedTable();
    record.DigitalChannels[0].DigitalType = 0x0208;  // Speed, falling
    record.DigitalChannels[4].DigitalType = 0x0040;  // Fuel Used
    record.DigitalChannels[5].DigitalType = 0x0001;  // System RPM: not offered on row 5 of frmDigital
    record.DigitalChannels[6].Teeth = 9;
    const auto layouts = cc::digitalRowLayouts(false);
    ASSERT_EQ(layouts.size(), 6u);
    std::vector<cc::DigitalRow> rows;
    for (const auto& s : layouts) rows.push_back(cc::loadDigitalRow(s, record, car));
    EXPECT_EQ(rows[0].TypeItem, 3);
    EXPECT_EQ(rows[0].TriggerItem, 1);
    EXPECT_EQ(rows[4].TypeItem, 1);
    EXPECT_EQ(rows[5].TypeItem, -1);
    EXPECT_TRUE(cc::digitalBoxes(layouts[0], 3).Diameter);
    EXPECT_FALSE(cc::digitalBoxes(layouts[4], 0).Teeth);

    std::vector<cc::DigitalEdits> edits(layouts.size());
    rows[1].TypeItem = 1;  // System Speed
    edits[1].Type = true;
    EXPECT_FALSE(cc::systemSpeedButtonEnabled(layouts, rows));
    rows[0].Name = "Wheel FL";
    rows[0].Teeth = "48";
    edits[0].Name = edits[0].Teeth = true;
    cc::DigitalRefusal refusal;
    ASSERT_TRUE(cc::checkDigitalRows(layouts, rows, refusal).ok());
    cc::storeDigitalRows(layouts, rows, edits, record, car);
    EXPECT_EQ(record.DigitalChannels[0].DigitalType, 0x0208);
    EXPECT_EQ(record.DigitalChannels[0].Teeth, 48);
    EXPECT_EQ(record.DigitalChannels[1].DigitalType, 0x0102);
    EXPECT_EQ(record.DigitalChannels[6].Teeth, 9);  // frmDigital leaves records 6 and 7
    EXPECT_EQ(platform::fetchText(car.Entries[64].ChannelName), "Wheel FL");
    EXPECT_EQ(platform::fetchText(car.Entries[83].ChannelName), "Chan 83");

    rows[2].TypeItem = 1;
    ASSERT_FALSE(cc::checkDigitalRows(layouts, rows, refusal).ok());
    EXPECT_EQ(refusal.Title, "System Speed");
    EXPECT_EQ(refusal.Text, "Only one  'System Speed'  type allowed");
    rows[2].TypeItem = 0;
    rows[3].TypeItem = 0;
    ASSERT_FALSE(cc::checkDigitalRows(layouts, rows, refusal).ok());
    EXPECT_EQ(refusal.Title, "System RPM");
}

// OK stored every row as its boxes read, so a type word with no edge bit or both became "Rising"
// (256) and a circumference went through its rounded diameter, though only another row was
// edited. Each value the user did not set keeps its stored bytes now, whatever its box shows (a
// diameter a leave rewrote, a value another program saved since); each one set is stored on its
// own, even set to the value it showed.
TEST(DigitalInputs, OnlyTheValuesTheUserSetAreStored) {
    shared::CarConfig record;
    record.UnitsFlags = 0;                          // inches: 0.01 in is 0.8 mm
    record.DigitalChannels[0] = {4, 1999, 0x0000};  // no type, no edge
    record.DigitalChannels[1] = {4, 1950, 0x0304};  // RPM, both edges
    record.DigitalChannels[2] = {60, 2001, 0x0108};
    const auto layouts = cc::digitalRowLayouts(true);
    using Rows = std::vector<cc::DigitalRow>;
    using Edits = std::vector<cc::DigitalEdits>;
    struct Case {
        const char* name;
        void (*edit)(Rows&, Edits&);
        std::array<std::int16_t, 3> words, teeth, circumferences;
    };
    const Case cases[] = {
        {"nothing set", [](Rows&, Edits&) {}, {0, 0x0304, 0x0108}, {4, 4, 60}, {1999, 1950, 2001}},
        {"another row's teeth",
         [](Rows& r, Edits& e) {
             r[2].Teeth = "48";
             e[2].Teeth = true;
         },
         {0, 0x0304, 0x0108},
         {4, 4, 48},
         {1999, 1950, 2001}},
        {"the edge of both",
         [](Rows& r, Edits& e) {
             r[1].TriggerItem = 1;
             e[1].Trigger = true;
         },
         {0, 0x0204, 0x0108},
         {4, 4, 60},
         {1999, 1950, 2001}},
        {"the type of both edges",
         [](Rows& r, Edits& e) {
             r[1].TypeItem = 0;
             e[1].Type = true;
         },
         {0, 0x0101, 0x0108},
         {4, 4, 60},
         {1999, 1950, 2001}},
        {"a type for none",
         [](Rows& r, Edits& e) {
             r[0].TypeItem = 2;
             e[0].Type = true;
         },
         {0x0104, 0x0304, 0x0108},
         {4, 4, 60},
         {1999, 1950, 2001}},
        {"a diameter",
         [](Rows& r, Edits& e) {
             r[0].Diameter = "25.06";
             e[0].Diameter = true;
         },
         {0, 0x0304, 0x0108},
         {4, 4, 60},
         {2000, 1950, 2001}},
        {"a diameter a leave rewrote, not typed",
         [](Rows& r, Edits&) { r[0].Diameter = "1"; },
         {0, 0x0304, 0x0108},
         {4, 4, 60},
         {1999, 1950, 2001}},
        {"teeth typed as they showed",
         [](Rows& r, Edits& e) {
             r[2].Teeth = "60";
             e[2].Teeth = true;
         },
         {0, 0x0304, 0x0108},
         {4, 4, 60},
         {1999, 1950, 2001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig stored = record;
        auto car = namedTable();
        std::vector<cc::DigitalRow> rows;
        for (const auto& l : layouts) rows.push_back(cc::loadDigitalRow(l, stored, car));
        Edits edits(layouts.size());
        c.edit(rows, edits);
        // Another program's save since the window showed the rows: the record follows it.
        if (std::string(c.name) == "teeth typed as they showed") stored.DigitalChannels[2].Teeth = 70;
        const auto names = car.Entries;
        cc::storeDigitalRows(layouts, rows, edits, stored, car);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(stored.DigitalChannels[k].DigitalType, c.words[k]) << k;
            EXPECT_EQ(stored.DigitalChannels[k].Teeth, c.teeth[k]) << k;
            EXPECT_EQ(stored.DigitalChannels[k].TyreCircumference, c.circumferences[k]) << k;
        }
        EXPECT_TRUE(car.Entries == names) << "no name changed";
    }
}

// Teeth beyond 32767 used to wrap in the signed field; they are refused where typed and at OK.
TEST(DigitalInputs, TeethThatDoNotFitAreRefused) {
    const auto typed = cc::teethOnLeave("40000", 60);
    EXPECT_TRUE(typed.Refused);
    EXPECT_EQ(typed.Text, "60");
    EXPECT_EQ(cc::teethOnLeave("36.0x", 60).Text, "36");
    EXPECT_EQ(cc::teethOnLeave("0", 60).Text, "60");
    EXPECT_FALSE(cc::teethOnLeave("0", 60).Refused);

    shared::CarConfig record;
    auto car = namedTable();
    const auto layouts = cc::digitalRowLayouts(true);
    std::vector<cc::DigitalRow> rows;
    for (const auto& s : layouts) rows.push_back(cc::loadDigitalRow(s, record, car));
    rows[7].Teeth = "40000";
    cc::DigitalRefusal refusal;
    ASSERT_FALSE(cc::checkDigitalRows(layouts, rows, refusal).ok());
    EXPECT_EQ(refusal.Title, cc::kDigitalTitle);
    EXPECT_NE(refusal.Text.find("ID84:"), std::string::npos);
}

TEST(SystemSpeed, WordAndEcuList) {
    shared::CarConfig record;
    auto car = namedTable();
    record.SystemSpeedMode = 0x0004 | 0x0100;
    record.SystemSpeedChannel = 140;
    for (int i = 0; i < 64; ++i)
        record.EcuCalibrations[static_cast<std::size_t>(i)].LogEnable = i >= 10 ? 1 : 0;
    auto f = cc::loadSystemSpeed(record, car, 0);
    EXPECT_EQ(f.Mode, 2);
    EXPECT_TRUE(f.Inputs[0]);
    EXPECT_EQ(f.Captions[6], "Digital 8");
    EXPECT_EQ(f.EcuItems[static_cast<std::size_t>(f.EcuItem)].Data, 140);
    EXPECT_FALSE(f.EcuListEnabled);
    f.Inputs = {true, false, true, false};
    f.Mode = 1;
    cc::SystemSpeedEdits edits;
    edits.Inputs[2] = true;
    edits.Mode = true;
    cc::storeSystemSpeed(record, f, edits);
    EXPECT_EQ(record.SystemSpeedMode, 1282);
    EXPECT_EQ(record.SystemSpeedChannel, 140);

    for (auto& c : record.EcuCalibrations) c.LogEnable = 0;
    record.SystemSpeedChannel = 0;
    const auto none = cc::loadSystemSpeed(record, car, 0);
    EXPECT_TRUE(none.NoneDefined);
    EXPECT_EQ(none.EcuItems[0].Text, "None Defined");
    EXPECT_FALSE(cc::ecuListEnabled(none, 3));
}

// OK with nothing set turned an ECU channel the list does not offer (its logging off) into the
// first one listed (130 to 128), or 0 where no channel is listed, and dropped the mode bits no
// option owns. The stored channel is listed as it is held now and kept, and only the bits the
// user set are written.
TEST(SystemSpeed, KeepsWhatTheDialogCannotShow) {
    auto car = namedTable();
    shared::CarConfig record;
    record.SystemSpeedMode = 0x0038;  // ECU Channel, with bits 4 and 5 that no option owns
    record.SystemSpeedChannel = 130;
    for (int i = 0; i < 64; ++i)
        record.EcuCalibrations[static_cast<std::size_t>(i)].LogEnable = i == 2 ? 0 : 1;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "no channel listed" : "channel 130 not listed");
        if (hidden)
            for (auto& c : record.EcuCalibrations) c.LogEnable = 0;
        shared::CarConfig stored = record;
        auto f = cc::loadSystemSpeed(stored, car, 0);
        ASSERT_FALSE(f.EcuItems.empty());
        EXPECT_EQ(f.EcuItems[static_cast<std::size_t>(f.EcuItem)].Text, "Chan 130 - ID(130)");
        EXPECT_EQ(f.Mode, 3);
        cc::storeSystemSpeed(stored, f, {});
        EXPECT_EQ(stored.SystemSpeedChannel, 130);
        EXPECT_EQ(stored.SystemSpeedMode, 0x0038);
        // An input ticked sets its bit alone.
        f.Inputs[1] = true;
        cc::SystemSpeedEdits input;
        input.Inputs[1] = true;
        cc::storeSystemSpeed(stored, f, input);
        EXPECT_EQ(stored.SystemSpeedMode, 0x0238);
        EXPECT_EQ(stored.SystemSpeedChannel, 130);
    }
}

TEST(FuelSettings, LoadStoreAndLimits) {
    shared::CarConfig record;
    auto car = namedTable();
    record.FuelChannel = 64;
    record.TankSize = 1234;
    record.FuelCountMode = 1;
    auto f = cc::loadFuelFields(record, car, 3);
    EXPECT_EQ(f.Tank, cc::fuelQuantityOnLeave("12.34").Text);
    EXPECT_TRUE(f.CountUp);
    EXPECT_EQ(f.Channels[static_cast<std::size_t>(f.ChannelItem)].Data, 64);
    for (const auto& item : f.Channels) EXPECT_TRUE(item.Data < 112 || item.Data > 127);
    EXPECT_TRUE(cc::pulseCalibrationEnabled(64));
    EXPECT_FALSE(cc::pulseCalibrationEnabled(70));

    cc::FuelChoice set;
    set.Total = "700";
    set.Tank = "12.345";
    set.CountUp = false;
    cc::storeFuelFields(record, set);
    EXPECT_EQ(shared::WordToUnsigned(record.TotalFuel), 65535);
    EXPECT_EQ(record.TankSize, 1234);
    EXPECT_EQ(record.FuelCountMode, 0);

    // A stored fuel channel no longer listed leaves no selection and OK keeps it.
    record.FuelChannel = 120;
    auto g = cc::loadFuelFields(record, car, 3);
    EXPECT_EQ(g.ChannelItem, -1);
    cc::storeFuelFields(record, cc::FuelChoice{});
    EXPECT_EQ(record.FuelChannel, 120);
}

// Values the window shows only in part are kept unless set: a correction finer than its box,
// quantities beyond what the boxes take, a count direction word with bits besides bit 0.
TEST(FuelSettings, OnlyTheValuesSetAreStored) {
    shared::CarConfig record;
    record.FuelCorrection = 123.45f;
    record.FuelCalibration = 0.0123456f;
    record.TotalFuel = 12345;
    record.FuelCountMode = 3;
    const auto stored = record.toBytes();
    cc::storeFuelFields(record, cc::FuelChoice{});
    EXPECT_EQ(record.toBytes(), stored);
    cc::FuelChoice down;
    down.CountUp = false;
    cc::storeFuelFields(record, down);
    EXPECT_EQ(record.FuelCountMode, 2);
    EXPECT_EQ(record.FuelCorrection, 123.45f);
}

// A negative quantity was stored as the word of its negative hundredths (-1 showed as 654.36
// the next time); it is set to 0 where typed and never stored below 0.
TEST(FuelSettings, NegativeQuantitiesBecomeZero) {
    const auto typed = cc::fuelQuantityOnLeave("-1");
    EXPECT_TRUE(typed.Negative);
    EXPECT_EQ(typed.Text, shared::FormatValue(0.0f));
    shared::CarConfig record;
    auto car = namedTable();
    cc::FuelChoice f;
    f.Total = "-1";
    f.PerSegment = "-0.5";
    cc::storeFuelFields(record, f);
    EXPECT_EQ(record.TotalFuel, 0);
    EXPECT_EQ(record.GalsPerSegment, 0);
}

// OK wrote every entry back as the dialog limits it (a rate of 10 became 8, a flag of -1 became 0)
// though the user set none of them; only the values the user set are written now.
TEST(EcuCalibrations, LimitsOnLoadAndOnlyTheValuesSetWritten) {
    shared::CarConfig record;
    record.EcuCalibrations[0].EcuRate = 10;
    record.EcuCalibrations[1].LogEnable = 5;
    record.EcuCalibrations[2].LogEnable = -1;
    record.EcuCalibrations[3].EcuRate = -2;
    auto set = cc::loadEcuCalibrations(record, cc::EcuSet::Ecu);
    EXPECT_EQ(set.Rate[0], 8);
    EXPECT_EQ(set.Flag[1], 1);
    EXPECT_EQ(set.Flag[2], 0);
    EXPECT_EQ(set.Rate[3], 0);
    set.Scale[5] = 2.5f;
    set.Rate[6] = 10;      // chosen in the list: "1000Hz"
    set.Flag[2] = 0;       // ticked off: the user's
    set.Offset[7] = 9.0f;  // not set by the user
    const auto edited = [](cc::EcuField field, std::size_t n) {
        return (field == cc::EcuField::Scale && n == 5) || (field == cc::EcuField::Rate && n == 6) ||
               (field == cc::EcuField::Flag && n == 2);
    };
    cc::storeEcuCalibrations(record, set, edited);
    EXPECT_EQ(record.EcuCalibrations[0].EcuRate, 10);
    EXPECT_EQ(record.EcuCalibrations[1].LogEnable, 5);
    EXPECT_EQ(record.EcuCalibrations[2].LogEnable, 0);
    EXPECT_EQ(record.EcuCalibrations[3].EcuRate, -2);
    EXPECT_EQ(record.EcuCalibrations[5].Scale, 2.5f);
    EXPECT_EQ(record.EcuCalibrations[6].EcuRate, 10);
    EXPECT_EQ(record.EcuCalibrations[7].Offset, 0.0f);
    EXPECT_EQ(cc::ecuValueText(record, cc::EcuSet::Ecu, cc::EcuField::Rate, 0), "1000Hz");
    EXPECT_EQ(cc::ecuValueText(record, cc::EcuSet::Ecu, cc::EcuField::Rate, 3), "-2");

    auto car = namedTable();
    EXPECT_TRUE(cc::ecuChannelItems(record, car, 0, cc::EcuSet::Ecu).size() < 64u);
    EXPECT_EQ(cc::ecuChannelItems(record, car, 0, cc::EcuSet::Expansion).size(), 32u);
    EXPECT_EQ(cc::ecuIdLabel(cc::EcuSet::Expansion, 0), "ID - (224)");
    EXPECT_EQ(cc::ecuCaption(cc::EcuSet::Ecu, 3), "ECU Calibration (3)");
    EXPECT_EQ(cc::Validate(-4, 8), 0);
    EXPECT_EQ(cc::Validate(9, 8), 8);
}

}  // namespace
