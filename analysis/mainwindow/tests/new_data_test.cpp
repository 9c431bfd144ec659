// New data pick-up: which folders take an announced file, the notice cleared after one
// attempt, the current folder and slot kept, and ticks that must wait.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/mainwindow/new_data.h"
#include "analysis/tree/outing_tree.h"
#include "platform/core/file_util.h"
#include "session_fixture.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/blocking_calls.h"
#include "tools/testsupport/held_save.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/silent_share.h"

namespace analysis::mainwindow {
namespace {

// The reload is the outing tree's, over the fixture's session.
class NewDataTest : public test::SessionFixture {
protected:
    NewDataTest() : tree(plot::PlotContext{session, globals, palette}, treeServices()) {}

    void SetUp() override {
        SessionFixture::SetUp();
        first = writeOuting("FIRST.DAT", 1);
        announced = writeOuting("NEW.DAT", 2);
        steps.LoadNewOuting = [this](const std::string& path) {
            reloads.push_back({session.CurrentFolder, session.CurrentOuting});
            tree.LoadNewOuting(path);
        };
        steps.LoadTreeData = [this] { treeLoads.push_back(session.CurrentFolder); };
    }
    void announce(const char* section, const std::string& file) {
        ASSERT_TRUE(store->saveString(section, "File", file));
        ASSERT_TRUE(store->saveString(section, "New", "TRUE"));
    }
    void watchingFolder(int f, int slot) {
        ASSERT_TRUE(openInto(f, slot, first));
        session.Folders[static_cast<std::size_t>(f)].InUse = core::kTrue;
        session.Folders[static_cast<std::size_t>(f)].CurrentOuting = static_cast<std::int16_t>(slot);
        session.Folders[static_cast<std::size_t>(f)].UpdateOnNewData = core::kTrue;
    }

    tree::TreeServices treeServices() {
        tree::TreeServices s;
        s.OpenOutingFile = [this](const std::string& path) {
            return core::OpenOutingFile(session, path, services).Opened;
        };
        return s;
    }

    plot::PlotGlobals globals;
    shared::Palette palette = shared::DefaultPalette();
    tree::OutingTree tree;
    std::string first;
    std::string announced;
    ReentryGuard guard;
    PickUpSteps steps;
    std::vector<std::pair<int, int>> reloads;
    std::vector<int> treeLoads;  // the current folder of each tree rebuild
};

// The announced file's share stops answering after the look at it answered: the reload's own open
// is made off the tick's thread with a bound, so the tick goes on; the share is said, naming it, the
// notice stands for a later tick and the folder keeps the outing it held.
TEST_F(NewDataTest, AShareThatStopsAnsweringAfterTheLookHoldsNoTick) {
    watchingFolder(0, 0);
    const std::filesystem::path shareFolder = dir.path() / "Share";
    std::filesystem::create_directories(shareFolder);
    const std::string onShare = writeOuting("Share/NEW.DAT", 2);
    announce(kDownloadNotice, onShare);
    std::unique_ptr<test_support::SilentShare> share;
    std::string noShare;
    std::vector<std::optional<std::string>> said;
    // Told once the looks answered, before the reload: the share goes silent then.
    steps.ShareAnswer = [&](const std::optional<std::string>& words) {
        said.push_back(words);
        if (words || share || !noShare.empty()) return;
        auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(10));
        if (auto* why = std::get_if<std::string>(&made))
            noShare = *why;
        else
            share = std::move(std::get<0>(made));
    };
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    if (!noShare.empty()) GTEST_SKIP() << "no silent share here: " << noShare;
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->letGo());
    EXPECT_TRUE(reloads.empty());
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "The file " + onShare + " cannot be reached: the share " +
                           test_support::SilentShare::kSource + " mounted at " + shareFolder.string() +
                           " is not answering.");
    EXPECT_TRUE(store->getBool(kDownloadNotice, "New", false));
    EXPECT_EQ(session.Folders[0].Outings[0].DataFilePath, first);
}

TEST_F(NewDataTest, NoNoticeReadsAndWritesNothing) {
    watchingFolder(0, 0);
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_TRUE(reloads.empty());
    EXPECT_FALSE(store->find(kDownloadNotice, "New").has_value());
}

TEST_F(NewDataTest, ANoticeNoFolderAsksForIsClearedAndNothingReloads) {
    ASSERT_TRUE(openInto(0, 0, first));
    session.Folders[0].InUse = core::kTrue;
    session.Folders[3].InUse = core::kTrue;  // in use and asking, but holding no outing
    session.Folders[3].UpdateOnNewData = core::kTrue;
    announce(kDownloadNotice, announced);
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_TRUE(reloads.empty());
    EXPECT_EQ(store->getString(kDownloadNotice, "New"), "False");
}

// Only the folder on screen (the current one) rebuilds its tree, which redraws its windows; a
// folder behind another tab takes the file into its data alone.
TEST_F(NewDataTest, EveryAskingFolderReloadsIntoItsOwnSlotAndOnlyTheShownFolderRebuildsItsTree) {
    struct Case {
        std::int16_t shown;
        std::vector<int> treeLoads;
    };
    for (const Case& c : {Case{2, {}}, Case{5, {5}}, Case{0, {0}}}) {
        SCOPED_TRACE(c.shown);
        reloads.clear();
        treeLoads.clear();
        watchingFolder(0, 0);
        watchingFolder(5, 3);
        session.CurrentFolder = c.shown;
        session.CurrentOuting = 1;
        announce(kDownloadNotice, announced);
        EXPECT_TRUE(PollNewData(session, *store, guard, steps));
        EXPECT_EQ(reloads, (std::vector<std::pair<int, int>>{{0, 0}, {5, 3}}));
        EXPECT_EQ(treeLoads, c.treeLoads);
        EXPECT_EQ(outing(0, 0).SessionNumber, 3);  // the header's word plus 1
        EXPECT_EQ(outing(5, 3).SessionNumber, 3);
        EXPECT_EQ(session.CurrentFolder, c.shown);
        EXPECT_EQ(session.CurrentOuting, 1);
        EXPECT_EQ(store->getString(kDownloadNotice, "New"), "False");
    }
}

TEST_F(NewDataTest, AFileThatFailsToLoadIsTriedOnce) {
    watchingFolder(0, 0);
    announce(kDownloadNotice, dir.file("GONE.DAT"));
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_EQ(outing(0, 0).SessionNumber, 2);  // the old outing stays
    EXPECT_EQ(store->getString(kDownloadNotice, "New"), "False");
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_EQ(reloads.size(), 1u);
}

// While another program holds the settings, the notice cannot be cleared: it is not taken,
// however many ticks pass, until a tick can clear it, and then once.
TEST_F(NewDataTest, ANoticeThatCannotBeClearedWaitsForATickThatCan) {
    watchingFolder(0, 0);
    announce(kDownloadNotice, announced);
    {
        test_support::SettingsHolder holder(store->path());
        ASSERT_TRUE(holder.held());
        for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(PollNewData(session, *store, guard, steps));
        EXPECT_TRUE(reloads.empty());
    }
    for (int tick = 0; tick < 2; ++tick) EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_EQ(outing(0, 0).SessionNumber, 3);  // the announced outing
}

// Another program's save of what a pick-up reads, held part way, never holds the window's tick:
// the notice stands meanwhile and the file is taken at the first tick after the save ended.
TEST_F(NewDataTest, ASaveHeldOfWhatThePickUpReadsIsTakenAfterItEndsAndNeverHoldsATick) {
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* name;
        // Holds the other program's save, writing `outingBytes` over the announced file or
        // leaving it, part way.
        std::function<std::unique_ptr<test_support::HeldSave>(
            const std::string& announced, const std::string& descriptors, const Bytes& outingBytes)>
            hold;
        bool outingSaved;
    };
    const auto changedDescriptors = [](const std::string& descriptors) {
        auto bytes = *platform::readFile(descriptors);
        bytes.back() ^= 1;
        return bytes;
    };
    const Case cases[] = {
        {"the announced file written in place",
         [](const std::string& file, const std::string&, const Bytes& bytes) {
             return test_support::HeldSave::inPlace(file, bytes);
         },
         true},
        {"the descriptor file written in place",
         [&](const std::string&, const std::string& descriptors, const Bytes&) {
             return test_support::HeldSave::inPlace(descriptors, changedDescriptors(descriptors));
         },
         false},
        {"the announced file saved after the descriptor file",
         [&](const std::string& file, const std::string& descriptors, const Bytes& bytes) {
             return test_support::HeldSave::paired(descriptors, changedDescriptors(descriptors), file, bytes);
         },
         true},
    };
    watchingFolder(0, 0);
    const std::string descriptors = shared::ChannelDescriptorPath(session.SetupDirectory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file =
            writeOuting(std::string("HELD") + std::to_string(reloads.size()) + ".DAT", 2);
        auto saved = platform::readFile(writeOuting("SAVED.DAT", 6));
        ASSERT_TRUE(saved);
        const Bytes savedBytes(saved->begin(), saved->end());
        announce(kDownloadNotice, file);
        const std::size_t reloadsBefore = reloads.size();

        auto held = c.hold(file, descriptors, savedBytes);
        ASSERT_TRUE(held);
        // Ticks while the save stands wait for nothing: no sleep, no lock another holds (counted,
        // whatever the machine's load).
        for (int tick = 0; tick < 3; ++tick) {
            const test_support::BlockingCalls waits;
            EXPECT_TRUE(PollNewData(session, *store, guard, steps));
            EXPECT_EQ(waits.count(), 0) << "tick " << tick << ": " << waits.said();
        }
        EXPECT_EQ(reloads.size(), reloadsBefore) << "nothing is loaded while the save runs";
        EXPECT_EQ(store->getString(kDownloadNotice, "New"), "TRUE");

        ASSERT_TRUE(held->finish());
        EXPECT_TRUE(PollNewData(session, *store, guard, steps));
        EXPECT_EQ(reloads.size(), reloadsBefore + 1);
        EXPECT_EQ(outing(0, 0).DataFilePath, file);
        EXPECT_EQ(outing(0, 0).SessionNumber, c.outingSaved ? 7 : 3) << "the file as it was saved";
        EXPECT_EQ(store->getString(kDownloadNotice, "New"), "False");
    }
}

TEST_F(NewDataTest, TheTelemetryNoticeFollowsForTheFoldersAskingForIt) {
    watchingFolder(0, 0);
    watchingFolder(1, 0);
    session.Folders[1].UpdateOnNewData = core::kFalse;
    session.Folders[1].UpdateOnTelemetry = core::kTrue;
    announce(kDownloadNotice, announced);
    announce(kTelemetryNotice, announced);
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_EQ(reloads, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(store->getString(kTelemetryNotice, "New"), "False");
}

TEST_F(NewDataTest, ATickWaitsWhileACommandOrAnotherTickIsRunning) {
    watchingFolder(0, 0);
    announce(kDownloadNotice, announced);
    {
        ReentryGuard::Scope dialog(guard);
        EXPECT_FALSE(PollNewData(session, *store, guard, steps));
        EXPECT_EQ(store->getString(kDownloadNotice, "New"), "TRUE");
    }
    // A message box inside a reload runs the event loop, which may tick again.
    bool nested = true;
    session.CurrentFolder = 0;  // the folder on screen rebuilds its tree
    steps.LoadTreeData = [&] { nested = PollNewData(session, *store, guard, steps); };
    EXPECT_TRUE(PollNewData(session, *store, guard, steps));
    EXPECT_FALSE(nested);
    EXPECT_EQ(reloads.size(), 1u);
}

TEST_F(NewDataTest, AReloadKeepsTheChannelsShownByName) {
    watchingFolder(0, 0);
    core::OutingRecord& before = outing(0, 0);
    before.CurrentLap = 1;
    before.Laps[1].Channels[1].Shown = core::kTrue;  // channel 4
    session.CurrentFolder = 0;
    session.CurrentOuting = 0;
    ASSERT_TRUE(tree.LoadNewOuting(announced));
    const core::OutingRecord& after = outing(0, 0);
    const auto& lap = after.Laps[static_cast<std::size_t>(after.CurrentLap)];
    EXPECT_EQ(lap.Shown, core::kTrue);
    EXPECT_EQ(lap.Channels[0].Shown, core::kFalse);
    EXPECT_EQ(lap.Channels[1].Shown, core::kTrue);
}

}  // namespace
}  // namespace analysis::mainwindow
