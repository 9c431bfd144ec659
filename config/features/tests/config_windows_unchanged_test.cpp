// Every editor window of the configuration program on the sample install, reached through the
// menu the user sees: OK (or closing it) with nothing changed writes no file and no settings
// row; a save after one field is changed changes that field and what follows from it, and
// nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QTabBar>
#include <QTreeView>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "config/channels/ui/frmChlData.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmSerialPort.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelltales.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/config_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "shared/car_files.h"
#include "shared/ui/frmLCUPaths.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "config/features/tests/config_on_the_sample.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"
#include "shared/car_tree_logic.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/tests/config_window_list.h"

namespace {

using namespace config_sample_windows;

// One way into a window and one way of leaving it that should store nothing. `open` brings the
// window up from the main form and `unchanged` then runs on that window, or, built with withInner,
// opens a dialog from it and leaves both. Both tests over windows() use the same entries, so an
// entry must hold for a plain OK as well as for an OK given after another program's save.
struct WindowCase {
    const char* name;
    Opener open;
    // Entries for which OK is no silent way out give their own step here: `cancel`, a plain close,
    // or withInner for a dialog one level down.
    Step unchanged = pressOk;
    /// Rows the command itself changes (not the window): no longer there, and made.
    std::vector<std::string> commandGone = {};
    // Rows read "key|name|value", so a value replaced by another shows as two rows: the old one in
    // commandGone and the new one here. Steering Wheel, run after Standard Dash, has DefaultDash|0
    // gone and DefaultDash|1 made.
    std::vector<std::string> commandMade = {};
};

namespace fui = config::features::ui;

// A dialog is rejected, so its result is Rejected. A window that is no QDialog has no reject() and
// is closed instead.
void cancel(QWidget& w) {
    if (auto* d = qobject_cast<QDialog*>(&w)) return d->reject();
    w.close();
}

// The order of the dash entries matters. The car tree's dash item comes first, while no dash kind
// has been chosen and the steering wheel opens. Standard Dash then stores kind 0, and Steering
// Wheel expects to find that 0 and turn it into 1. Moving one of these past another changes both
// the window that opens and the rows expected.
const std::vector<WindowCase>& windows() {
    // Built at the first call and kept for the whole run, so the references the tests hold to an
    // entry stay valid.
    static const std::vector<WindowCase> cases = {
        {"Register LCU(s)", menu("mnuRegister")},
        {"Logging Table", menu("mnuLogTable")},
        {"Outing Data", menu("mnuOutingData")},
        {"Setup Sheet", menu("mnuSetupSheet")},
        {"Engine Logbook", menu("mnuLogbook")},
        {"Engine Logbook > entry", menu("mnuLogbook"),
         withInner([](QWidget& w) { as<fui::frmLogBook>(w).EditOneChannel(); })},
        {"Tell-tales", treeItem(shared::SetupItem::TellTales)},
        {"Tell-tales > entry", treeItem(shared::SetupItem::TellTales),
         withInner([](QWidget& w) { as<fui::frmTelltales>(w).EditOneChannel(); })},
        {"Tell-tales > Enable", treeItem(shared::SetupItem::TellTales),
         withInner([](QWidget& w) { clickNamed(w, "cmdEnable"); })},
        {"Qualifying Mode", treeItem(shared::SetupItem::QualifyingMode)},
        {"Power Options", treeItem(shared::SetupItem::Power)},
        {"System Alarms", treeItem(shared::SetupItem::SystemAlarms)},
        {"System Alarms > Edit Alarms", treeItem(shared::SetupItem::SystemAlarms),
         withInner([](QWidget& w) { as<fui::frmAlarms>(w).EditOneChannel(); })},
        {"System Alarms > Enable", treeItem(shared::SetupItem::SystemAlarms),
         withInner([](QWidget& w) { clickNamed(w, "cmdEnable"); })},
        // The car tree's dash item opens the dash kind last chosen, the steering wheel at first.
        {"Steering Wheel (car tree)", treeItem(shared::SetupItem::DashSetup)},
        {"Steering Wheel > Bar Graphs", treeItem(shared::SetupItem::DashSetup),
         withInner([](QWidget& w) { as<fui::frmSteering>(w).showBarGraphs(); })},
        {"Steering Wheel > Satellites", treeItem(shared::SetupItem::DashSetup),
         withInner([](QWidget& w) { as<fui::frmSteering>(w).showSatellites(); })},
        // The dash menu's commands (off in this edition) remember the kind chosen.
        {"Standard Dash",
         [](config::frmMDIForm& main) { main.DashSetup(0); },
         pressOk,
         {},
         {"Config\\Hardware|DefaultDash|0"}},
        {"Steering Wheel",
         [](config::frmMDIForm& main) { main.DashSetup(1); },
         pressOk,
         {"Config\\Hardware|DefaultDash|0"},
         {"Config\\Hardware|DefaultDash|1"}},
        {"Color Palette", menu("mnuPalette")},
        {"Fuel Calibration", menu("mnuFuelCal")},
        {"Channel Data", menu("mnuChannelData")},
        {"Channel Data > channel properties", menu("mnuChannelData"),
         withInner([](QWidget& w) { as<config::channels::ui::frmChlData>(w).EditOneChannel(); })},
        {"Edit Calibration", menu("mnuEditCal")},
        {"ECU Calibration", menu("mnuECUCal")},
        {"Exp Calibration", [](config::frmMDIForm& main) { main.ExpCalibration(); }},
        {"Digital Inputs", menu("mnuDigital")},
        {"Auxiliary Outputs", menu("mnuOutputs")},
        {"Auxiliary Outputs > output", menu("mnuOutputs"),
         withInner([](QWidget& w) { as<fui::frmOutputs>(w).EditOneChannel(); })},
        {"TMS Registration", treeItem(shared::SetupItem::Tms)},
        {"TMS Registration > Edit TMS ID's", treeItem(shared::SetupItem::Tms),
         withInner([](QWidget& w) { as<fui::frmTMSRegister>(w).EditOneChannel(); })},
        {"Telemetry Setup", treeItem(shared::SetupItem::Telemetry)},
        {"Telemetry Setup > Port", treeItem(shared::SetupItem::Telemetry),
         withInner([](QWidget& w) { clickNamed(w, "cmdPort"); })},
        {"Telemetry Setup > Server", treeItem(shared::SetupItem::Telemetry),
         withInner([](QWidget& w) { clickNamed(w, "cmdServer"); })},
        {"LCU TX Channels", treeItem(shared::SetupItem::Communications)},
        {"LCU TX Channels > Port", treeItem(shared::SetupItem::Communications),
         withInner([](QWidget& w) { clickNamed(w, "cmdPort"); })},
        {"LCU RX Settings", [](config::frmMDIForm& main) { main.LcuRxSettings(); }},
        {"Oscilloscope", menu("mnuOscilloscope"), [](QWidget& w) { w.close(); }},
        {"Set Current Car", menu("mnuSetCurrent")},
        {"Define Constants", treeItem(shared::SetupItem::Constants)},
        {"Define Onboard Math",
         [](config::frmMDIForm& main) { main.openSupportItem(shared::SupportItem::OnboardMath); }},
        {"Edit Conversion", menu("mnuEditConvert")},
        // Their OK with nothing chosen copies or adds nothing and says so: left with Cancel.
        {"Copy Calibrations", menu("mnuCopyCals"), cancel},
        {"Copy Setups", menu("mnuCarsCopySetups"), cancel},
        {"Add New Car", menu("mnuAddCar"), cancel},
    };
    return cases;
}

// Each window is opened twice, first left straight away and then with the focus sent through its
// controls beforehand. Both times effectOf reports the files and settings rows that differ after
// the run. A single message handler spans all the windows, because leaving an untouched window
// must not raise a box either.
TEST_F(ConfigWindowsOnTheSample, OkWithNothingChangedWritesNothing) {
    platform::ui::ScopedMessageHandler messages;
    for (const auto& c : windows()) {
        // Focus passed through every control first (Tab), then the same: leaving a box is no edit.
        for (const bool tabbed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (tabbed ? ", tabbed through" : ""));
            // The step refers to the loop's own `c` and `tabbed`. That holds because throughWindow
            // runs it before the iteration ends.
            const Step step = [&](QWidget& w) {
                // Tabbing has to come before the exit step, since that step closes the window and
                // a box that rewrites its value on losing focus would do so too late to be saved.
                if (tabbed) tabThrough(w);
                c.unchanged(w);
            };
            // One call covers the whole life of the program, from start to close, so what the main
            // form writes as it closes is counted along with what the window writes.
            const Effect e = effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, step); });
            EXPECT_EQ(e.files, "");
            // A command's own rows are made by its first run; a Tab through makes none.
            const auto gone = tabbed ? std::vector<std::string>{} : c.commandGone;
            // With Standard Dash the first pass stores DefaultDash 0. The second pass stores the
            // same 0 again, which is no difference, so both lists are expected empty. This relies
            // on the untabbed pass running first.
            const auto made = tabbed ? std::vector<std::string>{} : c.commandMade;
            // The lists are compared whole, so an unexpected extra row fails just as a missing one
            // does.
            EXPECT_TRUE(e.gone == gone && e.made == made)
                << "rows no longer there:" << joined(e.gone) << "\nrows made:" << joined(e.made);
        }
    }
    // These failures come after the loop and its traces have ended, so they give the box's title
    // and text but not the window's entry.
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
}

// One field changed and saved: the car file changes in that field alone (byte ranges of the
// record, ends included), and the settings in the rows named.
struct ChangeCase {
    const char* name;
    Opener open;
    // Makes the edit and also saves and closes the window; the test presses nothing afterwards.
    Step change;
    // Offsets are into the whole car file. {0x128, 0x137} covers 16 bytes because both ends count,
    // and {0x2FE, 0x2FF} covers one 16-bit word. Left empty, it means that the car file must stay
    // as it was.
    ByteRanges carFields = {};
    // A changed setting needs its old row here and its new one in `made`. A setting that had no
    // row before needs only `made`.
    std::vector<std::string> gone = {};
    std::vector<std::string> made = {};
};

// Each entry must type a value that differs from the one stored, or there is no change to find and
// its expected range or rows fail.
const std::vector<ChangeCase>& changes() {
    static const std::vector<ChangeCase> cases = {
        {"Register LCU(s): car 3's logger",
         menu("mnuRegister"),
         [](QWidget& w) {
             // The boxes count from 0 and the keys from 1: box 2 is car 3 and is stored under
             // Serial3.
             test_support::typeOver(as<shared::ui::frmLCUPaths>(w).serialBox(2), "9");
             pressOk(w);
         },
         {},
         {},
         {"Config\\LCUs\\Serial3|Serial|9"}},
        {"Outing Data: the track's name",
         menu("mnuOutingData"),
         [](QWidget& w) {
             // The name's 13 characters fit the 16 bytes of the range given below.
             typeInto(w, "txtName", "Other Circuit");
             pressOk(w);
         },
         {{0x128, 0x137}}},
        {"Qualifying Mode: the lamp's on time",
         treeItem(shared::SetupItem::QualifyingMode),
         [](QWidget& w) {
             typeInto(w, "txtLED", "2.5");
             pressOk(w);
         },
         {{0x2FE, 0x2FF}}},
        {"Tell-tale Enable: the RPM",
         treeItem(shared::SetupItem::TellTales),
         withInner([](QWidget& w) { clickNamed(w, "cmdEnable"); },
                   [](QWidget& d) {
                       // The edit is made in the inner dialog, and its OK comes first; withInner
                       // then leaves the Tell-tales window around it.
                       typeInto(d, "txtRPM", "5000");
                       pressOk(d);
                   }),
         {{0x9B0, 0x9B1}}},
        {"Telemetry Setup > Port: COM 2",
         treeItem(shared::SetupItem::Telemetry),
         withInner([](QWidget& w) { clickNamed(w, "cmdPort"); },
                   [](QWidget& d) {
                       // Options count from 0 while the row holds the port's own number, so option
                       // 1 is stored as 2.
                       as<fui::frmSerialPort>(d).portOption(1)->click();
                       pressOk(d);
                   }),
         {},
         {},
         {"Telemetry\\ComSettings|Port|2"}},
        {"Telemetry Setup > Server: the UDP port",
         treeItem(shared::SetupItem::Telemetry),
         withInner([](QWidget& w) { clickNamed(w, "cmdServer"); },
                   [](QWidget& d) {
                       // The sample already has a row for this port, 47321, so this change shows
                       // as one row gone and one made.
                       typeInto(d, "txtPort", "47400");
                       pressOk(d);
                   }),
         {},
         {"Telemetry\\Multicast|Port|47321"},
         {"Telemetry\\Multicast|Port|47400"}},
        {"Digital Inputs: the teeth of ID64",
         menu("mnuDigital"),
         [](QWidget& w) {
             typeInto(w, "txtTeeth(0)", "8");
             pressOk(w);
         },
         {{0x18A, 0x18B}}},
        {"Standard Dash: the brightness",
         [](config::frmMDIForm& main) { main.DashSetup(0); },
         [](QWidget& w) {
             // Two things change in this case. The word at 0x2CA comes from the brightness chosen
             // here, while the DefaultDash row comes from the DashSetup(0) command that opened the
             // window.
             w.findChild<QTabBar*>("tbsOptions")->setCurrentIndex(3);  // Satellites, with the brightness
             auto* low = w.findChild<QRadioButton*>("optInt(0)");
             // A failed ASSERT returns from this lambda only, before the null button is clicked;
             // the test itself carries on.
             ASSERT_NE(low, nullptr);
             test_support::clickTo(low, true);
             pressOk(w);
         },
         {{0x2CA, 0x2CB}},
         {},
         {"Config\\Hardware|DefaultDash|0"}},
        {"Oscilloscope: the time base",
         menu("mnuOscilloscope"),
         [](QWidget& w) {
             // The time base is stepped by calling the window's handler directly, and the window
             // is left by closing it, not with OK.
             as<fui::frmOscilloscope>(w).updTime(true);
             w.close();
         },
         {},
         {},
         {"Config\\Oscilloscope|TimeBase|4"}},
    };
    return cases;
}

// Checks each change from three sides: the car file's bytes against the ranges, the list of
// changed files for any other file, and the settings rows against `gone` and `made`.
TEST_F(ConfigWindowsOnTheSample, OneFieldChangedChangesThatFieldAlone) {
    platform::ui::ScopedMessageHandler messages;
    const auto car = shared::carFilePath(m_home / "Setup", 1);
    for (const auto& c : changes()) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, so the comparison shows this case's change alone, whatever
        // the cases before it left in the file.
        const auto before = platform::readFile(car.string());
        ASSERT_TRUE(before.ok());
        const Effect e = effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, c.change); });
        const auto after = platform::readFile(car.string());
        ASSERT_TRUE(after.ok());
        // The result must be true for a case with ranges and false for one without. Outing Data
        // expects true, and Register LCU(s), which stores only a setting, expects false.
        EXPECT_EQ(changedOnlyIn(*before, *after, c.carFields), !c.carFields.empty());
        // No file but the car file changes.
        std::string others;
        // Takes the report apart line by line. For "a\nb" the first pass takes "a" and moves to 2;
        // the second finds no newline, takes "b" to the end and stops. An empty report skips the
        // loop.
        for (std::size_t at = 0; at < e.files.size();) {
            const std::size_t end = e.files.find('\n', at);
            const std::string line = e.files.substr(at, end - at);
            // rfind with position 0 can match only at the start, so this is a prefix test: a line
            // is dropped when it begins with car 1's file, whatever follows the name.
            if (line.rfind("Setup/@LCU1.Cal", 0) != 0) others += line + "\n";
            // Without the test for npos, end + 1 would wrap round to 0 and the loop would start
            // again for ever.
            at = end == std::string::npos ? e.files.size() : end + 1;
        }
        EXPECT_EQ(others, "");
        EXPECT_TRUE(e.gone == c.gone && e.made == c.made)
            << "rows no longer there:" << joined(e.gone) << "\nrows made:" << joined(e.made);
    }
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
}

// A stored hardware setting that could not be read was replaced by its default when the
// program closed. It is used as the default for the run and kept.
TEST_F(ConfigWindowsOnTheSample, AStoredValueThatCannotBeReadIsKeptAtClose) {
    {
        // The store lives in a block of its own, so this handle is gone before the program opens
        // the settings.
        auto store = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(store);
        // "abc" cannot be read as the 16-bit number this setting holds.
        ASSERT_TRUE((*store)->saveString("Config\\Hardware", "ECUChannelCount", "abc"));
    }
    std::int16_t used = 0;
    // The value is copied out while the main form is running; the stored text is looked at only
    // after the program has closed.
    runConfig([&](config::frmMDIForm& main) { used = main.hardware().ECUChannelCount; });
    // Compared with a freshly made HardwareSettings, so the test follows the default if that is
    // ever changed.
    EXPECT_EQ(used, config::HardwareSettings{}.ECUChannelCount);
    // Opened again after the run, to read what the program's close left behind.
    auto store = platform::SettingsStore::open(m_settings);
    ASSERT_TRUE(store);
    EXPECT_EQ((*store)->getString("Config\\Hardware", "ECUChannelCount"), "abc");
}

// The browser is reached through the main form's own pointer to it, so this test does without
// throughWindow and triggers the menu action itself.
TEST_F(ConfigWindowsOnTheSample, CalibrationBrowserOpenedAndClosedKeepsItsPlace) {
    const Effect e = effectOf([](config::frmMDIForm& main) {
        main.findChild<QAction*>("mnuCalBrowser")->trigger();
        // The browser must exist as soon as trigger() returns; the check also keeps the close
        // below from going through a null pointer.
        ASSERT_NE(main.calibrationBrowser(), nullptr);
        main.calibrationBrowser()->close();
    });
    EXPECT_EQ(e.files, "");
    EXPECT_TRUE(e.gone.empty() && e.made.empty())
        << "rows no longer there:" << joined(e.gone) << "\nrows made:" << joined(e.made);
}

// Another program saves the car file while the window stands: OK with nothing touched leaves the
// other program's save as it is, every byte of it.
TEST_F(ConfigWindowsOnTheSample, AnotherProgramsSaveWhileAWindowStandsStaysOnAnUntouchedOk) {
    const auto car = shared::carFilePath(m_home / "Setup", 1);
    // Taken once, before any window has run, so each case can be put back to the same starting
    // install.
    const auto installed = test_support::snapshotFolder(m_home);
    for (const auto& c : windows()) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        std::vector<std::uint8_t> theirs;
        // The other program's save falls between the window's opening and its OK, when the window
        // may still hold the older contents. For an entry built with withInner it falls before the
        // inner dialog is opened.
        const Step step = [&](QWidget& w) {
            theirs = otherProgramSavesCar(car);
            c.unchanged(w);
        };
        (void)effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, step); });
        const auto now = platform::readFile(car.string());
        ASSERT_TRUE(now.ok());
        // `theirs` is filled only inside the step, so a window that never opened leaves it empty
        // and fails here too.
        EXPECT_TRUE(*now == theirs) << "the car file differs from the other program's save at"
                                    << changedRanges(std::string(theirs.begin(), theirs.end()),
                                                     std::string(now->begin(), now->end()));
        // The handler belongs to this one case, so a box is reported while the case's trace still
        // stands.
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        // Puts the install back, so the next window does not start from this case's save.
        restoreInstalled(m_home, installed);
    }
}

}  // namespace
