// The feature windows over a loaded record: the dash setup's working copy, the oscilloscope
// against the emulated logger, the alarm editor's refusals, the tell-tale, output and power
// windows.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include "config/features/alarm_editor.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmPower.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTelltales.h"
#include "logpull/live_values.h"
#include "logpull/usb_device.h"
#include "shared/channel_lists.h"
#include "shared/dialog_values.h"
#include "shared/live_value.h"
#include "shared/ui/form_util.h"
#include "shared/ui/gauges.h"
#include "shared/ui/tests/channel_forms_fixture.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/user_input.h"

namespace config::features::test {
namespace {

using shared::ui::qs;
using shared::ui::test::ChannelForms;
using shared::ui::test::typeAndLeave;
using test_support::child;

using FeatureEditorWindows = ChannelForms;

// Changes one value of each kind through the window, then cancels. The whole record is compared as
// image bytes, so a handler that writes to the record directly instead of to the working copy is
// caught whichever field it touches.
TEST_F(FeatureEditorWindows, StandardDashCancelLeavesTheRecordAsItWas) {
    record.DashScreens[0][0] = 5;
    record.SatelliteChannels[0][1] = 6;
    record.Annunciators[0] = 1;
    record.MaxRpmCode = 5;
    record.ShiftLamps[1][0] = 8000;
    const auto before = record.toBytes();
    ui::frmDisplay w(ctx);
    // Replaces the channel picker, so the handlers get an answer without a dialog opening. The
    // argument is the current channel and the result is the chosen id; a negative result means
    // cancelled.
    w.pickChannel = [](std::int16_t) { return std::int16_t{42}; };
    w.GetNewChannel(0);
    w.GetSatChannel(1);
    w.clickLegend(0, 1);
    w.showGear(0);
    typeAndLeave(w, child<QLineEdit>(w, "txtShiftRPM(1)"), "9100");
    EXPECT_EQ(child<QPushButton>(w, "cmdChannel(0)")->text(), "Channel 42");
    EXPECT_TRUE(w.legendShownLit(0, 1));
    EXPECT_FALSE(w.legendShownLit(0, 0));
    // Code 5 reads 6500 here and code 120 reads 18000 in the next test; both fit 6000 plus 100 for
    // each code.
    EXPECT_EQ(child<QComboBox>(w, "cboRPM")->currentText(), "6500");  // as stored, below the list
    child<QPushButton>(w, "cmdCancel")->click();
    EXPECT_EQ(record.toBytes(), before);
    EXPECT_EQ(saves, 0);
}

TEST_F(FeatureEditorWindows, StandardDashOkStoresTheWorkingCopyAndSaves) {
    record.NeutralLamp = 8;
    record.MaxRpmCode = 120;
    record.GearChannel = 900;  // not available on this car
    record.ShiftLamps[4][2] = 7777;
    ui::frmDisplay w(ctx);
    // Starts at a value no channel has, so the later check for 0 proves both that the picker was
    // called and that it was given the position's current channel.
    std::int16_t offered = -5;
    w.pickChannel = [&offered](std::int16_t current) {
        offered = current;
        // "Not selected" is an answer like any other and is stored, as 1023 in position 3. The -1
        // given to the satellite pick after it is a cancel and leaves that channel at 0.
        return std::int16_t{shared::kNotSelectedId};
    };
    w.GetNewChannel(3);
    w.pickChannel = [](std::int16_t) { return std::int16_t{-1}; };
    w.GetSatChannel(0);
    // Values the lists lack show as stored.
    EXPECT_EQ(child<QComboBox>(w, "cboRPM")->currentText(), "18000");
    EXPECT_TRUE(child<QComboBox>(w, "cboGChannel")->currentText().endsWith(" - ID(900)"))
        << child<QComboBox>(w, "cboGChannel")->currentText().toStdString();
    // Only the button is derived from the stored code 8. Nobody clicks it, so OK has to leave the
    // 8 alone and not write a code worked out from the button.
    EXPECT_TRUE(child<QRadioButton>(w, "optLamp(5)")->isChecked());
    w.selectTab(1);  // the user types on the page shown: Scales, then Shift Lamps
    test_support::typeOver(child<QLineEdit>(w, "txtShift"), "20000");
    w.selectTab(2);
    test_support::pick(child<QComboBox>(w, "cboGear"), 2);
    w.showGear(2);
    typeAndLeave(w, child<QLineEdit>(w, "txtShiftRPM(0)"), "70000");
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(record.DashScreens[0][3], 1023);
    EXPECT_EQ(record.SatelliteChannels[0][0], 0);
    // Shown as stored and left so: the stored values stay; the typed shift point keeps to the
    // scale the logger takes.
    EXPECT_EQ(record.MaxRpmCode, 120);
    // The typed 20000 ends as code 159, so input beyond the scale is limited, not refused, and OK
    // still goes through.
    EXPECT_EQ(record.ShiftPointer, 159);
    EXPECT_EQ(record.NeutralLamp, 8);
    EXPECT_EQ(record.GearChannel, 900);
    EXPECT_EQ(record.ShiftLamps[0][2], -1);  // 65535 and above as the word 0xFFFF
    // The first index is the lamp box and the second the gear. Only box 0 was typed in for gear 2,
    // so lamp 4 of the same gear keeps its value.
    EXPECT_EQ(record.ShiftLamps[4][2], 7777);
    EXPECT_EQ(saves, 1);
}

class Oscilloscope : public ChannelForms {
protected:
    // Plays the download program's part: the two programs meet only in the settings store, where
    // the oscilloscope leaves a channel id and finds the value on its next tick. The ASSERT ends
    // only this helper; a failed save marks the test as failed but does not stop it.
    void answer(const char* value) {
        ASSERT_TRUE(store->saveString(shared::kLiveSection, shared::kChannelValueName, value).ok());
    }
};

// Runs the whole round trip: picking a channel posts its id to the store, the emulated logger is
// asked for that id, the answer goes back through the store, and one timer tick turns it into a
// readout and a trace point.
TEST_F(Oscilloscope, ShowsTheLiveValueOfTheEmulatedLogger) {
    loggersim::Logger logger{4321, 2};
    logger.setLiveValue(9, 2048);
    logpull::CUsbDevice device(std::make_unique<loggersim::InProcessLink>(logger));
    // The device has to be polled before it counts as on line; the answer further down is fetched
    // through it.
    device.Poll();
    ASSERT_TRUE(device.onLine());
    ui::frmOscilloscope w(ctx);
    // With the timer stopped, the only ticks are the ones the test makes, so no extra reading can
    // move the trace between two checks.
    w.timer()->stop();
    child<QCheckBox>(w, "chkCursor")->setChecked(true);
    w.pickChannel = [](std::int16_t) { return std::int16_t{9}; };
    w.cmdInput_Click();
    EXPECT_EQ(child<QGroupBox>(w, "fraInput(0)")->title(), "Channel 9");
    // One tick of the download program's timer answers the request.
    const std::string id = store->getString(shared::kLiveSection, shared::kChannelIdName, "-1");
    EXPECT_EQ(id, "9");
    answer(logpull::AnswerLiveValue(device, id).c_str());
    w.Timer1_Timer();
    // The raw count 2048 reads as 2.500 V. The second input had no answer of its own and shows
    // zero.
    EXPECT_EQ(w.readout(0), "CH 1 :  2.500");
    EXPECT_EQ(w.readout(1), "CH 2 :  0.000");
    EXPECT_TRUE(w.connectedShown());
    // 2.5 V at 0.5 V a division: five divisions up from the bottom edge.
    EXPECT_NEAR(w.trace().previousY(), 3680 - 150 - 2.5 * (3680 - 225) / 5.0, 15);
}

// An answer of -1 means there is no logger. Taken as the unsigned word 65535, at the 2.5 V for
// 2048 counts seen above, it would be drawn as about 80 V. A good reading comes first so that
// there is a trace position to compare with, and another comes last to show that the window
// recovers.
TEST_F(Oscilloscope, NoLoggerShowsNotConnectedInsteadOfEightyVolts) {
    ui::frmOscilloscope w(ctx);
    w.timer()->stop();
    child<QCheckBox>(w, "chkCursor")->setChecked(true);
    answer("1000");
    w.Timer1_Timer();
    const double y = w.trace().previousY();
    answer("-1");
    w.Timer1_Timer();
    EXPECT_FALSE(w.connectedShown());
    EXPECT_EQ(w.readout(0), "CH 1 : --");
    EXPECT_EQ(w.trace().previousY(), y);  // no trace point
    answer("1000");
    w.Timer1_Timer();
    EXPECT_TRUE(w.connectedShown());
}

TEST_F(Oscilloscope, PickerCancelStillAsksAndClosingStoresTheChoices) {
    ASSERT_TRUE(store->saveString(features::kScopeSection, "ChannelOne", "12").ok());
    ASSERT_TRUE(store->saveString(features::kScopeSection, "ChannelTwo", "30").ok());
    ui::frmOscilloscope w(ctx);
    EXPECT_EQ(child<QGroupBox>(w, "fraInput(1)")->title(), "Channel 30");
    EXPECT_FALSE(child<QLabel>(w, "lblCursor(0)")->isVisibleTo(&w));
    // A cancelled pick keeps channel 12, yet the click still posts the request, so the input goes
    // on being answered for the channel it already had.
    w.pickChannel = [](std::int16_t) { return std::int16_t{-1}; };
    w.cmdInput_Click();
    EXPECT_EQ(store->getString(shared::kLiveSection, shared::kChannelIdName), "12");
    w.updTime(true);
    w.updVolts(0, false);
    EXPECT_EQ(child<QLabel>(w, "lblTimeBase")->text(), " 0.200");
    w.setGround(0, true);
    EXPECT_TRUE(child<QRadioButton>(w, "optGND(0)")->isChecked());
    w.setGround(0, false);
    EXPECT_TRUE(child<QRadioButton>(w, "optDC(0)")->isChecked());
    // This switch closes the window: the timer stops and the changed choices are written. They are
    // therefore read back from the store and not from the window.
    child<QPushButton>(w, "iSwitchLedX1")->click();
    EXPECT_FALSE(w.timer()->isActive());
    const auto s = features::loadScopeSettings(*store);
    EXPECT_EQ(s.TimeBase, 4);
    EXPECT_EQ(s.Volts[0], 4);
    EXPECT_EQ(s.ChannelTwo, 30);
}

// Closing wrote all six choices: a close with nothing changed made six rows, and a time base
// another program saved while the window was open was put back. Now only what the user changed.
TEST_F(Oscilloscope, ClosingWritesOnlyTheChoicesTheUserChanged) {
    {
        // The window is opened and closed without a change in its own scope, so the store can be
        // checked for having no rows before the second part adds any.
        ui::frmOscilloscope w(ctx);
        w.reject();
        EXPECT_TRUE(store->getAllSettings(features::kScopeSection).empty());
    }
    // Text that is not a valid choice: the window has to open on some value regardless, but as the
    // user never touches this input, closing must not replace the text with that value.
    ASSERT_TRUE(store->saveString(features::kScopeSection, "Volt/Div2", "garbled").ok());
    ui::frmOscilloscope w(ctx);
    // Saved after the window has loaded its settings, so the window still holds the earlier time
    // base. Writing every choice at closing would undo this 6.
    ASSERT_TRUE(store->saveString(features::kScopeSection, "TimeBase", "6").ok());  // meanwhile
    w.updVolts(0, false);
    w.reject();
    EXPECT_EQ(store->getString(features::kScopeSection, "TimeBase"), "6");
    EXPECT_EQ(store->getString(features::kScopeSection, "Volt/Div1"), "4");
    EXPECT_EQ(store->getString(features::kScopeSection, "Volt/Div2"), "garbled");
    // The three rows are the two saved by the test and Volt/Div1, the one choice the user changed.
    EXPECT_EQ(store->getAllSettings(features::kScopeSection).size(), 3u);
}

TEST_F(FeatureEditorWindows, AlarmEditorRefusesAnRpmLimitItsFieldCannotHold) {
    auto& alarm = record.Alarms[3];
    alarm.ChannelId = 4;
    alarm.RpmValue = 1200;
    // Flag 64 is the RPM qualification; with it set the window opens with the RPM box enabled,
    // which the typing below needs.
    alarm.Flags = 64;
    // This flag is shared between dialogs, so it is cleared first; otherwise a true left by an
    // earlier one would hide that the refused OK does not set it.
    shared::DialogAccepted = shared::kFalse;
    ui::frmAlarmEdit w(ctx, alarm);
    EXPECT_EQ(w.windowTitle(), "Edit Alarms : Channel 4 - car 2");
    EXPECT_EQ(child<QLineEdit>(w, "txtChannel")->text(), "Channel 4");
    EXPECT_TRUE(child<QLineEdit>(w, "txtRPM")->isEnabled());
    w.pickChannel = [](std::int16_t) { return std::int16_t{11}; };
    w.cmdBrowse_Click();
    EXPECT_EQ(alarm.ChannelId, 4);  // stored at OK: a Cancel leaves the alarm as it was
    // Too large for the signed 16-bit field, whose limit is 32767. The message typed next is
    // valid, but has to wait for an OK that is accepted as a whole.
    test_support::typeOver(child<QLineEdit>(w, "txtRPM"), "40000");
    test_support::typeOver(child<QLineEdit>(w, "txtMessage"), "hot");
    child<QPushButton>(w, "cmdOK")->click();
    ASSERT_EQ(titled("Edit Alarms").size(), 1u);
    EXPECT_EQ(titled("Edit Alarms")[0].text, qs(features::kAlarmRpmRangeText));
    EXPECT_EQ(alarm.RpmValue, 1200);  // never wrapped to -25536
    EXPECT_FALSE(w.accepted());
    EXPECT_EQ(shared::DialogAccepted, shared::kFalse);
    // The refusal leaves the window open with the other boxes as typed, so correcting this one
    // number is enough for the message and the picked channel to be stored as well.
    test_support::typeOver(child<QLineEdit>(w, "txtRPM"), "9000");
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(shared::DialogAccepted, shared::kTrue);
    EXPECT_EQ(alarm.RpmValue, 9000);
    EXPECT_EQ(alarm.ChannelId, 11);
    EXPECT_EQ(platform::fetchText(alarm.Message), "HOT");
    EXPECT_EQ(saves, 0);  // the alarm list writes the car file
}

TEST_F(FeatureEditorWindows, TelltaleListEditsRebuildsAndSaves) {
    record.Telltales[2] = {1, 7, 0, 0};
    ui::frmTelltales w(ctx);
    EXPECT_EQ(w.windowTitle(), "System Tell-tales (2)");
    ASSERT_EQ(w.list()->topLevelItemCount(), 16);
    EXPECT_EQ(ui::rowTexts(w.list(), 2).at(0), "Channel 7");
    int edited = -1;
    // Stands in for the tell-tale editor: it changes the window's entry and returns true, as an
    // accepted edit would, upon which the list rebuilds that row. Clearing the flags turns "Max"
    // into "Min".
    w.editEntry = [&](int index) {
        edited = index;
        w.telltale(index).Flags = 0;
        return true;
    };
    w.list()->setCurrentItem(w.list()->topLevelItem(2));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return on the selected row has to open the editor for that row; the recorded index shows
    // which entry was asked for.
    QApplication::sendEvent(w.list(), &enter);
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(ui::rowTexts(w.list(), 2).at(2), "Min");
    // Every heading click turns the direction over.
    auto* header = w.list()->header();
    emit header->sectionClicked(0);
    const QString first = ui::rowTexts(w.list(), 0).at(0);
    emit header->sectionClicked(2);
    emit header->sectionClicked(0);
    // Three clicks turn the direction over twice between the first and the last, so column 0 is
    // sorted the same way both times and the same row has to be on top.
    EXPECT_EQ(ui::rowTexts(w.list(), 0).at(0), first);
    child<QPushButton>(w, "cmdOK")->click();
    // Tell-tale 2 owns channel 112 + 2 = 114. OK rebuilds the name from the edited flags, both in
    // the channel table and in the descriptor the entry points to.
    EXPECT_EQ(platform::fetchText(car.Entries[114].ChannelName), "Channel 7 - Min");
    EXPECT_EQ(fileName(car.Entries[114].DescriptorIndex), "Channel 7 - Min");
    EXPECT_EQ(saves, 1);
}

TEST_F(FeatureEditorWindows, TelltaleEnableLimitsItsBoxes) {
    ui::frmTellOn w(ctx);
    EXPECT_EQ(w.windowTitle(), "Tell-tale Enable (2)");
    typeAndLeave(w, w.speedBox(), "300");
    EXPECT_EQ(w.speedBox()->text(), " 295.0");
    typeAndLeave(w, w.rpmBox(), "-5");
    EXPECT_EQ(w.rpmBox()->text(), " 0.000");
    test_support::clickTo(w.resetOption(2), true);
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(record.TelltaleSpeed, 2950);
    EXPECT_EQ(record.TelltaleRPM, 0);
    // Option 2 is stored as 3, one above its index. Leaving the boxes has already limited the two
    // numbers, so 295.0 is stored in tenths as 2950.
    EXPECT_EQ(record.TelltaleReset, 3);
    // OK puts the values in the record but does not write the car file.
    EXPECT_EQ(saves, 0);
}

TEST_F(FeatureEditorWindows, OutputListShowsTwoRowsAndCancelDoesNotSave) {
    record.Outputs[1] = {static_cast<std::int16_t>(256 | 512), 3, 2.0f, 0, 1500, 0, {}};
    ui::frmOutputs w(ctx);
    EXPECT_EQ(w.windowTitle(), "Auxillary Outputs (2)");
    ASSERT_EQ(w.list()->topLevelItemCount(), 2);
    EXPECT_EQ(ui::rowTexts(w.list(), 1),
              (QStringList{"Channel 3", "", "Aux 2", " 2.000", " 1.500", "Over", "Off"}));
    // The edit replaces all flags with 128, which the list shows as "On". It goes to the window's
    // own outputs, not to the record, so Cancel has nothing to undo.
    w.editEntry = [&](int index) {
        w.output(index).Flags = 128;
        return true;
    };
    w.selectEntry(1);
    w.EditOneChannel();
    EXPECT_EQ(ui::rowTexts(w.list(), 1).at(6), "On");
    child<QPushButton>(w, "cmdCancel")->click();
    EXPECT_EQ(record.Outputs[1].Flags, 256 | 512);  // the edit went with the list's Cancel
    EXPECT_EQ(saves, 0);
}

TEST_F(FeatureEditorWindows, PowerDialogsKeepEachOthersValues) {
    record.PowerOffDelay = 300;
    // Three starting states: the first word has "Always" and two more bits on the tab shown first,
    // the second has "Always" and bit 2 on a tab reached later, and the last has high bits that no
    // box in this test touches.
    record.PowerOptions = {static_cast<std::int16_t>(1 | 2 | 8), static_cast<std::int16_t>(1 | 4), 0, 0, 0,
                           static_cast<std::int16_t>(0x7F01)};
    {
        ui::frmPower w(ctx);
        EXPECT_EQ(w.delayList()->currentText(), "After 300 Secs");  // a delay the list lacks, as itself
        // Item 6 carries code 250. The extra entry for the stored 300 does not shift the items
        // before it.
        test_support::pick(w.delayList(), 6);
        child<QPushButton>(w, "cmdOK")->click();
        EXPECT_EQ(record.PowerOffDelay, 250);
    }
    // Built after the first window has stored its delay, so it starts from the changed record, and
    // its own OK must not bring the old 300 back.
    ui::frmPower4 w(ctx);
    EXPECT_TRUE(w.box(0)->isChecked());
    EXPECT_FALSE(w.box(1)->isChecked());
    EXPECT_FALSE(w.box(1)->isEnabled());
    w.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(w.box(2)->isChecked());
    EXPECT_FALSE(w.box(2)->isEnabled());
    test_support::clickTo(w.box(0), false);
    // Clearing "Always" frees the other boxes without clearing them: the word goes from 1 | 4 to
    // 4.
    EXPECT_TRUE(w.box(2)->isEnabled());
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(record.PowerOptions[0], 1 | 2 | 8);  // shown as "Always" alone, and left so: kept whole
    EXPECT_EQ(record.PowerOptions[1], 4);          // shown ticked under "Always", kept when it is cleared
    EXPECT_EQ(record.PowerOptions[5], 0x7F01);
    EXPECT_EQ(record.PowerOffDelay, 250);
    // One save for each window's OK.
    EXPECT_EQ(saves, 2);
}

TEST_F(FeatureEditorWindows, SteeringWheelCancelLeavesTheRecordAsItWas) {
    // An id no channel has. Opening the window must not correct it in the record, or the
    // comparison after leaving would fail.
    record.RpmChannel = -3;
    const auto before = record.toBytes();
    ui::frmSteering w(ctx);
    w.pickChannel = [](std::int16_t) { return std::int16_t{42}; };
    w.activateDisplay(2);
    w.activateDisplay(5);  // the gear
    // Stands in for the bar graph window and writes straight into the working copy, so the test
    // covers a change made by a child window as well as by the wheel itself.
    w.showBarGraphs = [&w] { w.working().BarGraphs[1].UpperScale = 99.0f; };
    w.menuAction("mnuBargraphs")->trigger();
    ui::frmSatellites satellites(ctx, w.working());
    satellites.pickChannel = [](std::int16_t) { return std::int16_t{43}; };
    satellites.setPage(2);
    satellites.GetNewChannel(3);
    EXPECT_EQ(satellites.channelLabel(3), "Channel 43");
    // Picks are collected under page and position and handed over only when asked for, so the
    // satellite window changes nothing by itself.
    EXPECT_EQ(satellites.chosen().at({2, 3}), 43);
    // Exit from the menu discards the working copy just as a Cancel does.
    w.menuAction("mnuExit")->trigger();
    EXPECT_EQ(record.toBytes(), before);
    EXPECT_EQ(saves, 0);
}

// Covers both halves of an OK: stored codes the window can only show approximately are kept when
// left alone, and everything the user picked is written, packed and spread over the pages.
TEST_F(FeatureEditorWindows, SteeringWheelOpensStoredCodesAndSavesWhatTheUserChose) {
    record.DisplayIntensity = 100;
    record.NeutralLamp = 6;
    record.SteeringWheelType = 8;
    record.RpmChannel = 2000;
    car.Entries[10].DashPrecisionDigits = 2;
    car.Entries[11].DashPrecisionDigits = 1;
    ui::frmSteering w(ctx);
    // A stored intensity of 100 opens on the third option, with segments at 255. Choosing the
    // first option dims them to 178 and is stored as 1.
    EXPECT_TRUE(child<QRadioButton>(w, "optInt(2)")->isChecked());
    EXPECT_EQ(w.segmentColor(0), 255);
    EXPECT_TRUE(w.menuAction("mnuNeutral(1)")->isChecked());
    EXPECT_EQ(child<QComboBox>(w, "cboVersion")->currentText(), "Standard");
    EXPECT_FALSE(w.menuAction("mnuRPM")->isEnabled());
    child<QRadioButton>(w, "optInt(0)")->click();
    EXPECT_EQ(w.segmentColor(4), 178);

    int shiftTables = 0;
    // Stands in for the shift lamp window. The counter shows whether it was opened at all, and the
    // value written shows that its changes reach the record at OK.
    w.showShiftLamps = [&](ui::ShiftLampTable& lamps) {
        ++shiftTables;
        lamps[0][0] = 11000;
    };
    auto* version = child<QComboBox>(w, "cboVersion");
    test_support::pick(version, 1);  // Kiroda: no shift lamps
    EXPECT_FALSE(w.menuAction("mnuShiftLamps")->isEnabled());
    // The LED on the wheel is a second way to the shift lamps, so it has to obey the chosen
    // version just as the disabled menu entry does.
    emit child<shared::ui::DashControl>(w, "ioLedRPM(3)")->activated();
    EXPECT_EQ(shiftTables, 0);
    test_support::pick(version, 3);
    EXPECT_TRUE(w.menuAction("mnuShiftLamps")->isEnabled());
    EXPECT_TRUE(w.menuAction("mnuRPM")->isEnabled());
    emit child<shared::ui::DashControl>(w, "ioLedRPM(3)")->activated();
    EXPECT_EQ(shiftTables, 1);

    // Gear on every page, whatever page is shown; the two channels' precisions packed.
    w.setPage(2);
    // Hands out 10 and then 11, the two channels given different precisions at the start, so the
    // packed byte reveals which digit count went where.
    std::int16_t next = 10;
    w.pickChannel = [&next](std::int16_t) { return next++; };
    w.GetNewChannel(0);
    w.GetNewChannel(1);
    w.pickChannel = [](std::int16_t) { return std::int16_t{-1}; };
    w.GetNewChannel(2);  // cancelled: unchanged
    w.pickChannel = [](std::int16_t) { return std::int16_t{77}; };
    w.GetGearChannel();
    EXPECT_EQ(w.channelLabel(5), "Channel 77");
    w.menuAction("mnuTime(1)")->trigger();
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(saves, 1);
    for (const auto& page : record.DashScreens) EXPECT_EQ(page[5], 77);
    EXPECT_EQ(record.DashScreens[2][0], 10);
    EXPECT_EQ(record.DashScreens[2][1], 11);
    EXPECT_EQ(record.DashScreens[2][2], 0);
    // Two positions share a byte: channel 10's 2 digits take the low half and channel 11's 1 digit
    // the high half, giving 0x12. Swapped halves would give 0x21.
    EXPECT_EQ(record.DashPrecision[2][0], 0x12);
    EXPECT_EQ(record.DisplayIntensity, 1);
    EXPECT_EQ(record.NeutralLamp, 6);  // shown as its lowest lamp and left so: kept as stored
    EXPECT_EQ(record.SteeringWheelType, 4);
    EXPECT_EQ(record.RpmChannel, 2000);  // a channel the list cannot offer is kept as stored
    EXPECT_EQ(record.TimeFormat, 1);
    EXPECT_EQ(record.ShiftLamps[0][0], 11000);
}

TEST_F(FeatureEditorWindows, BarGraphWindowStoresOnOkOnly) {
    std::array<shared::BarGraph, 2> bars{};
    // A bar holds its channel, lower scale and upper scale. The scale boxes run lower then upper
    // for each bar, so box 1 is the upper end of bar 0 and box 3 the upper end of bar 1.
    bars[1] = {5, 1.0f, 20.0f};
    {
        ui::frmBarGraph w(car, bars);
        EXPECT_EQ(w.scaleBox(3)->text(), " 20.00");
        test_support::pick(w.channelList(0), 3);
        // Leaving a scale box keeps the leading number and drops the rest, then shows it in the
        // box's own format: "12.5x" becomes " 12.50".
        typeAndLeave(w, w.scaleBox(1), "12.5x");
        EXPECT_EQ(w.scaleBox(1)->text(), " 12.50");
        child<QPushButton>(w, "cmdCancel")->click();
        EXPECT_EQ(bars[0].UpperScale, 0.0f);
    }
    ui::frmBarGraph w(car, bars);
    EXPECT_EQ(w.channelList(1)->currentData().toInt(), 5);
    typeAndLeave(w, w.scaleBox(1), "12.5");
    child<QPushButton>(w, "cmdOK")->click();
    // The window's OK gives the values the user set; the steering window stores them.
    for (std::size_t b = 0; b < 2; ++b) features::storeBarGraph(bars[b], w.edits()[b]);
    EXPECT_EQ(bars[0].UpperScale, 12.5f);
    // This window's list was never touched, so bar 0 stays with the first channel offered. The
    // item 3 picked earlier went with the cancelled window.
    EXPECT_EQ(bars[0].ChannelId, w.channelList(0)->itemData(0).toInt());
    EXPECT_EQ(bars[1].LowerScale, 1.0f);
}

}  // namespace
}  // namespace config::features::test
