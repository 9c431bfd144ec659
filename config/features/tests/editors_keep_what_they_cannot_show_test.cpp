// The one-entry editors of the configuration program over a car file another tool wrote: values
// finer than their boxes show, flag bits and words no control stands for, a reset criteria no
// option carries, an engine name padded with NULs or led by blanks. Left with OK and nothing
// changed they write nothing and say nothing; a value the user sets is written with the rest of
// the entry kept to the bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QAction>
#include <QRadioButton>

#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmTelltales.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"

namespace {

using namespace config_sample_windows;
namespace fui = config::features::ui;

// Offsets of the first entry of each list in the car file.
constexpr std::size_t kAlarm = 0x300;
constexpr std::size_t kTelltale = 0x930;
constexpr std::size_t kOutput = 0x1180;
constexpr std::size_t kLogbookEntry = 0x212;

template <std::size_t N>
void putBytes(std::array<char, N>& field, const char* bytes, std::size_t count) {
    field.fill('\0');
    std::memcpy(field.data(), bytes, std::min(count, N));
}

// What another tool left in the first entry of each list: every value one the windows show only
// in part.
void writtenElsewhere(shared::CarConfig& c) {
    auto& alarm = c.Alarms[0];
    alarm.Threshold = 8500.5f;  // shown as 8501
    alarm.EnteredThreshold = 8500.5f;
    alarm.AdjustStep = 0.0125f;  // shown as 0.013
    alarm.Flags = 0x1081;        // bit 12 has no control
    alarm.Cleared = 5;
    putBytes(alarm.Message, "OIL", 3);  // NUL-padded
    auto& output = c.Outputs[0];
    output.Threshold = 12.345f;
    output.Flags = 0x0389;  // bit 3 has no control; Aux 1 and Aux 2 both on, shown as "Aux 2"
    output.Cleared = 3;
    auto& entry = c.LogbookEntries[0];
    entry.LogbookMode = 3;  // bit 1 has no control
    entry.LogbookLimit = 12.345f;
    putBytes(c.EngineName, "V8", 2);
    c.Telltales[0].Flags = static_cast<std::int16_t>(c.Telltales[0].Flags | 0x10);
    c.TelltaleReset = 0;    // no option carries it: shown as "Every Outing"
    c.TelltaleRPM = 16000;  // beyond the 15000 the box takes
    c.TelltaleSpeed = 2951;
    c.TimeFormat = 0x0100;  // bit 8 has no menu entry
}

void blankLedName(shared::CarConfig& c) {
    writtenElsewhere(c);
    putBytes(c.EngineName, "  V8            ", 16);
}

void clickOption(QWidget& w, const char* name) {
    auto* button = w.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

class EditorsOverAnotherToolsCarFile : public ConfigWindowsOnTheSample {
protected:
    std::filesystem::path carPath() const { return shared::carFilePath(m_home / "Setup", 1); }
    std::vector<std::uint8_t> carBytes() const {
        auto bytes = platform::readFile(carPath().string());
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
    }
    void changeCarFile(const std::function<void(shared::CarConfig&)>& change) {
        auto bytes = carBytes();
        auto record = shared::CarConfig::fromBytes(bytes);
        ASSERT_TRUE(record.ok());
        change(*record);
        auto out = record->toBytes();
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(out.size()), bytes.end());
        ASSERT_TRUE(platform::writeFileAtomically(carPath().string(), out).ok());
    }
};

const Opener kAlarms = treeItem(shared::SetupItem::SystemAlarms);
const Opener kTelltales = treeItem(shared::SetupItem::TellTales);
const Opener kOutputs = menu("mnuOutputs");
const Opener kLogbook = menu("mnuLogbook");

void editAlarm(QWidget& w) { as<fui::frmAlarms>(w).EditOneChannel(); }
void editTelltale(QWidget& w) { as<fui::frmTelltales>(w).EditOneChannel(); }
void editOutput(QWidget& w) { as<fui::frmOutputs>(w).EditOneChannel(); }
void editLogbookEntry(QWidget& w) { as<fui::frmLogBook>(w).EditOneChannel(); }
void enableTelltales(QWidget& w) { clickNamed(w, "cmdEnable"); }

struct UnchangedCase {
    const char* name;
    void (*carFile)(shared::CarConfig&);
    Opener open;
    Step unchanged;
};

TEST_F(EditorsOverAnotherToolsCarFile, OkWithNothingChangedWritesNothing) {
    const UnchangedCase cases[] = {
        {"Edit Alarms", writtenElsewhere, kAlarms, withInner(editAlarm)},
        {"Edit Outputs", writtenElsewhere, kOutputs, withInner(editOutput)},
        {"Edit Logbook", writtenElsewhere, kLogbook, withInner(editLogbookEntry)},
        {"Edit Tell-tale", writtenElsewhere, kTelltales, withInner(editTelltale)},
        {"Tell-tale Enable", writtenElsewhere, kTelltales, withInner(enableTelltales)},
        {"Engine Logbook, a NUL-padded name", writtenElsewhere, kLogbook, pressOk},
        {"Engine Logbook, a name led by blanks", blankLedName, kLogbook, pressOk},
        // The boxes the window opens with the focus in are left by OK: leaving is no change.
        {"Tell-tale Enable, every box entered and left", writtenElsewhere, kTelltales,
         withInner(enableTelltales,
                   [](QWidget& d) {
                       for (const char* box : {"txtRPM", "txtSpeed", "txtMask"}) {
                           auto* edit = d.findChild<QLineEdit*>(box);
                           ASSERT_NE(edit, nullptr);
                           edit->setFocus();
                           edit->clearFocus();
                       }
                       pressOk(d);
                   })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changeCarFile(c.carFile);
        const auto before = carBytes();
        platform::ui::ScopedMessageHandler messages;
        const Effect e =
            effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, c.unchanged); });
        EXPECT_EQ(e.files, "");
        EXPECT_TRUE(carBytes() == before)
            << "the car file differs at" << changedRanges(std::string(before.begin(), before.end()), [&] {
                   const auto now = carBytes();
                   return std::string(now.begin(), now.end());
               }());
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
    }
}

// Beyond the entries: what the car's other windows show only in part.
void noControlShows(shared::CarConfig& c) {
    writtenElsewhere(c);
    c.Outputs[1].Flags = 0x0480;          // "Aux 3", which the editor does not offer
    c.LogbookEntries[1].ChannelId = 120;  // a tell-tale channel the entry editor does not offer
    c.Telltales[1].ChannelId = 2000;      // beyond 0..1023
    c.EngineNumber = 12345;               // more digits than the box takes
    c.QualifyingFlags = 0x0491;           // bits 4 and 10 have no check box
    c.SplitCount = 0;                     // shown as "1"
    c.SplitTimes[0] = 32767;              // beyond the 320 s the box takes
    c.QualifyingLed = 300;                // beyond the 25 s the box takes
    c.QualifyingTarget = 5;               // not the sum of the splits
    c.FuelCorrection = 123.45f;
    c.FuelCalibration = 0.0123456f;
    c.FuelCountMode = 3;
    c.AlarmRPM = 20000;
    c.AlarmSpeed = 2951;
    c.AlarmDelay = 300;
    c.TmsBarometer = 12345;   // 1234.5 psi, shown as 1235
    c.LoggingFlags = 0x0183;  // bits 1 and 8 have no check box
    c.StartSwitch = 0x30;     // switches 5 and 6, which no option offers
    c.StartSpeed = 5;         // 0.5 km/h, below the 10 the box limits a typed speed to
    c.RpmChannel = 2000;      // beyond 0..1023: offered as 128
    c.BeaconMask = 300;       // 30 s, beyond the 25 s the box limits a typed mask to
    c.MaxRpmCode = 150;       // 21000 RPM, beyond the 16000 the Max RPM list offers
    c.GearChannel = 2000;     // beyond 0..1023
}

const Opener kStandardDash = [](config::frmMDIForm& main) { main.DashSetup(0); };

// Every window the car tree opens, and the windows they open, over a car file holding values no
// control shows: left with OK and nothing changed, the car file keeps its bytes.
TEST_F(EditorsOverAnotherToolsCarFile, EveryCarTreeWindowKeepsWhatItCannotShow) {
    using shared::SetupItem;
    struct Window {
        const char* name;
        Opener open;
        Step unchanged = pressOk;
    };
    const Window windows[] = {
        {"Outing Data", treeItem(SetupItem::OutingData)},
        {"Logging Table", treeItem(SetupItem::LoggingTable)},
        {"System Alarms", kAlarms},
        {"System Alarms > Edit Alarms", kAlarms, withInner(editAlarm)},
        {"System Alarms > Enable", kAlarms, withInner([](QWidget& w) { clickNamed(w, "cmdEnable"); })},
        {"Dash", treeItem(SetupItem::DashSetup)},
        {"Standard Dash", kStandardDash},
        {"Tell-tales", kTelltales},
        {"Tell-tales > entry", kTelltales, withInner(editTelltale)},
        {"Tell-tales > the entry of a channel beyond the ids", kTelltales, withInner([](QWidget& w) {
             as<fui::frmTelltales>(w).selectEntry(1);
             editTelltale(w);
         })},
        {"Tell-tales > Enable", kTelltales, withInner(enableTelltales)},
        {"Qualifying Mode", treeItem(SetupItem::QualifyingMode)},
        {"Engine Logbook", treeItem(SetupItem::EngineLogbook)},
        {"Engine Logbook > entry", kLogbook, withInner(editLogbookEntry)},
        {"Engine Logbook > the entry of a channel not offered", kLogbook, withInner([](QWidget& w) {
             as<fui::frmLogBook>(w).list()->selectTag(1);
             editLogbookEntry(w);
         })},
        {"Fuel Calibration", treeItem(SetupItem::FuelCalibration)},
        {"Edit Calibration", treeItem(SetupItem::AnalogCals)},
        {"ECU Calibrations", treeItem(SetupItem::EcuCalibrations)},
        {"Digital Inputs", treeItem(SetupItem::DigitalChannels)},
        {"Telemetry Setup", treeItem(SetupItem::Telemetry)},
        {"LCU TX Setup", treeItem(SetupItem::Communications)},
        {"Power Options", treeItem(SetupItem::Power)},
        {"TMS Registration", treeItem(SetupItem::Tms)},
        {"Constants", treeItem(SetupItem::Constants)},
        {"Auxiliary Outputs", kOutputs},
        {"Auxiliary Outputs > output", kOutputs, withInner(editOutput)},
        {"Auxiliary Outputs > the output Aux 3", kOutputs, withInner([](QWidget& w) {
             as<fui::frmOutputs>(w).selectEntry(1);
             editOutput(w);
         })},
    };
    for (const auto& c : windows) {
        // Focus passed through every control first (Tab), then the same: focus leaving a box is no edit.
        for (const bool tabbed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (tabbed ? ", tabbed through" : ""));
            changeCarFile(noControlShows);
            const auto before = carBytes();
            platform::ui::ScopedMessageHandler messages;
            const Step step = [&](QWidget& w) {
                if (tabbed) tabThrough(w);
                c.unchanged(w);
            };
            (void)effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, step); });
            const auto after = carBytes();
            EXPECT_TRUE(after == before) << "the car file differs at"
                                         << changedRanges(std::string(before.begin(), before.end()),
                                                          std::string(after.begin(), after.end()));
            for (const auto& m : messages.requests())
                ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        }
    }
}

// The editors show what the entry holds where their lists lack it, as the list windows name it.
TEST_F(EditorsOverAnotherToolsCarFile, TheEditorsShowWhatTheEntryHolds) {
    struct Shown {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> openEditor;  // nothing: the window itself
        const char* control;
        QString text;
    };
    const Shown cases[] = {
        {"Edit Logbook, a tell-tale channel", kLogbook,
         [](QWidget& w) {
             as<fui::frmLogBook>(w).list()->selectTag(1);
             editLogbookEntry(w);
         },
         "cboChannel", " - ID(120)"},
        {"Edit Tell-tale, an id beyond 1023", kTelltales,
         [](QWidget& w) {
             as<fui::frmTelltales>(w).selectEntry(1);
             editTelltale(w);
         },
         "cboChannel", " - ID(2000)"},
        {"Edit Outputs, output 3", kOutputs,
         [](QWidget& w) {
             as<fui::frmOutputs>(w).selectEntry(1);
             editOutput(w);
         },
         "cboOut", "Aux 3"},
        {"Engine Logbook, a five-digit number", kLogbook, nullptr, "txtNumber", "12345"},
        {"Standard Dash, a Max RPM beyond its list", kStandardDash, nullptr, "cboRPM", "21000"},
        {"Standard Dash, a gear channel beyond the ids", kStandardDash, nullptr, "cboGChannel",
         " - ID(2000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changeCarFile(noControlShows);
        platform::ui::ScopedMessageHandler messages;
        QString text;
        const auto read = [&](QWidget& d) {
            if (auto* list = d.findChild<QComboBox*>(c.control)) text = list->currentText();
            if (auto* box = d.findChild<QLineEdit*>(c.control)) text = box->text();
            static_cast<QDialog&>(d).reject();
        };
        (void)effectOf([&](config::frmMDIForm& main) {
            throughWindow(main, c.open, [&](QWidget& w) {
                if (!c.openEditor) return read(w);
                auto watch = test_support::onNextDialog<QWidget>(read);
                c.openEditor(w);
                EXPECT_TRUE(watch.wait());
                static_cast<QDialog&>(w).reject();
            });
        });
        EXPECT_TRUE(text.endsWith(c.text)) << text.toStdString();
    }
}

// A value the user sets is written; the car file changes in those bytes alone (ranges of the
// record, ends included), so what the window shows only in part stays as it was.
struct ChangedCase {
    const char* name;
    Opener open;
    Step change;
    ByteRanges fields;
    std::function<void(const shared::CarConfig&)> check;
};

TEST_F(EditorsOverAnotherToolsCarFile, AValueTheUserSetsIsWrittenAndTheRestKept) {
    const ChangedCase cases[] = {
        {"Edit Alarms: the threshold",
         kAlarms,
         withInner(editAlarm,
                   [](QWidget& d) {
                       typeInto(d, "txtThreshold", "9000");
                       pressOk(d);
                   }),
         // The threshold, the second threshold that follows it, and the cleared word.
         {{kAlarm + 4, kAlarm + 7}, {kAlarm + 20, kAlarm + 25}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.Alarms[0].Threshold, 9000.0f);
             EXPECT_EQ(c.Alarms[0].EnteredThreshold, 9000.0f);
             EXPECT_EQ(c.Alarms[0].Cleared, 0);
             EXPECT_EQ(c.Alarms[0].AdjustStep, 0.0125f);
             EXPECT_EQ(c.Alarms[0].Flags, 0x1081);
         }},
        {"Edit Alarms: the red lamp",
         kAlarms,
         withInner(editAlarm,
                   [](QWidget& d) {
                       clickOption(d, "chkLamp(3)");
                       pressOk(d);
                   }),
         {{kAlarm, kAlarm + 1}, {kAlarm + 24, kAlarm + 25}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.Alarms[0].Flags, 0x1081 | 2048);
             EXPECT_EQ(c.Alarms[0].Threshold, 8500.5f);
         }},
        {"Edit Outputs: RPM qualified",
         kOutputs,
         withInner(editOutput,
                   [](QWidget& d) {
                       clickOption(d, "chkRPM");
                       pressOk(d);
                   }),
         {{kOutput, kOutput + 1}, {kOutput + 8, kOutput + 9}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.Outputs[0].Flags, 0x0389 | 64);
             EXPECT_EQ(c.Outputs[0].Threshold, 12.345f);
             EXPECT_EQ(c.Outputs[0].Cleared, 0);
         }},
        {"Edit Outputs: the condition",
         kOutputs,
         withInner(editOutput,
                   [](QWidget& d) {
                       clickOption(d, "optCondition(2)");
                       pressOk(d);
                   }),
         {{kOutput, kOutput + 1}, {kOutput + 8, kOutput + 9}},
         [](const shared::CarConfig& c) { EXPECT_EQ(c.Outputs[0].Flags, 0x0388 | 2); }},
        {"Edit Logbook: Over",
         kLogbook,
         withInner(editLogbookEntry,
                   [](QWidget& d) {
                       clickOption(d, "optOver");
                       pressOk(d);
                   }),
         {{kLogbookEntry, kLogbookEntry + 1}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.LogbookEntries[0].LogbookMode, 2);
             EXPECT_EQ(c.LogbookEntries[0].LogbookLimit, 12.345f);
         }},
        {"Edit Tell-tale: the RPM limit",
         kTelltales,
         withInner(editTelltale,
                   [](QWidget& d) {
                       typeInto(d, "txtRPM", "4000");
                       pressOk(d);
                   }),
         {{kTelltale + 4, kTelltale + 5}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.Telltales[0].RpmValue, 4000);
             EXPECT_EQ(c.Telltales[0].Flags & 0x10, 0x10);
         }},
        {"Tell-tale Enable: every lap",
         kTelltales,
         withInner(enableTelltales,
                   [](QWidget& d) {
                       clickOption(d, "optReset(1)");
                       pressOk(d);
                   }),
         {{0x9B4, 0x9B5}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.TelltaleReset, 2);
             EXPECT_EQ(c.TelltaleRPM, 16000);
             EXPECT_EQ(c.TelltaleSpeed, 2951);
         }},
        {"Dash Setup: the time format",
         treeItem(shared::SetupItem::DashSetup),
         [](QWidget& w) {
             w.findChild<QAction*>("mnuTime(1)")->trigger();
             pressOk(w);
         },
         {{0x2CC, 0x2CD}},
         [](const shared::CarConfig& c) { EXPECT_EQ(c.TimeFormat, 0x0101); }},
        {"Engine Logbook: the number",
         kLogbook,
         [](QWidget& w) {
             typeInto(w, "txtNumber", "77");
             pressOk(w);
         },
         {{0x210, 0x211}},
         [](const shared::CarConfig& c) {
             EXPECT_EQ(c.EngineNumber, 77);
             EXPECT_EQ(std::string(c.EngineName.data(), c.EngineName.size()),
                       std::string("V8", 2) + std::string(14, '\0'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changeCarFile(writtenElsewhere);
        const auto before = carBytes();
        platform::ui::ScopedMessageHandler messages;
        (void)effectOf([&](config::frmMDIForm& main) { throughWindow(main, c.open, c.change); });
        const auto after = carBytes();
        EXPECT_TRUE(changedOnlyIn(before, after, c.fields));
        auto record = shared::CarConfig::fromBytes(after);
        ASSERT_TRUE(record.ok());
        c.check(*record);
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
    }
}

}  // namespace
