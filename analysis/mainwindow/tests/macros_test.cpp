// The window macros offscreen: the Save Macro dialog, saving through Window > "&Save Macro", the
// macro toolbar's buttons, tips and placement across runs, and the "&Groups" entries.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmMacro.h"
#include "analysis/mainwindow/ui/frmSaveMacro.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/ui/message_box.h"
#include "form_doubles.h"
#include "session_fixture.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::mainwindow::ui {
namespace {

using test::CountingWindow;
using test_support::child;

/// Answers the next Save Macro dialog: the entry and the name, then OK. Keep the watch until
/// the command that opens the dialog has run.
[[nodiscard]] test_support::NextDialogWatch saveAs(int entry, const QString& name) {
    // The handler runs later, inside the dialog, so entry and name are captured by value;
    // references would dangle once this function has returned.
    return test_support::onNextDialog<frmSaveMacro>([entry, name](frmSaveMacro& d) {
        child<QComboBox>(d, "cboMacro")->setCurrentIndex(entry);
        // The name goes in after the entry, because choosing an entry loads that macro's stored
        // name into the field and would overwrite text typed earlier.
        child<QLineEdit>(d, "txtMacro")->setText(name);
        child<QPushButton>(d, "cmdOK")->click();
    });
}

// Runs a main window over the fixture's settings database, with a counting double as its Graph
// window and message boxes recorded instead of shown. Saves, toolbar clicks and restarts are then
// checked through the store, the action states and the redraw count.
class MacroWindowTest : public test::SessionFixture {
protected:
    // The GUI application has to exist before any widget is made, and the set-up folder is stored
    // before the window that works from that store.
    void SetUp() override {
        test_support::guiApp();
        SessionFixture::SetUp();
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", dir.str()));
        form = makeForm();
    }
    // Can be called again within a test to play the next program start: each window opens the same
    // settings.db, so what the previous one stored is there.
    std::unique_ptr<frmMDIForm> makeForm() {
        auto f = analysis::test::makeMainWindow(dir.file("settings.db"));
        if (!f) return f;
        f->registerWindowKind(WindowKind::Graph, [this](FolderHost&, int) {
            // The fixture keeps a plain pointer to the newest Graph window so that tests can read
            // its redraw count.
            graph = new CountingWindow;
            return graph;
        });
        return f;
    }
    // Leaves one outing open with its Graph window. The message count is taken straight after
    // loading, so a message raised by opening the outing or the graph counts against the test.
    void loadOutingWithGraph() {
        ASSERT_TRUE(form->MDIForm_Load());
        atStart = boxes.requests().size();  // the start-up's own messages
        form->show();
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
        ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    }
    // Buttons are numbered from 1 like the macros, so tip(1) belongs to Macro1. The toolbar must
    // already be open.
    QString tip(int button) const {
        return form->macroToolbar()
            ->toolbar()
            ->findChild<QAction*>(QString("Toolbar1(%1)").arg(button))
            ->toolTip();
    }

    // Declared before the form and so destroyed after it, which keeps messages raised while the
    // window is torn down inside the handler.
    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<frmMDIForm> form;
    CountingWindow* graph = nullptr;
    // Number of messages recorded before the part under test; checks compare against atStart or
    // atStart + 1.
    std::size_t atStart = 0;
};

// List positions count from 0 and macros from 1: position 19 reads its name from Macro20 and hands
// back 20 in PopupChoice.
TEST_F(MacroWindowTest, TheDialogListsEntriesZeroToNineteenForMacrosOneToTwenty) {
    ASSERT_TRUE(store->saveString("Analysis\\Macro20", "Name", "Last"));
    core::AnalysisSession& session = form->session();
    frmSaveMacro dialog(*store, session);
    auto* list = dialog.findChild<QComboBox*>("cboMacro");
    auto* name = dialog.findChild<QLineEdit*>("txtMacro");
    ASSERT_EQ(list->count(), 20);
    EXPECT_EQ(list->itemText(0), "0");
    EXPECT_EQ(list->itemText(19), "19");
    EXPECT_EQ(name->text(), "");
    list->setCurrentIndex(19);
    EXPECT_EQ(name->text(), "Last");
    name->setText("Renamed");
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(session.PopupChoice, 20);
    EXPECT_EQ(dialog.macroText(), "Renamed");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MacroWindowTest, EveryWayOutButOkCancelsTheDialog) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        core::AnalysisSession& session = form->session();
        frmSaveMacro dialog(*store, session);
        dialog.show();
        // A valid choice is set first, so a way out that left PopupChoice untouched would fail the
        // check.
        session.PopupChoice = 4;
        if (way == 0) dialog.findChild<QPushButton*>("cmdCancel")->click();
        if (way == 1) QTest::keyClick(dialog.findChild<QLineEdit*>("txtMacro"), Qt::Key_Escape);
        if (way == 2) dialog.close();
        // The cast makes the check independent of the field's sign: -1 and 65535 both become 65535
        // in 16 bits.
        EXPECT_EQ(static_cast<std::uint16_t>(session.PopupChoice), 65535);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(MacroWindowTest, SavingWritesTheSlotTheDialogChoseAndTheToolbarButtonTakesTheName) {
    loadOutingWithGraph();
    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));
    ASSERT_NE(form->macroToolbar(), nullptr);
    EXPECT_TRUE(form->actions().isChecked("mnuMacroToolbar"));
    EXPECT_EQ(tip(1), "empty");
    auto laps = saveAs(0, "Laps");
    EXPECT_TRUE(form->actions().trigger("mnuSaveState"));
    EXPECT_TRUE(laps.wait());
    EXPECT_EQ(store->getString("Analysis\\Macro1", "Name"), "Laps");
    EXPECT_EQ(store->getString("Analysis\\Macro1\\Graph", "Active"), "True");
    EXPECT_EQ(tip(1), "Laps");
    EXPECT_EQ(boxes.requests().size(), atStart);

    // A store that cannot take the change as one: the message, and the macro and tip stay.
    {
        // Holds a transaction open on the window's own settings while the save runs; the block
        // ends it before the store is read again.
        platform::SettingsStore::Transaction busy(form->settings());
        auto other = saveAs(0, "Other");
        // The command reports true although the save fails; the failure shows only in the message
        // box.
        EXPECT_TRUE(form->actions().trigger("mnuSaveState"));
        EXPECT_TRUE(other.wait());
    }
    ASSERT_EQ(boxes.requests().size(), atStart + 1);
    EXPECT_EQ(boxes.requests().back().text, "Error Saving Macro");
    EXPECT_EQ(boxes.requests().back().title, "Save Macro");
    EXPECT_EQ(store->getString("Analysis\\Macro1", "Name"), "Laps");
    EXPECT_EQ(tip(1), "Laps");
}

TEST_F(MacroWindowTest, AButtonBringsItsMacroBackAndTheNextRedrawRerunsTheReports) {
    loadOutingWithGraph();
    // Entry 2 is stored as Macro3, hence button 3 below.
    auto graphOnly = saveAs(2, "Graph only");
    ASSERT_TRUE(form->actions().trigger("mnuSaveState"));
    EXPECT_TRUE(graphOnly.wait());
    form->closeFolderWindow(WindowKind::Graph);
    ASSERT_FALSE(form->windows().isOpen(WindowKind::Graph));
    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));
    auto& folder = form->session().currentFolder();
    // Cleared so that the true value found afterwards can only come from the button.
    folder.ReportsOutOfDate = core::kFalse;
    const int drawn = graph->redraws;
    form->macroToolbar()->toolbar()->findChild<QAction*>("Toolbar1(3)")->trigger();
    EXPECT_TRUE(form->windows().isOpen(WindowKind::Graph));
    EXPECT_GT(graph->redraws, drawn);
    EXPECT_EQ(folder.ReportsOutOfDate, core::kTrue);
    EXPECT_EQ(boxes.requests().size(), atStart);

    folder.ReportsOutOfDate = core::kFalse;
    // Nothing was saved as Macro4. The button reports that and leaves the open graph alone, yet
    // still marks the reports out of date.
    form->macroToolbar()->toolbar()->findChild<QAction*>("Toolbar1(4)")->trigger();
    ASSERT_EQ(boxes.requests().size(), atStart + 1);
    EXPECT_EQ(boxes.requests().back().text, "No channels defined for this Macro");
    EXPECT_EQ(boxes.requests().back().title, "Open Macro");
    EXPECT_TRUE(form->windows().isOpen(WindowKind::Graph));
    EXPECT_EQ(folder.ReportsOutOfDate, core::kTrue);
}

TEST_F(MacroWindowTest, TheCloseBoxEndsTheToolbarAndClosingTheMainWindowKeepsItForTheNextStart) {
    ASSERT_TRUE(form->MDIForm_Load());
    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));
    ASSERT_TRUE(form->macroToolbar()->close());
    EXPECT_EQ(store->getString("Analysis\\Macros", "Active", "False"), "False");
    EXPECT_FALSE(form->actions().isChecked("mnuMacroToolbar"));
    // After the close the toolbar may be gone or merely hidden; either passes.
    EXPECT_FALSE(form->macroToolbar() && form->macroToolbar()->isVisible());

    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));
    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));  // checked: the entry closes it
    EXPECT_EQ(store->getString("Analysis\\Macros", "Active", "False"), "False");
    ASSERT_TRUE(form->actions().trigger("mnuMacroToolbar"));
    form->close();
    // Read without a default, so "True" must really be in the store.
    EXPECT_EQ(store->getString("Analysis\\Macros", "Active"), "True");

    // The new window is built before the assignment destroys the old one, so both exist briefly
    // over the same database.
    form = makeForm();
    ASSERT_TRUE(form->MDIForm_Load());
    ASSERT_NE(form->macroToolbar(), nullptr);
    EXPECT_TRUE(form->macroToolbar()->isVisible());
    EXPECT_TRUE(form->actions().isChecked("mnuMacroToolbar"));
}

TEST_F(MacroWindowTest, AGroupEntryRefusesWithoutAnOutingAndElseShowsTheGroupInTheCurrentLap) {
    ASSERT_TRUE(form->MDIForm_Load());
    atStart = boxes.requests().size();
    EXPECT_TRUE(form->actions().trigger("mnuChlMacro(0)"));
    ASSERT_EQ(boxes.requests().size(), atStart + 1);
    EXPECT_EQ(boxes.requests().back().text, "No Outing Loaded");
    EXPECT_EQ(boxes.requests().back().title, "Channel Macro");

    ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    auto& outing = form->session().Folders[0].Outings[0];
    auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
    // Every channel starts shown, so the loop below also proves that the entry hides those outside
    // the group: indexes 0 and 1 stay, 2 and up go.
    for (auto& c : lap.Channels) c.Shown = core::kTrue;
    const int drawn = graph->redraws;
    // "Engine" holds Oil Temp and Water Temp, the outing's two logged channels.
    EXPECT_TRUE(form->actions().trigger("mnuChlMacro(0)"));
    for (std::size_t c = 0; c < lap.Channels.size(); ++c) EXPECT_EQ(lap.Channels[c].Shown != 0, c < 2) << c;
    EXPECT_EQ(form->session().Folders[0].CurrentChannel, 1);
    EXPECT_GT(graph->redraws, drawn);
    // The one message is still the earlier refusal.
    EXPECT_EQ(boxes.requests().size(), atStart + 1);
}

}  // namespace
}  // namespace analysis::mainwindow::ui
