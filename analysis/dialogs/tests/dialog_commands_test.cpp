// The main window's commands that open the channel and outing dialogs, and their refusals.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>

#include "analysis/dialogs/ui/dialog_commands.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "dialog_fixture.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

using test_support::child;
using test_support::onNextDialog;

// Triggers the main window's commands by action name and checks which dialog or message box
// follows. The fixture writes the setup folder into the settings file, builds the main window on
// that same file and then registers the dialog commands on it; without that last step the actions
// would have no handler. The form has its own session, separate from host's, so tests set the
// current folder and slot on form->session() before opening a file. Boxes are recorded instead of
// shown, and dialogs are driven by callbacks set up before the trigger.
class DialogCommands : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        // Has to be stored before the window is made, since the window is built from this settings
        // file.
        ASSERT_TRUE(host.settings().saveString("Paths", "SetupDirectory", dir.str()));
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        registerChannelDialogs(*form);
    }
    // The window goes first, while the message handler and the scratch folder it was built on
    // still exist.
    void TearDown() override { form.reset(); }

    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<mainwindow::ui::frmMDIForm> form;
};

TEST_F(DialogCommands, EachCommandRefusesAFolderWithoutAnOuting) {
    // Menu entries and toolbar buttons are listed side by side because both routes to a dialog
    // must refuse with the same title.
    const std::pair<const char*, const char*> cases[] = {
        {"mnuChlData", "Channel Data"},
        {"Toolbar1(19)", "Channel Data"},
        {"mnuEditOuting", "Comments"},
        {"Toolbar1(7)", "Comments"},
        {"mnuCalEdit", "Calibrations"},
        {"Toolbar1(21)", "Calibrations"},
        {"mnuECUCal(0)", "Edit ECU Calibration"},
        {"Toolbar1(22)", "Edit ECU Calibration"},
        {"mnuECUCal(1)", "Edit ECU Calibration"},
        {"mnuZeroChannels", "Zero Channels"},
        {"mnuSubset", "Export Subset"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        // The recorded requests add up over the loop, so each command is measured against the
        // count just before it: exactly one new box.
        const std::size_t before = boxes.requests().size();
        EXPECT_TRUE(form->actions().isBound(name));
        // Enabled by hand so that the command's own refusal is what gets tested, not a greyed-out
        // action.
        form->actions().setEnabled(name, true);
        ASSERT_TRUE(form->actions().trigger(name));
        ASSERT_EQ(boxes.requests().size(), before + 1);
        EXPECT_EQ(boxes.requests().back().title, title);
        EXPECT_EQ(boxes.requests().back().text, "No Outing Loaded");
    }
}

TEST_F(DialogCommands, ConvertedFilesCannotBeZeroedOrRecalibrated) {
    testdata::LoggerDataWriter w;
    // 300 float samples at 100 a second match the 3000 ms of logged time. The converted mark is
    // what the commands below refuse.
    w.channel(3, 3, 4, testdata::samplesF32(std::vector<float>(300, 1.0f))).loggedTime(3000).converted();
    ASSERT_TRUE(w.write(dir.path() / "CONV.CNV").ok());
    // The file opens into whichever folder and slot are current, so these are set beforehand.
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(dir.file("CONV.CNV")));
    form->actions().setEnabled("mnuZeroChannels", true);
    ASSERT_TRUE(form->actions().trigger("mnuZeroChannels"));
    EXPECT_EQ(boxes.requests().back().text, "Cannot zero channels for a converted file");
    // For a converted file all three commands share one text and one title, while without an
    // outing mnuCalEdit is titled "Calibrations".
    for (const char* name : {"mnuCalEdit", "mnuECUCal(0)", "mnuECUCal(1)"}) {
        SCOPED_TRACE(name);
        form->actions().setEnabled(name, true);
        ASSERT_TRUE(form->actions().trigger(name));
        EXPECT_EQ(boxes.requests().back().text, "Cannot edit calibration for a converted file");
        EXPECT_EQ(boxes.requests().back().title, "Edit ECU Calibration");
    }
}

TEST_F(DialogCommands, ZeroChannelsWithoutATimeOrDistanceGraphDoesNothing) {
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
    const std::size_t before = boxes.requests().size();
    bool shown = false;
    // Queued before the trigger so that a dialog opening by mistake is noted and closed from
    // within its own event loop; otherwise the test would hang in it. If none opens, the timer
    // fires in processEvents below and finds no modal widget.
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    form->actions().setEnabled("mnuZeroChannels", true);
    ASSERT_TRUE(form->actions().trigger("mnuZeroChannels"));
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.requests().size(), before);
}

TEST_F(DialogCommands, AConfirmedChannelEditRedrawsTheCurrentFolderAndKeepsItsOutingSlot) {
    core::AnalysisSession& s = form->session();
    // The form's session needs its own setup folder and descriptors; the base fixture loaded them
    // only into host's session.
    s.SetupDirectory = dir.str();
    ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), s.Descriptors).ok());
    const std::string path = writeOuting("RUN.DAT");
    // The last pair stays current, so folder 0 ends on slot 2 while slot 0 is filled too. Folder 1
    // holds the same file in slot 4, as the other folder that the edit must reach.
    for (auto [folder, slot] : {std::pair{1, 4}, {0, 0}, {0, 2}}) {
        s.CurrentFolder = static_cast<std::int16_t>(folder);
        s.CurrentOuting = static_cast<std::int16_t>(slot);
        s.Folders[static_cast<std::size_t>(folder)].InUse = core::kTrue;
        s.Folders[static_cast<std::size_t>(folder)].CurrentOuting = static_cast<std::int16_t>(slot);
        ASSERT_TRUE(form->OpenOutingFile(path));
    }
    s.Folders[0].TimeZoomRange = {0, 1000};
    core::LapChannelRecord& other = s.Folders[1].Outings[4].Laps[0].Channels[0];
    // Marked valid by hand so that a later kFalse can only mean the edit discarded the samples.
    other.SamplesValid = core::kTrue;
    int reruns = 0;
    form->refreshOpenReports = [&reruns] { ++reruns; };

    bool edited = false;
    auto table = onNextDialog<frmChlData>([&edited](frmChlData& shown) {
        auto* list = child<QTreeWidget>(shown, "lvwData");
        emit list->itemClicked(list->topLevelItem(0), 0);
        // Set up before EditOneChannel is called, because this inner handler is what presses OK in
        // the editor it opens. The handlers nest: editor inside table, table inside the trigger.
        auto editor = onNextDialog<QDialog>([](QDialog& d) {
            child<QPushButton>(d, "cmdOK")->click();
            if (d.isVisible()) d.reject();  // an edit that was not taken ends the test
        });
        shown.EditOneChannel();
        EXPECT_TRUE(editor.wait());
        // Read while the table still exists, as the reference ends with the dialog.
        edited = shown.channelsChanged();
        shown.reject();
    });
    form->actions().setEnabled("mnuChlData", true);
    ASSERT_TRUE(form->actions().trigger("mnuChlData"));
    ASSERT_TRUE(table.wait());
    ASSERT_TRUE(edited);
    EXPECT_EQ(s.CurrentFolder, 0);
    // Slot 2 rather than 0 shows that the redraw put the session back where the user was.
    EXPECT_EQ(s.CurrentOuting, 2);
    EXPECT_EQ(other.SamplesValid, core::kFalse);  // another folder in use is made again
    // Only the current folder is redrawn: its reports rerun, the other folder's wait.
    EXPECT_EQ(reruns, 1);
    // The other folder is only flagged, so its reports can be rerun later.
    EXPECT_EQ(s.Folders[1].ReportsOutOfDate, core::kTrue);
}

TEST_F(DialogCommands, TheChannelTableOpensWithItsGroupNamesDialog) {
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
    core::LapChannelRecord& trace = form->session().Folders[0].Outings[0].Laps[0].Channels[0];
    // Set by hand as a marker: had closing the table led to a rebuild, the flag would be cleared,
    // as it is after a confirmed edit.
    trace.SamplesValid = core::kTrue;
    bool seen = false;
    auto table = onNextDialog<frmChlData>([&seen](frmChlData& shown) {
        // Recorded separately so the test fails if the checks inside the callback never ran.
        seen = true;
        EXPECT_TRUE(child<QAction>(shown, "mnuGroupNames")->isEnabled());
        shown.reject();
    });
    form->actions().setEnabled("mnuChlData", true);
    ASSERT_TRUE(form->actions().trigger("mnuChlData"));
    EXPECT_TRUE(table.wait());
    EXPECT_TRUE(seen);
    // Closed without an edit: no samples are made again.
    EXPECT_EQ(trace.SamplesValid, core::kTrue);
}

}  // namespace
}  // namespace analysis::dialogs::ui
