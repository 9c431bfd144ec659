// Remembered options: first-run defaults, round trips, and stored values outside their range.

#include <gtest/gtest.h>

#include <memory>

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/plot_popups.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"

namespace analysis::mainwindow {
namespace {

// Checks that readUserOptions, readFolderOptions and their save counterparts carry options between
// an AnalysisSession and a SettingsStore. Each fixture test starts with a new settings file, so a
// key it did not store is absent and shows the default. Most tests put text into the store, read
// it into a fresh record and compare, or save a record and look at the stored text. The later ones
// check which stored values a save must leave alone, depending on what was read before and on the
// ChangesOnly or Deliberate scope alive during the save.
class OptionsIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = platform::SettingsStore::open(m_dir.file("settings.db"));
        // Fatal, so that a store that failed to open is not dereferenced on the next line.
        ASSERT_TRUE(s.ok());
        store = std::move(*s);
    }
    // Declared before the store, so it is destroyed after it: the store goes first, then the
    // directory its file lies in.
    test_support::ScratchDir m_dir;
    std::unique_ptr<platform::SettingsStore> store;
};

TEST_F(OptionsIoTest, AFirstRunGivesEveryFolderAndUserOptionItsDefault) {
    core::AnalysisSession session;
    readUserOptions(*store, session);
    // Every folder is read, although only the last index looked at below, 15, is compared.
    for (int n = 0; n < core::kFolderCount; ++n) readFolderOptions(*store, n, session.Folders[n]);
    const core::UserOptions& o = session.Options;
    EXPECT_EQ(o.ZoomPercent, 50.0f);
    EXPECT_EQ(o.ScrollPercent, 25.0f);
    EXPECT_EQ(o.PrintLegendCount, 4);
    EXPECT_EQ(o.BandColor[3], 0xFF0000);
    EXPECT_EQ(o.xSelect[0], -1);
    // No report template and the desktop's spreadsheet program.
    EXPECT_EQ(o.Template, "");
    EXPECT_EQ(o.AppPath, "");
    EXPECT_TRUE(session.ProcessBeacon);
    EXPECT_FALSE(session.AlwaysConvert);
    const core::FolderRecord& f = session.Folders[15];
    // Fixed texts come back padded with blanks to 16 characters, defaults included, so comparisons
    // must count the blanks.
    EXPECT_EQ(f.FolderName, "Folder          ");
    EXPECT_EQ(f.TrackFile, "") << "a folder without a track names no file";
    EXPECT_EQ(f.TrackCorrectionPercent, 10);
    EXPECT_EQ(f.MinimumLapTime, 15);
    EXPECT_EQ(f.LapsDisplayed, 1);
    EXPECT_EQ(f.Options.AxisZ3DChannel, "Lateral G       ");
    EXPECT_EQ(f.Options.Indicators[7].Name, "Bit 7           ");
    EXPECT_EQ(f.Options.Indicators[7].OffColor, 0x005500);
}

TEST_F(OptionsIoTest, AFirstRunsCloseWritesNoWindowsPathsForTheReports) {
    core::AnalysisSession session;
    readUserOptions(*store, session);
    ASSERT_TRUE(saveUserOptions(*store, session));
    // Whatever the close writes of the report settings is empty.
    for (const auto& [name, value] : store->getAllSettings("Analysis\\Reports")) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value, "") << "no template, and the desktop's spreadsheet program";
    }
}

TEST_F(OptionsIoTest, LapsDisplayedFollowsTheStoredGroupLapsWhenAbsent) {
    // Only GroupLaps is stored. LapsDisplayed has no value of its own and so takes 3 here, not the
    // 1 of a first run.
    ASSERT_TRUE(store->saveString("Analysis\\UserOptions\\F2", "GroupLaps", "3"));
    core::FolderRecord f;
    readFolderOptions(*store, 2, f);
    EXPECT_EQ(f.Options.GroupLaps, 3);
    EXPECT_EQ(f.LapsDisplayed, 3);
}

TEST_F(OptionsIoTest, SavedOptionsReadBackWithFixedTextsAtTheirLength) {
    core::AnalysisSession session;
    core::FolderRecord& f = session.Folders[4];
    // 26 characters, of which the save keeps the first 16, "A name longer th".
    f.FolderName = "A name longer than sixteen";
    f.Options.HistoBins = 12;
    f.Options.Indicators[15].Name = "Gear";
    f.UpdateOnNewData = core::kTrue;
    f.StackedBands = core::kTrue;
    f.TrackFile = "/tracks/OULTON.TRK";
    session.Options.ZoomPercent = 75;
    session.Options.BandData[5] = 0.85f;
    session.Options.ColorTheme = 2;
    session.ProcessBeacon = false;
    ASSERT_TRUE(saveFolderOptions(*store, 4, f));
    ASSERT_TRUE(saveUserOptions(*store, session));
    EXPECT_EQ(store->getString("Analysis\\UserOptions\\F4", "FolderName"), "A name longer th");
    EXPECT_EQ(store->getString("Analysis\\UserOptions\\F4", "UpdateOnNewData"), "True");
    // Stored names of the bands count from 1 while the array counts from 0, so BandData[5] is
    // found under BandData6. The float is written as the short text 0.85, which reads back to the
    // same float.
    EXPECT_EQ(store->getString("Analysis\\TrackReport", "BandData6"), "0.85");
    EXPECT_EQ(store->getString("Analysis\\UserOptions", "ProcessBeacon"), "False");
    // The Track values come last, after the indicator entries.
    EXPECT_EQ(store->getAllSettings("Analysis\\Track\\F4").front().first, "CurrentTrack");

    // A fresh session, so the values compared below can only have come from the store.
    core::AnalysisSession back;
    readFolderOptions(*store, 4, back.Folders[4]);
    readUserOptions(*store, back);
    EXPECT_EQ(back.Folders[4].FolderName, "A name longer th");
    EXPECT_EQ(back.Folders[4].Options.HistoBins, 12);
    // "Gear" was set without padding and comes back filled up to 16 characters.
    EXPECT_EQ(back.Folders[4].Options.Indicators[15].Name, "Gear            ");
    EXPECT_EQ(back.Folders[4].UpdateOnNewData, core::kTrue);
    EXPECT_EQ(back.Folders[4].StackedBands, core::kTrue);
    EXPECT_EQ(back.Folders[4].TrackFile, "/tracks/OULTON.TRK");
    EXPECT_EQ(back.Options.ZoomPercent, 75.0f);
    EXPECT_EQ(back.Options.BandData[5], 0.85f);
    EXPECT_EQ(back.Options.ColorTheme, 2);
    EXPECT_FALSE(back.ProcessBeacon);
}

// Numbers beyond a limit move to the nearest one instead of falling back to the default: bins are
// kept within 4 to 32 and the scale within 10 to 100. So 40 bins become 32 and a scale of 250
// becomes 100, while 12 and 55.5 pass unchanged.
TEST_F(OptionsIoTest, StoredHistogramBinsAndScaleAreKeptWithinTheLimitsThePopupKeeps) {
    const struct {
        const char* bins;
        std::int16_t binsRead;
        const char* scale;
        float scaleRead;
    } cases[] = {
        {"0", 4, "0", 10.0f},   {"2", 4, "5", 10.0f},      {"40", 32, "250", 100.0f},
        {"-7", 4, "-1", 10.0f}, {"12", 12, "55.5", 55.5f}, {"1000", 32, "100", 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bins) + " bins, scale " + c.scale);
        ASSERT_TRUE(store->saveString("Analysis\\UserOptions\\F2", "HistoBins", c.bins));
        ASSERT_TRUE(store->saveString("Analysis\\UserOptions\\F2", "HistoScale", c.scale));
        core::FolderRecord folder;
        readFolderOptions(*store, 2, folder);
        EXPECT_EQ(folder.Options.HistoBins, c.binsRead);
        EXPECT_EQ(folder.Options.HistoScale, c.scaleRead);
    }
}

// A stored value the program fits for the run (bins beyond the pop-up's limit, a folder name
// longer than its field) was rewritten in its fitted form by the close that writes back what
// was not changed. It stays stored as it was; a value the user sets replaces it.
TEST_F(OptionsIoTest, AStoredValueFittedForTheRunStaysStoredUnlessTheUserSetsOne) {
    const std::string section = "Analysis\\UserOptions\\F3";
    // 33 characters, twice the 16 of the field and one more, so the name in the record is certain
    // to be a cut one.
    const std::string longName = "A folder name of thirty-three ch.";
    ASSERT_TRUE(store->saveString(section, "HistoBins", "999"));
    ASSERT_TRUE(store->saveString(section, "FolderName", longName));
    core::FolderRecord folder;
    readFolderOptions(*store, 3, folder);
    EXPECT_EQ(folder.Options.HistoBins, 32);
    EXPECT_EQ(folder.FolderName, longName.substr(0, 16));
    {
        // While this object lives, a save writes only what differs from what was read. The 32 in
        // the record is what the stored 999 was read as, so it counts as unchanged and 999 stays.
        platform::SettingsStore::ChangesOnly changesOnly(*store);
        ASSERT_TRUE(saveFolderOptions(*store, 3, folder));
    }
    EXPECT_EQ(store->getString(section, "HistoBins"), "999");
    EXPECT_EQ(store->getString(section, "FolderName"), longName);
    // Now the record differs from what was read, so 12 replaces 999. The name was not touched and
    // keeps its 33 characters through this second save too.
    folder.Options.HistoBins = 12;
    {
        platform::SettingsStore::ChangesOnly changesOnly(*store);
        ASSERT_TRUE(saveFolderOptions(*store, 3, folder));
    }
    EXPECT_EQ(store->getString(section, "HistoBins"), "12");
    EXPECT_EQ(store->getString(section, "FolderName"), longName);
}

TEST_F(OptionsIoTest, StoredValuesOutsideTheirRangeTakeTheDefault) {
    struct Case {
        const char* section;
        const char* name;
        const char* text;
    };
    // The values lie just outside a limit, far outside it, or are no number. 70000 bins is more
    // than a 16-bit integer holds and gives the default of 20, unlike 1000, which is brought down
    // to 32.
    const Case outside[] = {
        {"Analysis\\UserOptions", "ZoomPercent", "0"},
        {"Analysis\\UserOptions", "ZoomPercent", "250"},
        {"Analysis\\UserOptions", "ZoomPercent", "half"},
        {"Analysis\\UserOptions", "ScrollPercent", "-5"},
        {"Analysis\\UserOptions", "PrintLegendCount", "0"},
        {"Analysis\\UserOptions", "PrintLegendCount", "11"},
        {"Analysis\\UserOptions", "ColorTheme", "3"},
        {"Analysis\\UserOptions", "ColorTheme", "-1"},
        {"Analysis\\UserOptions\\F0", "HistoBins", "70000"},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        ASSERT_TRUE(store->saveString(c.section, c.name, c.text));
        core::AnalysisSession session;
        readUserOptions(*store, session);
        readFolderOptions(*store, 0, session.Folders[0]);
        // Default options that never met the store serve as the reference. All the options are
        // compared on each pass, so a bad value must not disturb its neighbours either.
        const core::UserOptions d;
        EXPECT_EQ(session.Options.ZoomPercent, d.ZoomPercent);
        EXPECT_EQ(session.Options.ScrollPercent, d.ScrollPercent);
        EXPECT_EQ(session.Options.PrintLegendCount, d.PrintLegendCount);
        EXPECT_EQ(session.Options.ColorTheme, d.ColorTheme);
        EXPECT_EQ(session.Folders[0].Options.HistoBins, 20);
        // Removed again so that the next case has a single bad value in the store.
        ASSERT_TRUE(store->deleteValue(c.section, c.name));
    }
    // The upper limits themselves are accepted: 100 percent and 10 legends, where 250 and 11 were
    // refused above.
    ASSERT_TRUE(store->saveString("Analysis\\UserOptions", "ZoomPercent", "100"));
    ASSERT_TRUE(store->saveString("Analysis\\UserOptions", "PrintLegendCount", "10"));
    core::AnalysisSession session;
    readUserOptions(*store, session);
    EXPECT_EQ(session.Options.ZoomPercent, 100.0f);
    EXPECT_EQ(session.Options.PrintLegendCount, 10);
}

// A run that started while another program held the settings read every option as its default;
// the options the user then sets are saved once the file is free, and only those: an option
// still at the default it was read as leaves what the user stored before as it is.
TEST(OptionsOnHeldSettings, SavingWhatTheUserSetLeavesEveryOptionReadAsItsDefault) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("settings.db");
    {
        // The inner scope closes this store before the holder takes the file.
        auto opened = platform::SettingsStore::open(path);
        ASSERT_TRUE(opened.ok());
        core::AnalysisSession stored;
        stored.Options.ZoomPercent = 75;
        stored.Options.VerticalGrid = core::kFalse;
        stored.Options.ColorTheme = 2;
        stored.Options.BandData[5] = 0.85f;
        ASSERT_TRUE(saveUserOptions(**opened, stored));
    }
    // Must be in place before the open below, since the test needs a store that could not read the
    // file when it started.
    test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    auto opened = platform::SettingsStore::open(path);
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& store = **opened;
    ASSERT_TRUE(store.startedOnDefaults());
    core::AnalysisSession session;
    readUserOptions(store, session);
    // The file holds 2. Had the read reached it, the rest of the test would prove nothing, so this
    // is fatal.
    ASSERT_EQ(session.Options.ColorTheme, 0) << "read as the default";
    // The file has to be free before the save, but the session keeps the defaults it was read
    // with.
    holder.release();

    session.Options.ScrollPercent = 40;  // what the user set in Options
    {
        // Marks the save as one of values the user set, for as long as the object lives.
        // saveUserOptions is handed the whole session, so telling the changed option from the
        // untouched defaults is left to the store.
        platform::SettingsStore::Deliberate userSet(store,
                                                    platform::SettingsStore::Deliberate::Kind::UserSet);
        ASSERT_TRUE(saveUserOptions(store, session));
    }
    // Only the scroll percentage moved away from what was read, 25 to 40, so it alone is written.
    // The zoom stood at its default of 50 in the session, yet the stored 75 survives.
    EXPECT_EQ(store.getString("Analysis\\UserOptions", "ScrollPercent"), "40");
    EXPECT_EQ(store.getString("Analysis\\UserOptions", "ZoomPercent"), "75");
    EXPECT_EQ(store.getString("Analysis\\UserOptions", "VerticalGrid"), "False");
    EXPECT_EQ(store.getString("Analysis\\UserOptions", "ColorTheme"), "2");
    EXPECT_EQ(store.getString("Analysis\\TrackReport", "BandData6"), "0.85");
}

}  // namespace
}  // namespace analysis::mainwindow
