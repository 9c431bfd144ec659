// Channel groups, the recent-file list and the outing date texts.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>

#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/recent_files.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "session_fixture.h"

namespace analysis::mainwindow {
namespace {

using GroupsTest = test::SessionFixture;

// On an empty store the defaults are written first and then read back, which fills the table and
// the menu. Names come back padded to 20 characters and channels to 16, so the expected texts
// carry their trailing spaces.
TEST_F(GroupsTest, AFirstRunStoresTheEightDefaultGroupsAndTheMenuShowsThem) {
    ChannelGroupTable table;
    ActionTable actions(mainWindowRows());
    ASSERT_TRUE(CreateDefaultGroups(*store, table));
    ReadChannelGroups(*store, table, actions);
    const auto values = store->getAllSettings("Analysis\\Groups");
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values[0].first, "Engine              ");
    // The list ends in a comma, which the reader needs: it takes only items that a comma follows.
    EXPECT_EQ(values[0].second, "RPM,Oil Pressure,Oil Temp,Water Temp,Throttle,Fuel Pressure,");
    EXPECT_EQ(values[7].first, "Cornering           ");
    EXPECT_TRUE(actions.isVisible("mnuMacros"));
    EXPECT_EQ(actions.caption("mnuChlMacro(7)"), "Cornering           ");
    EXPECT_TRUE(actions.isVisible("mnuChlMacro(7)"));
    // Entries count from 0, so eight groups fill 0 to 7 and the ninth entry stays hidden.
    EXPECT_FALSE(actions.isVisible("mnuChlMacro(8)"));
    ASSERT_EQ(table.Groups.size(), 8u);
    EXPECT_EQ(table.Groups[6].Channels.back(), "Brake_Bias      ");
    // A second start leaves stored groups alone.
    ASSERT_TRUE(store->deleteValue("Analysis\\Groups", "Engine              "));
    // With seven groups left the defaults are not filled up again; otherwise a group the user
    // deleted would return at the next start.
    ASSERT_TRUE(CreateDefaultGroups(*store, table));
    EXPECT_EQ(store->getAllSettings("Analysis\\Groups").size(), 7u);
}

TEST_F(GroupsTest, ListsTakeTheItemsBeforeEachCommaAtSixteenCharacters) {
    // No comma follows "Throttle", so it is dropped; "RPM" is padded to 16 characters.
    EXPECT_EQ(parseGroupList("RPM,Throttle"), (std::vector<std::string>{"RPM             "}));
    // The item has 20 characters and loses its last four, "f 20".
    EXPECT_EQ(parseGroupList("A channel name of 20,"), (std::vector<std::string>{"A channel name o"}));
    EXPECT_TRUE(parseGroupList("").empty());
}

TEST_F(GroupsTest, ASaveOfAFullTableStoresEveryGroup) {
    ChannelGroupTable table;
    // 47 is the largest count accepted; the test of refused tables shows 48 turned away.
    for (int i = 0; i < 47; ++i) table.Groups.push_back({"G" + std::to_string(i), {"RPM", "Speed"}});
    // An empty table as the state read makes each of the 47 groups count as added, so all are
    // written.
    ASSERT_TRUE(SaveChannelGroups(*store, {}, table));
    const auto values = store->getAllSettings("Analysis\\Groups");
    ASSERT_EQ(values.size(), 47u);
    EXPECT_EQ(values[46].first, "G46                 ");
    EXPECT_EQ(values[0].second, "RPM,Speed,");
}

// A save writes the groups the user added, changed or deleted since the groups were read, and
// nothing else: a group another program added or changed meanwhile stands, and a group stored
// under a name longer than the table keeps stays under that name. Nothing changed writes nothing.
TEST_F(GroupsTest, ASaveWritesOnlyTheGroupsTheUserChanged) {
    const std::string section = "Analysis\\Groups";
    // 23 characters, so the table keeps only "Suspension travel fr", while the stored row has the
    // full name.
    const std::string longName = "Suspension travel front";
    ASSERT_TRUE(store->saveString(section, "Engine              ", "RPM,Oil Temp,"));
    ASSERT_TRUE(store->saveString(section, longName, "LF Damper,"));
    // Stored without padding, unlike "Engine", so a save that rewrote this row under the padded
    // name would show up as a different row.
    ASSERT_TRUE(store->saveString(section, "Cooling", "Water Temp,"));
    ASSERT_TRUE(store->saveString(section, "Tyres", "LF Temp,"));
    ChannelGroupTable asRead;
    ActionTable actions(mainWindowRows());
    ReadChannelGroups(*store, asRead, actions);
    ASSERT_EQ(asRead.Groups.size(), 4u);

    // Another program changes one group and adds one meanwhile.
    ASSERT_TRUE(store->saveString(section, "Cooling", "Water Temp,Oil Temp,"));
    ASSERT_TRUE(store->saveString(section, "Other", "RPM,"));
    const auto meanwhile = store->getAllSettings(section);
    // The same table on both sides means that the user changed nothing. The table's "Cooling" is
    // out of date by now, and writing it would undo the other program's change.
    ASSERT_TRUE(SaveChannelGroups(*store, asRead, asRead));
    EXPECT_EQ(store->getAllSettings(section), meanwhile);

    // A copy, because asRead must stay as it was read: the save finds the user's changes by
    // comparing the two.
    ChannelGroupTable table = asRead;
    table.Groups[0].Channels.push_back(fixedText("Water Temp", kGroupChannelLength));
    // The table knows this group by its cut name, yet the change must land in the row with the
    // full name and not make a second row.
    table.Groups[1].Channels.push_back(fixedText("RF Damper", kGroupChannelLength));
    // Removed after the edits by index above, so those indexes still point at the groups they
    // mean.
    table.Groups.erase(table.Groups.begin() + 3);  // Tyres
    table.Groups.push_back(
        {fixedText("Brakes", kGroupNameLength), {fixedText("F Brake", kGroupChannelLength)}});
    ASSERT_TRUE(SaveChannelGroups(*store, asRead, table));
    // Changed rows keep their place and a new one goes last. "Cooling" and "Other" hold the other
    // program's values, and "Tyres" is gone because the user deleted it.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Engine              ", "RPM,Oil Temp,Water Temp,"},
        {longName, "LF Damper,RF Damper,"},
        {"Cooling", "Water Temp,Oil Temp,"},
        {"Other", "RPM,"},
        {"Brakes              ", "F Brake,"},
    };
    EXPECT_EQ(store->getAllSettings(section), expected);
}

TEST_F(GroupsTest, ATableThatCannotBeStoredWholeIsRefusedAndTheStoredGroupsStay) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string text;
    };
    std::vector<std::string> many;
    // One group more than the 47 that can be stored.
    for (int i = 0; i < 48; ++i) many.push_back("G" + std::to_string(i));
    // Names are compared without regard to case and after the cut to 20 characters, as two such
    // names could not be kept apart once stored. The message names the later one of a pair:
    // "LOADS", not "Loads".
    const Case cases[] = {
        {"48 groups", many, kTooManyGroupsText},
        {"one name twice", {"Engine", "Dampers", "Engine"}, "Two channel groups are named \"Engine\""},
        {"names that differ in case", {"Loads", "LOADS"}, "Two channel groups are named \"LOADS\""},
        {"names that agree in 20 characters",
         {"Suspension travel front", "Suspension travel fr"},
         "Two channel groups are named \"Suspension travel fr\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store->deleteSection("Analysis\\Groups"));
        // One known row, so that both a removal and a partial write of the new groups would show.
        ASSERT_TRUE(store->saveString("Analysis\\Groups", "Old", "X,"));
        ChannelGroupTable table;
        for (const auto& n : c.names) table.Groups.push_back({n, {"RPM"}});
        const auto st = SaveChannelGroups(*store, {}, table);
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().message, c.text);
        // The refused table keeps its groups, so the user can correct it and save again.
        EXPECT_EQ(table.Groups.size(), c.names.size());
        const auto values = store->getAllSettings("Analysis\\Groups");
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].first, "Old");
    }
}

TEST_F(GroupsTest, TheChannelsShownInTheCurrentLapAreWrittenByShortName) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    core::OutingRecord& o = outing(0, 0);
    // The Shown flags are kept for each lap, so this choice makes the save look at Laps[1] only.
    o.CurrentLap = 1;
    ASSERT_TRUE(SaveChannelsOn(*store, "Macros\\M1", o));
    // With no channel shown, an empty value is still written; the default "absent" would come back
    // if there were none. The section was given without "Analysis\", which the save puts in front.
    EXPECT_EQ(store->getString("Analysis\\Macros\\M1", "Channels", "absent"), "");
    // The flag and the name share the channel's index, so the short name expected is that of
    // Channels[1].
    o.Laps[1].Channels[1].Shown = core::kTrue;
    ASSERT_TRUE(SaveChannelsOn(*store, "Macros\\M1", o));
    EXPECT_EQ(store->getString("Analysis\\Macros\\M1", "Channels"),
              platform::fetchText(o.Channels[1].ShortName) + ",");
}

TEST_F(GroupsTest, ASaveThatFailsPartWayKeepsTheStoredGroups) {
    ChannelGroupTable defaults;
    ASSERT_TRUE(CreateDefaultGroups(*store, defaults));
    {
        // A rule of the store refuses one group name, as a full disk would refuse a write.
        sqlite3* db = nullptr;
        // A second connection to the store's file. A trigger is part of the database itself, so it
        // also acts on writes made through the store.
        ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &db), SQLITE_OK);
        // ABORT undoes only the failing statement and leaves earlier ones of the same transaction
        // standing, so taking those back is up to the save. The pattern ends in % because the
        // stored name is padded with spaces.
        const int rc =
            sqlite3_exec(db,
                         "CREATE TRIGGER refuse AFTER INSERT ON settings WHEN NEW.name LIKE 'Broken%' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr);
        // Closed before the result is checked, so a failed check leaves no connection open.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    ChannelGroupTable table;
    // The refused group stands between two good ones, and the eight defaults are missing from the
    // table, so a save that went through would have deleted them.
    table.Groups = {{"First", {"RPM"}}, {"Broken", {"RPM"}}, {"Last", {"RPM"}}};
    EXPECT_FALSE(SaveChannelGroups(*store, defaults, table));
    const auto values = store->getAllSettings("Analysis\\Groups");
    // All eight are still there and "First" is not: neither the deletions nor the writes of the
    // failed save remain.
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values[0].first, "Engine              ");
    EXPECT_EQ(values[7].first, "Cornering           ");
}

using RecentFilesTest = test::SessionFixture;

TEST_F(RecentFilesTest, AddingMovesTheListDownAndKnownPathsChangeNothing) {
    // Each new path takes place 1 and pushes the others down, so after three calls the oldest is
    // in place 3.
    for (int i = 1; i <= 3; ++i) AddRecentFile(*store, "/data/" + std::to_string(i));
    EXPECT_EQ(store->getString("Analysis\\RecentFiles", "RecentFile1"), "/data/3");
    EXPECT_EQ(store->getString("Analysis\\RecentFiles", "RecentFile3"), "/data/1");
    EXPECT_FALSE(store->find("Analysis\\RecentFiles", "RecentFile4").has_value());
    // A path already in the list is not moved to the top: "/data/3" stays first.
    AddRecentFile(*store, "/data/2");
    EXPECT_EQ(store->getString("Analysis\\RecentFiles", "RecentFile1"), "/data/3");
    // This makes 17 different paths for 16 places: "/data/1" falls off the end and "/data/2"
    // becomes the last.
    for (int i = 4; i <= 17; ++i) AddRecentFile(*store, "/data/" + std::to_string(i));
    EXPECT_EQ(store->getString("Analysis\\RecentFiles", "RecentFile1"), "/data/17");
    EXPECT_EQ(store->getString("Analysis\\RecentFiles", "RecentFile16"), "/data/2");
    EXPECT_FALSE(store->find("Analysis\\RecentFiles", "RecentFile17").has_value());
    RecentFileList list;
    LoadRecentFiles(*store, list);
    // LastIndex counts from 0, so 15 stands for a full list of 16.
    EXPECT_EQ(list.LastIndex, 15);
}

// Data versions compare part by part as numbers; a file whose own time cannot be read gives
// no time rather than another file's.
TEST_F(RecentFilesTest, OutingDatesComeFromTheStampFromVersion619OnAndElseFromTheFile) {
    const std::string existing = writeOuting("RUN.DAT");
    const std::string missing = dir.file("GONE.DAT");
    // The time goes in as the low and high halves of one file time; 14:07:09 on 5 March 2024 must
    // come out day first and on the 12-hour clock.
    const auto t = platform::splitFileTime(platform::windowsFileTime({2024, 3, 5, 14, 7, 9, 0}));
    const std::string stamp = "05/03/2024  02:07:09 PM";
    struct Case {
        const char* version;
        bool stamped;
    };
    // "10.0.0" would sort before "6.1.9" as text but is later by number, and "8.0.30" passes on
    // its first part though its second is 0. "6.1.8" is the nearest version below the limit.
    for (const Case& c :
         {Case{"6.2.0", true}, Case{"10.0.0", true}, Case{"6.1.9", true}, Case{"8.0.30", true},
          Case{"6.1.8", false}, Case{"6.0.9", false}, Case{"5.2.6", false}}) {
        SCOPED_TRACE(c.version);
        std::array<char, 8> version{};
        platform::storeText(version, c.version);
        // The file does not exist, so a version below the limit leaves no source for a time and
        // the text is empty.
        EXPECT_EQ(core::DefaultOutingDateText(missing, version, t.low, t.high, false),
                  c.stamped ? stamp : "");
        const std::string own = core::DefaultOutingDateText(existing, version, t.low, t.high, false);
        // The existing file was written during this test, so its own time differs from the 2024
        // stamp; the texts are equal only where the stamp was used.
        EXPECT_EQ(own == stamp, c.stamped);
        EXPECT_FALSE(own.empty());
    }
}

// A code without a name gives an empty text and not a neighbour's name, as 64 and 4 show.
TEST(OptionNames, ConditionsAndWindowsByCode) {
    EXPECT_EQ(EventConditionName(6), "Less Than");
    EXPECT_EQ(EventConditionName(32), "False");
    EXPECT_EQ(EventConditionName(64), "");
    EXPECT_EQ(FFTWindowName(2), "Raised Cosine");
    EXPECT_EQ(FFTWindowName(4), "");
}

}  // namespace
}  // namespace analysis::mainwindow
