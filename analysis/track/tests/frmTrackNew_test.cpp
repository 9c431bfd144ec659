// The Track menu's commands in the main window, offscreen: the track builder opened by
// "Create New &Map" on a lap of a circuit outing, its Save and its close box, the track data
// dialog, and "Set &Current Track" with the lap texts that follow the loaded track.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <limits>

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/plot_context.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/track/track_file.h"
#include "analysis/track/track_data_entry.h"
#include "analysis/track/ui/frmTrackData.h"
#include "analysis/track/ui/frmTrackNew.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "analysis/plot/value_text.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/tree/ui/tree_window.h"
#include "tools/sampledata/sample_install.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "tools/testdata/circuit_lap_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/user_input.h"

namespace analysis::track::ui {
namespace {

using mainwindow::ui::frmMDIForm;

// Drives the track commands through a real main window that has a circular outing open, and checks
// the files, settings, session and menu states they leave behind. Menu entries are triggered by
// name, and hooks on the commands object stand in for the file chooser and the track data dialog.
// The builder window is worked from a zero timer set in its opened hook, because the command
// returns after the builder has closed. Message boxes go to a handler that records them and gives
// queued answers. The last test starts from the sample install instead.
class TrackCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(20);
        testdata::nameCircuitChannels(descriptors);
        ASSERT_TRUE(descriptors.write(dir.path() / "CHANNEL.DSC").ok());
        std::filesystem::create_directories(trackFolder());
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        // Both paths point into the scratch folder: Save puts its map in the track folder, and the
        // file chooser is offered the same folder.
        ASSERT_TRUE(form->settings().saveString("Paths", "SetupDirectory", dir.str()));
        ASSERT_TRUE(form->settings().saveString("Paths", "TrackDirectory", trackFolder().string()));
        commands = registerTrackBuilder(*form);
        // The track window's entry, as the map window binds it: it follows the loaded track.
        form->actions().bind("mnuShowTrack", [] {});
        ASSERT_TRUE(form->MDIForm_Load());
        form->show();
        testdata::CircuitOutingPlan plan;
        // A circle of radius 50 is about 314 round (2 x pi x 50), so a track built from one of its
        // laps has a little over 300 points.
        plan.shape = {0.0, 0.0, 50.0};
        const std::string path = dir.file("CIRCLE.DAT");
        ASSERT_TRUE(testdata::circuitOuting(plan).write(path).ok());
        // The outing slot is chosen before the file is opened, and the lap is then set on
        // Outings[0], where the file was loaded.
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(path));
        form->session().currentFolder().Outings[0].CurrentLap = 1;
    }
    std::filesystem::path trackFolder() const { return dir.path() / "Track"; }
    // Runs a command the basic edition disables, as the action table does by name.
    void run(const char* entry) {
        form->actions().setEnabled(entry, true);
        // A failed ASSERT here returns from this helper alone; the calling test goes on with its
        // own checks.
        ASSERT_TRUE(form->actions().trigger(entry));
    }

    // Members are destroyed in reverse order, so the window goes first, while the message handler
    // and the folder with its settings file still exist.
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<frmMDIForm> form;
    TrackCommands* commands = nullptr;
};

TEST_F(TrackCommandsTest, SaveWritesEveryTwentiethBuiltPointAlsoAfterACancelledSave) {
    int asked = 0;
    // Stands in for the track data dialog: it fills in the values as a user would and returns true
    // for OK, false for Cancel.
    commands->ShowTrackData = [&](TrackDataValues& v, bool metric, const TrackDataAccept&) {
        EXPECT_TRUE(metric);
        v.Name = "Circle";
        v.LapSpeedFlag = -1;
        return ++asked == 2;  // the first Save is cancelled in the track data dialog
    };
    std::int32_t built = 0;
    QString caption;
    commands->BuilderOpened = [&](frmTrackNew& builder) {
        // The timer fires once the builder's own event loop runs. With the builder as its context,
        // the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &builder, [&] {
            caption = builder.windowTitle();
            // Has to be read before Save, since a successful save replaces the session's track
            // with the thinned one loaded from the file.
            built = form->session().Track.TrackPointCount;
            auto* save = builder.findChild<QPushButton*>("cmdSave");
            ASSERT_TRUE(save && save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
            // The cancelled save must leave the builder open with its points intact, so that the
            // second click can still write them. That second click also closes the builder, which
            // lets the command return.
            EXPECT_TRUE(builder.isVisible());
            QTest::mouseClick(save, Qt::LeftButton);
        });
    };
    run("mnuNewMap");
    const int base = form->session().currentFolder().Outings[0].LapNumber;
    EXPECT_EQ(caption, QString("Create Track : Lap (%1)").arg(base + 1));
    EXPECT_EQ(asked, 2);
    ASSERT_GT(built, 300);
    const std::string path = (trackFolder() / "Circle.MAP").string();
    auto saved = ReadTrackFile(path, {});
    ASSERT_TRUE(saved.ok()) << saved.message();
    // Rounds up because the point at index 0 is kept too: 314 built points give 333 / 20 = 16
    // saved ones, at indices 0, 20 up to 300.
    EXPECT_EQ(saved->TrackPointCount, (built + 19) / 20);
    // Built points lie one distance unit apart, so the second saved point, built index 20, stands
    // at distance 20.
    EXPECT_EQ(saved->TrackPoints[1].PointDistance, 20);
    // The main window loads the new map as the folder's track.
    EXPECT_EQ(form->session().currentFolder().TrackFile, path);
    EXPECT_EQ(form->session().Track.Loaded, core::kTrue);
    EXPECT_EQ(form->session().Track.TrackPointCount, saved->TrackPointCount);
    EXPECT_TRUE(form->actions().isEnabled("mnuShowTrack"));
}

TEST_F(TrackCommandsTest, TheBuildersCloseBoxSavesNothingAndKeepsTheSettingsHeld) {
    commands->BuilderOpened = [&](frmTrackNew& builder) {
        QTimer::singleShot(0, &builder, [&] {
            auto* gyro = builder.findChild<QRadioButton*>("optMode(1)");
            ASSERT_NE(gyro, nullptr);
            // Clicks near the left edge, on the radio button's circle. The default, the widget's
            // centre, can fall to the right of a short label, where a click does not count.
            QTest::mouseClick(gyro, Qt::LeftButton, {}, QPoint(6, gyro->height() / 2));
            EXPECT_TRUE(gyro->isChecked());
            EXPECT_EQ(builder.build().Settings.CreateMode, 1);
            builder.close();
        });
    };
    run("mnuNewMap");
    EXPECT_TRUE(std::filesystem::is_empty(trackFolder()));
    // Closing without Save must also drop the track built in memory, or the Show Track entry would
    // stay enabled for a map that was never written.
    EXPECT_EQ(form->session().Track.Loaded, core::kFalse);
    EXPECT_FALSE(form->actions().isEnabled("mnuShowTrack"));
    EXPECT_EQ(readTrackSettings(form->settings()).CreateMode, 1);
}

// A setting the user takes in the builder (a mode button, Refresh) is saved at once, merged at
// the value: another program's change to a setting the builder left stands; its change to the
// one the builder changed too is asked about, naming both values, and No keeps it. The close
// writes nothing.
TEST_F(TrackCommandsTest, TheBuildersSettingsAreSavedAsTakenAndItsCloseWritesNothing) {
    for (const bool modeThereToo : {false, true}) {
        SCOPED_TRACE(modeThereToo ? "another program changes the mode too"
                                  : "another program changes the angle");
        // The first round leaves mode 1 and angle 45 in the file, so both are put back to 0 to
        // give each round the same start.
        ASSERT_TRUE(form->settings().saveString("Analysis\\Track", "CreateMode", "0"));
        ASSERT_TRUE(form->settings().saveString("Analysis\\Track", "GlobalAngle", "0"));
        // A second store on the same file plays the other program, and its reads show what has
        // really reached the file.
        auto opened = platform::SettingsStore::open(form->settings().path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        // The handler keeps its requests across rounds, so each round counts from here.
        const std::size_t before = boxes.requests().size();
        commands->BuilderOpened = [&](frmTrackNew& builder) {
            QTimer::singleShot(0, &builder, [&] {
                EXPECT_TRUE(other.saveString("Analysis\\Track", "GlobalAngle", "45"));
                if (modeThereToo) {
                    EXPECT_TRUE(other.saveString("Analysis\\Track", "CreateMode", "2"));
                    // Queued before the click, because the question comes up while the click is
                    // still being handled.
                    boxes.queueAnswer(platform::ui::Answer::No);
                }
                auto* gyro = builder.findChild<QRadioButton*>("optMode(1)");
                ASSERT_NE(gyro, nullptr);
                QTest::mouseClick(gyro, Qt::LeftButton, {}, QPoint(6, gyro->height() / 2));
                // Checked with the builder still open: in the first round the clicked mode 1 is
                // already in the file, in the second the answer No has left the other program's 2
                // there.
                EXPECT_EQ(other.getString("Analysis\\Track", "CreateMode"), modeThereToo ? "2" : "1");
                // Written while the builder is open; the close does not write it again.
                EXPECT_TRUE(other.saveString("Analysis\\Track", "Closed", "False"));
                builder.close();
            });
        };
        run("mnuNewMap");
        EXPECT_EQ(other.getString("Analysis\\Track", "GlobalAngle"), "45");
        EXPECT_EQ(other.getString("Analysis\\Track", "CreateMode"), modeThereToo ? "2" : "1");
        EXPECT_EQ(other.getString("Analysis\\Track", "Closed"), "False");
        const auto& asked = boxes.requests();
        // The angle was changed by the other program alone, so it never raises a question; just
        // the mode, changed on both sides, does.
        ASSERT_EQ(asked.size(), before + (modeThereToo ? 1u : 0u));
        if (modeThereToo) {
            EXPECT_TRUE(asked.back().text.contains(
                "Create Track, Mode: the file now holds GPS Data, this window Gyro"))
                << asked.back().text.toStdString();
        }
    }
}

TEST_F(TrackCommandsTest, TheTrackDataDialogsCloseBoxActsAsCancel) {
    TrackDataValues values{0, 4.5f, "Dry", "Vantrel"};
    auto& folder = form->session().currentFolder();
    folder.TrackCorrectionPercent = 3;
    // The dialog holds references to the values and the folder, so a leak of typed text on Cancel
    // would show in both checks below.
    frmTrackData dialog(values, folder, true, form.get());
    dialog.show();
    test_support::typeOver(dialog.findChild<QLineEdit*>("txtName"), "Other");
    test_support::typeOver(dialog.findChild<QLineEdit*>("txtCorrection"), "9");
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(values.Name, "Vantrel");
    EXPECT_EQ(folder.TrackCorrectionPercent, 3);
    // OK with an empty name is refused with its message.
    frmTrackData again(values, folder, true, form.get());
    again.show();
    test_support::typeOver(again.findChild<QLineEdit*>("txtName"), "");
    QTest::mouseClick(again.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    // Calling back() on an empty list is undefined, so the test has to stop here if no message
    // came.
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().text, "Please enter a valid track name");
    EXPECT_TRUE(again.isVisible());
}

TEST_F(TrackCommandsTest, TheTrackDataDialogPutsNumbersRightAndTakesANameOfBlanks) {
    TrackDataValues values{1, 4.5f, "Dry", "Vantrel"};
    auto& folder = form->session().currentFolder();
    folder.TrackCorrectionPercent = 10;
    folder.MinimumLapTime = 15;
    frmTrackData dialog(values, folder, false, form.get());
    dialog.show();
    // The boxes correct their numbers when they lose the focus, and focus changes are delivered to
    // an active window only.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("optLapTime(0)")->isChecked()) << "a flag of 1 is not -1";
    EXPECT_EQ(dialog.findChild<QLabel*>("lblUnits")->text(), "(miles)");
    auto* correction = dialog.findChild<QLineEdit*>("txtCorrection");
    auto* minimum = dialog.findChild<QLineEdit*>("txtMinLap");
    auto* length = dialog.findChild<QLineEdit*>("txtLength");
    correction->setFocus();
    // 40 is above the range and comes back as its upper end, 25.
    test_support::typeOver(correction, "40");
    minimum->setFocus();
    EXPECT_EQ(correction->text(), QString::fromStdString(shownNumber(25.0f))) << "put right when left";
    test_support::typeOver(minimum, "-3");
    length->setFocus();
    EXPECT_EQ(minimum->text(), QString::fromStdString(shownNumber(15.0f)));
    // A length of 0 is refused and the box returns to the 4.5 passed in, unlike the correction,
    // which is moved to its limit.
    test_support::typeOver(length, "0");
    test_support::typeOver(dialog.findChild<QLineEdit*>("txtName"), "   ");
    correction->setFocus();
    EXPECT_EQ(length->text(), QString::fromStdString(shownNumber(4.5f))) << "the length held";
    test_support::typeOver(correction, "13.5");
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a name of blanks is a name";
    EXPECT_EQ(values.Name, "   ");
    EXPECT_EQ(values.LapSpeedFlag, 1) << "the lap display the user left as shown stays as held";
    // The folder keeps whole percents, so the 13.5 typed is stored as 14.
    EXPECT_EQ(folder.TrackCorrectionPercent, 14);
    EXPECT_EQ(folder.MinimumLapTime, 15);
}

// OK with nothing changed gives back the values as held, also those the boxes cannot show
// exactly: the map's header is then left as it is.
TEST_F(TrackCommandsTest, TheTrackDataDialogLeftAsShownKeepsTheValuesAsHeld) {
    // The first two have no plain number to show, and the third has more digits than the box gives
    // back. Reading the box's text again on OK would change them.
    const float lengths[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             4.123456789f};
    for (const float length : lengths) {
        SCOPED_TRACE(length);
        TrackDataValues values{1, length, "Dry", "Vantrel"};
        frmTrackData dialog(values, form->session().currentFolder(), true, form.get());
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(values.LapSpeedFlag, 1);
        // Compares bits because NaN is not equal to itself, so a plain comparison would fail for
        // the first length even when it was kept.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(values.TrackLength), std::bit_cast<std::uint32_t>(length));
        // The comparison of fields has to treat an unchanged NaN as equal too, or the map would
        // count as changed.
        EXPECT_EQ(changedTrackDataFields({1, length, "Dry", "Vantrel"}, values), "");
    }
}

TEST_F(TrackCommandsTest, SetCurrentTrackLoadsTheMapAndLapsShowAverageSpeeds) {
    TrackHeaderRecord h;
    platform::storeText(h.TrackMagic, "ZAQ Track Header");
    h.TrackLength = 314;
    // -1 selects average speeds for the laps. The length for display, 0.314, is held apart from
    // the track length of 314 and is the one used for the speeds.
    h.TrackLapTimeOption = -1;
    h.TrackLengthDisplay = 0.314f;
    const std::string path = (trackFolder() / "CIRCLE.MAP").string();
    // Two points are enough for a map that loads: the start, and an end whose distance equals the
    // header's length.
    std::vector<core::TrackPoint> lap(2);
    lap[1].PointDistance = h.TrackLength;
    ASSERT_TRUE(WriteTrackFile(platform::FileState::absent(path), h, lap).ok());
    std::string offered;
    // Stands in for the file dialog and notes the folder it was offered. Returning no value would
    // mean Cancel.
    commands->ChooseTrackFile = [&](const std::string& folder) -> std::optional<std::string> {
        offered = folder;
        return path;
    };
    run("mnuCurrentTrack");
    EXPECT_EQ(offered, trackFolder().string());
    EXPECT_EQ(form->session().currentFolder().TrackFile, path);
    EXPECT_TRUE(form->actions().isEnabled("mnuShowTrack"));
    const auto display = plot::loadedLapDisplay(form->session().Track);
    EXPECT_TRUE(display.AvgSpeedDisplay);
    EXPECT_FLOAT_EQ(display.TrackLength, 0.314f);

    // Unloading forgets the folder's track and the lap display.
    run("mnuUnloadTrack");
    EXPECT_TRUE(form->session().currentFolder().TrackFile.empty());
    EXPECT_FALSE(plot::loadedLapDisplay(form->session().Track).AvgSpeedDisplay);
    EXPECT_FALSE(form->actions().isEnabled("mnuShowTrack"));
}

TEST_F(TrackCommandsTest, TheBasicEditionKeepsTheTrackEntriesDisabled) {
    // Asks the action table directly, since the run helper would enable the entries first. They
    // stay disabled even with an outing open.
    for (const char* entry : {"mnuCurrentTrack", "mnuNewMap", "mnuUnloadTrack"}) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(form->actions().isEnabled(entry));
    }
}

// The run command's start: the sample install's last state opens the sample outing with the
// sample circuit's map as folder 0's track, and the outing tree's laps read as average speeds.
class SampleTrackTest : public analysis::test::SampleMainWindow {};

TEST_F(SampleTrackTest, TheSampleStartsWithItsCircuitsMapAndLapsAsAverageSpeeds) {
    {
        // The inner block closes this store before the main window opens the same settings file.
        auto store = platform::SettingsStore::open(m_scratch.file("settings.db"));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, home).ok());
    }
    // The helpers assert inside themselves, which ends just the helper; this wrapper ends the test
    // as well, before a missing window is used.
    ASSERT_NO_FATAL_FAILURE(makeMain());
    auto* tree = analysis::tree::ui::registerOutingTree(*main);
    // The tree, the track commands and the Show Track entry are registered before the start, so
    // that they are there when the last state is opened.
    registerTrackBuilder(*main);
    main->actions().bind("mnuShowTrack", [] {});  // as the map window binds it
    ASSERT_NO_FATAL_FAILURE(startMain());
    const auto& s = main->session();
    ASSERT_EQ(s.Track.Loaded, core::kTrue);
    EXPECT_EQ(s.currentFolder().TrackFile, (std::filesystem::path(home) / "Track" / "SAMPLE.MAP").string());
    EXPECT_TRUE(main->actions().isEnabled("mnuShowTrack"));
    const auto& outing = s.currentFolder().Outings[0];
    ASSERT_TRUE(outing.Loaded);
    // A lap's time is the difference of two successive beacon times, here from record 1 to record
    // 2, and is turned into text with the loaded map's display settings.
    const std::string speed = plot::FormatLapTimeOrSpeed(
        plot::loadedLapDisplay(s.Track), outing.Laps[2].BeaconTime - outing.Laps[1].BeaconTime);
    // A lap time would be written with a colon, so its absence shows that the text is a speed.
    ASSERT_EQ(speed.find(':'), std::string::npos) << speed;
    bool shown = false;
    auto* view = tree->findChild<QTreeWidget*>("tvwChannels");
    ASSERT_NE(view, nullptr);
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        // The formatted speed can carry leading blanks, while the tree puts it in brackets without
        // them, so it is trimmed before the search.
        if ((*it)->text(0).contains(
                QString::fromStdString("(" + std::string(platform::trimLeft(speed)) + ")")))
            shown = true;
    }
    EXPECT_TRUE(shown) << speed;
}

}  // namespace
}  // namespace analysis::track::ui
