// The lap pick dialog: its columns and first selection, the order of the chosen laps after a
// sort, and lap colours written at OK only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/dialogs/ui/frmLapSelect.h"
#include "dialog_fixture.h"
#include "shared/ui/form_util.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

// Drives the lap pick dialog through its own widgets, against an outing of eight laps that SetUp
// builds in memory. Each row carries its zero-based lap index as user data in column 0, and the
// helpers find rows by that index, so a test can name a lap however the list is sorted. The dialog
// works on its own copy of the lap colours, which the colour picker changes; OK writes them to the
// outing and Cancel drops them. The chosen laps likewise have a value after OK and none after
// Cancel. A watch for the picker has to be set up before the click that opens it.
class LapSelect : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before the first widget is built, so this comes first.
        test_support::guiApp();
        // Eight laps of 60 s and more; lap 5 is the fast one, lap 2 the current one.
        core::OutingRecord& o = outing();
        o.Loaded = core::kTrue;
        o.LapCount = 8;
        o.FastLap = 5;
        o.CurrentLap = 2;
        // Lap numbers on screen are offset by this value, so lap index 0 is listed as " 001".
        o.CountedLaps = 1;
        std::int32_t t = 0;
        // Nine records make eight laps, because the last record just closes lap 7. The added
        // seconds (i * 7) % 9 differ for i = 0 to 7, giving laps of 60, 67, 65, 63, 61, 68, 66 and
        // 64 s.
        for (int i = 0; i <= 8; ++i) {
            core::LapRecord lap;
            lap.BeaconTime = t;
            lap.LapColourIndex = core::kOwnChannelColours;
            o.Laps.push_back(lap);
            t += 60000 + 1000 * ((i * 7) % 9);
        }
        // The one lap with a colour of its own at the start; tests expect index 3 here and the
        // own-channel value elsewhere.
        o.Laps[4].LapColourIndex = 3;
    }
    core::OutingRecord& outing() { return host.m_session.Folders[0].Outings[0]; }
    static QTreeWidget* list(const frmLapSelect& d) { return d.findChild<QTreeWidget*>("lvwLaps"); }
    static QPushButton* button(const frmLapSelect& d, const char* name) {
        return d.findChild<QPushButton*>(name);
    }
    // Lap indices from top to bottom as displayed, which makes the result a direct picture of the
    // sort order.
    static std::vector<int> tags(const frmLapSelect& d) {
        std::vector<int> out;
        for (int i = 0; i < list(d)->topLevelItemCount(); ++i)
            out.push_back(list(d)->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return out;
    }
    static std::vector<int> selectedTags(const frmLapSelect& d) {
        std::vector<int> out;
        for (int i = 0; i < list(d)->topLevelItemCount(); ++i) {
            if (list(d)->topLevelItem(i)->isSelected())
                out.push_back(list(d)->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        }
        return out;
    }
    static QTreeWidgetItem* row(const frmLapSelect& d, int lap) {
        for (int i = 0; i < list(d)->topLevelItemCount(); ++i) {
            if (list(d)->topLevelItem(i)->data(0, Qt::UserRole).toInt() == lap)
                return list(d)->topLevelItem(i);
        }
        // clickRow uses the result unchecked, so the lap passed to it has to be in the list.
        return nullptr;
    }
    static void clickRow(const frmLapSelect& d, int lap, Qt::KeyboardModifiers modifiers = {}) {
        QTreeWidget* l = list(d);
        // The click goes to a position in the viewport, so the row must be scrolled into it before
        // its rectangle is taken.
        l->scrollToItem(row(d, lap));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(row(d, lap)).center());
    }
    static void clickHeading(const frmLapSelect& d, int column) {
        // Raises the header's signal directly, so no heading has to be visible or hit by the
        // mouse.
        emit list(d)->header()->sectionClicked(column);
    }
    /// The next colour picker that opens picks colour `index`, or is cancelled for -1.
    static test_support::NextDialogWatch pickColourNext(int index) {
        // The index is captured by value because the handler runs after this function has
        // returned.
        return test_support::onNextDialog<frmChlColor>([index](frmChlColor& picker) {
            if (index < 0) {
                picker.findChild<QPushButton*>("cmdCancel")->click();
                return;
            }
            // The colour fields are plain frames without a click() of their own, so a mouse event
            // is sent instead.
            QTest::mouseClick(picker.findChild<QFrame*>(QString("picColor(%1)").arg(index)), Qt::LeftButton);
            picker.findChild<QPushButton*>("cmdOK")->click();
        });
    }

    // gtest builds a new fixture for each test, so changes to the outing do not carry over to the
    // next test. Passes of a loop inside one test do share it.
    test::FakeHost host;
};

TEST_F(LapSelect, ListsEveryLapInFourColumnsUnderTheCallersCaption) {
    frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
    d.show();
    EXPECT_EQ(d.windowTitle(), "Add Lap(s) To Outing");
    QTreeWidget* l = list(d);
    ASSERT_EQ(l->columnCount(), 4);
    const char* headings[] = {"Lap", "Time", "Info", "Color"};
    const int widths[] = {550, 1100, 650, 1000};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(l->headerItem()->text(c), headings[c]);
        EXPECT_EQ(l->columnWidth(c), shared::ui::px(widths[c]));
    }
    EXPECT_EQ(tags(d), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const QTreeWidgetItem* out = l->topLevelItem(0);
    EXPECT_EQ(out->text(0), " 001");
    EXPECT_EQ(out->text(1), "1:00.000");
    EXPECT_EQ(out->text(2), "Out");
    // "Fast" follows the FastLap field and not the beacon times: lap 5 lasts 68 s here.
    EXPECT_EQ(l->topLevelItem(5)->text(2), "Fast");
    EXPECT_EQ(l->topLevelItem(7)->text(2), "In");
    EXPECT_EQ(l->topLevelItem(4)->text(3), QString::fromStdString(shared::GetColorName(host.m_palette[3])));
    EXPECT_EQ(l->topLevelItem(3)->text(3), "");
    EXPECT_EQ(l->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(LapSelect, OpensOnTheCurrentLapOrWithShowFastLapOnTheFastLap) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        host.m_session.Options.ShowFastLap = fast ? core::kTrue : core::kFalse;
        frmLapSelect d(host.plotContext(), "Replace Lap in Outing");
        d.show();
        const int lap = fast ? 5 : 2;
        EXPECT_EQ(selectedTags(d), std::vector<int>{lap});
        EXPECT_EQ(d.selectedLap(), lap);
        // Being selected is not enough; the row must also be scrolled into view when the dialog
        // opens.
        EXPECT_TRUE(list(d)->viewport()->rect().intersects(list(d)->visualItemRect(row(d, lap))));
    }
}

TEST_F(LapSelect, ChosenLapsComeBackInTheOrderOfTheSortedList) {
    frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
    d.show();
    clickHeading(d, 0);  // descending by lap number
    EXPECT_EQ(tags(d), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    clickRow(d, 3);
    // Lap 3 is clicked before lap 5, yet the result below is 5, 3: the displayed order counts, not
    // the order of the clicks.
    clickRow(d, 5, Qt::ControlModifier);
    EXPECT_EQ(d.selectedLap(), 5);
    button(d, "cmdOK")->click();
    ASSERT_TRUE(d.chosenLaps().has_value());
    EXPECT_EQ(*d.chosenLaps(), (std::vector<std::int16_t>{5, 3}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(LapSelect, EveryHeadingClickReversesTheDirectionAndSortsByText) {
    frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
    d.show();
    clickHeading(d, 0);
    EXPECT_EQ(tags(d).front(), 7);
    clickHeading(d, 0);
    EXPECT_EQ(tags(d).front(), 0);
    // Another heading after that reverses once more: "Out", "In", "Fast", then the empty texts.
    clickHeading(d, 2);
    // Just the first three rows are compared, since the other five have equal, empty texts in this
    // column.
    const auto sorted = tags(d);
    EXPECT_EQ((std::vector<int>(sorted.begin(), sorted.begin() + 3)), (std::vector<int>{0, 7, 5}));
}

TEST_F(LapSelect, ColoursReachTheLapsOnlyAtOk) {
    // Cancel has to run first: both passes expect lap 6 to start with its own-channel value, and
    // the OK pass overwrites it with 9.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
        d.show();
        clickRow(d, 6);
        auto colour = pickColourNext(9);
        button(d, "cmdColor")->click();
        EXPECT_EQ(d.lapColors()[6], 9);
        EXPECT_EQ(row(d, 6)->text(3), QString::fromStdString(shared::GetColorName(host.m_palette[9])));
        // Showing the new colour in the list must not lose the selection.
        EXPECT_EQ(selectedTags(d), std::vector<int>{6});
        EXPECT_EQ(outing().Laps[6].LapColourIndex, core::kOwnChannelColours);
        button(d, ok ? "cmdOK" : "cmdCancel")->click();
        EXPECT_EQ(outing().Laps[6].LapColourIndex, ok ? 9 : core::kOwnChannelColours);
        EXPECT_EQ(outing().Laps[4].LapColourIndex, 3);
        EXPECT_EQ(d.chosenLaps().has_value(), ok);
        if (ok) {
            EXPECT_EQ(*d.chosenLaps(), std::vector<std::int16_t>{6});
        }
    }
}

TEST_F(LapSelect, ACancelledColourPickerChangesNothing) {
    frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
    d.show();
    clickRow(d, 1);
    clickRow(d, 3, Qt::ControlModifier);
    auto colour = pickColourNext(-1);
    button(d, "cmdColor")->click();
    // Nine entries for eight laps: the last one is a spare behind lap 7. The 3 is the colour lap 4
    // got in SetUp.
    EXPECT_EQ(d.lapColors(), (std::vector<std::int16_t>{-1, -1, -1, -1, 3, -1, -1, -1, -1}));
    // The list was not rebuilt: both rows keep their selection.
    EXPECT_EQ(selectedTags(d), (std::vector<int>{1, 3}));
}

TEST_F(LapSelect, EnterAndDoubleClickPressOkWhileEscapeAndTheCloseBoxCancel) {
    // Ways 0 and 1 are Enter and a double click, which accept; ways 2 and 3 are Escape and closing
    // the window, which cancel.
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        frmLapSelect d(host.plotContext(), "Select Datum Lap");
        d.show();
        clickRow(d, 4);
        auto colour = pickColourNext(12);
        button(d, "cmdColor")->click();
        QTreeWidget* l = list(d);
        if (way == 0) QTest::keyClick(l, Qt::Key_Return);
        if (way == 1) emit l->itemDoubleClicked(row(d, 4), 0);
        if (way == 2) QTest::keyClick(l, Qt::Key_Escape);
        if (way == 3) d.close();
        const bool ok = way < 2;
        EXPECT_EQ(d.chosenLaps().has_value(), ok);
        if (ok) {
            EXPECT_EQ(*d.chosenLaps(), std::vector<std::int16_t>{4});
        }
        EXPECT_EQ(outing().Laps[4].LapColourIndex, ok ? 12 : 3);
        // An accepted pass leaves 12 in the outing, while the cancelling passes expect 3, so the
        // start value is put back.
        outing().Laps[4].LapColourIndex = 3;
    }
}

TEST_F(LapSelect, ATrackShowingLapsAsSpeedsHeadsTheSecondColumnSpeed) {
    host.m_session.Track.TrackLengthDisplay = 4.5f;
    host.m_session.Track.TrackLapTimeOption = core::kTrue;
    {
        // The length and the option are already set, but without Loaded the dialog still shows
        // times.
        frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
        EXPECT_EQ(list(d)->headerItem()->text(1), "Time") << "no track is loaded";
    }
    host.m_session.Track.Loaded = core::kTrue;
    frmLapSelect d(host.plotContext(), "Add Lap(s) To Outing");
    EXPECT_EQ(list(d)->headerItem()->text(1), "Speed");
    // Lap 0 lasts 60 s, so a length of 4.5 gives 4.5 / 60 * 3600 = 270.0 an hour.
    EXPECT_EQ(list(d)->topLevelItem(0)->text(1), "270.0");
}

}  // namespace
}  // namespace analysis::dialogs::ui
