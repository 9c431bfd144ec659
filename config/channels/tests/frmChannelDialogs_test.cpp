// The configuration program's channel dialogs: channel data window, digital inputs and system
// speed, fuel and ECU calibrations.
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

#include "shared/ui/tests/channel_forms_fixture.h"
#include "config/channels/ui/frmChlData.h"
#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/child.h"

namespace config::channels::test {

namespace {

using shared::ui::test::ChannelForms;
using shared::ui::test::choose;
using shared::ui::test::leave;
using shared::ui::test::typeInto;

// A box typed over and left, as the user does it.
void typeAndLeave(QWidget& dialog, QLineEdit* box, const QString& text) {
    // Qt gives keyboard focus only to a widget in a shown window, so the dialog is shown before
    // the box is typed into and left.
    dialog.show();
    typeInto(box, text);
    leave(box);
}
using test_support::child;

// Drives the window through its public methods and replaces its callbacks (printReport,
// pickDefinition, editChannel), so no nested dialog opens. The steps build on each other: the tag
// edit rebuilds the list, and the later checks rely on the row that rebuild makes current.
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
    // mouseReleased is what sets the enabled state of the tag and print entries, so it has to run
    // before they are looked at, and again once printReport has been assigned.
    w.mouseReleased();
    auto actions = w.optionsMenu()->actions();
    auto find = [&](const char* text) {
        for (auto* a : actions) {
            if (a->text() == text) return a;
        }
        // The cast gives both returns the type QAction*; a bare nullptr would not match the
        // lambda's deduced return type.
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
    // The choice is an index into the descriptors: 700 lies below their count, so editTagId
    // accepts it and stores that descriptor's text for channel 3.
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
    // Only the row of the current channel is refilled, so the new name appears without a rebuild
    // and column 11 still reads 0000.
    w.EditOneChannel();
    EXPECT_EQ(w.list()->currentItem()->text(0), "Renamed");
    EXPECT_EQ(w.list()->currentItem()->text(11), "0000");

    // The first call sorts ascending and the second descending, so a different row must come out
    // on top.
    w.sortByColumn(0);
    const QString first = w.list()->topLevelItem(0)->text(0);
    w.sortByColumn(0);
    EXPECT_NE(w.list()->topLevelItem(0)->text(0), first);
}

TEST_F(ChannelForms, DigitalInputsRefuseDuplicatesAndTeethThatDoNotFit) {
    record.UnitsFlags = 0;
    record.DigitalChannels[0].TyreCircumference = 2000;
    record.DigitalChannels[0].DigitalType = 0x0108;  // Speed, rising
    record.DigitalChannels[0].Teeth = 36;
    ui::frmDigital4 d(ctx);
    EXPECT_EQ(d.windowTitle(), "Digital Inputs (2)");
    // 2000 / pi is 636.6, and 636.6 / 25.4 gives the 25.06 inches shown.
    EXPECT_EQ(d.diameterBox(0)->text(), "25.06");
    EXPECT_EQ(d.diameterHeading(), "Tire Dia. (in)");
    EXPECT_FALSE(d.diameterBox(0)->isHidden());
    // 40000 is above 32767, the top of a signed 16-bit number. The box goes back to 36 and one
    // message is shown.
    typeAndLeave(d, d.teethBox(0), "40000");
    EXPECT_EQ(d.teethBox(0)->text(), "36");
    EXPECT_EQ(titled("Digital Inputs").size(), 1u);

    choose(d.typeList(1), 1);  // System Speed
    EXPECT_FALSE(d.systemSpeedButton()->isEnabled());
    // Inputs 1 and 2 are now both System Speed, so OK has to refuse: one message, nothing saved,
    // and the window still open for the correction below.
    choose(d.typeList(2), 1);
    d.cmdOK_Click();
    ASSERT_EQ(titled("System Speed").size(), 1u);
    EXPECT_EQ(titled("System Speed")[0].text, "Only one  'System Speed'  type allowed");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(d.isVisible());

    choose(d.typeList(2), 4);
    typeInto(d.nameBox(0), "Wheel Speed FL");
    d.cmdOK_Click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.DigitalChannels[1].DigitalType, 0x0102);
    // The box shows only 25.06, which converts back to about 1999.7. The stored 2000 survives
    // because the user never set the diameter.
    EXPECT_EQ(record.DigitalChannels[0].TyreCircumference, 2000);
    // Digital input n names channel 64 + n, so the first name box writes entry 64.
    EXPECT_EQ(fileName(64), "Wheel Speed FL");

    ui::frmDigital six(ctx);
    EXPECT_EQ(six.typeList(4)->count(), 3);
    EXPECT_EQ(six.typeList(4)->itemText(0), "Pulse Count");

    record.SystemSpeedMode = 0;
    ui::frmSysSpeed speed(ctx);
    EXPECT_TRUE(speed.modeButton(2)->isChecked());
    speed.inputBox(0)->click();
    speed.inputBox(2)->click();
    speed.modeButton(1)->click();
    EXPECT_FALSE(speed.ecuList()->isEnabled());
    speed.cmdOK_Click();
    // 1282 is 0x0502: input 0 sets 0x0100, input 2 sets 0x0400, and mode button 1 gives the low 2.
    EXPECT_EQ(record.SystemSpeedMode, 1282);
    EXPECT_FALSE(speed.inputBox(5)->isEnabled());
}

TEST_F(ChannelForms, FuelQuantitiesAreNeverNegative) {
    record.FuelChannel = 64;
    ui::frmFuelCal fuel(ctx);
    EXPECT_EQ(fuel.windowTitle(), "Fuel Calibration (2)");
    EXPECT_TRUE(fuel.pulseBox()->isEnabled());
    // A negative quantity is replaced by zero as the box is left, with one message.
    typeAndLeave(fuel, fuel.totalBox(), "-1");
    EXPECT_EQ(fuel.totalBox()->text(), QString::fromStdString(shared::FormatValue(0.0f)));
    EXPECT_EQ(titled("Fuel Calibration").size(), 1u);
    // Quantities are stored in hundredths, so 700 would be 70000. That is more than an unsigned
    // 16-bit field holds, and the value saved stops at 65535.
    typeInto(fuel.tankBox(), "700");
    fuel.countUp()->click();
    fuel.cmdOK_Click();
    EXPECT_EQ(record.TotalFuel, 0);
    EXPECT_EQ(shared::WordToUnsigned(record.TankSize), 65535);
    EXPECT_EQ(record.FuelCountMode, 1);
    EXPECT_EQ(saves, 1);
    // Ids 112 to 127 must not be offered as fuel channels; the ids on either side of that range
    // may be.
    for (int i = 0; i < fuel.fuelList()->count(); ++i) {
        const int id = fuel.fuelList()->itemData(i).toInt();
        EXPECT_TRUE(id < 112 || id > 127) << id;
    }
}

TEST_F(ChannelForms, EcuCalibrationsStoreForTheChannelBeingTyped) {
    ctx.accessLevel = 3;
    // A rate of 10 is displayed as 200Hz. It must still be 10 after OK, since showing a value does
    // not count as setting it.
    record.EcuCalibrations[0].EcuRate = 10;
    ui::frmECUCal ecu(ctx);
    EXPECT_EQ(ecu.windowTitle(), "ECU Calibration (2)");
    EXPECT_EQ(ecu.rateList()->currentText(), "200Hz");
    EXPECT_TRUE(ecu.loggingBox()->isEnabled());
    EXPECT_FALSE(ecu.rateList()->isHidden());
    typeAndLeave(ecu, ecu.scaleBox(), "2.5");
    // The scale was typed for entry 0 before the switch to entry 1 (ids start at 128, so this one
    // is 129). It has to be stored in entry 0 and leave entry 1 at 0.
    ecu.channelList()->setCurrentIndex(1);
    ecu.showChannel(1);
    EXPECT_EQ(ecu.idLabel(), "ID - (129)");
    ecu.cmdOK_Click();
    EXPECT_EQ(record.EcuCalibrations[0].Scale, 2.5f);
    EXPECT_EQ(record.EcuCalibrations[1].Scale, 0.0f);
    EXPECT_EQ(record.EcuCalibrations[0].EcuRate, 10) << "shown as 200Hz, not set by the user";
    EXPECT_EQ(saves, 1);

    ui::frmExpCal exp(ctx);
    EXPECT_EQ(exp.idLabel(), "ID - (224)");
    // Closing without OK writes nothing, so the save count stays at the 1 from the ECU window.
    exp.show();
    exp.close();
    EXPECT_EQ(saves, 1);
}

// The boxes show a scale to seven digits: a click into the box and OK wrote the text back, so a
// scale of 0.0048828125 became 0.004882812. A box left as filled now keeps the value stored.
TEST_F(ChannelForms, AnEcuScaleLeftAsFilledKeepsItsStoredValue) {
    // 0.0048828125 is 5/1024, which a float holds exactly but seven digits cannot show. One third
    // has no short decimal form either, so text written back would change both.
    record.EcuCalibrations[0].Scale = 0.0048828125f;
    record.EcuCalibrations[0].Offset = 1.0f / 3.0f;
    ui::frmECUCal ecu(ctx);
    typeAndLeave(ecu, ecu.scaleBox(), ecu.scaleBox()->text());
    // Puts the focus back in the box, so OK is pressed while the box is still being edited.
    ecu.scaleBox()->setFocus();
    ecu.cmdOK_Click();
    EXPECT_EQ(record.EcuCalibrations[0].Scale, 0.0048828125f);
    EXPECT_EQ(record.EcuCalibrations[0].Offset, 1.0f / 3.0f);
}

}  // namespace

}  // namespace config::channels::test
