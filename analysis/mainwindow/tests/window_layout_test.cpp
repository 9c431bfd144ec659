// Window layouts: defaults by section name, round trips, and the folder switch storing and
// reading the folders' layouts through a recording window host.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/mainwindow/folder_windows.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/window_layout.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::mainwindow {
namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = platform::SettingsStore::open(m_dir.file("settings.db"));
        ASSERT_TRUE(s.ok());
        store = std::move(*s);
    }
    test_support::ScratchDir m_dir;
    std::unique_ptr<platform::SettingsStore> store;
};

using WindowLayoutTest = StoreTest;

TEST_F(WindowLayoutTest, SectionsWithoutValuesGiveTheDefaultsOfTheirName) {
    struct Case {
        const char* section;
        WindowLayout expected;
    };
    const Case cases[] = {
        {"Channels", {-1, 0, 0, 4000, 13000, 0, 0.5f, 0.5f}},
        {"TrackMap\\F2", {0, 0, 4000, 5000, 4000, 0, 0.5f, 0.5f}},
        {"Indicator\\F0", {0, 0, 4000, 1500, 6000, 0, 0.85f, 0.85f}},
        {"Graph\\F0", {0, 0, 4000, 14700, 13000, 0, 0.85f, 0.85f}},
        {"TrackMapIndicator", {0, 0, 4000, 5000, 4000, 0, 0.5f, 0.5f}},  // the TrackMap row wins
        {"trackmap\\F1", {0, 0, 4000, 14700, 13000, 0, 0.85f, 0.85f}},   // names compare with case
        {"Channels\\F0", {0, 0, 4000, 14700, 13000, 0, 0.85f, 0.85f}},   // only exactly "Channels"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        WindowLayout l{1, 1, 1, 1, 1, 1, 0.1f, 0.1f};
        LoadWindowLayout(*store, c.section, l);
        EXPECT_EQ(l, c.expected);
    }
}

TEST_F(WindowLayoutTest, SavedValuesReadBackAndActiveLayoutsAlwaysStoreTrue) {
    const WindowLayout placed{0, 120, 3000, 7000, 5000, 2, 0.25f, 0.75f};
    ASSERT_TRUE(SaveWindowLayout(*store, "Histo\\F4", placed));
    WindowLayout back;
    LoadWindowLayout(*store, "Histo\\F4", back);
    EXPECT_EQ(back, placed);
    const auto values = store->getAllSettings("Analysis\\Histo\\F4");
    std::vector<std::string> names;
    for (const auto& [name, text] : values) names.push_back(name);
    // Active at its default with no row to hold it reads back the same: no row is made for it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Top", "Left", "Height", "Width", "State", "vDivider", "hDivider"}));
    EXPECT_EQ(store->getString("Analysis\\Histo\\F4", "vDivider"), "0.25");

    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Histo\\F4", placed));
    LoadWindowLayout(*store, "Histo\\F4", back);
    EXPECT_EQ(back.Active, -1);
    // A row that holds another value takes the default.
    ASSERT_TRUE(SaveWindowLayout(*store, "Histo\\F4", placed));
    EXPECT_EQ(store->getString("Analysis\\Histo\\F4", "Active"), "False");
}

TEST_F(WindowLayoutTest, ValuesThatDoNotReadAsTheirTypeTakeTheDefault) {
    ASSERT_TRUE(store->saveString("Analysis\\Graph\\F1", "Width", "wide"));
    ASSERT_TRUE(store->saveString("Analysis\\Graph\\F1", "State", "7"));
    ASSERT_TRUE(store->saveString("Analysis\\Graph\\F1", "vDivider", "1.5"));
    WindowLayout l;
    LoadWindowLayout(*store, "Graph\\F1", l);
    EXPECT_EQ(l.Width, 14700);
    EXPECT_EQ(l.State, 0);
    EXPECT_EQ(l.vDivider, 0.85f);
}

// Records what the registry asks of the windows; a closed window clears its Active flag as
// a real one does.
class RecordingHost : public WindowHost {
public:
    explicit RecordingHost(FolderWindowRegistry& registry) : m_registry(registry) {}
    void closeWindow(int folder, WindowKind kind) override {
        if (m_registry.isOpen(kind)) closed.push_back({folder, kind});
        m_registry.layout(kind).Active = 0;
    }
    void drawWindow(int folder, WindowKind kind) override {
        drawn.push_back({folder, kind});
        m_registry.layout(kind).Active = -1;
    }
    std::vector<std::pair<int, WindowKind>> closed;
    std::vector<std::pair<int, WindowKind>> drawn;

private:
    FolderWindowRegistry& m_registry;
};

class FolderSwitchTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        for (auto& f : session.Folders) f.TrackFile.clear();
        session.Folders[5].Outings[0].Loaded = core::kTrue;
        session.Folders[5].TimeZoomRange = {0, 60000};
        session.Folders[2].Outings[0].Loaded = core::kTrue;
        session.Folders[2].TimeZoomRange = {0, 60000};
        steps.LoadTreeData = [this] {
            ++treeLoads;
            if (core::IsOutingLoaded(session.currentFolder()))
                registry.redrawOpenWindows(session.CurrentFolder, host);
        };
    }
    core::AnalysisSession session;
    FolderWindowRegistry registry;
    RecordingHost host{registry};
    FolderSwitchSteps steps;
    int treeLoads = 0;
};

TEST_F(FolderSwitchTest, TheFirstSelectionStoresAndClosesNothing) {
    registry.selectFolder(session, *store, host, 0, steps);
    EXPECT_TRUE(host.closed.empty());
    EXPECT_TRUE(store->getAllSettings("Analysis\\Graph\\F0").empty());
    EXPECT_TRUE(registry.FolderWindowsShown);
    EXPECT_EQ(treeLoads, 1);
    EXPECT_TRUE(host.drawn.empty());  // folder 0 holds no outing and has no stored windows
}

TEST_F(FolderSwitchTest, LeavingAFolderStoresItsOpenWindowsAndTheyComeBackWhenItIsShownAgain) {
    registry.selectFolder(session, *store, host, 5, steps);
    registry.layout(WindowKind::Distance) = {-1, 10, 20, 3000, 4000, 0, 0.5f, 0.5f};  // left open in folder 5
    registry.selectFolder(session, *store, host, 2, steps);
    host.drawWindow(2, WindowKind::Graph);
    host.drawWindow(2, WindowKind::Histo);
    host.closed.clear();
    host.drawn.clear();

    registry.selectFolder(session, *store, host, 5, steps);
    for (const char* kind : {"Graph", "Histo"}) {
        EXPECT_EQ(store->getString(std::string("Analysis\\") + kind + "\\F2", "Active"), "True") << kind;
    }
    for (const char* kind : {"Distance", "Frequency", "XYPlot", "Contour", "TrackReport", "Plot3D", "Logbook",
                             "TrackMap", "Indicator", "Numeric"}) {
        // Stored as not open (a row at the default is not made: it reads back the same).
        EXPECT_EQ(store->getString(std::string("Analysis\\") + kind + "\\F2", "Active", "False"), "False")
            << kind;
    }
    EXPECT_EQ(host.closed,
              (std::vector<std::pair<int, WindowKind>>{{2, WindowKind::Graph}, {2, WindowKind::Histo}}));
    EXPECT_EQ(session.CurrentFolder, 5);
    EXPECT_EQ(host.drawn, (std::vector<std::pair<int, WindowKind>>{{5, WindowKind::Distance}}));
    EXPECT_EQ(registry.layout(WindowKind::Distance).Width, 3000);
}

// A command that works through the folders (the new-data pick-up, the global outing commands)
// rebuilds each one in turn: the layouts are the shown folder's, so another folder draws none.
TEST_F(FolderSwitchTest, OnlyTheFolderOnScreenDrawsItsWindows) {
    registry.selectFolder(session, *store, host, 2, steps);
    registry.layout(WindowKind::Graph).Active = -1;
    host.drawn.clear();
    session.CurrentFolder = 5;
    steps.LoadTreeData();
    EXPECT_TRUE(host.drawn.empty());
    EXPECT_FALSE(registry.isShown(5));
    session.CurrentFolder = 2;
    steps.LoadTreeData();
    EXPECT_EQ(host.drawn, (std::vector<std::pair<int, WindowKind>>{{2, WindowKind::Graph}}));
}

TEST_F(FolderSwitchTest, AFolderWithoutOutingsDrawsNothingButKeepsItsStoredWindows) {
    ASSERT_TRUE(SaveWindowLayout(*store, "Graph\\F7", {-1, 0, 0, 100, 100, 0, 0.5f, 0.5f}));
    registry.selectFolder(session, *store, host, 7, steps);
    EXPECT_TRUE(host.drawn.empty());
    EXPECT_TRUE(registry.isOpen(WindowKind::Graph));
    registry.selectFolder(session, *store, host, 5, steps);
    EXPECT_EQ(store->getString("Analysis\\Graph\\F7", "Active"), "True");
}

TEST_F(FolderSwitchTest, MacroLayoutsLeaveTheTrackMapAndNumericDisplayAlone) {
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macros\\M1\\Graph", {0, 1, 2, 3, 4, 0, 0.5f, 0.5f}));
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macros\\M1\\TrackMap", {0, 1, 2, 3, 4, 0, 0.5f, 0.5f}));
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macros\\M1\\LogBook", {0, 1, 2, 3, 4, 0, 0.5f, 0.5f}));
    registry.SetOpenWindows(*store, "Macros\\M1");
    EXPECT_TRUE(registry.isOpen(WindowKind::Graph));
    EXPECT_TRUE(registry.isOpen(WindowKind::Logbook));
    EXPECT_FALSE(registry.isOpen(WindowKind::TrackMap));
    EXPECT_FALSE(registry.isOpen(WindowKind::Histo));
}

TEST_F(FolderSwitchTest, TheRedrawDrawsTheOpenKindsInItsOrderAndNeverTheLogBook) {
    for (WindowKind k : {WindowKind::Numeric, WindowKind::Logbook, WindowKind::Histo, WindowKind::Graph}) {
        registry.layout(k).Active = -1;
    }
    registry.redrawOpenWindows(5, host);
    EXPECT_EQ(host.drawn, (std::vector<std::pair<int, WindowKind>>{
                              {5, WindowKind::Graph}, {5, WindowKind::Histo}, {5, WindowKind::Numeric}}));
}

// Printing finds the kind of the active window by its print code, so each kind needs a code
// of its own; the numeric display keeps type code 5 beside the contour map for the rest.
TEST(WindowKinds, PrintingFindsEveryKindByItsOwnCode) {
    for (std::size_t i = 0; i < kWindowKinds; ++i) {
        const auto kind = static_cast<WindowKind>(i);
        SCOPED_TRACE(windowKindInfo(kind).ClassName);
        EXPECT_EQ(windowKindOfPrintCode(windowKindInfo(kind).PrintCode), kind);
    }
    EXPECT_EQ(windowKindOfPrintCode(5), WindowKind::Contour);
    EXPECT_EQ(windowKindOfPrintCode(15), WindowKind::Logbook);
    EXPECT_EQ(windowKindInfo(WindowKind::Numeric).TypeCode, 5);
    EXPECT_EQ(windowKindOfPrintCode(-1), std::nullopt);
}

}  // namespace
}  // namespace analysis::mainwindow
