// The datum outing list.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/mainwindow/ui/frmDatumFile.h"
#include "session_fixture.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::mainwindow::ui {
namespace {

class DatumListTest : public test::SessionFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // the dialogs the tests create.
        test_support::guiApp();
        SessionFixture::SetUp();
    }
};

TEST_F(DatumListTest, AnEmptyFolderListsNothingAndOkIsDisabled) {
    core::FolderRecord& folder = session.Folders[0];
    folder.DatumOuting = -1;
    frmDatumFile d(folder);
    EXPECT_EQ(d.findChild<QTreeWidget*>("lvwDatum")->topLevelItemCount(), 0);
    EXPECT_FALSE(d.findChild<QPushButton*>("cmdOK")->isEnabled());
}

TEST_F(DatumListTest, OkWithAChosenRowMakesItsOutingAndFastLapTheDatum) {
    ASSERT_TRUE(openInto(0, 1, writeOuting("A.DAT", 4)));
    ASSERT_TRUE(openInto(0, 3, writeOuting("B.DAT", 2)));
    core::FolderRecord& folder = session.Folders[0];
    // Not a slot number, so a datum set by the dialog is sure to show.
    folder.DatumOuting = -1;
    frmDatumFile d(folder);
    auto* list = d.findChild<QTreeWidget*>("lvwDatum");
    // Slots 1 and 3 are filled but the rows close up, so row 1 stands for slot 3. The checks below
    // would catch a row number taken for an outing number.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const core::OutingRecord& b = folder.Outings[3];
    EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), b.OutingLabel);
    // The list shows the fast lap by its running number: with LapNumber 10, PaceLaps 1 and FastLap
    // 2 it would read 11.
    const int base = b.LapNumber - b.PaceLaps;
    EXPECT_EQ(list->topLevelItem(1)->text(2).toInt(), base + b.FastLap);
    EXPECT_FALSE(list->topLevelItem(1)->text(3).startsWith(' '));

    d.cmdOK_Click();  // nothing chosen yet: no change
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(folder.DatumOuting, -1);

    frmDatumFile again(folder);
    auto* rows = again.findChild<QTreeWidget*>("lvwDatum");
    again.lvwDatum_ItemClick(rows->topLevelItem(1));
    again.cmdOK_Click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(folder.DatumOuting, 3);
    // The folder keeps the lap's index within the outing, not the running number shown in the row.
    EXPECT_EQ(folder.DatumLap, b.FastLap);
}

TEST_F(DatumListTest, EveryHeaderClickFlipsTheOneSortOrder) {
    ASSERT_TRUE(openInto(0, 0, writeOuting("A.DAT", 1)));
    ASSERT_TRUE(openInto(0, 1, writeOuting("B.DAT", 7)));
    frmDatumFile d(session.Folders[0]);
    auto* list = d.findChild<QTreeWidget*>("lvwDatum");
    // The first click already sorts descending, and the second on the same column turns the order
    // round.
    d.lvwDatum_ColumnClick(0);
    const QString firstDescending = list->topLevelItem(0)->text(0);
    d.lvwDatum_ColumnClick(0);
    const QString firstAscending = list->topLevelItem(0)->text(0);
    EXPECT_NE(firstDescending, firstAscending);
    EXPECT_LT(firstAscending, firstDescending);
}

}  // namespace
}  // namespace analysis::mainwindow::ui
