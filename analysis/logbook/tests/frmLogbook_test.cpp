// The engine log book window in the main window, offscreen: opened by "Log &Book", filled as
// it loads and by the outing tree's refresh, closed by Escape, and its layout's Active flag
// after a close by the user and after the main window closed.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

#include "analysis/logbook/ui/frmLogbook.h"
#include "analysis/logbook/ui/logbook_window.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/cp1252.h"
#include "shared/engine_logbook.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::logbook::ui {
namespace {

using mainwindow::WindowKind;
using mainwindow::ui::frmMDIForm;

// Runs each test against a real main window over a scratch directory. The settings database lives
// in that directory, so a second makeForm() in the same test reads what the first window stored.
class LogbookWindowTest : public ::testing::Test {
protected:
    // The GUI application must exist before a widget is made, and the descriptor file is written
    // before the form that is pointed at its directory.
    void SetUp() override {
        test_support::guiApp();
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(20).write(dir.path() / "CHANNEL.DSC").ok());
        makeForm();
    }

    // The setup directory is saved and the log book registered before MDIForm_Load, so both are in
    // place when the form loads. The function registerLogbook returns is kept as the tree's
    // refresh.
    void makeForm() {
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->settings().saveString("Paths", "SetupDirectory", dir.str()));
        refresh = registerLogbook(*form);
        ASSERT_TRUE(form->MDIForm_Load());
        form->show();
    }

    /// Opens a data file whose log book names the engine and has run `runS` seconds.
    void loadOuting(const std::string& engine, std::int32_t runS) {
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(100, 7)))
            .loggedTime(1000)
            .edit([&](shared::CarConfig& h) {
                platform::storeText(h.EngineName, engine);
                h.EngineLogbookTotals[shared::EngineLogbookTotal::kRunTimeS] = runS;
                // Mode 1, channel 5, limit 95.5: the first row then reads "Channel 5" and "<
                // 95.50".
                h.LogbookEntries[0] = {1, 5, 95.5f};
            });
        // The file is named after the engine, so outings of different engines do not overwrite
        // each other's file.
        const std::string path = dir.file(engine + ".DAT");
        ASSERT_TRUE(w.write(path).ok());
        // The slot is always 0, so a second load in the same folder replaces the first outing.
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(path));
    }

    // Gives null while the folder has no log book window, which the refresh test relies on.
    frmLogbook* window() const { return dynamic_cast<frmLogbook*>(form->folderWindow(WindowKind::Logbook)); }
    bool active() const { return form->windows().isOpen(WindowKind::Logbook); }
    // Reads the database through a store of its own, so it sees what was written to the file and
    // not the form's state in memory. The callers destroy the form first.
    std::string storedActive(int folder) {
        auto store = platform::SettingsStore::open(dir.file("settings.db"));
        EXPECT_TRUE(store.ok());
        return (*store)->getString(mainwindow::analysisSection(mainwindow::folderSection("Logbook", folder)),
                                   "Active", "");
    }

    // Members are destroyed in reverse order: the refresh and the form go before the message
    // handler and the directory that holds their files.
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<frmMDIForm> form;
    std::function<void()> refresh;
};

// Follows the whole path from the menu command to the labels, with the window made by the command
// itself.
TEST_F(LogbookWindowTest, LogBookOpensTheWindowFilledFromTheCurrentOuting) {
    EXPECT_TRUE(form->actions().isEnabled("mnuLogBook"));
    loadOuting("ENGINE A", 9000);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    frmLogbook* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(active());
    EXPECT_EQ(w->parentWidget()->windowTitle(), "Engine Logbook (1)");
    // The loaded header sets no engine number, so the serial shows as four zeros.
    EXPECT_EQ(w->findChild<QLabel*>("lblName")->text(), "Name : ENGINE A  -  Serial : 0000");
    EXPECT_EQ(w->findChild<QLabel*>("lblChannel(0)")->text(), "Channel 5");
    EXPECT_EQ(w->findChild<QLabel*>("lblLimit(0)")->text(), "<  95.50");
    EXPECT_EQ(w->findChild<QLabel*>("lblMaximums")->text(), "Maximum :");
    // 9000 s is 2 hours and 1800 s, hence 2:30:00.00; the full load time was not set and shows as
    // zero.
    EXPECT_EQ(w->findChild<QLabel*>("lblTime")->text(),
              "Engine has run for 2:30:00.00 minutes (0:00:00.00 under full load)");
    EXPECT_TRUE(w->findChild<QLabel*>("lblEnd")->text().startsWith("Stop : "));
}

// Tells showing from loading: the command leaves the texts of an open window alone, and only a
// window closed before is filled again.
TEST_F(LogbookWindowTest, TheCommandShowsAnOpenWindowAsItIsAndAReopenedOneLoadsAnew) {
    loadOuting("ENGINE A", 60);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    loadOuting("ENGINE B", 120);  // replaces the outing without the tree's refresh
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    // The session already holds ENGINE B here; the old name shows that the command did not refill
    // the window.
    EXPECT_TRUE(window()->lblName->text().contains("ENGINE A"));

    // Escape must both hide the window and clear the Active flag, or the next command would not
    // count as a reopening.
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(active());
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(active());
    EXPECT_TRUE(window()->lblName->text().contains("ENGINE B"));
}

TEST_F(LogbookWindowTest, TheTreeRefreshFillsTheWindowOnlyWhileItsLayoutIsActive) {
    loadOuting("ENGINE A", 60);
    // An outing is loaded, so only the missing window can keep the refresh from making one.
    refresh();
    EXPECT_EQ(window(), nullptr);  // never opened: nothing is made

    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    loadOuting("ENGINE B", 60);
    // The refresh fills the open window without the command being triggered again.
    refresh();
    EXPECT_TRUE(window()->lblName->text().contains("ENGINE B"));

    // A folder switch closes it and does not bring it back; its layout stays active for the
    // folder, and the next reload there shows it again.
    form->addFolderTab(1);
    // The flag is asked for the current folder: folder 1 has no active log book, while folder 0
    // keeps its own flag.
    form->selectFolderTab(1);
    EXPECT_FALSE(active());
    form->selectFolderTab(0);
    EXPECT_TRUE(active());
    EXPECT_FALSE(window()->isVisible());
    loadOuting("ENGINE C", 60);
    refresh();
    ASSERT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->lblName->text().contains("ENGINE C"));
}

// Compares the two ways a log book closes by what the database holds afterwards, since that
// decides the next start.
TEST_F(LogbookWindowTest, OnlyClosingTheMainWindowLeavesTheLayoutActive) {
    loadOuting("ENGINE A", 60);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    form->close();
    // The form is destroyed before the database is opened again to read the flag.
    form.reset();
    EXPECT_EQ(storedActive(0), "True");

    // The second form starts from the stored "True", so the "False" at the end must come from the
    // user's close.
    makeForm();
    loadOuting("ENGINE A", 60);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    // Closes the frame around the log book, as its close box would, while the main window stays
    // open.
    window()->parentWidget()->close();
    EXPECT_FALSE(active());
    form->close();
    form.reset();
    EXPECT_EQ(storedActive(0), "False");
}

// Calls the unload handler directly, so one window can go through both close modes and then a
// maximized state.
TEST_F(LogbookWindowTest, QueryUnloadKeepsThePlaceAndTheStateInTheLayout) {
    loadOuting("ENGINE A", 60);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    frmLogbook* w = window();
    w->parentWidget()->setGeometry(30, 40, 500, 300);
    // Mode 0 goes first and leaves Active at zero, so the second pass proves that the main
    // window's mode sets the flag itself.
    for (int mode : {0, kUnloadByMainWindow}) {
        SCOPED_TRACE(mode);
        w->Form_QueryUnload(mode);
        const auto& layout = form->windows().layout(WindowKind::Logbook);
        EXPECT_EQ(layout.Active != 0, mode == kUnloadByMainWindow);
        // The layout is kept in twips while the geometry was given in pixels, so each expectation
        // is converted.
        EXPECT_EQ(layout.Left, platform::ui::pixelsToTwips(30));
        EXPECT_EQ(layout.Top, platform::ui::pixelsToTwips(40));
        EXPECT_EQ(layout.Width, platform::ui::pixelsToTwips(500));
        EXPECT_EQ(layout.Height, platform::ui::pixelsToTwips(300));
        EXPECT_EQ(layout.State, 0);
    }
    w->parentWidget()->showMaximized();
    w->Form_QueryUnload(0);
    EXPECT_EQ(form->windows().layout(WindowKind::Logbook).State, 2);
    // State 2 marks the maximized window; the width must still be the 500 pixels from before, so
    // that restoring it has a size to return to.
    EXPECT_EQ(form->windows().layout(WindowKind::Logbook).Width, platform::ui::pixelsToTwips(500));
}

TEST_F(LogbookWindowTest, TheMouseOverTheWindowMakesItTheActiveWindowType) {
    loadOuting("ENGINE A", 60);
    ASSERT_TRUE(form->actions().trigger("mnuLogBook"));
    // Cleared first, so that the 15 below can only come from the mouse event.
    form->plotContext().globals.ActiveWindowType = 0;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent straight to the window and handled before the call returns; neither a real pointer nor
    // the event loop takes part.
    QCoreApplication::sendEvent(window(), &move);
    EXPECT_EQ(form->plotContext().globals.ActiveWindowType, 15);
}

}  // namespace
}  // namespace analysis::logbook::ui
