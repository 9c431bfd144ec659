// Choosing channels by name and by group, and editing the groups.

#include <gtest/gtest.h>

#include "analysis/dialogs/channel_pick.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "shared/tests/padded_filter_cases.h"

namespace analysis::dialogs {
namespace {

using ChannelPickTest = test::DialogFixture;

std::vector<std::string> texts(const std::vector<ChannelListEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.Text);
    return out;
}

TEST_F(ChannelPickTest, TheListHoldsEveryChannelInIndexOrderAndTheFilterComparesTheFullName) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::OutingRecord& o = outing();
    const auto all = listChannels(o, "");
    ASSERT_EQ(all.size(), static_cast<std::size_t>(o.ChannelCount));
    EXPECT_EQ(o.ChannelCount, 6);  // three logged, three calculated
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Channel, static_cast<std::int16_t>(i));
    EXPECT_EQ(all[0].Text, "Oil Temp");

    EXPECT_EQ(texts(listChannels(o, "OIL")), (std::vector<std::string>{"Oil Temp", "Oil Pressure"}));
    EXPECT_EQ(listChannels(o, "OIL P")[0].Channel, 2);
    EXPECT_TRUE(listChannels(o, "OILX").empty());

    // A long name is shown shortened, but the filter still sees the characters behind the cut.
    platform::storeText(o.Channels[1].ChannelName, "Water Temperature Radiator Outlet");
    EXPECT_EQ(listChannels(o, "")[1].Text, "Water Temperature Radi..");
    EXPECT_EQ(listChannels(o, "WATER TEMPERATURE RADIATOR O").size(), 1u);
}

TEST_F(ChannelPickTest, TheFilterComparesTheBlankPaddedName) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::OutingRecord& o = outing();
    shared::test::expectPaddedFilter([&o](const std::string& name, const std::string& filter) {
        platform::storeText(o.Channels[0].ChannelName, name);
        const auto listed = listChannels(o, filter);
        return !listed.empty() && listed[0].Channel == 0;
    });
}

TEST_F(ChannelPickTest, AGroupSelectsTheChannelsOfItsShortNamesAndSkipsMissingOnes) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::OutingRecord& o = outing();
    const auto entries = listChannels(o, "");
    mainwindow::ChannelGroup g{"Engine", {"OIL PRESSURE    ", "Not Logged      ", "Oil Temp        "}};
    auto chosen = groupSelection(o, entries, g);
    ASSERT_EQ(chosen.size(), entries.size());
    EXPECT_TRUE(chosen[0]);
    EXPECT_FALSE(chosen[1]);
    EXPECT_TRUE(chosen[2]);
    EXPECT_EQ(selectedShortNames(o, entries, chosen),
              (std::vector<std::string>{"Oil Temp        ", "Oil Pressure    "}));

    // Two channels that agree in their first 16 characters share one short name: both are
    // selected and both are handed back.
    platform::storeText(o.Channels[0].ChannelName, "Oil Temperature Sump");
    platform::storeText(o.Channels[0].ShortName, "Oil Temperature ");
    platform::storeText(o.Channels[1].ChannelName, "Oil Temperature Head");
    platform::storeText(o.Channels[1].ShortName, "Oil Temperature ");
    mainwindow::ChannelGroup twins{"Twins", {"oil temperature "}};
    chosen = groupSelection(o, entries, twins);
    EXPECT_EQ(selectedShortNames(o, entries, chosen),
              (std::vector<std::string>{"Oil Temperature ", "Oil Temperature "}));
}

// Short names compare upper-cased as Windows-1252 text: accented letters and the letters whose
// capitals lie outside Latin-1 match in either case; a letter without a capital does not turn
// into two.
TEST_F(ChannelPickTest, AGroupFindsItsChannelsWhateverTheCaseOfTheirAccentedLetters) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::OutingRecord& o = outing();
    const auto entries = listChannels(o, "");
    const struct {
        const char* shortName;  // as the outing holds it
        const char* inGroup;    // as the group names it
        bool selected;
    } cases[] = {
        {"\xC3\x96ldruck", "\xC3\xB6ldruck", true},        // Öldruck / öldruck
        {"\xC3\xB6ldruck", "\xC3\x96LDRUCK", true},        // öldruck / ÖLDRUCK
        {"\xC5\xA0koda Temp", "\xC5\xA1KODA TEMP", true},  // Škoda Temp / šKODA TEMP
        {"\xC5\xB8 Sensor", "\xC3\xBF sensor", true},      // Ÿ Sensor / ÿ sensor
        {"Stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E",
         true},  // Straße / STRAßE
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", false},
        {"\xC3\x96ldruck", "Oldruck", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inGroup);
        platform::storeText(o.Channels[0].ShortName, c.shortName);
        const mainwindow::ChannelGroup g{"Accents", {c.inGroup}};
        const auto chosen = groupSelection(o, entries, g);
        ASSERT_EQ(chosen.size(), entries.size());
        EXPECT_EQ(chosen[0], c.selected);
    }
}

TEST(ChannelGroupEdits, SaveAddsOrOverwritesAndDeleteMovesTheLaterGroupsUp) {
    mainwindow::ChannelGroupTable t;
    const std::vector<std::string> names{"RPM             "};
    EXPECT_FALSE(saveGroup(t, "", -1, names));
    EXPECT_FALSE(saveGroup(t, "Engine", -1, {}));
    ASSERT_TRUE(saveGroup(t, "A name of twenty-five chars", -1, names));
    EXPECT_EQ(t.Groups[0].Name, "A name of twenty-fiv");
    ASSERT_TRUE(saveGroup(t, "Dampers", -1, names));
    EXPECT_EQ(t.Groups[1].Name, "Dampers             ");
    ASSERT_TRUE(saveGroup(t, "Loads", 0, {"LF Load         ", "RF Load         "}));
    EXPECT_EQ(t.Groups.size(), 2u);
    EXPECT_EQ(t.Groups[0].Name, "Loads               ");
    EXPECT_EQ(t.Groups[0].Channels.size(), 2u);
    EXPECT_FALSE(saveGroup(t, "Loads", 2, names));

    EXPECT_FALSE(deleteGroup(t, -1));
    ASSERT_TRUE(deleteGroup(t, 0));
    ASSERT_EQ(t.Groups.size(), 1u);
    EXPECT_EQ(t.Groups[0].Name, "Dampers             ");
    ASSERT_TRUE(deleteGroup(t, 0));
    EXPECT_TRUE(t.Groups.empty());
    EXPECT_FALSE(deleteGroup(t, 0));
}

}  // namespace
}  // namespace analysis::dialogs
