// The feature windows opened from the configuration program's own menus, toolbar and car tree.

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmLogTable.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Each test gets a main window of its own on a fresh scratch folder and settings store, started in
// SetUp, so nothing one test saves reaches the next.
struct FeatureMenus : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        // The folders are written while the fixture still owns the store: the move into the window
        // below leaves this pointer null, so a test cannot use it afterwards.
        ASSERT_TRUE(test_support::giveEveryFolder(*store, dir));
        main = std::make_unique<config::frmMDIForm>(std::move(store));
        ASSERT_TRUE(test_support::holdTick(*main));  // the test runs the tick
        ASSERT_TRUE(main->start());
    }
    // The entry as the user sees it: in the menu bar's menu of that title, shown and enabled.
    QAction* menuEntry(const QString& menuTitle, const char* entry) {
        for (QAction* top : main->menuBar()->actions()) {
            // Titles are compared with their ampersand, so the caller passes "&Logger" and not
            // "Logger"; a top entry without a menu of its own is passed over. Visibility is left
            // for the caller to check.
            if (top->text() != menuTitle || !top->menu()) continue;
            for (QAction* a : top->menu()->actions()) {
                if (a->objectName() == entry) return a;
            }
        }
        // The failure alone does not stop the test, so callers assert on the null pointer before
        // they use the entry.
        ADD_FAILURE() << entry << " not in " << menuTitle.toStdString();
        return nullptr;
    }

    // Members are destroyed in reverse order: the window goes first, while the message handler and
    // the scratch folder still exist. Keep main last.
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<config::frmMDIForm> main;
};

TEST_F(FeatureMenus, LoggingTableFromTheLoggerMenuWritesTheCarFile) {
    QAction* entry = menuEntry("&Logger", "mnuLogTable");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->shortcut(), QKeySequence("Ctrl+L"));

    std::int16_t chosen = -1;
    // The watch is set before trigger() so that it is already waiting when the window opens; the
    // lambda then plays the user and finishes with OK.
    auto watch = test_support::onNextDialog<config::features::ui::frmLogTable>(
        [&](config::features::ui::frmLogTable& window) {
            EXPECT_EQ(window.windowTitle(), "Logging Table (1)");
            ASSERT_GT(window.list()->topLevelItemCount(), 0);
            chosen = static_cast<std::int16_t>(window.list()->tagOf(0));
            window.list()->selectTag(chosen);
            window.applyRate(5);
            window.cmdOK_Click();
        });
    entry->trigger();
    ASSERT_TRUE(watch.wait());

    // The file is read back from disk, since the rate must have reached the car file and not just
    // the window's own table.
    auto bytes = platform::readFile(shared::carFilePath(dir.file("SetupDirectory"), 1).string());
    ASSERT_TRUE(bytes.ok());
    auto record = shared::CarConfig::fromBytes(*bytes);
    ASSERT_TRUE(record.ok());
    // Id and rate must match in one and the same entry, and entries behind LoggingTableCount are
    // not looked at because they do not belong to the table.
    bool found = false;
    for (std::size_t k = 0; k < static_cast<std::size_t>(record->LoggingTableCount); ++k)
        found =
            found || (record->LoggingTable[k].ChannelId == chosen && record->LoggingTable[k].RateCode == 5);
    EXPECT_TRUE(found) << "channel " << chosen << " at 20 a second";

    auto* toolbar = main->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    bool buttonEnabled = false;
    for (QAction* a : toolbar->actions())
        buttonEnabled = buttonEnabled || (a->objectName() == "tbrLoggingTable" && a->isEnabled());
    EXPECT_TRUE(buttonEnabled);
}

TEST_F(FeatureMenus, EngineLogbookAndTheCarTreeItemsOpenTheirWindows) {
    QAction* entry = menuEntry("&Logger", "mnuLogbook");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    auto watch = test_support::onNextDialog<config::features::ui::frmLogBook>(
        [](config::features::ui::frmLogBook& window) {
            EXPECT_EQ(window.windowTitle(), "Engine Logbook (1)");
            EXPECT_EQ(window.list()->topLevelItemCount(), 8);
            window.reject();
        });
    entry->trigger();
    ASSERT_TRUE(watch.wait());

    std::vector<QString> opened;
    // Replacing runDialog keeps the windows from being run: a dialog only leaves its object name
    // here, and the 0 returned is QDialog::Rejected, as if the user had cancelled.
    main->runDialog = [&](QDialog& dialog) { return opened.push_back(dialog.objectName()), 0; };
    using shared::SetupItem;
    for (SetupItem item :
         {SetupItem::LoggingTable, SetupItem::SystemAlarms, SetupItem::EngineLogbook, SetupItem::Telemetry,
          SetupItem::Communications, SetupItem::QualifyingMode, SetupItem::Tms}) {
        main->openSetupItem(item);
    }
    // The whole list is compared, so a window opened twice, left out or out of turn fails as well.
    EXPECT_EQ(opened, (std::vector<QString>{"frmLogTable", "frmAlarms", "frmLogBook", "frmMRTelem",
                                            "frmLCUOut", "frmQualifying", "frmTMSRegister"}));
    // The entries the basic edition hides stay hidden, and run by name.
    opened.clear();
    for (const char* hidden : {"mnuTelemetry", "mnuLcuTx", "mnuLcuRx", "mnuQualifying"}) {
        auto* action = main->findChild<QAction*>(hidden);
        ASSERT_NE(action, nullptr) << hidden;
        EXPECT_FALSE(action->isVisible()) << hidden;
        EXPECT_TRUE(main->actions().trigger(hidden)) << hidden;
    }
    EXPECT_EQ(opened, (std::vector<QString>{"frmMRTelem", "frmLCUOut", "frmLCUIn", "frmQualifying"}));
}

}  // namespace
