// The last state: a save packs folders and outings, a restore reopens them, and entries that
// no longer fit are skipped without losing the rest.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/mainwindow/last_state.h"
#include "session_fixture.h"

namespace analysis::mainwindow {
namespace {

class LastStateTest : public test::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        steps.OpenOutingFile = [this](const std::string& path) {
            return core::OpenOutingFile(restored, path, services).Opened;
        };
        steps.AddFolderTab = [this](int folder) { tabs.push_back(folder); };
        restored.SetupDirectory = session.SetupDirectory;
    }
    void restore() { ReadLastState(*store, restored, steps); }
    core::OutingRecord& back(int folder, int slot) {
        return restored.Folders[static_cast<std::size_t>(folder)].Outings[static_cast<std::size_t>(slot)];
    }

    core::AnalysisSession restored;
    LastStateSteps steps;
    std::vector<int> tabs;
};

TEST_F(LastStateTest, FoldersAndOutingsArePackedAndComeBackWithTheirLapsAndChannels) {
    const std::string a = writeOuting("A.DAT"), b = writeOuting("B.DAT"), c = writeOuting("C.DAT");
    session.Folders[0].InUse = core::kTrue;
    session.Folders[3].InUse = core::kTrue;
    ASSERT_TRUE(openInto(0, 0, a));
    ASSERT_TRUE(openInto(3, 2, b));
    ASSERT_TRUE(openInto(3, 5, c));
    core::OutingRecord& shown = outing(3, 5);
    shown.Laps[0].Shown = core::kTrue;  // shown without a channel
    shown.Laps[2].Shown = core::kTrue;
    shown.Laps[2].LapColourIndex = 7;
    shown.Laps[2].Channels[1].Shown = core::kTrue;
    shown.Laps[2].Channels[0].Shown = core::kTrue;
    shown.Laps[2].Channels[1].ColourIndex = 19;
    outing(3, 2).Laps[1].Shown = core::kTrue;  // lap colour 65535
    outing(3, 2).Laps[1].Channels[0].Shown = core::kTrue;
    session.Folders[3].DatumOuting = 5;
    session.Folders[3].DatumLap = 2;
    ASSERT_TRUE(SaveLastState(*store, session));

    EXPECT_EQ(store->getString("Analysis\\LastState\\F1\\Outing0", "FileName"), b);
    EXPECT_EQ(store->getString("Analysis\\LastState\\F1\\Outing0", "Lap001,-1", "absent"), "000,");
    EXPECT_EQ(store->getString("Analysis\\LastState\\F1\\Outing1", "Lap000,-1", "absent"), "");
    EXPECT_EQ(store->getString("Analysis\\LastState\\F1\\Outing1", "Lap002,7", "absent"), "000,001,");
    // The datum is stored as the packed place of its outing.
    EXPECT_EQ(store->getString("Analysis\\LastState\\F1", "Datum"), "1");
    EXPECT_TRUE(store->getAllSettings("Analysis\\LastState\\F3").empty());

    restore();
    EXPECT_EQ(tabs, (std::vector<int>{0, 1}));
    EXPECT_EQ(back(1, 0).DataFilePath, b);
    EXPECT_EQ(back(1, 1).DataFilePath, c);
    EXPECT_EQ(back(1, 0).Laps[1].LapColourIndex, core::kOwnChannelColours);
    EXPECT_EQ(back(1, 1).Laps[0].Shown, core::kTrue);
    EXPECT_EQ(back(1, 1).Laps[2].LapColourIndex, 7);
    EXPECT_EQ(back(1, 1).Laps[2].Channels[1].Shown, core::kTrue);
    // The folder's first restored lap keeps its colours; later ones move one colour on.
    const std::int32_t opened = back(1, 0).Laps[1].Channels[0].ColourIndex;
    EXPECT_EQ(back(1, 1).Laps[2].Channels[0].ColourIndex, NextPaletteIndex(opened));
    EXPECT_EQ(restored.Folders[1].DatumOuting, 1);
    EXPECT_EQ(restored.Folders[1].DatumLap, 2);
    EXPECT_EQ(restored.Folders[1].CurrentOuting, 1);
    EXPECT_EQ(back(1, 1).CurrentLap, 2);
    EXPECT_EQ(restored.Folders[1].CurrentChannel, 1);
    EXPECT_EQ(restored.Folders[5].DatumOuting, -1);
}

TEST_F(LastStateTest, NothingStoredOpensNothing) {
    restore();
    EXPECT_TRUE(tabs.empty());
    for (const auto& f : restored.Folders) {
        EXPECT_EQ(f.DatumOuting, -1);
        EXPECT_EQ(f.DatumLap, 0);
        EXPECT_FALSE(core::IsOutingLoaded(f));
    }
}

TEST_F(LastStateTest, EntriesThatNoLongerFitAreSkippedAndTheRestComesBack) {
    const std::string good = writeOuting("GOOD.DAT");
    // Folder 0: its first outing no longer opens, its second does.
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", dir.file("GONE.DAT")));
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing1", "FileName", good));
    ASSERT_TRUE(
        store->saveString("Analysis\\LastState\\F0\\Outing1", "Lap009,3", "000,"));  // beyond its 3 laps
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing1", "Lap001,3", "001,999,"));
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0", "Datum", "0"));
    // Folder 1 after it is restored all the same.
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F1\\Outing0", "FileName", good));
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F1\\Outing0", "Lap002,-1", "000,"));

    restore();
    EXPECT_EQ(tabs, (std::vector<int>{0, 1}));
    EXPECT_EQ(restored.Folders[0].InUse, core::kTrue);
    EXPECT_FALSE(back(0, 0).Loaded);
    ASSERT_TRUE(back(0, 1).Loaded);
    EXPECT_EQ(back(0, 1).Laps[1].Shown, core::kTrue);
    EXPECT_EQ(back(0, 1).Laps[1].Channels[1].Shown, core::kTrue);  // 999 is beyond the channels
    EXPECT_EQ(restored.Folders[0].DatumOuting, -1);                // its outing did not open
    ASSERT_TRUE(back(1, 0).Loaded);
    EXPECT_EQ(back(1, 0).Laps[2].Shown, core::kTrue);
}

// An outing whose file is there but cannot be opened now (a link to a share that is offline, a
// file cut short) stays in the stored state through a close, with its laps; one with nothing at
// its path is forgotten.
TEST_F(LastStateTest, AnOutingThatIsThereButCannotBeOpenedStaysStored) {
    const std::string good = writeOuting("GOOD.DAT");
    const std::string offline = dir.file("OFFLINE.DAT");
    std::filesystem::create_symlink(dir.file("share/gone/OFFLINE.DAT"), offline);
    const std::string cut = dir.file("CUT.DAT");
    std::ofstream(cut) << "cut";
    const std::string gone = dir.file("GONE.DAT");
    const char* kOuting = "Analysis\\LastState\\F0\\Outing";
    const std::string files[] = {offline, good, gone, cut};
    for (int o = 0; o < 4; ++o) {
        const std::string section = kOuting + std::to_string(o);
        ASSERT_TRUE(store->saveString(section, "FileName", files[o]));
        ASSERT_TRUE(store->saveString(section, "Lap001,3", "000,"));
    }
    restore();
    EXPECT_FALSE(back(0, 0).Loaded);
    ASSERT_TRUE(back(0, 1).Loaded);
    restored.Folders[0].DatumOuting = 1;

    ASSERT_TRUE(SaveLastState(*store, restored));
    const std::vector<std::pair<std::string, std::string>> laps{{"Lap001,3", "000,"}};
    auto stored = [&](int n) { return store->getAllSettings(kOuting + std::to_string(n)); };
    const std::vector<std::pair<std::string, std::string>> first{{"FileName", offline}, laps[0]};
    EXPECT_EQ(stored(0), first);
    EXPECT_EQ(stored(1).at(0).second, good);
    const std::vector<std::pair<std::string, std::string>> last{{"FileName", cut}, laps[0]};
    EXPECT_EQ(stored(2), last);
    EXPECT_TRUE(stored(3).empty());  // nothing was at its path
    EXPECT_EQ(store->getString("Analysis\\LastState\\F0", "Datum"), "1");

    // The share is back: the next start opens it.
    std::filesystem::remove(offline);
    std::filesystem::copy_file(good, offline);
    core::AnalysisSession again;
    again.SetupDirectory = session.SetupDirectory;
    steps.OpenOutingFile = [&](const std::string& path) {
        return core::OpenOutingFile(again, path, services).Opened;
    };
    ReadLastState(*store, again, steps);
    EXPECT_TRUE(again.Folders[0].Outings[0].Loaded);
    EXPECT_EQ(again.Folders[0].Outings[0].Laps[1].Shown, core::kTrue);
    EXPECT_EQ(again.Folders[0].KeptOutings.size(), 1u);  // the file cut short
}

TEST_F(LastStateTest, ASaveReplacesTheWholeStoredState) {
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F9\\Outing4", "FileName", "/old/X.DAT"));
    session.Folders[0].InUse = core::kTrue;
    ASSERT_TRUE(SaveLastState(*store, session));
    EXPECT_TRUE(store->getAllSettings("Analysis\\LastState\\F9\\Outing4").empty());
    EXPECT_EQ(store->getString("Analysis\\LastState\\F0", "Datum"), "-1");
}

}  // namespace
}  // namespace analysis::mainwindow
