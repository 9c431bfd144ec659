// The channel dialogs: filter, definition editors, channel data window, pickers, colour and
// group names, digital inputs and system speed, fuel and ECU calibrations.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "config/channels/tests/forms_fixture.h"
#include "config/channels/ui/channel_pickers.h"
#include "config/channels/ui/frmChlColor.h"
#include "config/channels/ui/frmChlData.h"
#include "config/channels/ui/frmChlEdit.h"
#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "config/channels/ui/frmFilters.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/child.h"

namespace config::channels::test {

namespace {

using test_support::child;

// A box edited and left as the user would: the focus moves on.
void typeAndLeave(QWidget& dialog, QLineEdit* box, const QString& text) {
    dialog.show();
    box->setFocus();
    box->setText(text);
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

TEST_F(ChannelForms, FilterDialogHoldsTheCutoffInItsBoxAndLimitsItAtOk) {
    auto& entry = car.Entries[5];
    entry.FilterType = 4;
    entry.FilterKernel = 200;
    ui::frmFilters dialog(entry);
    EXPECT_EQ(child<QComboBox>(dialog, "cboKernel")->currentText(), "200");
    EXPECT_TRUE(child<QLineEdit>(dialog, "txtHigh")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(dialog, "cboPoints")->isEnabled());
    auto* points = child<QComboBox>(dialog, "cboPoints");
    ASSERT_EQ(points->count(), 8);  // the descriptor's smoothing stops at 20 points
    EXPECT_EQ(points->itemText(7), "20");
    auto* low = child<QLineEdit>(dialog, "txtLow");
    typeAndLeave(dialog, low, "600");
    EXPECT_EQ(low->text(), "500");
    typeAndLeave(dialog, low, "0.3");
    EXPECT_EQ(low->text(), "0.1") << "the limits compare whole hertz";
    typeAndLeave(dialog, low, "400");
    EXPECT_EQ(low->text(), "400");
    EXPECT_TRUE(titled("Digital Filters").empty());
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

TEST_F(ChannelForms, ChannelEditorWritesTheDescriptorAndTheCalibrationTwinDoesNot) {
    ctx.accessLevel = 0;
    ui::frmChlEdit locked(ctx, 5);
    EXPECT_FALSE(child<QLineEdit>(locked, "txtChannel")->isEnabled());
    EXPECT_EQ(locked.windowTitle(), "Edit Channel - ID005");

    ctx.accessLevel = 3;
    car.Entries[300].Security = -1;
    ui::frmChlEdit edit(ctx, 300);
    child<QLineEdit>(edit, "txtChannel")->setText("Brake Pressure Front Left");
    EXPECT_EQ(child<QLineEdit>(edit, "txtID")->text(), "Brake Pressure F");
    auto* max = child<QLineEdit>(edit, "txtscreen(1)");
    typeAndLeave(edit, max, "150");
    EXPECT_EQ(max->text(), QString::fromStdString(shared::FormatValue(100.0f)));
    child<QPushButton>(edit, "cmdOK")->click();
    EXPECT_TRUE(edit.accepted());
    EXPECT_EQ(fileName(300), "Brake Pressure Front Left");
    EXPECT_EQ(car.Entries[300].Security, 0);
    EXPECT_EQ(car.Entries[300].ScreenMax, 100);
    EXPECT_EQ(dashSaves, 1);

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
    cancelled.editFilter = [](shared::ChannelDescriptor& e) { e.FilterType = 1; };
    child<QPushButton>(cancelled, "cmdFilter")->click();
    EXPECT_EQ(child<QLabel>(cancelled, "lblFilter")->text(), "Smooth");
    cancelled.show();
    cancelled.close();
    EXPECT_FALSE(cancelled.accepted());
    EXPECT_EQ(car.Entries[6].FilterType, 1);
}

TEST_F(ChannelForms, ChannelDataRowsFilterAndTagIds) {
    ctx.accessLevel = 1;
    {
        ui::frmChlData low(ctx);
        EXPECT_EQ(low.list()->columnCount(), 12);
    }
    ctx.accessLevel = 2;
    ui::frmChlData w(ctx);
    EXPECT_EQ(w.list()->columnCount(), 16);
    const int all = w.list()->topLevelItemCount();
    EXPECT_GT(all, 64);
    EXPECT_EQ(w.list()->topLevelItem(0)->text(11), "0000");
    EXPECT_EQ(w.statusPane(3), "Filter: (None)");
    w.typeKey(Qt::Key_X);
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    EXPECT_EQ(w.statusPane(3), "Filter: X");
    w.typeKey(Qt::Key_Backspace);
    EXPECT_EQ(w.list()->topLevelItemCount(), all);

    w.selectRow(3);
    EXPECT_EQ(w.currentChannelId(), 3);
    EXPECT_EQ(w.statusPane(1), "ID : 003");
    w.mouseReleased();
    auto actions = w.optionsMenu()->actions();
    auto find = [&](const char* text) {
        for (auto* a : actions) {
            if (a->text() == text) return a;
        }
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_TRUE(find("Edit &Tag ID")->isEnabled());
    // No report printer in this program yet: its entries offer nothing.
    EXPECT_FALSE(find("&Print Definitions")->isEnabled());
    EXPECT_FALSE(find("Print &All")->isEnabled());
    int printed = 0;
    w.printReport = [&](int kind) { printed = kind; };
    w.mouseReleased();
    EXPECT_TRUE(find("Print &All")->isEnabled());
    find("Print &All")->trigger();
    EXPECT_EQ(printed, 3);
    w.pickDefinition = [] { return std::int16_t(700); };
    w.editTagId();
    EXPECT_EQ(platform::fetchText(record.TagIds[3]), "Channel 700");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);

    w.editChannel = [&](std::int16_t id) {
        platform::storeText(car.Entries[static_cast<std::size_t>(id)].ChannelName, "Renamed");
        return true;
    };
    // The rebuild after the tag id made the first row current.
    EXPECT_EQ(w.currentChannelId(), 0);
    w.EditOneChannel();
    EXPECT_EQ(w.list()->currentItem()->text(0), "Renamed");
    EXPECT_EQ(w.list()->currentItem()->text(11), "0000");

    w.sortByColumn(0);
    const QString first = w.list()->topLevelItem(0)->text(0);
    w.sortByColumn(0);
    EXPECT_NE(w.list()->topLevelItem(0)->text(0), first);
}

TEST_F(ChannelForms, PickersFilterAndCancelWithTheCloseBox) {
    platform::storeText(car.Entries[2].ChannelName, "Oil Pressure");
    platform::storeText(car.Entries[9].ChannelName, "oil temp");
    ui::frmChlAnalog analog(car);
    EXPECT_EQ(analog.list()->count(), 64);
    for (int key : {Qt::Key_O, Qt::Key_I, Qt::Key_L}) analog.typeKey(key);
    EXPECT_EQ(analog.list()->count(), 2);
    analog.list()->setCurrentRow(1);
    analog.typeKey(Qt::Key_Return);
    EXPECT_EQ(analog.result(), 9);

    ui::frmChannels any(car, 9);
    EXPECT_EQ(any.list()->currentItem()->text(), "oil temp");
    any.typeKey(Qt::Key_Q);
    EXPECT_EQ(any.list()->count(), 1);
    EXPECT_EQ(any.list()->item(0)->text(), "[Not Selected]");
    any.show();
    any.close();
    EXPECT_EQ(any.result(), -1);

    car.Entries[40].Available = 0;
    ui::frmChannels hidden(car, 40);
    EXPECT_EQ(hidden.list()->currentRow(), 0);

    ui::frmChlDefID defs(table);
    EXPECT_EQ(defs.list()->item(5)->text(), "5 - Channel 5");
    defs.typeKey(Qt::Key_Z);
    EXPECT_EQ(defs.list()->count(), 0);
    defs.typeKey(Qt::Key_Return);
    EXPECT_EQ(defs.result(), -1);

    ui::frmChlColor colours(palette);
    colours.selectSwatch(0);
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

TEST_F(ChannelForms, DigitalInputsRefuseDuplicatesAndTeethThatDoNotFit) {
    record.UnitsFlags = 0;
    record.DigitalChannels[0].TyreCircumference = 2000;
    record.DigitalChannels[0].DigitalType = 0x0108;  // Speed, rising
    record.DigitalChannels[0].Teeth = 36;
    ui::frmDigital4 d(ctx);
    EXPECT_EQ(d.windowTitle(), "Digital Inputs (2)");
    EXPECT_EQ(d.diameterBox(0)->text(), "25.06");
    EXPECT_EQ(d.diameterHeading(), "Tire Dia. (in)");
    EXPECT_FALSE(d.diameterBox(0)->isHidden());
    typeAndLeave(d, d.teethBox(0), "40000");
    EXPECT_EQ(d.teethBox(0)->text(), "36");
    EXPECT_EQ(titled("Digital Inputs").size(), 1u);

    d.typeList(1)->setCurrentIndex(1);  // System Speed
    EXPECT_FALSE(d.systemSpeedButton()->isEnabled());
    d.typeList(2)->setCurrentIndex(1);
    d.cmdOK_Click();
    ASSERT_EQ(titled("System Speed").size(), 1u);
    EXPECT_EQ(titled("System Speed")[0].text, "Only one  'System Speed'  type allowed");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(d.isVisible());

    d.typeList(2)->setCurrentIndex(4);
    d.nameBox(0)->setText("Wheel Speed FL");
    d.cmdOK_Click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.DigitalChannels[1].DigitalType, 0x0102);
    EXPECT_EQ(record.DigitalChannels[0].TyreCircumference, 2000);
    EXPECT_EQ(fileName(64), "Wheel Speed FL");

    ui::frmDigital six(ctx);
    EXPECT_EQ(six.typeList(4)->count(), 3);
    EXPECT_EQ(six.typeList(4)->itemText(0), "Pulse Count");

    record.SystemSpeedMode = 0;
    ui::frmSysSpeed speed(ctx);
    EXPECT_TRUE(speed.modeButton(2)->isChecked());
    speed.inputBox(0)->setChecked(true);
    speed.inputBox(2)->setChecked(true);
    speed.modeButton(1)->setChecked(true);
    EXPECT_FALSE(speed.ecuList()->isEnabled());
    speed.cmdOK_Click();
    EXPECT_EQ(record.SystemSpeedMode, 1282);
    EXPECT_FALSE(speed.inputBox(5)->isEnabled());
}

TEST_F(ChannelForms, FuelQuantitiesAreNeverNegative) {
    record.FuelChannel = 64;
    ui::frmFuelCal fuel(ctx);
    EXPECT_EQ(fuel.windowTitle(), "Fuel Calibration (2)");
    EXPECT_TRUE(fuel.pulseBox()->isEnabled());
    typeAndLeave(fuel, fuel.totalBox(), "-1");
    EXPECT_EQ(fuel.totalBox()->text(), QString::fromStdString(shared::FormatValue(0.0f)));
    EXPECT_EQ(titled("Fuel Calibration").size(), 1u);
    fuel.tankBox()->setText("700");
    fuel.countUp()->setChecked(true);
    fuel.cmdOK_Click();
    EXPECT_EQ(record.TotalFuel, 0);
    EXPECT_EQ(shared::WordToUnsigned(record.TankSize), 65535);
    EXPECT_EQ(record.FuelCountMode, 1);
    EXPECT_EQ(saves, 1);
    for (int i = 0; i < fuel.fuelList()->count(); ++i) {
        const int id = fuel.fuelList()->itemData(i).toInt();
        EXPECT_TRUE(id < 112 || id > 127) << id;
    }
}

TEST_F(ChannelForms, EcuCalibrationsStoreForTheChannelBeingTyped) {
    ctx.accessLevel = 3;
    record.EcuCalibrations[0].EcuRate = 10;
    ui::frmECUCal ecu(ctx);
    EXPECT_EQ(ecu.windowTitle(), "ECU Calibration (2)");
    EXPECT_EQ(ecu.rateList()->currentText(), "200Hz");
    EXPECT_TRUE(ecu.loggingBox()->isEnabled());
    EXPECT_FALSE(ecu.rateList()->isHidden());
    typeAndLeave(ecu, ecu.scaleBox(), "2.5");
    ecu.channelList()->setCurrentIndex(1);
    ecu.showChannel(1);
    EXPECT_EQ(ecu.idLabel(), "ID - (129)");
    ecu.cmdOK_Click();
    EXPECT_EQ(record.EcuCalibrations[0].Scale, 2.5f);
    EXPECT_EQ(record.EcuCalibrations[1].Scale, 0.0f);
    EXPECT_EQ(record.EcuCalibrations[0].EcuRate, 8);
    EXPECT_EQ(saves, 1);

    ui::frmExpCal exp(ctx);
    EXPECT_EQ(exp.idLabel(), "ID - (224)");
    exp.show();
    exp.close();
    EXPECT_EQ(saves, 1);
}

}  // namespace

}  // namespace config::channels::test
