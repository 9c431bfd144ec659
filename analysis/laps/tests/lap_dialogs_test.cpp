// The lap, beacon shift and qualifying dialogs, opened through the main window's menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/laps/ui/frmGroupLaps.h"
#include "analysis/laps/ui/frmLapHide.h"
#include "analysis/laps/ui/frmQualifying.h"
#include "analysis/laps/ui/frmShiftBeacon.h"
#include "analysis/laps/ui/frmUserSplits.h"
#include "analysis/laps/tests/lap_window_fixture.h"
#include "analysis/core/channel_data.h"
#include "analysis/mainwindow/tests/form_doubles.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::laps::ui {
namespace {

// Drives the lap dialogs through the main window form. As a rule a test writes a logger file,
// opens it as outing 0 of folder 0, triggers a menu entry and works the dialog's widgets by object
// name from a callback. Results are read back from the session, the settings and the files, so the
// command behind the menu is covered as well as the dialog.
class LapDialogsTest : public test::LapWindowTest {
protected:
    // 80 s with beacons at 20, 40 and 60 s and a Distance channel of 0.5 metres a sample at
    // 100 samples a second.
    void openOuting() {
        std::vector<int> distance(8000);
        // Sample k is the count k, read as 0.5 * k metres after calibration, so a lap of 20 s is
        // 2,000 samples or 1,000 metres. The times and lengths expected below rest on this.
        for (std::size_t k = 0; k < distance.size(); ++k) distance[k] = static_cast<int>(k);
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(distance))
            .tagId(3, "DISTANCE")
            .loggedTime(80000)
            .beacons({20000, 40000, 60000});
        w.edit([](shared::CarConfig& c) {
            c.AnalogCalibrations[3].CalMethod = 1;
            c.AnalogCalibrations[3].CoeffB = 0.5f;
            c.UnitsFlags = 1;
        });
        ASSERT_TRUE(w.write(file()).ok());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(file()));
    }
    /// The entry at a path of captions on the menu bar, each menu opened first as a click does.
    QAction* menuEntry(const std::vector<QString>& path) {
        QList<QAction*> actions = form->menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& caption : path) {
            // Cleared at each level, so that a caption missing here gives null instead of the
            // entry matched one level up.
            found = nullptr;
            for (QAction* a : actions) {
                // Captions have to match exactly, with the ampersand of the mnemonic. Visibility
                // is not looked at, which is how the hidden Restore entry can be found.
                if (a->text() != caption) continue;
                found = a;
                break;
            }
            if (!found) return nullptr;
            if (found->menu()) {
                // Emitted by hand because the menu is not popped up; slots that fill or update it
                // on opening run before its actions are read.
                emit found->menu()->aboutToShow();
                actions = found->menu()->actions();
            }
        }
        return found;
    }
    // Runs a menu entry; `drive` acts on the dialog while it is open and must close it.
    template <class Dialog>
    void run(QAction* entry, const std::function<void(Dialog&)>& drive) {
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        // Set up before the entry is triggered: trigger() does not return until the dialog has
        // closed, so nothing after it could drive the dialog.
        auto shown = test_support::onNextDialog<Dialog>([&](Dialog& dialog) {
            drive(dialog);
            // A failed ASSERT inside drive returns early with the dialog still open; rejecting it
            // lets trigger() return instead of waiting for input.
            if (dialog.isVisible()) dialog.reject();
        });
        entry->trigger();
        EXPECT_TRUE(shown.wait());
    }
};

TEST_F(LapDialogsTest, ShiftFromTheTrackMenuMovesTheLapsUntilTheyAreReadFromTheFileAgain) {
    mainwindow::test::CountingWindow* graph = nullptr;
    // The factory has to be in place before mnuGraph is triggered. It captures graph by reference
    // to keep hold of the window it makes, whose redraw count is compared further down.
    form->registerWindowKind(mainwindow::WindowKind::Graph, [&graph](mainwindow::FolderHost&, int) {
        graph = new mainwindow::test::CountingWindow;
        return graph;
    });
    openOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_NE(graph, nullptr);
    QApplication::processEvents();  // the window's own redraw once it is laid out
    const auto bytes = *platform::readFile(file());
    const auto opened = starts();
    const std::int16_t fastLap = outing().FastLap;
    // Reading channel 0 of lap 1 fills its cache. The check that follows makes sure the flag was
    // set, so that finding it false after the shift proves it was cleared in between.
    core::GetChannelData(form->session().Folders[0], 0, 1, 0);
    ASSERT_NE(outing().Laps[1].Channels[0].SamplesValid, core::kFalse);
    // Counted after the events above were processed, otherwise the layout's redraw could be taken
    // for the shift's.
    const int drawn = graph->redraws;

    QAction* shift = menuEntry({"&Track", "Edit &Beacons", "&Shift ..."});
    run<frmShiftBeacon>(shift, [](frmShiftBeacon& d) {
        EXPECT_EQ(d.findChild<QLabel*>("lblUnits")->text(), "(secs)") << "the dialog opens on a time shift";
        d.findChild<QRadioButton*>("optShift(1)")->setChecked(true);
        EXPECT_EQ(d.findChild<QLabel*>("lblUnits")->text(), "(mtrs)");
        // 10 metres are 20 samples, so 200 ms: 20,000 becomes 20,200 and 40,000 becomes 40,200.
        d.findChild<QLineEdit*>("txtShift")->setText("10");
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    const std::vector<std::int32_t> moved{0, 20200, 40200, 60000, 79500};
    EXPECT_EQ(starts(), moved);
    EXPECT_EQ(outing().Laps[1].Channels[0].SamplesValid, core::kFalse)
        << "the laps' cached values are cleared";
    EXPECT_EQ(graph->redraws, drawn + 1) << "and the folder's windows redrawn";
    EXPECT_EQ(treeLoads, 0) << "the tree is not rebuilt";
    EXPECT_EQ(outing().FastLap, fastLap);
    EXPECT_EQ(*platform::readFile(file()), bytes) << "the data file is not touched";
    // The next opening shows the distance shifted last; its close box after an OK shifts nothing.
    run<frmShiftBeacon>(shift, [](frmShiftBeacon& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtOffset")->text(), "10.00");
        d.findChild<QLineEdit*>("txtShift")->setText("1");
        d.close();
    });
    EXPECT_EQ(starts(), moved);

    // "&Restore" is hidden in the menu's design; its command reads the laps from the file.
    QAction* restore = menuEntry({"&Track", "Edit &Beacons", "&Restore"});
    ASSERT_NE(restore, nullptr);
    EXPECT_FALSE(restore->isVisible());
    restore->trigger();
    EXPECT_EQ(starts(), opened) << "the beacons restored are the file's";
    run<frmShiftBeacon>(shift, [](frmShiftBeacon& d) {
        // No unit is chosen here, yet the laps move by 500 ms, so after a restore the dialog is
        // back on seconds; 0.5 metres would have been one sample, 10 ms.
        d.findChild<QLineEdit*>("txtShift")->setText("0.5");
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20500, 40500, 60000, 79500}));
    ASSERT_TRUE(form->OpenOutingFile(file()));
    EXPECT_EQ(starts(), opened) << "the outing opened again has the file's laps";
}

TEST_F(LapDialogsTest, GroupLapsFromTheDataMenuEntersEntireOuting) {
    openOuting();
    run<frmGroupLaps>(menuEntry({"&Data", "&Laps", "&Group Laps"}), [](frmGroupLaps& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtLaps")->text(), "1");
        // The stored group is a whole number, so 2.5 becomes 2. Cutting off and rounding half to
        // even agree on this value, and the test does not tell them apart.
        d.findChild<QLineEdit*>("txtLaps")->setText("2.5");
        d.findChild<QCheckBox*>("chkGlobal")->setChecked(true);
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    const core::FolderRecord& f = form->session().Folders[0];
    EXPECT_EQ(f.Options.GroupLaps, 2);
    EXPECT_EQ(f.LapsDisplayed, core::kEntireOuting);
    EXPECT_TRUE(form->actions().isChecked("mnuEntireOuting"));
    EXPECT_EQ(treeLoads, 1);
    run<frmGroupLaps>(menuEntry({"&Data", "&Laps", "&Group Laps"}), [](frmGroupLaps& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>("chkGlobal")->isChecked());
        d.findChild<QCheckBox*>("chkGlobal")->setChecked(false);
        d.close();
    });
    EXPECT_EQ(f.LapsDisplayed, core::kEntireOuting) << "the close box changes nothing";
    EXPECT_EQ(treeLoads, 1);
}

TEST_F(LapDialogsTest, HideLapsFromTheReportsMenuMarksTheTickedLaps) {
    QAction* hide = menuEntry({"&Reports", "&Hide Laps"});
    ASSERT_NE(hide, nullptr);
    // Triggered without run(): with no outing the command answers with a message box and opens no
    // dialog.
    hide->trigger();
    ASSERT_EQ(boxes.requests().size(), 1u) << "no outing to hide laps of";
    EXPECT_EQ(boxes.requests()[0].text, "No Outing Loaded");
    openOuting();
    run<frmLapHide>(hide, [](frmLapHide& d) {
        auto* list = d.findChild<QListWidget*>("lstLaps");
        // One row per lap 0 to 3; the closing record is not listed, and a row's index is also its
        // lap's index.
        ASSERT_EQ(list->count(), 4);
        list->item(1)->setCheckState(Qt::Checked);
        list->item(3)->setCheckState(Qt::Checked);
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    EXPECT_EQ(outing().Laps[1].Hidden, core::kTrue);
    EXPECT_EQ(outing().Laps[3].Hidden, core::kTrue);
    EXPECT_EQ(outing().Laps[0].Hidden, core::kFalse);
    run<frmLapHide>(hide, [](frmLapHide& d) {
        d.findChild<QListWidget*>("lstLaps")->item(1)->setCheckState(Qt::Unchecked);
        d.close();
    });
    EXPECT_EQ(outing().Laps[1].Hidden, core::kTrue);
}

TEST_F(LapDialogsTest, QualifyingExportsTheUserDistanceSections) {
    openOuting();
    outing().CurrentLap = 1;  // 20 s to 40 s: 1,000 to 2,000 metres
    // The basic edition keeps the Track menu's entry disabled (the loaded program sets that);
    // the command behind it, run by name, opens the window.
    ASSERT_NE(menuEntry({"&Track", "&Qualifying Mode"}), nullptr);
    ASSERT_TRUE(form->actions().isBound("mnuQualifyMode"));
    form->actions().setEnabled("mnuQualifyMode", true);
    const std::string qmt = dir.file("LAP.QMT");
    // The dialogs nest: the distances window opens from a click inside this callback, so its own
    // callback is registered in here, before that click blocks.
    auto shown = test_support::onNextDialog<frmQualifying>([&](frmQualifying& q) {
        EXPECT_TRUE(q.findChild<QRadioButton*>("optDistance")->isChecked()) << "no split beacons, no track";
        EXPECT_FALSE(q.findChild<QRadioButton*>("optSplit")->isEnabled());
        EXPECT_EQ(q.findChild<QListWidget*>("lstSplits")->count(), 1)
            << "no user distances yet: the whole lap";
        auto edited = test_support::onNextDialog<frmUserSplits>([](frmUserSplits& u) {
            EXPECT_EQ(u.findChild<QLabel*>("lblLap")->text(), "Lap Distance :  1000  (mtrs)");
            // Two distances are typed for a lap of 1,000 metres. The list then ends at 1,000, so
            // the sections are 0 to 250, 250 to 600 and 600 to 1,000.
            test_support::typeOver(u.findChild<QLineEdit*>("txtDistance(0)"), "250");
            test_support::typeOver(u.findChild<QLineEdit*>("txtDistance(1)"), "600");
            u.findChild<QPushButton*>("cmdOK")->click();
        });
        q.findChild<QPushButton*>("cmdDistance")->click();
        EXPECT_TRUE(edited.wait());
        auto* list = q.findChild<QListWidget*>("lstSplits");
        ASSERT_EQ(list->count(), 3);
        EXPECT_TRUE(list->item(2)->text().endsWith("\t1000")) << "the repaired third distance";
        q.findChild<QLineEdit*>("txtComment")->setText("Dry");
        // Takes the place of the file chooser and has to be set before OK is clicked. It returns
        // the scratch path whatever name it is offered.
        q.ChooseFile = [&](const std::string&) { return std::optional<std::string>(qmt); };
        q.findChild<QPushButton*>("cmdOK")->click();
    });
    ASSERT_TRUE(form->actions().trigger("mnuQualifyMode"));
    EXPECT_TRUE(shown.wait());
    const auto bytes = platform::readFile(qmt);
    ASSERT_TRUE(bytes.ok());
    const std::string text(bytes->begin(), bytes->end());
    // The heading is 27 characters, the comment 3, and both lines end in two more: 27 + 2 + 3 + 2
    // = 34.
    EXPECT_EQ(text.substr(0, 34), "[Export Qualifying Mode V2]\r\nDry\r\n");
    EXPECT_NE(text.find(", 250.0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(", 1000.0\r\n"), std::string::npos) << text;
    EXPECT_EQ(form->settings().getString("Analysis\\UserOptions\\Segments", "S1"), "600");
}

TEST_F(LapDialogsTest, QualifyingShowsAnotherProgramsDistancesWhileItStandsAndKeepsTheUsers) {
    openOuting();
    outing().CurrentLap = 1;  // 1,000 metres
    form->actions().setEnabled("mnuQualifyMode", true);
    const char* const segments = "Analysis\\UserOptions\\Segments";
    const auto anotherProgramSaves = [&](const char* name, const char* distance) {
        // A second store on the same settings path writes past the form's own store, the way a
        // separate process would.
        auto other = platform::SettingsStore::open(form->settings().path());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE((*other)->saveString(segments, name, distance));
    };
    auto shown = test_support::onNextDialog<frmQualifying>([&](frmQualifying& q) {
        auto* list = q.findChild<QListWidget*>("lstSplits");
        ASSERT_EQ(list->count(), 1) << "no user distances yet: the whole lap";
        anotherProgramSaves("S0", "400");
        // The timer's handler is called directly, so the follow happens now and not after a wait.
        form->Timer1_Timer();
        EXPECT_EQ(q.userDistances()[0], 400.0f);
        EXPECT_EQ(list->count(), 2) << "the sections cut at the distance another program saved";
        // The user's own distance stays the user's through the next follow.
        auto edited = test_support::onNextDialog<frmUserSplits>([](frmUserSplits& u) {
            test_support::typeOver(u.findChild<QLineEdit*>("txtDistance(1)"), "700");
            u.findChild<QPushButton*>("cmdOK")->click();
        });
        q.findChild<QPushButton*>("cmdDistance")->click();
        EXPECT_TRUE(edited.wait());
        anotherProgramSaves("S1", "800");
        form->Timer1_Timer();
        EXPECT_EQ(q.userDistances()[1], 700.0f);
        // Cancelling this dialog does not take back the distances confirmed in the inner one: they
        // are still saved, as S1 shows at the end.
        q.findChild<QPushButton*>("cmdCancel")->click();
    });
    // Queued before the trigger, which blocks until the dialog closes and may ask on the way. One
    // answer is enough: S0 was followed, not edited, so just S1 conflicts.
    boxes.queueAnswer(platform::ui::Answer::Yes);
    ASSERT_TRUE(form->actions().trigger("mnuQualifyMode"));
    EXPECT_TRUE(shown.wait());
    EXPECT_EQ(form->settings().getString(segments, "S0"), "400") << "another program's distance stands";
    // The user's distance changed there since the user set it: asked, and written on Yes.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.toStdString().find("800"), std::string::npos)
        << boxes.requests()[0].text.toStdString();
    EXPECT_EQ(form->settings().getString(segments, "S1"), "700");
}

TEST_F(LapDialogsTest, TheUserDistancesCloseBoxAfterAnOkKeepsTheDistances) {
    UserDistances distances{300, 700};
    {
        // The dialog writes into the caller's distances: 800 is in the array as soon as OK is
        // handled, without exec().
        frmUserSplits first(distances, 1500, true);
        first.show();
        test_support::typeOver(first.findChild<QLineEdit*>("txtDistance(1)"), "800");
        first.cmdOK_Click();
        EXPECT_EQ(first.result(), QDialog::Accepted);
    }
    EXPECT_EQ(distances[1], 800.0f);
    frmUserSplits second(distances, 1500, true);
    // Registered before exec(), which blocks; building the dialog above does not show it yet.
    // Closing gives Rejected and drops the 900, while the 800 confirmed in the first dialog stays.
    auto closed = test_support::onNextDialog<frmUserSplits>([](frmUserSplits& u) {
        test_support::typeOver(u.findChild<QLineEdit*>("txtDistance(1)"), "900");
        u.close();
    });
    EXPECT_EQ(second.exec(), QDialog::Rejected);
    EXPECT_TRUE(closed.wait());
    EXPECT_EQ(distances[1], 800.0f);
}

}  // namespace
}  // namespace analysis::laps::ui
