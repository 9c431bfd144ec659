// The printed configuration reports, read back from the recording surface: what stands at
// which print column and line, page turns, and reports that end early say so.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "config/mainwindow/config_reports.h"
#include "platform/core/cp1252.h"
#include "platform/ui/recording_surface.h"

namespace {

using config::mainwindow::PrintConfigReport;
using config::mainwindow::ReportSources;
using platform::ui::RecordingSurface;

// Gives every channel and group a name made from its index, so a test can look up a row by id. The
// sources point at the fixture's own members: a test may change the record or tables after
// construction, up to the print call, and the fixture must stay in place while it prints.
struct Fixture {
    Fixture() {
        for (std::size_t id = 0; id < car.Entries.size(); ++id) {
            platform::storeText(car.Entries[id].ChannelName, "Ch" + std::to_string(id));
        }
        for (std::size_t g = 0; g < descriptors.GroupNames.size(); ++g) {
            descriptors.GroupNames[g] = "G" + std::to_string(g);
        }
        platform::storeText(descriptors.DscVersion, "8.0");
        platform::storeText(record.FileVersion, "8.0.22");
        platform::storeText(record.DriverName, "Ann Driver");
        sources.record = &record;
        sources.car = &car;
        sources.descriptors = &descriptors;
        sources.packets = &packets;
        sources.carFileName = "@LCU3.Cal";
        sources.carFileDate = "13/12/2026 18:04:05";
    }
    // Prints one kind of report on a new surface: 0 is the setup listing, 1 the channel
    // definitions, 2 the analog inputs, 3 all definitions and 4 the ECU channels. The returned
    // reference belongs to the fixture and is no longer valid after the next print. The default
    // height is large enough to hold the setup listing on one page.
    const RecordingSurface& print(int kind, double height = 40000) {
        surface = std::make_unique<RecordingSurface>(11520, height);
        auto& page = *surface;
        PrintConfigReport(page, kind, sources, [&] {
            // Runs at each page turn and copies what the surface holds at that moment, so earlier
            // pages can still be examined after printing.
            pages.push_back(page.items());
            ++turns;
        });
        return page;
    }

    shared::CarConfig record{};
    shared::CarChannelTable car;
    shared::ChannelDescriptorTable descriptors;
    shared::TelemetryPacketTable packets;
    ReportSources sources;
    std::unique_ptr<RecordingSurface> surface;
    int turns = 0;
    std::vector<std::vector<platform::ui::DrawnItem>> pages;
};

// Where a printed text stands: its print column (from 1) and its top in twips.
struct Place {
    // Column 0 and y -1 stand for a text that was not found, since real columns start at 1.
    int column = 0;
    double y = -1;
};

Place placeOf(const RecordingSurface& page, const std::string& text) {
    const auto* item = page.findText(text);
    if (!item) return {};
    // The left edge is divided by the width of "0" and rounded: an x of four widths gives column
    // 5.
    return {static_cast<int>(std::lround(item->x1 / page.TextWidth("0"))) + 1, item->y1};
}

// The last text printed: the listing's page number.
Place lastPlace(const RecordingSurface& page, std::string* text = nullptr) {
    // Takes the text drawn last rather than searching for it, because the page number's text
    // depends on how many pages were printed.
    const auto items = page.itemsOf(platform::ui::DrawnItem::Kind::Text);
    if (items.empty()) return {};
    if (text) *text = items.back().text;
    return {static_cast<int>(std::lround(items.back().x1 / page.TextWidth("0"))) + 1, items.back().y1};
}

// Measured with the font the surface currently has, so it has to be called after printing, when
// the report's font is set.
double lineHeight(const RecordingSurface& page) { return page.TextHeight("0"); }

}  // namespace

TEST(SetupListing, HeaderAndValuesStandAtTheirColumns) {
    Fixture f;
    // The codes are scaled for printing: a length of 1500 shows as 1.50, a speed of 125 as 12.5
    // and a shift pointer of 95 as 9500. A MaxRpmCode of 60 shows as 12000, which together with
    // 300 giving 36000 fits 6000 plus 100 per code.
    f.record.MaxRpmCode = 60;
    f.record.ShiftPointer = 95;
    f.record.TrackLength = 1500;
    f.record.BeaconMask = 5;
    f.record.StartSpeed = 125;
    f.record.FuelCorrection = 1.25f;
    const auto& page = f.print(0);
    EXPECT_EQ(page.font().pointSize, 8);
    const double h = lineHeight(page);

    const auto file = placeOf(page, "File :");
    EXPECT_EQ(file.column, 5);
    EXPECT_DOUBLE_EQ(file.y, 100);
    EXPECT_EQ(placeOf(page, "SID : ").column, 55);
    // The values stand on the line below their headings.
    const auto name = placeOf(page, "@LCU3.Cal");
    EXPECT_EQ(name.column, 5);
    EXPECT_DOUBLE_EQ(name.y, 100 + h);
    EXPECT_EQ(placeOf(page, "13/12/2026 18:04:05").column, 30);
    EXPECT_EQ(placeOf(page, "8.0.22").column, 55);
    // The first section starts at a fixed height, not at a number of lines below the header.
    EXPECT_DOUBLE_EQ(placeOf(page, "Setup :").y, 1200);

    const struct {
        const char* label;
        const char* value;
        int labelColumn;
    } rows[] = {
        {"Driver", "Ann Driver", 5},  {"Track Length", "1.50", 5}, {"Beacon Mask", "5.0", 45},
        {"Start Speed", " 12.5 ", 5}, {"Max RPM", " 12000 ", 5},   {"Shift Pointer", " 9500 ", 45},
        {"Correction", "1.25", 45},
    };
    // A value stands 20 columns to the right of its label on the same line, in the left half (5
    // and 25) as well as the right (45 and 65).
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const auto label = placeOf(page, row.label);
        const auto value = placeOf(page, row.value);
        EXPECT_EQ(label.column, row.labelColumn);
        EXPECT_EQ(value.column, row.labelColumn + 20);
        EXPECT_DOUBLE_EQ(label.y, value.y);
    }
    // Sections are one empty line apart.
    EXPECT_DOUBLE_EQ(placeOf(page, "Enable Values :").y, placeOf(page, "Track Length").y + 2 * h);
    // The page number near the bottom of the only page.
    std::string text;
    const auto number = lastPlace(page, &text);
    EXPECT_EQ(text, " 1 ");
    EXPECT_EQ(number.column, 1);
    // The page number stands 1000 twips above the bottom edge, here at 39000.
    EXPECT_DOUBLE_EQ(number.y, 40000 - 1000);
    EXPECT_EQ(page.findText("listing incomplete"), nullptr);
}

// 300 is 36,000 RPM: past a 16-bit word, which would print a negative number or fail.
TEST(SetupListing, MaxRpmAndShiftPointerAreComputedIn32Bits) {
    Fixture f;
    // Both results, 36000 and 40000, are above 32767, the largest signed 16-bit value.
    f.record.MaxRpmCode = 300;
    f.record.ShiftPointer = 400;
    const auto& page = f.print(0);
    EXPECT_NE(page.findText(" 36000 "), nullptr);
    EXPECT_NE(page.findText(" 40000 "), nullptr);
}

TEST(SetupListing, LoggingTableRowsTwoToALine) {
    Fixture f;
    f.record.LoggingTableCount = 3;
    const std::int16_t ids[] = {10, 11, 12};
    // Rate code 0 prints as 1000, code 9 as 1 and code 255 as 0.
    const std::uint8_t rates[] = {0, 9, 255};
    for (std::size_t e = 0; e < 3; ++e) {
        f.record.LoggingTable[e].ChannelId = ids[e];
        f.record.LoggingTable[e].RateCode = rates[e];
    }
    const auto& page = f.print(0);
    const double h = lineHeight(page);
    const auto first = placeOf(page, "Ch10");
    const auto second = placeOf(page, "Ch11");
    const auto third = placeOf(page, "Ch12");
    EXPECT_EQ(first.column, 5);
    // The second entry uses the right half of the same line; the third returns to column 5 one
    // line lower. Each rate stands 30 columns after its name, at 35 or 75.
    EXPECT_EQ(second.column, 45);
    EXPECT_DOUBLE_EQ(first.y, second.y);
    EXPECT_EQ(third.column, 5);
    EXPECT_DOUBLE_EQ(third.y, first.y + h);
    EXPECT_EQ(placeOf(page, "1000").column, 35);
    EXPECT_DOUBLE_EQ(placeOf(page, "1000").y, first.y);
    EXPECT_EQ(placeOf(page, "1").column, 75);
    EXPECT_EQ(placeOf(page, "0").column, 35);  // rate 255, off
    EXPECT_DOUBLE_EQ(placeOf(page, "0").y, third.y);
}

// The rows come from the packet table itself, so a listing printed before the telemetry
// set-up was opened still lists them and goes on to the log book and tell-tales.
TEST(SetupListing, TelemetryRowsAreCountedFromThePacketTable) {
    Fixture f;
    f.record.TelemetryChannelCount = 4;
    // Six rows are filled but the count is 4, so Ch504 must stay out: the count ends the list, not
    // the first empty row.
    for (std::size_t r = 0; r < 6; ++r) {
        f.packets.Elements[r].ChannelId = static_cast<std::int16_t>(500 + r);
        f.packets.Elements[r].RateCode = 3;
    }
    const auto& page = f.print(0);
    for (const char* shown : {"Ch500", "Ch501", "Ch502", "Ch503", "Logbook :", "Telltales :"}) {
        EXPECT_NE(page.findText(shown), nullptr) << shown;
    }
    EXPECT_EQ(page.findText("Ch504"), nullptr);
    EXPECT_EQ(page.findText("listing incomplete"), nullptr);
}

TEST(SetupListing, ALongChannelNamePushesTheNextItemDown) {
    Fixture f;
    f.record.FuelChannel = 7;
    // This 29-character name runs into column 45, where "Count Mode" belongs. That item keeps its
    // column and drops one line instead of being printed over the name.
    platform::storeText(f.car.Entries[7].ChannelName, "A Very Long Fuel Flow Channel");
    const auto& page = f.print(0);
    const auto name = placeOf(page, "A Very Long Fuel Flow Channel");
    const auto mode = placeOf(page, "Count Mode");
    EXPECT_EQ(mode.column, 45);
    EXPECT_DOUBLE_EQ(mode.y, name.y + lineHeight(page));
}

// Where the listing cannot go on it says why, then prints its page number; nothing after
// the cut is printed.
TEST(SetupListing, ACutListingEndsWithTheReason) {
    // Each case damages one thing, then names the reason expected, a heading printed before the
    // stop and one that would have followed it.
    const struct {
        const char* name;
        std::function<void(Fixture&)> damage;
        const char* reason;
        const char* lastShown;
        const char* notShown;
    } cases[] = {
        {"dash channel", [](Fixture& f) { f.record.DashScreens[1][3] = 2000; },
         "listing incomplete: channel id 2000 in the dash display lies outside 0 to 1023",
         "Warm Up : ", "Dash Config :"},
        {"logging count", [](Fixture& f) { f.record.LoggingTableCount = 200; },
         "listing incomplete: the logging table count 200 is above 128", "Logging Table :", "Telemetry :"},
        {"telemetry channel",
         [](Fixture& f) {
             // The first member of the packet element is the channel id, here below the valid
             // range.
             f.record.TelemetryChannelCount = 1;
             f.packets.Elements[0] = {-4, 2, 2};
         },
         "listing incomplete: channel id -4 in the telemetry table lies outside 0 to 1023",
         "Telemetry :", "Logbook :"},
        {"car file", [](Fixture& f) { f.sources.carFileDate.reset(); },
         "listing incomplete: the car file @LCU3.Cal cannot be found", "SID : ", "Setup :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps the damage of one case out of the next.
        Fixture f;
        c.damage(f);
        const auto& page = f.print(0);
        const auto reason = placeOf(page, c.reason);
        EXPECT_EQ(reason.column, 5);
        EXPECT_GT(reason.y, placeOf(page, c.lastShown).y);
        EXPECT_EQ(page.findText(c.notShown), nullptr);
        std::string number;
        EXPECT_DOUBLE_EQ(lastPlace(page, &number).y, 40000 - 1000);
        EXPECT_EQ(number, " 1 ");
    }
    // The logging table is printed up to its 128th entry.
    Fixture f;
    f.record.LoggingTableCount = 200;
    // Entries 0 to 126 print as Ch900 and entry 127 as Ch901, so finding Ch901 shows that the
    // 128th row was reached before the listing stopped.
    for (auto& e : f.record.LoggingTable) e.ChannelId = 900;
    f.record.LoggingTable[127].ChannelId = 901;
    EXPECT_NE(f.print(0).findText("Ch901"), nullptr);
}

TEST(SetupListing, ALongListingNumbersOnlyItsLastPage) {
    Fixture f;
    const auto& page = f.print(0, 6000);
    // At least two turns, so three pages or more; this also guarantees that a saved page exists
    // for the loop below.
    ASSERT_GE(f.turns, 2);
    // Nothing stands at the page number's place on the earlier pages.
    for (const auto& item : f.pages.back()) EXPECT_FALSE(item.x1 == 0 && item.y1 == 6000 - 1000) << item.text;
    std::string number;
    EXPECT_DOUBLE_EQ(lastPlace(page, &number).y, 6000 - 1000);
    // The number counts the pages: two turns would give " 3 ".
    EXPECT_EQ(number, " " + std::to_string(f.turns + 1) + " ");
}

TEST(ChannelReports, DefinitionRowsShowEachColumn) {
    Fixture f;
    auto& ch = f.car.Entries[5];
    // The available flag is set as -1, and so is AutoScale further down, which then prints as
    // "On"; an AutoScale of 0 prints as "--".
    ch.Available = -1;
    platform::storeText(ch.ChannelName, "Oil Press");
    platform::storeText(ch.ChannelUnits, "psi");
    ch.GroupIndex = 2;
    ch.LowerScale = 0.75f;
    ch.UpperScale = 150;
    ch.FilterType = 0;
    ch.GraphDecimals = 1;
    ch.AutoScale = 0;
    ch.DataLength = 2;
    ch.ChannelType = 10;
    auto& ecu = f.car.Entries[130];
    ecu.Available = -1;
    ecu.AutoScale = -1;
    ecu.FilterType = 2;
    // Entry 130 goes with ECU calibration 2, which fits ECU ids that start at 128. With its
    // logging disabled the row shows "Y" in the masked column.
    f.record.EcuCalibrations[2].LogEnable = 0;  // logging off: masked
    const auto& page = f.print(1);
    // The version is padded with spaces to eight characters inside the brackets.
    EXPECT_NE(page.findText("Channel Definitions :  (8.0     )"), nullptr);
    const auto row = placeOf(page, "Oil Press").y;
    const struct {
        const char* text;
        // The blanks in the texts matter for the lookup: " -- " is the filter cell at column 70
        // and "--" the auto scale cell at column 90. Scales print with four digits, 0.75 as 0.750
        // and 150 as 150.0.
        int column;
    } cells[] = {{"psi", 30}, {"G2", 40}, {" 0.750", 50}, {" 150.0", 60}, {" -- ", 70},
                 {" 1 ", 80}, {"--", 90}, {"005", 100},   {" 2 ", 120},   {"RPM", 130}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.text);
        const auto at = placeOf(page, cell.text);
        EXPECT_EQ(at.column, cell.column);
        EXPECT_DOUBLE_EQ(at.y, row);
    }
    EXPECT_EQ(placeOf(page, "Type").column, 130);
    const auto masked = placeOf(page, "Y");
    EXPECT_EQ(masked.column, 110);
    EXPECT_DOUBLE_EQ(masked.y, placeOf(page, "130").y);
    EXPECT_EQ(placeOf(page, "On").column, 90);
    EXPECT_EQ(placeOf(page, "Low-pass").column, 70);
}

TEST(ChannelReports, EcuReportWithoutEcuChannelsHasOnlyTitleAndHeadings) {
    Fixture f;
    // An available channel that is not an ECU channel, to show that this report leaves it out.
    f.car.Entries[5].Available = -1;
    const auto& page = f.print(4);
    const double h = lineHeight(page);
    EXPECT_DOUBLE_EQ(placeOf(page, "ECU Definitions :  (8.0     )").y, 200);
    EXPECT_DOUBLE_EQ(placeOf(page, "Channel").y, 200 + 2 * h);
    const auto texts = page.texts();
    // The exact count also shows that no page number is printed here, unlike in the setup listing.
    EXPECT_EQ(texts.size(), 13u);  // the title and twelve headings
}

TEST(ChannelReports, AllDefinitionsListsTheFileByIndex) {
    Fixture f;
    // Only the third definition gets a name. Its index 2 appears twice in the row, as the padded
    // id "002" and as the plain number under DefID, which takes the place of the Type column.
    f.descriptors.Descriptors.resize(3);
    platform::storeText(f.descriptors.Descriptors[2].ChannelName, "Third");
    const auto& page = f.print(3);
    EXPECT_EQ(placeOf(page, "DefID").column, 130);
    const auto row = placeOf(page, "Third").y;
    EXPECT_DOUBLE_EQ(placeOf(page, "002").y, row);
    EXPECT_DOUBLE_EQ(placeOf(page, " 2 ").y, row);
    EXPECT_EQ(placeOf(page, " 2 ").column, 130);
}

TEST(ChannelReports, ABadGroupEndsTheReportWithTheReason) {
    Fixture f;
    f.descriptors.Descriptors.resize(3);
    platform::storeText(f.descriptors.Descriptors[1].ChannelName, "Broken");
    f.descriptors.Descriptors[1].GroupIndex = 12;
    const auto& page = f.print(3);
    EXPECT_NE(page.findText("listing incomplete: the group 12 of Broken lies outside 0 to 9"), nullptr);
    // The reason itself contains the name, so this check relies on the lookup matching whole
    // texts. It shows that the group is examined before the row's name is printed, and that the
    // later row 002 is not reached.
    EXPECT_EQ(page.findText("Broken"), nullptr);
    EXPECT_EQ(page.findText("002"), nullptr);
}

TEST(ChannelReports, ALongNamePushesUnitsToTheNextLine) {
    Fixture f;
    auto& ch = f.car.Entries[0];
    ch.Available = -1;
    // At one column per character, 26 characters from column 5 end on column 30, exactly where the
    // units start. One overlapping column is enough to move the units down.
    platform::storeText(ch.ChannelName, "Twenty Six Characters Long");
    platform::storeText(ch.ChannelUnits, "volt");
    const auto& page = f.print(1);
    const auto units = placeOf(page, "volt");
    EXPECT_EQ(units.column, 30);
    EXPECT_DOUBLE_EQ(units.y, placeOf(page, "Twenty Six Characters Long").y + lineHeight(page));
}

TEST(ChannelReports, AnalogIdsGroupTheInputsWithEmptyLines) {
    Fixture f;
    // Rows appear for available channels only, so this choice decides which group ends are printed
    // and thus where empty lines can come.
    for (int k : {3, 4, 5, 6, 18, 40, 63}) f.car.Entries[static_cast<std::size_t>(k)].Available = -1;
    const auto& page = f.print(2);
    const double h = lineHeight(page);
    const struct {
        const char* name;
        const char* label;
        const char* location;
        const char* id;
    } rows[] = {{"Ch3", "LCU.1", "Direct", "003"},
                {"Ch18", "J1.1", "JBX #1", "018"},
                {"Ch40", "J3.7", "JBX #3", "040"},
                {"Ch63", "Long G", "Internal", "063"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto at = placeOf(page, row.name);
        EXPECT_EQ(at.column, 5);
        EXPECT_EQ(placeOf(page, row.label).column, 30);
        EXPECT_DOUBLE_EQ(placeOf(page, row.label).y, at.y);
        EXPECT_DOUBLE_EQ(placeOf(page, row.location).y, at.y);
        EXPECT_EQ(placeOf(page, row.id).column, 60);
    }
    // An empty line after id 6 (the last direct input); none between 18 and 40, since 25
    // and 33 are not printed, and after 40 only the one before 63 of the 49 gap is missing.
    EXPECT_DOUBLE_EQ(placeOf(page, "Ch18").y, placeOf(page, "Ch6").y + 2 * h);
    EXPECT_DOUBLE_EQ(placeOf(page, "Ch40").y, placeOf(page, "Ch18").y + h);
    EXPECT_DOUBLE_EQ(placeOf(page, "Ch63").y, placeOf(page, "Ch40").y + h);
    EXPECT_EQ(placeOf(page, "Input").column, 5);
    EXPECT_EQ(placeOf(page, "Pin").column, 75);
}

TEST(ChannelReports, AKindOutsideTheFivePrintsNothing) {
    Fixture f;
    // Valid kinds are 0 to 4, so 5 and -1 lie just outside both ends. Each print has its own
    // surface, so the second check does not see leftovers of the first.
    EXPECT_TRUE(f.print(5).texts().empty());
    EXPECT_TRUE(f.print(-1).texts().empty());
}
