// The beacon insert and delete dialog, opened through the main window's "Edit Beacons" menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "analysis/dialogs/ui/frmInsertLap.h"
#include "analysis/laps/ui/frmInsertBeacon.h"
#include "analysis/laps/ui/frmInsertDistance.h"
#include "analysis/laps/tests/lap_window_fixture.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::laps::ui {
namespace {

constexpr const char* kCommand = "mnuEditBeacon(1)";

class InsertBeaconDialog : public test::LapWindowTest {
protected:
    // 60 s with beacons at 20 s and 40 s: three laps, the closing record at 59.5 s.
    void openOuting() {
        testdata::LoggerDataWriter w;
        w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(6000, 1)))
            .loggedTime(60000)
            .beacons({20000, 40000});
        ASSERT_TRUE(w.write(file()).ok());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(file()));
    }
    // The same laps with a Distance channel of 1 unit per sample at 100 samples a second that
    // runs twice as fast from 40 s on: 2,000 at 20 s, 4,000 at 40 s, 5,000 at 45 s.
    void openOutingWithDistance() {
        std::vector<int> distance(6000);
        for (int k = 0; k < 6000; ++k)
            distance[static_cast<std::size_t>(k)] = k < 4000 ? k : 4000 + 2 * (k - 4000);
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(distance))
            .tagId(3, "DISTANCE")
            .loggedTime(60000)
            .beacons({20000, 40000});
        w.edit([](shared::CarConfig& c) {
            c.AnalogCalibrations[3].CalMethod = 1;
            c.AnalogCalibrations[3].CoeffB = 1.0f;
        });
        ASSERT_TRUE(w.write(file()).ok());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(file()));
        ASSERT_GE(outing().specialChannel(core::ChannelType::Distance), 0);
        form->session().Track.Loaded = core::kTrue;
        form->session().Track.TrackLength = 1000;
    }
    // Inserts on the selected line at the distance typed into the distance dialog; `check`
    // sees the dialog after OK was pressed, while it may still be open.
    static void insertDistance(frmInsertBeacon& dialog, const QString& typed,
                               const std::function<void(frmInsertDistance&)>& check = {}) {
        dialog.findChild<QCheckBox*>("chkDistance")->setChecked(true);
        auto shown = test_support::onNextDialog<frmInsertDistance>([typed, check](frmInsertDistance& entry) {
            EXPECT_EQ(entry.findChild<QLineEdit*>("txtDistance")->text(), "1000") << "the track's length";
            entry.findChild<QLineEdit*>("txtDistance")->setText(typed);
            entry.findChild<QPushButton*>("cmdOK")->click();
            if (check) check(entry);
            if (entry.isVisible()) entry.reject();
        });
        dialog.findChild<QPushButton*>("cmdInsert")->click();
    }

    // Runs the command; `drive` acts on the dialog while it is open and must close it.
    void run(const std::function<void(frmInsertBeacon&)>& drive) {
        auto shown = test_support::onNextDialog<frmInsertBeacon>([&](frmInsertBeacon& dialog) {
            drive(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        ASSERT_TRUE(form->actions().trigger(kCommand));
        EXPECT_TRUE(shown.wait());
    }
    // Splits the selected lap at a typed lap time through the lap time dialog.
    static void insertTime(frmInsertBeacon& dialog, const QString& typed) {
        auto shown =
            test_support::onNextDialog<dialogs::ui::frmInsertLap>([typed](dialogs::ui::frmInsertLap& entry) {
                entry.findChild<QLineEdit*>("txtLaptime")->setText(typed);
                entry.findChild<QPushButton*>("cmdOK")->click();
            });
        dialog.findChild<QPushButton*>("cmdInsert")->click();
    }
    static QStringList lines(frmInsertBeacon& dialog) {
        QStringList l;
        auto* list = dialog.findChild<QListWidget*>("lstLaps");
        for (int i = 0; i < list->count(); ++i) l << list->item(i)->text();
        return l;
    }
};

TEST_F(InsertBeaconDialog, RefusesAFolderWithoutAnOuting) {
    ASSERT_TRUE(form->actions().isEnabled(kCommand));
    ASSERT_TRUE(form->actions().trigger(kCommand));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].title, "Edit Beacons");
    EXPECT_EQ(boxes.requests()[0].text, "No Outing Loaded");
    EXPECT_EQ(treeLoads, 0);
}

TEST_F(InsertBeaconDialog, OkWritesTheEditedLapsAndReloadsTheTree) {
    openOuting();
    outing().Laps[0].Channels[0].SamplesValid = core::kTrue;
    run([](frmInsertBeacon& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Insert/Delete Beacon");
        const auto line = [](const char* number, std::int32_t ms) {
            return shared::ui::qs(number + std::string(4, ' ') + shared::FormatMinutesSeconds(ms));
        };
        EXPECT_EQ(lines(dialog), (QStringList{line("001", 20000), line("002", 20000), line("003", 19500)}));
        auto* list = dialog.findChild<QListWidget*>("lstLaps");
        list->setCurrentRow(1);
        insertTime(dialog, "0:05.5");
        EXPECT_EQ(lines(dialog).size(), 4);
        EXPECT_EQ(list->currentRow(), 1) << "the first part of the split lap stays selected";
        list->setCurrentRow(3);
        dialog.findChild<QPushButton*>("cmdDelete")->click();  // the last lap joins the one before
        EXPECT_EQ(list->currentRow(), 2);
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(treeLoads, 1);
    EXPECT_EQ(outing().Laps[0].Channels[0].SamplesValid, core::kFalse) << "the outing's cache is cleared";
    const std::vector<std::int32_t> expected{0, 20000, 25500, 59500};
    EXPECT_EQ(starts(), expected);
    const auto h = *shared::CarConfig::fromBytes(*platform::readFile(file()));
    EXPECT_EQ(h.BeaconCount, 3);
    EXPECT_EQ(h.BeaconTimes[1], 25500);
    EXPECT_EQ(h.BeaconTimes[2], 59500);
    ASSERT_TRUE(form->OpenOutingFile(file()));
    EXPECT_EQ(starts(), expected) << "a fresh open serves the new laps";
}

TEST_F(InsertBeaconDialog, TheCloseBoxAfterAConfirmedEntryChangesNothing) {
    openOuting();
    const auto bytes = *platform::readFile(file());
    run([](frmInsertBeacon& dialog) {
        insertTime(dialog, "0:05");
        ASSERT_EQ(lines(dialog).size(), 4);
        dialog.close();
    });
    EXPECT_EQ(treeLoads, 0) << "nothing was written, so nothing is reloaded";
    EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20000, 40000, 59500}));
    EXPECT_EQ(*platform::readFile(file()), bytes);
}

TEST_F(InsertBeaconDialog, AFailedWriteKeepsTheDialogOpenAndTheFileAsItWas) {
    openOuting();
    run([this](frmInsertBeacon& dialog) {
        insertTime(dialog, "0:05");
        // Another file in the outing's place.
        testdata::LoggerDataWriter other;
        other.loggedTime(60000).edit(
            [](shared::CarConfig& h) { platform::storeText(h.FileMagic, "ZAQ ECU"); });
        ASSERT_TRUE(other.write(file()).ok());
        const auto bytes = *platform::readFile(file());
        dialog.findChild<QPushButton*>("cmdOK")->click();
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].title, "Insert Beacon");
        EXPECT_EQ(boxes.requests()[0].text, "Error updating beacon data");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(lines(dialog).size(), 4) << "the working laps stay for another try";
        EXPECT_EQ(*platform::readFile(file()), bytes);
        dialog.findChild<QPushButton*>("cmdCancel")->click();
    });
    EXPECT_EQ(treeLoads, 0);
    EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20000, 40000, 59500}));
}

// Laps the user set back to those first shown are the user's: where another program saved other
// beacons while the window stood (before the user's edit or after it), OK asks, naming both, and
// writes them on Yes.
TEST_F(InsertBeaconDialog, LapsSetBackToThoseFirstShownAreWrittenOverAnotherProgramsBeacons) {
    const std::vector<std::int32_t> first{20000, 40000, 59500};
    for (const bool editedBefore : {false, true}) {
        SCOPED_TRACE(editedBefore ? "edited before the other save" : "edited after the other save");
        // The file holds the table as OK writes it: its closing time last.
        testdata::LoggerDataWriter w;
        w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(6000, 1))).loggedTime(60000).beacons(first);
        ASSERT_TRUE(w.write(file()).ok());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(file()));
        const std::size_t asked = boxes.requests().size();
        boxes.queueAnswer(platform::ui::Answer::Yes);
        // Another program moves the first beacon to 30 s.
        const auto anotherProgramSaves = [this] {
            auto bytes = *platform::readFile(file());
            auto h = *shared::CarConfig::fromBytes(bytes);
            h.BeaconTimes[0] = 30000;
            const auto header = h.toBytes();
            std::copy(header.begin(), header.end(), bytes.begin());
            test_support::saveMeanwhile(file(), bytes);
        };
        run([&](frmInsertBeacon& dialog) {
            const QStringList shown = lines(dialog);
            if (!editedBefore) anotherProgramSaves();
            // The first two laps joined, then split again where they were.
            auto* list = dialog.findChild<QListWidget*>("lstLaps");
            list->setCurrentRow(0);
            dialog.findChild<QPushButton*>("cmdDelete")->click();
            list->setCurrentRow(0);
            insertTime(dialog, "0:20");
            ASSERT_EQ(lines(dialog), shown) << "the laps first shown";
            if (editedBefore) anotherProgramSaves();
            dialog.findChild<QPushButton*>("cmdOK")->click();
            EXPECT_FALSE(dialog.isVisible());
        });
        const auto h = *shared::CarConfig::fromBytes(*platform::readFile(file()));
        ASSERT_EQ(h.BeaconCount, 3);
        EXPECT_EQ(h.BeaconTimes[0], 20000) << "never dropped silently";
        EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20000, 40000, 59500}));
        EXPECT_EQ(boxes.requests().size(), asked + 1) << "asked";
        if (boxes.requests().size() > asked) {
            const std::string said = boxes.requests().back().text.toStdString();
            EXPECT_NE(said.find(shared::FormatMinutesSeconds(30000)), std::string::npos) << said;
            EXPECT_NE(said.find(shared::FormatMinutesSeconds(20000)), std::string::npos) << said;
        }
    }
}

// Another program saves other beacons while the window stands: at the program's follow the laps
// the user has not edited show the file's (the outing keeps the laps it read, which the graphs
// show), and OK takes them without asking; laps the user edited stay the user's, and OK asks
// where the file changed too.
TEST_F(InsertBeaconDialog, LapsTheUserLeftFollowAnotherProgramsBeacons) {
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited before the other save" : "left as shown");
        openOuting();
        const std::size_t asked = boxes.requests().size();
        if (edited) boxes.queueAnswer(platform::ui::Answer::Yes);
        run([&](frmInsertBeacon& dialog) {
            if (edited) {
                // The first two laps joined.
                dialog.findChild<QListWidget*>("lstLaps")->setCurrentRow(0);
                dialog.findChild<QPushButton*>("cmdDelete")->click();
            }
            const QStringList before = lines(dialog);
            // Another program splits the second lap at 30 s.
            auto bytes = *platform::readFile(file());
            auto h = *shared::CarConfig::fromBytes(bytes);
            h.BeaconCount = 3;
            h.BeaconTimes[1] = 30000;
            h.BeaconTimes[2] = 40000;
            const auto header = h.toBytes();
            std::copy(header.begin(), header.end(), bytes.begin());
            test_support::saveMeanwhile(file(), bytes);
            form->Timer1_Timer();
            if (edited) {
                EXPECT_EQ(lines(dialog), before) << "the user's laps stay";
            } else {
                const QStringList now = lines(dialog);
                ASSERT_EQ(now.size(), 4) << now.join(" | ").toStdString();
                EXPECT_TRUE(now[1].endsWith(QString::fromStdString(shared::FormatMinutesSeconds(10000))));
            }
            EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20000, 40000, 59500}))
                << "the outing keeps its laps";
            dialog.findChild<QPushButton*>("cmdOK")->click();
            EXPECT_FALSE(dialog.isVisible());
        });
        const auto h = *shared::CarConfig::fromBytes(*platform::readFile(file()));
        if (edited) {
            EXPECT_EQ(h.BeaconTimes[0], 40000) << "written on Yes";
            EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 40000, 59500}));
            EXPECT_EQ(boxes.requests().size(), asked + 1) << "asked";
        } else {
            EXPECT_EQ(h.BeaconTimes[1], 30000) << "another program's beacons stand";
            EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 20000, 30000, 40000, 59500}));
            EXPECT_EQ(boxes.requests().size(), asked) << "nothing to ask";
        }
        EXPECT_FALSE(outing().BeaconsFollowed) << "the outing's laps are the file's again";
    }
}

TEST_F(InsertBeaconDialog, ADistanceIsMeasuredOnTheListedLap) {
    openOutingWithDistance();
    run([this](frmInsertBeacon& dialog) {
        auto* list = dialog.findChild<QListWidget*>("lstLaps");
        list->setCurrentRow(0);
        dialog.findChild<QPushButton*>("cmdDelete")->click();  // laps 0 and 1 become one
        list->setCurrentRow(1);                                // the lap from 40 s
        insertDistance(dialog, "1000");
        ASSERT_EQ(lines(dialog).size(), 3);

        // The lap split off above opens where no lap of the outing does: its distances are
        // not known, and the distance dialog says so and stays open.
        list->setCurrentRow(2);
        insertDistance(dialog, "500", [this](frmInsertDistance& entry) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].title, "Insert Beacon");
            EXPECT_EQ(boxes.requests()[0].text, "Error: Unable to calculate laptime from data");
            EXPECT_TRUE(entry.isVisible());
        });
        EXPECT_EQ(lines(dialog).size(), 3);
        dialog.findChild<QPushButton*>("cmdOK")->click();
    });
    EXPECT_EQ(starts(), (std::vector<std::int32_t>{0, 40000, 45000, 59500}))
        << "1,000 past the lap's beacon at 4,000 is at 45 s";
}

TEST_F(InsertBeaconDialog, DistanceBasedWithoutADistanceChannelOpensNoEntryDialog) {
    openOuting();
    run([this](frmInsertBeacon& dialog) {
        dialog.findChild<QCheckBox*>("chkDistance")->setChecked(true);
        dialog.findChild<QPushButton*>("cmdInsert")->click();
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].title, "Insert Beacon");
        EXPECT_EQ(boxes.requests()[0].text, "Error: No distance data for this function");
        EXPECT_EQ(lines(dialog).size(), 3);
    });
}

}  // namespace
}  // namespace analysis::laps::ui
