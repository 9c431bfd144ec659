// The report dialogs on their own: the open reports list, the report editor and the report
// setup dialog, driven through their controls and menus as a user would.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "analysis/reports/ui/frmEditReports.h"
#include "analysis/reports/ui/frmOpenReports.h"
#include "analysis/reports/ui/frmReportSetup.h"
#include "analysis/reports/ui/report_pictures.h"
#include "analysis/reports/ui/tests/report_fixtures.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::reports::ui {
namespace {

using test::definitionOf;
using test::tableOf;

// Reads the cells from top to bottom as the list shows them, so after a sort the result follows
// the displayed order and not the order of the table.
std::vector<QString> column(const QTreeWidget* list, int c) {
    std::vector<QString> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts.push_back(list->topLevelItem(i)->text(c));
    return texts;
}

// Compares the pixels, because each call of a picture function paints a new icon and the objects
// themselves never match. A null icon equals only another null icon, which is how "no picture" is
// checked.
bool samePicture(const QIcon& a, const QIcon& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// Sends a real mouse click to the middle of a row. The row is scrolled into view first, since its
// rectangle is in viewport coordinates and could otherwise lie outside the visible part. A missing
// row fails the test, but the ASSERT returns from this helper only, so the caller carries on.
void clickItem(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The base of all the dialog tests. SetUp obtains the GUI application before a test body creates
// its first widget. The message handler stands in for the message boxes: tests queue the answer
// before the action that asks, then read the recorded requests, which add up over the whole test.
class ReportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::guiApp(); }
    platform::ui::ScopedMessageHandler messages;
};

// ---- Open reports -------------------------------------------------------------------------

TEST_F(ReportDialogsTest, OpenReportsListsTheDefinitionsByKindAndDescription) {
    // Kind 9 has no caption and no picture, and the last definition has no description. Both must
    // still be listed, so that the rows stay in step with the table.
    ReportDefinitionTable table =
        tableOf({definitionOf("Fast laps", kLapReport), definitionOf("Splits", kSplitReport),
                 definitionOf("Odd", 9), definitionOf("", kGlobalReport)});
    frmOpenReports dialog(table);
    EXPECT_EQ(dialog.windowTitle(), "Open Reports");
    EXPECT_EQ(column(dialog.lvwReports, 0), (std::vector<QString>{"Lap", "Split", "", "Global"}));
    EXPECT_EQ(column(dialog.lvwReports, 1), (std::vector<QString>{"Fast laps", "Splits", "Odd", ""}));
    // Row 1 is the split report, which takes the picture of kind 2; the null icon for kind 9 is
    // checked on the next line.
    EXPECT_TRUE(samePicture(dialog.lvwReports->topLevelItem(1)->icon(0), reportKindPicture(2)));
    EXPECT_TRUE(dialog.lvwReports->topLevelItem(2)->icon(0).isNull());
    EXPECT_EQ(dialog.lvwReports->headerItem()->text(0), "Type");
}

TEST_F(ReportDialogsTest, OpenMarksOneDefinitionOfAKindAndCancelMarksNothing) {
    // Two lap reports, so that opening one can be seen to close the other, and a global report
    // already open to show that a different kind is left alone.
    ReportDefinitionTable table =
        tableOf({definitionOf("Lap A", kLapReport), definitionOf("Global", kGlobalReport),
                 definitionOf("Lap B", kLapReport), definitionOf("Odd", 9)});
    table.Definitions[0].OpenFlag = true;
    table.Definitions[1].OpenFlag = true;
    {
        // Open stays disabled until a definition is clicked: it cannot close the dialog
        // silently with nothing chosen.
        frmOpenReports dialog(table);
        EXPECT_FALSE(dialog.cmdOpen->isEnabled());
        // The arrow keys choose nothing either.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
            QTest::keyClick(dialog.lvwReports, key);
        EXPECT_TRUE(dialog.lvwReports->selectedItems().isEmpty());
        EXPECT_FALSE(dialog.cmdOpen->isEnabled());
        // Qt ignores click() on a disabled button, so neither the dialog's result nor the marks
        // may change here.
        dialog.cmdOpen->click();
        EXPECT_FALSE(dialog.dialogOK());
        EXPECT_TRUE(table.Definitions[0].OpenFlag);
    }
    {
        frmOpenReports dialog(table);
        // Lap B is chosen while Lap A is open. The open flags go from true, true, false, false to
        // false, true, true, false: at most one lap report stays open.
        clickItem(dialog.lvwReports, 2);
        EXPECT_TRUE(dialog.cmdOpen->isEnabled());
        dialog.cmdOpen->click();
        EXPECT_TRUE(dialog.dialogOK());
        EXPECT_FALSE(table.Definitions[0].OpenFlag);
        EXPECT_TRUE(table.Definitions[1].OpenFlag);  // another kind keeps its mark
        EXPECT_TRUE(table.Definitions[2].OpenFlag);
    }
    // Cancel and Escape must behave alike. Row 0 is clicked each time, so a choice exists that
    // could be marked by mistake; the flags must stay as the block above left them, with Lap B
    // open and Lap A not.
    for (const bool escape : {false, true}) {
        frmOpenReports dialog(table);
        clickItem(dialog.lvwReports, 0);
        if (escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.cmdCancel->click();
        }
        EXPECT_FALSE(dialog.dialogOK());
        EXPECT_FALSE(table.Definitions[0].OpenFlag);
        EXPECT_TRUE(table.Definitions[2].OpenFlag);
    }
    {
        frmOpenReports dialog(table);  // a double click opens, and any kind value can be open
        QTreeWidgetItem* odd = dialog.lvwReports->topLevelItem(3);
        // The signal is emitted without a click before it, so the dialog has to take the
        // definition from the double-clicked item and not from an earlier selection.
        emit dialog.lvwReports->itemDoubleClicked(odd, 0);
        EXPECT_TRUE(dialog.dialogOK());
        EXPECT_TRUE(table.Definitions[3].OpenFlag);
    }
    // With an empty table there is nothing to click, so Open can never become enabled.
    ReportDefinitionTable empty;
    frmOpenReports none(empty);
    EXPECT_EQ(none.lvwReports->topLevelItemCount(), 0);
    EXPECT_FALSE(none.cmdOpen->isEnabled());
    none.cmdOpen->click();
    EXPECT_FALSE(none.dialogOK());
}

// ---- Report editor ------------------------------------------------------------------------

// An outing with channels of several classes: analog, on-board math, GPS and a long name.
core::OutingRecord editorOuting() {
    core::OutingRecord o;
    // The ids decide the class of each channel, and with it the picture that the editor shows
    // beside an entry. The order matters too: the tests pick channels from the editor's list by
    // their position here.
    const struct {
        std::int16_t Id;
        const char* Name;
    } channels[] = {
        {5, "Throttle"}, {200, "OBM One"}, {260, "GPS Speed"}, {64, "RPM"}, {10, "Rear Left Damper Travel"}};
    for (const auto& c : channels) {
        core::ChannelRecord r;
        r.ChannelId = c.Id;
        platform::storeText(r.ChannelName, c.Name);
        // The short name is the first 16 characters, so "Rear Left Damper Travel" becomes "Rear
        // Left Damper". The other names are shorter and stay whole, which makes this the one
        // channel whose two names differ.
        platform::storeText(r.ShortName, std::string(c.Name).substr(0, 16));
        o.Channels.push_back(r);
    }
    o.ChannelCount = static_cast<std::int16_t>(o.Channels.size());
    o.Loaded = core::kTrue;
    return o;
}

// Opens the report editor on a table of two definitions: a lap report with five entries, of which
// "Missing" names no channel of the outing, and a graphic report with one. The editors hold on to
// the table and the outing, so both are members that outlive the editors made in the test bodies.
class EditorTest : public ReportDialogsTest {
protected:
    // The editor learns which definition to edit from CurrentReportIndex, so that is set before
    // the editor is built. An index equal to ReportCount asks for a new definition.
    std::unique_ptr<frmEditReports> edit(std::int16_t index) {
        table.CurrentReportIndex = index;
        auto editor = std::make_unique<frmEditReports>(table, &outing, EditorServices{});
        editor->show();
        return editor;
    }
    core::OutingRecord outing = editorOuting();
    ReportDefinitionTable table =
        tableOf({definitionOf("Five", kLapReport, {"Throttle", "OBM One", "GPS Speed", "Missing", "RPM"}),
                 definitionOf("Graphic", kTrackReport, {"Throttle"})});
};

TEST_F(EditorTest, ANewDefinitionStartsEmptyAndIsOnlySavedWithEntries) {
    // The count is 2, so index 2 is the slot after the last definition and the editor starts a new
    // one there.
    auto editor = edit(table.ReportCount);
    EXPECT_EQ(editor->windowTitle(), "Edit Reports");
    EXPECT_EQ(editor->txtName->text(), "New Report");
    EXPECT_EQ(editor->txtName->selectedText(), "New Report");
    EXPECT_EQ(editor->cboType->currentText(), "Lap Report");
    EXPECT_EQ(editor->lvwReports->topLevelItemCount(), 0);
    EXPECT_TRUE(editor->cmdAdd->isEnabled());
    EXPECT_FALSE(editor->cmdEdit->isEnabled());
    EXPECT_FALSE(editor->cmdDelete->isEnabled());
    ASSERT_GE(table.Definitions.size(), 4u);  // the new slot and a spare one
    // OK without a single entry closes the editor but adds no definition: the count stays 2.
    editor->cmdOK->click();
    EXPECT_EQ(table.ReportCount, 2);

    editor = edit(table.ReportCount);
    // Five characters more than a name can hold; the saved name is expected to be cut to 40.
    editor->txtName->setText(QString(45, 'N'));
    editor->cmdAdd->click();
    ASSERT_TRUE(editor->inPlaceEditorOpen());
    EXPECT_EQ(editor->cboChannel->currentText(), "Throttle");
    // Position 2 in the channel list is GPS Speed, the third channel of the outing. OK is then
    // clicked with the in-place editor still open, so OK itself has to take these choices into
    // entry 0 before it saves.
    editor->cboChannel->setCurrentIndex(2);
    editor->cboMethod->setCurrentIndex(kStatAvg);
    editor->cmdOK->click();
    ASSERT_EQ(table.ReportCount, 3);
    const ReportDefinition& saved = table.Definitions[2];
    EXPECT_EQ(saved.name(), std::string(40, 'N'));
    EXPECT_EQ(saved.ReportKind, kLapReport);
    EXPECT_EQ(saved.ChannelEntries[0].channelName(), "GPS Speed");
    EXPECT_EQ(saved.ChannelEntries[0].StatisticKind, kStatAvg);
    // Entry 1 was never filled and must read as free, which is spelled "empty". The padding is
    // trimmed before the comparison.
    EXPECT_EQ(platform::trimRight(saved.ChannelEntries[1].channelName()), "empty");
}

TEST_F(EditorTest, RowsShowTheEntriesInUseWithTheirChannelPictures) {
    // The list ends at the first free entry. Entry 5 is free here, so the name in entry 6 must not
    // appear, although it is set.
    table.Definitions[0].ChannelEntries[6].setChannelName("Hidden");  // after the free entry 5
    auto editor = edit(0);
    EXPECT_EQ(editor->txtName->text(), "Five");
    EXPECT_EQ(column(editor->lvwReports, 0),
              (std::vector<QString>{"Throttle", "OBM One", "GPS Speed", "Missing", "RPM"}));
    EXPECT_EQ(column(editor->lvwReports, 1)[0], "Maximum");
    // The picture numbers by row: Throttle 1, OBM One 0 (no picture), GPS Speed 5, Missing 6
    // because the outing has no such channel, and RPM 2.
    const int pictures[] = {1, 0, 5, 6, 2};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(
            samePicture(editor->lvwReports->topLevelItem(row)->icon(0), channelPicture(pictures[row])));
    }
    EXPECT_TRUE(editor->cmdDelete->isEnabled());
    EXPECT_EQ(column(editor->lvwReports, 2)[0], "");  // no Where outside a graphic report

    // Where shows for a graphic report; the values stay when the kind changes back.
    table.Definitions[1].ChannelEntries[0].SegmentKind = kSegments;
    auto graphic = edit(1);
    EXPECT_EQ(column(graphic->lvwReports, 2)[0], "Segments");
    // The type list is in the order of the kind numbers, so a kind constant serves as its index.
    // Only the display of Where is emptied by this change; the entry keeps its segment choice, and
    // OK saves it with the new kind.
    graphic->cboType->setCurrentIndex(kLapReport);
    EXPECT_EQ(column(graphic->lvwReports, 2)[0], "");
    graphic->cmdOK->click();
    EXPECT_EQ(table.Definitions[1].ChannelEntries[0].SegmentKind, kSegments);
    EXPECT_EQ(table.Definitions[1].ReportKind, kLapReport);
}

// At Same reuses the sample found by the statistic before it, so the first entry has nothing to
// refer to. The same steps are run on entry 0, which must fall back to Maximum, and on entry 1,
// which must accept the choice.
TEST_F(EditorTest, AtSameIsRefusedOnTheFirstEntryOnly) {
    auto editor = edit(0);
    for (const int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        clickItem(editor->lvwReports, entry);
        EXPECT_EQ(editor->currentEntry(), entry);
        editor->cmdEdit->click();
        ASSERT_TRUE(editor->inPlaceEditorOpen());
        editor->cboMethod->setCurrentIndex(kStatAtSame);
        clickItem(editor->lvwReports, 4);  // leaving the row takes the choice over
        EXPECT_FALSE(editor->inPlaceEditorOpen());
        EXPECT_EQ(editor->workEntries()[static_cast<std::size_t>(entry)].StatisticKind,
                  entry == 0 ? kStatMax : kStatAtSame);
    }
    // Exactly one box for the two passes: entry 0 was refused, entry 1 was taken without a word.
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Reports");
    EXPECT_EQ(messages.requests()[0].text, "At Same method cannot be first channel");
}

TEST_F(EditorTest, DeleteMovesTheLaterEntriesUpAndCancelKeepsTheTable) {
    // A copy from before the editing. The editor works on its own entries, so after Escape the
    // table must still equal this copy, although an entry was deleted in the editor.
    const ReportDefinition before = table.Definitions[0];
    auto editor = edit(0);
    clickItem(editor->lvwReports, 2);
    // Entry 2 is GPS Speed. Missing and RPM move up to 2 and 3, and the current entry stays at 2,
    // which is now Missing.
    editor->cmdDelete->click();
    EXPECT_EQ(column(editor->lvwReports, 0), (std::vector<QString>{"Throttle", "OBM One", "Missing", "RPM"}));
    EXPECT_EQ(editor->currentEntry(), 2);  // now the entry that followed
    editor->cmdEdit->click();
    ASSERT_TRUE(editor->inPlaceEditorOpen());
    QTest::keyClick(editor.get(), Qt::Key_Escape);  // closes without saving, editor open or not
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(table.Definitions[0].ChannelEntries, before.ChannelEntries);

    // A full table of 32: deleting any entry leaves entry 31 free.
    for (auto& e : table.Definitions[0].ChannelEntries) e.setChannelName("RPM");
    editor = edit(0);
    clickItem(editor->lvwReports, 0);
    // Delete is triggered through the menu this time, the button having been used above. Entries 1
    // to 31 move down one place, so 31 rows remain and the last entry must be set free and not
    // keep a second copy.
    editor->findChild<QAction*>("mnuDelete")->trigger();
    EXPECT_EQ(editor->lvwReports->topLevelItemCount(), kChannelEntries - 1);
    EXPECT_EQ(editor->workEntries()[31].channelName(), "empty");
    editor->cmdAdd->click();  // room for one again
    EXPECT_EQ(editor->lvwReports->topLevelItemCount(), kChannelEntries);
    // Closes the in-place editor that Add opened on the last entry, so that the next Add is met by
    // a full table and not by an edit in progress.
    editor->UpdateReports();
    editor->cmdAdd->click();  // no 33rd entry
    EXPECT_EQ(editor->lvwReports->topLevelItemCount(), kChannelEntries);
}

// For a split report the list shows one line of text in place of the entries. That line is no
// entry, so nothing may be added, edited or deleted through it, while the entries of the earlier
// kind stay in the editor's copy unseen.
TEST_F(EditorTest, SplitTimesNeedsNoEntriesAndTheEntryCommandsDoNothing) {
    auto editor = edit(0);
    editor->cboType->setCurrentIndex(kSplitReport);
    EXPECT_EQ(column(editor->lvwReports, 0), (std::vector<QString>{"[No configuration required]"}));
    EXPECT_FALSE(editor->cmdAdd->isEnabled());
    EXPECT_FALSE(editor->cmdEdit->isEnabled());
    EXPECT_FALSE(editor->cmdDelete->isEnabled());
    // Clicks the placeholder line, so that the menu commands below have a selected row and still
    // must not treat it as entry 0.
    clickItem(editor->lvwReports, 0);
    for (const char* name : {"mnuAdd", "mnuEdit", "mnuDelete"}) {
        editor->findChild<QAction*>(name)->trigger();
        EXPECT_FALSE(editor->inPlaceEditorOpen()) << name;
    }
    EXPECT_EQ(editor->workEntries()[0].channelName(), "Throttle");
    // Saving succeeds with the new kind, and the entries go back to the table with it.
    editor->findChild<QAction*>("mnuSave")->trigger();
    EXPECT_EQ(table.Definitions[0].ReportKind, kSplitReport);
    EXPECT_EQ(table.Definitions[0].ChannelEntries[4].channelName(), "RPM");  // kept as they stood
}

TEST_F(EditorTest, EditingAShortNameOfALongChannelKeepsThePreviousChoice) {
    // This is the 16-character short name of the fifth channel, while the channel list offers
    // "Rear Left Damper Travel". The entry's name therefore matches nothing in the list.
    table.Definitions[0].ChannelEntries[1].setChannelName("Rear Left Damper");
    auto editor = edit(0);
    clickItem(editor->lvwReports, 0);
    editor->cmdEdit->click();
    EXPECT_EQ(editor->cboChannel->currentText(), "Throttle");
    // Leaves RPM selected in the channel list and takes it into entry 0. When entry 1 is edited
    // next and its name is not found, the list still stands on RPM, and that is what the last
    // check expects.
    editor->cboChannel->setCurrentIndex(3);  // RPM
    editor->UpdateReports();
    clickItem(editor->lvwReports, 1);
    editor->cmdEdit->click();
    EXPECT_EQ(editor->cboChannel->currentText(), "RPM");
}

// ---- Report setup -------------------------------------------------------------------------

class SetupTest : public ReportDialogsTest {
protected:
    // Builds the dialog on the test's own table and options, with its files in a scratch folder.
    // The given function runs in place of the modal editor and must finish it by itself, for
    // example by clicking its OK. Tests that open no editor leave it out.
    std::unique_ptr<frmReportSetup> setup(std::function<void(frmEditReports&)> runEditor = {}) {
        SetupServices services;
        services.Site = {dir.str(), "6.2.0"};
        services.Outing = &outing;
        services.runEditor = std::move(runEditor);
        auto dialog = std::make_unique<frmReportSetup>(table, options, services);
        dialog->show();
        return dialog;
    }
    test_support::ScratchDir dir;
    core::OutingRecord outing = editorOuting();
    core::UserOptions options;
    // The two spaces in "Global  laps" are deliberate test data: the message texts checked further
    // down must quote the name with both of them. The definition of kind 9 covers an unknown kind
    // in the list and in sorting.
    ReportDefinitionTable table = tableOf({definitionOf("Global  laps", kGlobalReport, {"RPM"}),
                                           definitionOf("Split times", kSplitReport), definitionOf("Odd", 9),
                                           definitionOf("A lap report", kLapReport, {"RPM"})});
};

TEST_F(SetupTest, ListsTheDefinitionsAndSortsByAClickedColumn) {
    auto dialog = setup();
    EXPECT_EQ(dialog->windowTitle(), "Setup");
    // The name has 12 characters, so 28 spaces bring it to the full width of 40.
    EXPECT_EQ(column(dialog->lvwReports, 0)[0], "Global  laps" + QString(28, ' '));  // all 40 characters
    EXPECT_EQ(column(dialog->lvwReports, 1), (std::vector<QString>{"Global", "Splits", "", "Lap"}));
    EXPECT_TRUE(dialog->lvwReports->topLevelItem(2)->icon(0).isNull());
    EXPECT_TRUE(dialog->cmdEdit->isEnabled());
    EXPECT_TRUE(dialog->cmdDelete->isEnabled());

    QHeaderView* header = dialog->lvwReports->header();
    // By name, descending: Split times, Odd, Global  laps, A lap report. In the kind column that
    // reads Splits, nothing, Global, Lap.
    emit header->sectionClicked(0);  // the first click sorts descending
    EXPECT_EQ(column(dialog->lvwReports, 1), (std::vector<QString>{"Splits", "", "Global", "Lap"}));
    // The direction is shared by the columns and not kept for each one, so the first click on this
    // column sorts ascending and the blank kind comes first.
    emit header->sectionClicked(1);  // each click flips the one direction
    EXPECT_EQ(column(dialog->lvwReports, 1), (std::vector<QString>{"", "Global", "Lap", "Splits"}));

    // Commands act on the item clicked, by its tag, whatever the order shown.
    dialog->cmdDelete->click();  // nothing clicked yet
    EXPECT_EQ(dialog->workTable().ReportCount, 4);
    // After the sort, row 3 shows Split times, which is definition 1 of the table. Deleting by row
    // number would have removed "A lap report"; by tag, Odd moves up to place 1.
    clickItem(dialog->lvwReports, 3);
    dialog->cmdDelete->click();
    EXPECT_EQ(dialog->workTable().ReportCount, 3);
    EXPECT_EQ(dialog->workTable().Definitions[0].name(), "Global  laps");
    EXPECT_EQ(dialog->workTable().Definitions[1].name(), "Odd");
}

TEST_F(SetupTest, ControlTabStepsThroughThePages) {
    auto dialog = setup();
    EXPECT_TRUE(dialog->picOptions[0]->isVisible());
    EXPECT_FALSE(dialog->picOptions[1]->isVisible());
    // Three steps forward from page 0 pass pages 1 and 2 and wrap round to 0. After each step
    // exactly the page of the current tab may be visible.
    const int expected[] = {1, 2, 0};
    for (const int tab : expected) {
        // The key goes to a text box, where Tab would normally move the focus, so the dialog has
        // to catch the combination before the control acts on it.
        QTest::keyClick(dialog->txtReport, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog->tbsOptions->currentIndex(), tab);
        for (int page = 0; page < 3; ++page) EXPECT_EQ(dialog->picOptions[page]->isVisible(), page == tab);
    }
    // Backwards there is no such wrap: from page 0 the dialog stays on page 0 and does not go to
    // page 2.
    QTest::keyClick(dialog->txtReport, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog->tbsOptions->currentIndex(), 0);
}

TEST_F(SetupTest, ApplyAndOkTakeThePathsAndOnlyOkTheOptionAndTheFile) {
    auto dialog = setup();
    // Spaces before a path are dropped and those after it are kept, as the two expected values
    // below show.
    dialog->txtReport->setText("  /team/Report.xlsx  ");
    dialog->txtPath->setText(" /usr/bin/sheets");
    dialog->chkFast->setChecked(true);
    dialog->cmdApply->click();
    EXPECT_EQ(options.Template, "/team/Report.xlsx  ");
    EXPECT_EQ(options.AppPath, "/usr/bin/sheets");
    // Apply leaves the fast laps option at its old value, although the box is ticked, and writes
    // no definition file.
    EXPECT_EQ(options.OnlyFastLaps, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.file("EXCEL.RPT")));

    // OK clears the open flags even when the definitions are unchanged and no file is written, so
    // a report marked open beforehand is closed by a visit to the setup.
    table.Definitions[0].OpenFlag = true;
    dialog = setup();
    dialog->chkFast->setChecked(true);
    dialog->cmdOK->click();  // the definitions as they were: no file is written
    EXPECT_NE(options.OnlyFastLaps, 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.file("EXCEL.RPT")));
    EXPECT_FALSE(table.Definitions[0].OpenFlag);

    table.Definitions[0].OpenFlag = true;
    // Fills the slot after the four definitions by hand and raises the count to 5. Deleting that
    // fifth one in the dialog is then a real change, so this time OK has to write the file, which
    // must hold the four others.
    table.Definitions[4] = definitionOf("Old last", kLapReport);
    ++table.ReportCount;
    dialog = setup();
    clickItem(dialog->lvwReports, 4);
    dialog->cmdDelete->click();
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(table.Definitions[0].OpenFlag);  // read back from the file
    ReportDefinitionTable reread;
    ASSERT_TRUE(ReadReportDefinitions(reread, {dir.str(), "6.2.0"}));
    EXPECT_EQ(reread.ReportCount, 4);
    EXPECT_EQ(reread.Definitions[3].name(), "A lap report");
}

// The template (and the other report settings) the user sets is saved at Apply and OK, merged at
// the value against what the dialog opened on: another program's change of another setting
// meanwhile stands with no box; its change of the template is asked, naming both, and No keeps
// the dialog open as edited and the file's template.
TEST_F(SetupTest, TheTemplateIsSavedAtApplyOverAnotherProgramsChange) {
    // Two stores are opened on one file: the first is given to the dialog, the second plays the
    // other program. Its writes reach the file without passing through the dialog's store.
    auto opened = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& settings = **opened;
    auto other = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(other.ok());
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the template changed there too" : "the program changed there");
        // Both passes use the same file and the same options, so what the first pass stored is
        // removed before the second starts.
        ASSERT_TRUE(settings.deleteSection("Analysis\\Reports"));
        options = core::UserOptions{};
        SetupServices services;
        services.Site = {dir.str(), "6.2.0"};
        services.Settings = &settings;
        frmReportSetup dialog(table, options, services);
        dialog.show();
        dialog.txtReport->setText("/team/Report.xlsx");
        if (same) {
            // Written after the dialog was built, so it differs from what the dialog opened on and
            // counts as a change made meanwhile. The answer has to be queued now, because the box
            // comes up inside the click on Apply.
            ASSERT_TRUE((*other)->saveString("Analysis\\Reports", "Template", "/shared/Other.xlsx"));
            messages.queueAnswer(platform::ui::Answer::No);
        } else {
            ASSERT_TRUE((*other)->saveString("Analysis\\Reports", "AppPath", "/usr/bin/sheets"));
        }
        // The handler keeps the requests of both passes, so the checks compare with the number
        // reached just before Apply.
        const std::size_t asked = messages.requests().size();
        dialog.cmdApply->click();
        if (!same) {
            EXPECT_EQ(messages.requests().size(), asked);
            // Each side changed a different setting, so both changes end up in the file. The
            // dialog did not write its own unchanged AppPath over the new one.
            EXPECT_EQ((*other)->getString("Analysis\\Reports", "Template"), "/team/Report.xlsx");
            EXPECT_EQ((*other)->getString("Analysis\\Reports", "AppPath"), "/usr/bin/sheets");
            EXPECT_EQ(options.Template, "/team/Report.xlsx");
        } else {
            ASSERT_EQ(messages.requests().size(), asked + 1);
            EXPECT_TRUE(messages.requests().back().text.contains(
                "Template: the file now holds /shared/Other.xlsx, this window /team/Report.xlsx"))
                << messages.requests().back().text.toStdString();
            EXPECT_EQ((*other)->getString("Analysis\\Reports", "Template"), "/shared/Other.xlsx");
            // After No the refused template must not reach the program's options either, and the
            // text box still shows what the user typed.
            EXPECT_NE(options.Template, "/team/Report.xlsx");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.txtReport->text(), "/team/Report.xlsx");
        }
    }
}

// New, Edit and Delete change the dialog's copy of the table: Cancel (or Escape) drops them,
// OK keeps them.
TEST_F(SetupTest, CancelDropsWhatNewEditAndDeleteChanged) {
    // Taken before the open flag is set; used at the end to check that the entries of definition 0
    // came through both cancelled passes.
    const ReportDefinitionTable before = table;
    table.Definitions[3].OpenFlag = true;
    // Stands in for the user in the editor, for New as well as for Edit: it names the definition,
    // adds an entry with the first channel offered and confirms.
    auto addEntry = [](frmEditReports& editor) {
        editor.txtName->setText("Added");
        editor.cmdAdd->click();
        editor.cmdOK->click();
    };
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        auto dialog = setup(addEntry);
        dialog->cmdCreate->click();
        EXPECT_EQ(column(dialog->lvwReports, 0).back().trimmed(), "Added");
        clickItem(dialog->lvwReports, 3);
        dialog->cmdDelete->click();
        clickItem(dialog->lvwReports, 0);
        dialog->cmdEdit->click();
        // One definition added and one deleted bring the count back to 4, so the count alone would
        // not tell a dropped change from a kept one. The checks below therefore look at names and
        // at the open flag.
        EXPECT_EQ(dialog->workTable().ReportCount, 4);
        if (escape) {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        } else {
            dialog->cmdCancel->click();
        }
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_EQ(table.ReportCount, 4);
        EXPECT_EQ(table.Definitions[3].name(), "A lap report");
        EXPECT_TRUE(table.Definitions[3].OpenFlag);
        EXPECT_EQ(table.Definitions[0].name(), "Global  laps");
        // The slot after the last definition is still blank: New filled the slot in the dialog's
        // copy, not the one in the table.
        EXPECT_EQ(table.Definitions[4].name(), "");
    }
    EXPECT_EQ(table.Definitions[0].ChannelEntries, before.Definitions[0].ChannelEntries);

    // The counterpart with OK: the added definition must arrive in the table as the fifth, with
    // the outing's first channel in its first entry.
    auto dialog = setup(addEntry);
    dialog->cmdCreate->click();
    dialog->cmdOK->click();
    ASSERT_EQ(table.ReportCount, 5);
    EXPECT_EQ(table.Definitions[4].name(), "Added");
    EXPECT_EQ(table.Definitions[4].ChannelEntries[0].channelName(), "Throttle");
}

// The file could not be read at start-up (the share was offline, the file garbled) and came back
// while the program ran: OK with nothing changed leaves it as it is and takes its definitions; a
// change asks before it replaces a file the table was not read from.
TEST_F(SetupTest, OkKeepsADefinitionFileThatCouldNotBeReadWhenTheTableWasRead) {
    const std::filesystem::path path = dir.file("EXCEL.RPT");
    ASSERT_TRUE(WriteReportDefinitions(table, {dir.str(), "6.2.0"}));
    // The bytes of the intact file, used to bring it back after each spoiled form.
    const auto good = *platform::readFile(path.string());
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        const test_support::MadeFileForm made(path, form, good);
        if (!made) continue;  // said as a skipped case
        // The file holds no count: one cut short reads as the whole records it still holds, and
        // as a file read in part.
        const bool cut = form.form == test_support::FileForm::CutShort;
        // Reads into the table and accepts any of three signs that the file was not fully read: an
        // error, a file judged foreign, or a read marked as partial. Which one appears depends on
        // the form, and the table keeps the record of it for the dialog opened later.
        const auto readUnusable = [&] {
            auto read = ReadReportDefinitions(table, {dir.str(), "6.2.0"});
            return !read.ok() || *read == DefinitionFileState::Foreign || table.FileRead.isPartial();
        };
        table = ReportDefinitionTable{};
        EXPECT_TRUE(readUnusable());
        // The cut file still yields one whole definition; the other forms yield none.
        EXPECT_EQ(table.ReportCount, cut ? 1 : 0);
        test_support::restoreFile(path, good);
        // Taken once the intact file is back. Any write, even one that leaves an extra file
        // behind, would show as a difference from this state.
        const auto before = test_support::snapshotFolder(dir.path());
        const std::size_t said = messages.requests().size();

        auto dialog = setup();
        dialog->cmdOK->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(messages.requests().size(), said);
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(dir.path())), "");
        // The user changed nothing, so the four definitions of the restored file replace the none
        // or one that the table held.
        ASSERT_EQ(table.ReportCount, 4);
        EXPECT_EQ(table.Definitions[3].name(), "A lap report");

        // Made unusable again, then back: a change asks first, and No writes nothing.
        table = ReportDefinitionTable{};
        // The same start again, but now the user adds a definition before OK. The file is spoiled,
        // read and restored before the dialog opens, so the table is once more not based on the
        // file on disk.
        ASSERT_FALSE(test_support::makeFileForm(path, form.form, good));
        EXPECT_TRUE(readUnusable());
        test_support::restoreFile(path, good);
        dialog = setup([](frmEditReports& editor) {
            editor.txtName->setText("Added");
            editor.cmdAdd->click();
            editor.cmdOK->click();
        });
        dialog->cmdCreate->click();
        messages.queueAnswer(platform::ui::Answer::No);
        dialog->cmdOK->click();
        // One more request than at the start of the pass: the first OK asked nothing and this one
        // asked once.
        ASSERT_EQ(messages.requests().size(), said + 1);
        EXPECT_TRUE(messages.requests().back().text.contains(QString::fromStdString(path.string())));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(dir.path())), "");
        dialog->cmdCancel->click();
    }
}

// Another program saved the file while the dialog was open: OK writes only the definitions the
// user changed, keeps the other program's, and asks before it deletes a definition changed there
// meanwhile (No writes nothing, Yes only the user's deletion). Definitions are told apart by
// name: one the other program put in place of the deleted one under another name is another
// definition, and stays without a box.
TEST_F(SetupTest, OkWritesOnlyTheUsersDefinitionsAndAsksOverOneChangedMeanwhile) {
    const std::filesystem::path path = dir.file("EXCEL.RPT");
    ASSERT_TRUE(WriteReportDefinitions(table, {dir.str(), "6.2.0"}));
    // The table as first written. Each case derives the other program's version from a copy of it,
    // so the cases do not build on each other.
    const ReportDefinitionTable stored = table;
    const auto storedBytes = platform::readFile(path.string());
    ASSERT_TRUE(storedBytes.ok());
    using Names = std::vector<std::string>;
    // Each case gives the other program's change, whether it clashes with the deletion of "Global
    // laps" and so must be asked about, and the names expected in the table after the final OK.
    const struct {
        const char* name;
        std::function<void(ReportDefinitionTable&)> theirs;
        bool asked;
        Names after;
    } cases[] = {
        {"another definition changed meanwhile",
         [](ReportDefinitionTable& t) { t.Definitions[2] = definitionOf("Theirs", kLapReport, {"RPM"}); },
         false,
         {"Split times", "Theirs", "A lap report"}},
        {"the deleted definition replaced by another meanwhile",
         [](ReportDefinitionTable& t) { t.Definitions[0] = definitionOf("Theirs", kLapReport, {"RPM"}); },
         false,
         {"Theirs", "Split times", stored.Definitions[2].name(), "A lap report"}},
        {"the deleted definition changed meanwhile",
         [](ReportDefinitionTable& t) { t.Definitions[0].ReportKind = kLapReport; },
         true,
         {"Split times", stored.Definitions[2].name(), "A lap report"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::restoreFile(path, *storedBytes);
        table = ReportDefinitionTable{};
        // The table has to come from the file, because what was read here is the base against
        // which OK tells the user's changes from the other program's.
        ASSERT_TRUE(ReadReportDefinitions(table, {dir.str(), "6.2.0"}));
        const std::size_t said = messages.requests().size();
        auto dialog = setup();
        clickItem(dialog->lvwReports, 0);
        dialog->cmdDelete->click();
        ReportDefinitionTable other = stored;
        c.theirs(other);
        const auto theirs = encodeReportDefinitions(other, "6.2.0");
        // Saved after the deletion in the dialog and before OK, so the dialog's base no longer
        // matches the file.
        test_support::saveMeanwhile(path, theirs);
        if (c.asked) {
            // First No: the file must hold exactly the other program's bytes and the dialog must
            // stay open. The Yes queued afterwards is for the second click on OK below, which asks
            // again.
            messages.queueAnswer(platform::ui::Answer::No);
            dialog->cmdOK->click();
            ASSERT_EQ(messages.requests().size(), said + 1);
            EXPECT_TRUE(messages.requests().back().text.contains("changed since it was read"));
            EXPECT_TRUE(messages.requests().back().text.contains(QString::fromStdString(path.string())));
            EXPECT_TRUE(messages.requests().back().text.contains("\"Global  laps\""));
            EXPECT_EQ(*platform::readFile(path.string()), theirs);
            EXPECT_TRUE(dialog->isVisible());
            messages.queueAnswer(platform::ui::Answer::Yes);
        }
        dialog->cmdOK->click();
        EXPECT_FALSE(dialog->isVisible());
        // Two boxes in the asked case, one for each click on OK, and none in the others.
        EXPECT_EQ(messages.requests().size(), said + (c.asked ? 2 : 0));
        Names names;
        for (int k = 0; k < table.ReportCount; ++k)
            names.push_back(table.Definitions[static_cast<std::size_t>(k)].name());
        EXPECT_EQ(names, c.after);
    }
}

// Setup saved the whole definition the user edited: another program's change to another field
// of it went back to what the dialog had read, with a box that named the definition alone, or
// none. Now OK merges the definition at the field against what the dialog opened on: another
// program's change to another field stands without a box, made before the dialog opened or while
// it is open; the same field changed there to another value is asked, the box naming the
// definition, the field and both values; Yes writes this dialog's value of that field alone, No
// writes nothing and leaves the dialog open with the user's definition.
TEST_F(SetupTest, OkMergesTheEditedDefinitionAtTheField) {
    const std::filesystem::path path = dir.file("EXCEL.RPT");
    ASSERT_TRUE(WriteReportDefinitions(table, {dir.str(), "6.2.0"}));
    const ReportDefinitionTable stored = table;
    const auto storedBytes = *platform::readFile(path.string());
    // Another program's changes to "Global  laps": its kind, and its first channel.
    const auto kindThere = [](ReportDefinition& d) { d.ReportKind = kLapReport; };
    // No row has the user touch this channel, so wherever it is used it must survive in the file
    // without being asked about.
    const auto channelThere = [](ReportDefinition& d) { d.ChannelEntries[0].setChannelName("Speed"); };
    enum class When { BeforeOpening, WhileOpen };
    const struct {
        const char* name;
        When when;
        // Applied in turn to definition 0 of the other program's copy. A list of two means that
        // the channel was changed as well as the kind, and the channel check at the end relies on
        // that.
        std::vector<std::function<void(ReportDefinition&)>> theirs;
        bool kindHere;  // the user changes the kind (to Split), else the name (to "Global mine")
        std::optional<platform::ui::Answer> answer;  // none: no box
        std::int16_t kind;                           // the definition's kind in the file after
        const char* nameAfter;                       // its name there after
    } rows[] = {
        {"the kind changed there before the dialog opened, the name here",
         When::BeforeOpening,
         {kindThere},
         false,
         std::nullopt,
         kLapReport,
         "Global mine"},
        {"the kind changed there while the dialog is open, the name here",
         When::WhileOpen,
         {kindThere},
         false,
         std::nullopt,
         kLapReport,
         "Global mine"},
        {"the kind changed on both sides, No",
         When::WhileOpen,
         {kindThere, channelThere},
         true,
         platform::ui::Answer::No,
         kLapReport,
         "Global  laps"},
        {"the kind changed on both sides, Yes",
         When::BeforeOpening,
         {kindThere, channelThere},
         true,
         platform::ui::Answer::Yes,
         kSplitReport,
         "Global  laps"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::restoreFile(path, storedBytes);
        table = ReportDefinitionTable{};
        ASSERT_TRUE(ReadReportDefinitions(table, {dir.str(), "6.2.0"}));
        ReportDefinitionTable other = stored;
        for (const auto& change : row.theirs) change(other.Definitions[0]);
        const auto theirs = encodeReportDefinitions(other, "6.2.0");
        // The table was read before this save, so even a change made before the dialog opens is
        // missing from the table, and OK has to find it by comparing with the file.
        if (row.when == When::BeforeOpening) test_support::saveMeanwhile(path, theirs);
        const std::size_t said = messages.requests().size();
        // Runs when Edit is clicked and makes exactly one change, to the kind or to the name. The
        // definition then differs from its base in that field alone.
        auto dialog = setup([&](frmEditReports& editor) {
            if (row.kindHere) {
                editor.cboType->setCurrentIndex(kSplitReport);
            } else {
                editor.txtName->setText("Global mine");
            }
            editor.cmdOK->click();
        });
        clickItem(dialog->lvwReports, 0);
        dialog->cmdEdit->click();
        if (row.when == When::WhileOpen) test_support::saveMeanwhile(path, theirs);
        if (row.answer) messages.queueAnswer(*row.answer);
        dialog->cmdOK->click();

        ASSERT_EQ(messages.requests().size(), said + (row.answer ? 1 : 0))
            << (messages.requests().empty() ? "" : messages.requests().back().text.toStdString());
        if (row.answer) {
            const QString text = messages.requests().back().text;
            EXPECT_TRUE(text.contains(QString::fromStdString(path.string()))) << text.toStdString();
            EXPECT_TRUE(text.contains(
                "\"Global  laps\", the report kind: the file now holds Lap, this window Splits"))
                << text.toStdString();
            // The other program's channel change is not a conflict, since the user left the
            // channel alone, so the box must not mention it.
            EXPECT_FALSE(text.contains("channel 1")) << text.toStdString();
        }
        // Read into a new table, so that the checks see what the file holds and not what the
        // dialog left in memory.
        ReportDefinitionTable now;
        ASSERT_TRUE(ReadReportDefinitions(now, {dir.str(), "6.2.0"}));
        ASSERT_EQ(now.ReportCount, 4);
        const ReportDefinition& d = now.Definitions[0];
        // In the first two rows the result joins both sides: the name "Global mine" from here with
        // the lap kind from there. With Yes, the kind from here stands beside the channel "Speed"
        // from there.
        EXPECT_EQ(d.name(), row.nameAfter);
        EXPECT_EQ(d.ReportKind, row.kind);
        // Another program's change the user did not make stands.
        EXPECT_EQ(d.ChannelEntries[0].channelName(), row.theirs.size() > 1 ? "Speed" : "RPM");
        for (std::size_t k = 1; k < 4; ++k)
            EXPECT_EQ(now.Definitions[k].name(), stored.Definitions[k].name()) << k;
        // After No the file must be byte for byte the other program's, while the dialog keeps the
        // user's kind for another try. Cancel then closes it before the next row.
        if (row.answer == platform::ui::Answer::No) {
            EXPECT_EQ(*platform::readFile(path.string()), theirs);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->workTable().Definitions[0].ReportKind, kSplitReport) << "the user's value";
            dialog->cmdCancel->click();
        } else {
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

// Edit and Delete need a definition to act on, so both are disabled for an empty table; New must
// stay available, or no first definition could be made.
TEST_F(SetupTest, WithoutDefinitionsOnlyNewIsOffered) {
    table = ReportDefinitionTable{};
    auto dialog = setup();
    EXPECT_EQ(dialog->lvwReports->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog->cmdCreate->isEnabled());
    EXPECT_FALSE(dialog->cmdEdit->isEnabled());
    EXPECT_FALSE(dialog->cmdDelete->isEnabled());
}

TEST_F(SetupTest, EveryReportDialogShowsItsTextsWhole) {
    // The editor takes its definition from this index, so it is set to an existing one before the
    // editor is built.
    table.CurrentReportIndex = 0;
    const struct {
        const char* Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    } forms[] = {
        {"frmOpenReports", [&] { return std::make_unique<frmOpenReports>(table); }},
        {"frmEditReports",
         [&] { return std::make_unique<frmEditReports>(table, &outing, EditorServices{}); }},
        {"frmReportSetup", [&] { return std::make_unique<frmReportSetup>(table, options, SetupServices{}); }},
    };
    // The dialogs are made one at a time, each destroyed before the next, and measured once shown.
    // A failure lists the texts that do not fit, under the name of the dialog.
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        std::unique_ptr<QWidget> w = form.Make();
        w->show();
        EXPECT_EQ(test_support::textFitFaults(*w), QStringList());
    }
}

}  // namespace
}  // namespace analysis::reports::ui
