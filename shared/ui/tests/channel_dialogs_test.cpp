// The channel dialogs both programs open: filter, definition editors, pickers, colour and
// group names.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/core/file_util.h"
#include "shared/format_helpers.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/frmChlColor.h"
#include "shared/ui/frmChlEdit.h"
#include "shared/ui/frmFilters.h"
#include "shared/ui/tests/channel_forms_fixture.h"
#include "tools/testsupport/child.h"

namespace shared::ui::test {

namespace {

using test_support::child;

// The cutoff limits apply at two moments. Leaving the box corrects the text silently, while OK
// checks the cutoff against the kernel chosen by then, shows a message and stores the result in
// the entry the dialog was given.
TEST_F(ChannelForms, FilterDialogHoldsTheCutoffInItsBoxAndLimitsItAtOk) {
    auto& entry = car.Entries[5];
    entry.FilterType = 4;
    entry.FilterKernel = 200;
    ui::frmFilters dialog(entry);
    EXPECT_EQ(child<QComboBox>(dialog, "cboKernel")->currentText(), "200");
    // Type 4 with kernel 200 uses the cutoff boxes and not the smoothing points, so one control is
    // enabled and the other disabled.
    EXPECT_TRUE(child<QLineEdit>(dialog, "txtHigh")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(dialog, "cboPoints")->isEnabled());
    auto* points = child<QComboBox>(dialog, "cboPoints");
    ASSERT_EQ(points->count(), 8);  // the descriptor's smoothing stops at 20 points
    EXPECT_EQ(points->itemText(7), "20");
    auto* low = child<QLineEdit>(dialog, "txtLow");
    typeAndLeave(dialog, low, "600");
    EXPECT_EQ(low->text(), "500");
    // Taken as whole hertz 0.3 is 0, which falls under the lower limit, so the box shows 0.1
    // although 0.3 itself is above it.
    typeAndLeave(dialog, low, "0.3");
    EXPECT_EQ(low->text(), "0.1") << "the limits compare whole hertz";
    typeAndLeave(dialog, low, "400");
    EXPECT_EQ(low->text(), "400");
    EXPECT_TRUE(titled("Digital Filters").empty());
    // 400 stood while the kernel was 200. Index 2 makes the kernel 40, and OK then stores 32767
    // instead of 400, with one message.
    child<QComboBox>(dialog, "cboKernel")->setCurrentIndex(2);
    child<QPushButton>(dialog, "cmdOK")->click();
    ASSERT_EQ(titled("Digital Filters").size(), 1u);
    EXPECT_EQ(entry.LowCutoff, 32767);
    EXPECT_EQ(entry.FilterKernel, 40);

    // The close box stores nothing.
    ui::frmFilters again(entry);
    child<QComboBox>(again, "cboType")->setCurrentIndex(0);
    again.show();
    again.close();
    EXPECT_EQ(entry.FilterType, 4);
}

// Both editors change the car's entry in memory. They differ at OK: frmChlEdit also writes the
// descriptor file, which fileName() proves by reading the file afresh, while frmCalEdit leaves the
// file's name as it was.
TEST_F(ChannelForms, ChannelEditorWritesTheDescriptorAndTheCalibrationTwinDoesNot) {
    // The level is set before the window is built; the fixture starts at 3, which leaves the name
    // box open to editing.
    ctx.accessLevel = 0;
    ui::frmChlEdit locked(ctx, 5);
    EXPECT_FALSE(child<QLineEdit>(locked, "txtChannel")->isEnabled());
    EXPECT_EQ(locked.windowTitle(), "Edit Channel - ID005");

    ctx.accessLevel = 3;
    // A value other than 0, so that the 0 expected after OK can only come from the save.
    car.Entries[300].Security = -1;
    ui::frmChlEdit edit(ctx, 300);
    child<QLineEdit>(edit, "txtChannel")->setText("Brake Pressure Front Left");
    // The ID box follows the name as it is set and keeps its first 16 characters; the file below
    // still gets the whole name.
    EXPECT_EQ(child<QLineEdit>(edit, "txtID")->text(), "Brake Pressure F");
    auto* max = child<QLineEdit>(edit, "txtscreen(1)");
    typeAndLeave(edit, max, "150");
    // 150 is cut to 100 when the box is left. The expected text goes through FormatValue, so the
    // check does not depend on how many decimals are shown.
    EXPECT_EQ(max->text(), QString::fromStdString(shared::FormatValue(100.0f)));
    child<QPushButton>(edit, "cmdOK")->click();
    EXPECT_TRUE(edit.accepted());
    EXPECT_EQ(fileName(300), "Brake Pressure Front Left");
    EXPECT_EQ(car.Entries[300].Security, 0);
    EXPECT_EQ(car.Entries[300].ScreenMax, 100);
    EXPECT_EQ(dashSaves, 1);

    // A comma in the name makes OK refuse: a message appears and the dialog does not count as
    // accepted.
    ui::frmChlEdit bad(ctx, 301);
    child<QLineEdit>(bad, "txtChannel")->setText("a,b");
    child<QPushButton>(bad, "cmdOK")->click();
    EXPECT_FALSE(bad.accepted());
    EXPECT_EQ(titled("Check String").size(), 1u);

    ui::frmCalEdit cal(ctx, 4);
    EXPECT_EQ(cal.windowTitle(), "Channel Parameters - ID(004)");
    child<QLineEdit>(cal, "txtChannel")->setText("Oil Temp");
    child<QPushButton>(cal, "cmdOK")->click();
    EXPECT_TRUE(cal.accepted());
    EXPECT_EQ(platform::fetchText(car.Entries[4].ChannelName), "Oil Temp");
    EXPECT_EQ(fileName(4), "Channel 4");  // in memory only
    EXPECT_EQ(car.Entries[4].DataLength, 2);

    // Cancelling after a filter change keeps the filter in memory.
    ui::frmCalEdit cancelled(ctx, 6);
    // The callback takes the place of the filter editor and changes the entry it is handed. Type 1
    // shows as "Smooth" at once, before any OK.
    cancelled.editFilter = [](shared::ChannelDescriptor& e) { e.FilterType = 1; };
    child<QPushButton>(cancelled, "cmdFilter")->click();
    EXPECT_EQ(child<QLabel>(cancelled, "lblFilter")->text(), "Smooth");
    cancelled.show();
    cancelled.close();
    EXPECT_FALSE(cancelled.accepted());
    EXPECT_EQ(car.Entries[6].FilterType, 1);
}

// Each picker returns the number of the channel or swatch, not the list row, and -1 when it is
// closed without a choice.
TEST_F(ChannelForms, PickersFilterAndCancelWithTheCloseBox) {
    platform::storeText(car.Entries[2].ChannelName, "Oil Pressure");
    platform::storeText(car.Entries[9].ChannelName, "oil temp");
    ui::frmChlAnalog analog(car);
    EXPECT_EQ(analog.list()->count(), 64);
    // The keys add up to the filter "oil", which matches without regard to case: entries 2 and 9
    // remain of the 64.
    for (int key : {Qt::Key_O, Qt::Key_I, Qt::Key_L}) analog.typeKey(key);
    EXPECT_EQ(analog.list()->count(), 2);
    // Row 1 of the filtered list is entry 9, so a result of 1 would mean the row was returned.
    analog.list()->setCurrentRow(1);
    analog.typeKey(Qt::Key_Return);
    EXPECT_EQ(analog.result(), 9);

    ui::frmChannels any(car, 9);
    EXPECT_EQ(any.list()->currentItem()->text(), "oil temp");
    // No name matches Q, yet the "[Not Selected]" row survives the filter. Closing then gives -1,
    // not the channel 9 the picker opened on.
    any.typeKey(Qt::Key_Q);
    EXPECT_EQ(any.list()->count(), 1);
    EXPECT_EQ(any.list()->item(0)->text(), "[Not Selected]");
    any.show();
    any.close();
    EXPECT_EQ(any.result(), -1);

    // An unavailable channel is not listed, so asking for it selects the first row.
    car.Entries[40].Available = 0;
    ui::frmChannels hidden(car, 40);
    EXPECT_EQ(hidden.list()->currentRow(), 0);

    ui::frmChlDefID defs(table);
    EXPECT_EQ(defs.list()->item(5)->text(), "5 - Channel 5");
    // This list has no "[Not Selected]" row, so a filter without matches empties it, and Return
    // must cope with having no current item.
    defs.typeKey(Qt::Key_Z);
    EXPECT_EQ(defs.list()->count(), 0);
    defs.typeKey(Qt::Key_Return);
    EXPECT_EQ(defs.result(), -1);

    ui::frmChlColor colours(palette);
    colours.selectSwatch(0);
    // The arrows stop at the ends, 0 and 19, and do not wrap round. sendEvent delivers at once and
    // does not take ownership, so the event can live on the stack.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(colours.findChild<QWidget*>("picColor(0)"), &left);
    EXPECT_EQ(colours.selected(), 0);
    colours.selectSwatch(19);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(colours.findChild<QWidget*>("picColor(19)"), &right);
    EXPECT_EQ(colours.selected(), 19);
    child<QPushButton>(colours, "cmdOK")->click();
    EXPECT_EQ(colours.pickerResult(), 19);
    ui::frmChlColor closed(palette);
    closed.show();
    closed.close();
    EXPECT_EQ(closed.pickerResult(), -1);

    int writes = 0;
    ui::frmGroupNames groups(table.GroupNames, [&] { ++writes; });
    auto* box = child<QComboBox>(groups, "cboGroup");
    // The text is typed over group 0, shown at opening, and OK takes it without Enter having been
    // pressed.
    box->setEditText("Powertrain and Gearbox");
    child<QPushButton>(groups, "cmdOK")->click();
    EXPECT_TRUE(groups.accepted());
    EXPECT_EQ(table.GroupNames[0], "Powertrain and Gearbox");
    EXPECT_EQ(writes, 1);
    ui::frmGroupNames cancelled(table.GroupNames, [&] { ++writes; });
    cancelled.show();
    cancelled.close();
    EXPECT_FALSE(cancelled.accepted());
    EXPECT_EQ(writes, 1);
}

// Enter in the name box renames the group shown and keeps the dialog open; the names and the
// descriptor file change only at OK, so several groups are renamed in one visit.
TEST_F(ChannelForms, EnterInGroupNamesRenamesTheShownGroupAndOnlyOkWrites) {
    const auto read = [&] { return platform::readFile(dir.file("CHANNEL.DSC")).value(); };
    const std::vector<std::uint8_t> fileBefore = read();
    const auto namesBefore = table.GroupNames;
    int writes = 0;
    const auto write = [&] {
        ++writes;
        // ASSERT_TRUE returns from the enclosing function on failure, so this lambda must return
        // void, and a failure leaves only the lambda, not the test.
        ASSERT_TRUE(shared::WriteChannelGroups(dir.str(), table).ok());
    };
    struct Rename {
        int downs;  // Down arrows from the group shown before
        const char* typed;
    };
    // The cancelled case must come first: both cases start from namesBefore, and the saving case
    // changes the table and the file for good.
    const struct Case {
        const char* name;
        std::vector<Rename> renames;
        bool ok;
    } cases[] = {
        {"one rename, Cancel", {{0, "Drivetrain"}}, false},
        {"three renames, OK", {{0, "Drivetrain"}, {1, "Suspension"}, {3, "Aero"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::frmGroupNames dialog(table.GroupNames, write);
        dialog.show();
        // Focus only takes effect in the active window, so this comes before setFocus.
        QApplication::setActiveWindow(&dialog);
        auto* box = child<QComboBox>(dialog, "cboGroup");
        box->setFocus();
        std::array<std::string, shared::kChannelGroupCount> expected = namesBefore;
        // The index adds up over the renames: downs of 0, 1 and 3 reach groups 0, 1 and 4.
        int at = 0;
        for (const Rename& r : c.renames) {
            for (int k = 0; k < r.downs; ++k) QTest::keyClick(box, Qt::Key_Down);
            at += r.downs;
            ASSERT_EQ(box->currentIndex(), at);
            box->lineEdit()->selectAll();
            QTest::keyClicks(box, r.typed);
            QTest::keyClick(box, Qt::Key_Return);
            expected[static_cast<std::size_t>(at)] = r.typed;
            EXPECT_TRUE(dialog.isVisible()) << "Enter closed the dialog";
            EXPECT_EQ(box->itemText(at).toStdString(), r.typed);
            EXPECT_EQ(box->currentIndex(), at);
            // An editable combo box by default adds the typed text as a new item on Enter; an
            // unchanged count shows that the item was renamed instead.
            EXPECT_EQ(box->count(), static_cast<int>(shared::kChannelGroupCount));
            EXPECT_EQ(writes, 0);
            EXPECT_EQ(table.GroupNames, namesBefore);
            EXPECT_EQ(read(), fileBefore);
        }
        if (!c.ok) {
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(dialog.accepted());
            EXPECT_EQ(writes, 0);
            EXPECT_EQ(table.GroupNames, namesBefore);
            continue;
        }
        QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.accepted());
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(table.GroupNames, expected);
        // Read into a fresh table, so the names are proved to be in the file and not just in
        // memory.
        shared::ChannelDescriptorTable reread;
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), reread).ok());
        EXPECT_EQ(reread.GroupNames, expected);
    }
}

}  // namespace

}  // namespace shared::ui::test
