// The feature lists of the configuration program (Engine Logbook, System Alarms, Tell-tales,
// Auxiliary Outputs) over a car file another program saves while they stand: what the user set in
// their editors lands at its bits over the file as it stands, the other program's values standing;
// a cancelled edit leaves nothing behind; an OK in the channel picker at the channel shown is no
// edit (nor in the dash windows that open the same picker); and a follow leaves the box the user
// types in as it is.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "config/features/oscilloscope.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTelltales.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"

namespace feature_lists_follow {

using namespace config_sample_windows;
namespace fs = std::filesystem;
namespace fui = config::features::ui;

class FeatureListsFollow : public ConfigWindowsOnTheSample {
protected:
    fs::path carFile() const { return shared::carFilePath(m_home / "Setup", 1); }
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile().string())).value();
    }
    // Another program's save of the car file, the whole file written anew.
    void otherProgramSaves(const std::function<void(shared::CarConfig&)>& change) const {
        auto bytes = *platform::readFile(carFile().string());
        auto record = shared::CarConfig::fromBytes(bytes).value();
        change(record);
        const auto image = record.toBytes();
        std::copy(image.begin(), image.end(), bytes.begin());
        ASSERT_TRUE(platform::writeFileAtomically(carFile().string(), bytes).ok());
    }
    // The texts of the boxes a run of the program shows, each answered No (after the first
    // `noAnswers`, Yes: a window No keeps open then closes).
    std::vector<std::string> boxesAnsweredNo(const std::function<void(config::frmMDIForm&)>& run,
                                             std::size_t noAnswers = SIZE_MAX) {
        std::vector<std::string> said;
        platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
            said.push_back(request.text.toStdString());
            const bool no = said.size() <= noAnswers;
            return platform::ui::MessageReply{no ? platform::ui::Answer::No : platform::ui::Answer::Yes, {}};
        });
        runConfig(run);
        return said;
    }
};

// The list window `open` shows, the editor `edit` opens from it and `step` drives, then the list's
// `then` before its OK.
struct Inner {
    Opener open;
    std::function<void(QWidget&)> edit;
    Step step;
};

void throughEditor(config::frmMDIForm& main, const Inner& inner, const Step& then, bool listOk = true) {
    throughWindow(main, inner.open, [&](QWidget& list) {
        auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) { inner.step(d); });
        inner.edit(list);
        EXPECT_TRUE(editor.wait());
        then(list);
        if (listOk) clickNamed(list, "cmdOK");
        if (list.isVisible()) static_cast<QDialog&>(list).reject();
    });
}

void editFirstAlarm(QWidget& w) { as<fui::frmAlarms>(w).EditOneChannel(); }
void editFirstTelltale(QWidget& w) { as<fui::frmTelltales>(w).EditOneChannel(); }
void editFirstOutput(QWidget& w) { as<fui::frmOutputs>(w).EditOneChannel(); }
void editFirstEntry(QWidget& w) { as<fui::frmLogBook>(w).EditOneChannel(); }

void clickBox(QWidget& w, const char* name) {
    auto* box = w.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    test_support::clickTo(box, !box->isChecked());
}

// The user sets one value in an editor and OKs it; another program then saves the car file with
// another value of the same entry (another bit of the same word) and of another entry changed; the
// list's OK writes the user's value over the file as it stands: both programs' values stand, and
// nothing is asked.
TEST_F(FeatureListsFollow, AChoiceLandsAtItsBitsOverAnotherProgramsSave) {
    const struct {
        const char* name;
        Inner inner;
        std::function<void(shared::CarConfig&)> theirs;
        std::function<void(const shared::CarConfig& installed, const shared::CarConfig& now)> check;
    } cases[] = {
        {"Edit Alarms, the enable box beside another lamp",
         {treeItem(shared::SetupItem::SystemAlarms), editFirstAlarm,
          [](QWidget& d) {
              clickBox(d, "chkEnable");
              clickNamed(d, "cmdOK");
          }},
         [](shared::CarConfig& r) {
             r.Alarms[0].Flags = static_cast<std::int16_t>(r.Alarms[0].Flags | 2048);
             r.Alarms[1].Threshold = 42.0f;
         },
         [](const shared::CarConfig& installed, const shared::CarConfig& now) {
             EXPECT_EQ(now.Alarms[0].Flags, (installed.Alarms[0].Flags ^ 128) | 2048);
             EXPECT_EQ(now.Alarms[1].Threshold, 42.0f);
         }},
        {"Edit Tell-tale, the RPM qualified box beside the enable box",
         {treeItem(shared::SetupItem::TellTales), editFirstTelltale,
          [](QWidget& d) {
              clickBox(d, "chkRPM");
              clickNamed(d, "cmdOK");
          }},
         [](shared::CarConfig& r) {
             r.Telltales[0].Flags = static_cast<std::int16_t>(r.Telltales[0].Flags ^ 128);
             r.Telltales[5].RpmValue = 7000;
         },
         [](const shared::CarConfig& installed, const shared::CarConfig& now) {
             EXPECT_EQ(now.Telltales[0].Flags & ~2, (installed.Telltales[0].Flags ^ 128 ^ 64) & ~2);
             EXPECT_EQ(now.Telltales[5].RpmValue, 7000);
         }},
        {"Edit Outputs, the threshold beside the mask time",
         {menu("mnuOutputs"), editFirstOutput,
          [](QWidget& d) {
              typeInto(d, "txtThreshold", "3.5");
              clickNamed(d, "cmdOK");
          }},
         [](shared::CarConfig& r) {
             r.Outputs[0].MaskTime = 1500;
             r.Outputs[1].Threshold = 9.0f;
         },
         [](const shared::CarConfig&, const shared::CarConfig& now) {
             EXPECT_EQ(now.Outputs[0].Threshold, 3.5f);
             EXPECT_EQ(now.Outputs[0].MaskTime, 1500);
             EXPECT_EQ(now.Outputs[1].Threshold, 9.0f);
         }},
        {"Edit Logbook, the threshold beside the channel",
         {menu("mnuLogbook"), editFirstEntry,
          [](QWidget& d) {
              typeInto(d, "txtLimit", "110");
              clickNamed(d, "cmdOK");
          }},
         [](shared::CarConfig& r) {
             r.LogbookEntries[0].ChannelId = 4;
             r.EngineNumber = 99;
         },
         [](const shared::CarConfig&, const shared::CarConfig& now) {
             EXPECT_EQ(now.LogbookEntries[0].LogbookLimit, 110.0f);
             EXPECT_EQ(now.LogbookEntries[0].ChannelId, 4);
             EXPECT_EQ(now.EngineNumber, 99);
         }},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const shared::CarConfig installed = fileRecord();
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            throughEditor(main, c.inner, [&](QWidget&) { otherProgramSaves(c.theirs); });
        });
        EXPECT_TRUE(messages.requests().empty()) << "nothing asked";
        c.check(installed, fileRecord());
        restoreInstalled(m_home, installedFolder);
    }
}

// The values of a box that asks about a value both programs changed, each as "<record>, <field>:
// the file now holds <theirs>, this window <mine>".
std::vector<std::string> askedValues(const std::string& text) {
    std::vector<std::string> values;
    std::size_t at = 0;
    while ((at = text.find(": the file now holds ", at)) != std::string::npos) {
        at += std::string(": the file now holds ").size();
        const std::size_t mine = text.find(", this window ", at);
        const std::size_t end = text.find('\n', mine);
        if (mine == std::string::npos || end == std::string::npos) break;
        values.push_back(text.substr(at, mine - at));
        at = mine + std::string(", this window ").size();
        values.push_back(text.substr(at, end - at));
    }
    return values;
}

// A box that names each of `asked` ("alarm 1, Threshold") and every value as the window shows it:
// no blank before, after or doubled around a value.
void expectValuesAsShown(const std::string& text, const std::vector<std::string>& asked) {
    for (const auto& field : asked)
        EXPECT_NE(text.find("\n" + field + ": the file now holds "), std::string::npos) << field << "\n"
                                                                                        << text;
    const auto values = askedValues(text);
    EXPECT_GE(values.size(), 2 * asked.size()) << text;
    for (const auto& value : values) {
        EXPECT_FALSE(value.empty()) << text;
        EXPECT_NE(value.front(), ' ') << "[" << value << "]\n" << text;
        EXPECT_NE(value.back(), ' ') << "[" << value << "]\n" << text;
    }
    EXPECT_EQ(text.find("  "), std::string::npos) << text;
}

// The values an editor shows in a box, each typed over by the user (an RPM limit once qualified:
// its box takes typing only then), and another program's other values of them.
void qualifyRpm(QWidget& d) { test_support::clickTo(d.findChild<QCheckBox*>("chkRPM"), true); }
void typeAlarmValues(QWidget& d) {
    typeInto(d, "txtThreshold", "25");
    typeInto(d, "txtAdjust", "2.5");
    typeInto(d, "txtMessage", "HOT");
    qualifyRpm(d);
    typeInto(d, "txtRPM", "6500");
    typeInto(d, "txtMask", "1.5");
}
void theirAlarmValues(shared::CarConfig& r) {
    auto& alarm = r.Alarms[0];
    alarm.Threshold = 30.0f;
    alarm.AdjustStep = 3.5f;
    platform::storeText(alarm.Message, "WARM");
    alarm.RpmValue = 7000;
    alarm.MaskTime = 2500;
}
void typeEnableConditions(QWidget& d) {
    typeInto(d, "txtRPM", "4000");
    typeInto(d, "txtSpeed", "25");
    typeInto(d, "txtDelay", "3");
}
void theirEnableConditions(shared::CarConfig& r) {
    r.AlarmRPM = 5000;
    r.AlarmSpeed = 350;
    r.AlarmDelay = 4;
}
void typeOutputValues(QWidget& d) {
    typeInto(d, "txtThreshold", "25");
    qualifyRpm(d);
    typeInto(d, "txtRPM", "6500");
    typeInto(d, "txtMask", "1.5");
}
void theirOutputValues(shared::CarConfig& r) {
    r.Outputs[0].Threshold = 30.0f;
    r.Outputs[0].RpmValue = 7000;
    r.Outputs[0].MaskTime = 2500;
}
void typeTelltaleValues(QWidget& d) {
    qualifyRpm(d);
    typeInto(d, "txtRPM", "6500");
}
void theirTelltaleValues(shared::CarConfig& r) { r.Telltales[0].RpmValue = 7000; }
void typeLogbookValues(QWidget& d) { typeInto(d, "txtLimit", "110"); }
void theirLogbookValues(shared::CarConfig& r) { r.LogbookEntries[0].LogbookLimit = 95.5f; }

// The user sets every value of the first entry in its editor (and, in System Alarms, the enable
// conditions); another program then saves other values of them all. The list's OK asks, naming
// each value both programs changed and both values as the list shows them: no blank a fixed-width
// number or a blank-padded text stands in, before, after or doubled around a value.
TEST_F(FeatureListsFollow, ABoxNamesEachValueAsTheListShowsIt) {
    // What the user chose where the value before decides it: the option and the channel.
    int option = 0;
    std::int16_t channel = 0;
    const auto pickOtherCondition = [&option](QWidget& d) {
        for (int k = 0; k < 4; ++k)
            if (d.findChild<QRadioButton*>(QString("optCondition(%1)").arg(k))->isChecked()) option = k;
        test_support::clickTo(d.findChild<QRadioButton*>(QString("optCondition(%1)").arg((option + 1) % 4)),
                              true);
    };
    // Another program's condition: neither the one before nor the user's.
    const auto theirCondition = [&option](std::int16_t& flags) {
        constexpr std::int16_t kBits[] = {0, 1, 2, 4};
        flags = static_cast<std::int16_t>((flags & ~7) | kBits[(option + 2) % 4]);
    };
    const auto pickOtherChannel = [&channel](QWidget& d) {
        auto* list = d.findChild<QComboBox*>("cboChannel");
        ASSERT_GT(list->count(), 3);
        test_support::pick(list, (list->currentIndex() + 1) % list->count());
        channel = static_cast<std::int16_t>(list->currentData().toInt());
    };
    const struct {
        const char* name;
        Inner inner;
        Step then;  // in the list, after the editor's OK
        std::function<void(shared::CarConfig&)> theirs;
        std::vector<std::string> asked;
    } cases[] = {
        {"System Alarms",
         {treeItem(shared::SetupItem::SystemAlarms), editFirstAlarm,
          [&](QWidget& d) {
              as<fui::frmAlarmEdit>(d).pickChannel = [&channel](std::int16_t current) {
                  return channel = static_cast<std::int16_t>(current == 5 ? 6 : 5);
              };
              clickNamed(d, "cmdBrowse");
              typeAlarmValues(d);
              pickOtherCondition(d);
              clickNamed(d, "cmdOK");
          }},
         [](QWidget& list) {
             auto enable = test_support::onNextDialog<QWidget>([](QWidget& d) {
                 typeEnableConditions(d);
                 clickNamed(d, "cmdOK");
             });
             clickNamed(list, "cmdEnable");
             EXPECT_TRUE(enable.wait());
         },
         [&](shared::CarConfig& r) {
             theirAlarmValues(r);
             r.Alarms[0].ChannelId = static_cast<std::int16_t>(channel == 7 ? 8 : 7);
             theirCondition(r.Alarms[0].Flags);
             theirEnableConditions(r);
         },
         {"alarm 1, Channel", "alarm 1, Threshold", "alarm 1, Adjustment", "alarm 1, Message",
          "alarm 1, RPM Limit", "alarm 1, MaskTime", "alarm 1, Condition", "alarm enable, Active if RPM",
          "alarm enable, OR if Speed", "alarm enable, Active after (sec)"}},
        {"Auxiliary Outputs",
         {menu("mnuOutputs"), editFirstOutput,
          [&](QWidget& d) {
              typeOutputValues(d);
              pickOtherCondition(d);
              clickNamed(d, "cmdOK");
          }},
         [](QWidget&) {},
         [&](shared::CarConfig& r) {
             theirOutputValues(r);
             theirCondition(r.Outputs[0].Flags);
         },
         {"output 1, Threshold", "output 1, RPM Limit", "output 1, MaskTime", "output 1, Condition"}},
        {"System Tell-tales",
         {treeItem(shared::SetupItem::TellTales), editFirstTelltale,
          [&](QWidget& d) {
              pickOtherChannel(d);
              typeTelltaleValues(d);
              clickNamed(d, "cmdOK");
          }},
         [](QWidget&) {},
         [&](shared::CarConfig& r) {
             theirTelltaleValues(r);
             r.Telltales[0].ChannelId = static_cast<std::int16_t>(channel == 7 ? 8 : 7);
         },
         {"tell-tale 1, Channel", "tell-tale 1, RPM Limit"}},
        {"Engine Logbook",
         {menu("mnuLogbook"), editFirstEntry,
          [&](QWidget& d) {
              pickOtherChannel(d);
              typeLogbookValues(d);
              clickNamed(d, "cmdOK");
          }},
         [](QWidget& list) { typeInto(list, "txtNumber", "12"); },
         [&](shared::CarConfig& r) {
             theirLogbookValues(r);
             r.LogbookEntries[0].ChannelId = static_cast<std::int16_t>(channel == 7 ? 8 : 7);
             r.EngineNumber = 34;
         },
         {"log book entry 1, Channel", "log book entry 1, Threshold"}},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto said = boxesAnsweredNo([&](config::frmMDIForm& main) {
            throughEditor(main, c.inner, [&](QWidget& list) {
                c.then(list);
                otherProgramSaves(c.theirs);
            });
        });
        ASSERT_EQ(said.size(), 1u);
        expectValuesAsShown(said[0], c.asked);
        restoreInstalled(m_home, installedFolder);
    }
}

// The same of the box an inner editor shows at its own OK, where another program saved the values
// the user typed while the editor stood.
TEST_F(FeatureListsFollow, AnEditorsBoxNamesEachValueAsItShowsIt) {
    const auto enableOfAlarms = [](QWidget& list) { clickNamed(list, "cmdEnable"); };
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> edit;  // opens the editor from the list
        Step type;
        std::function<void(shared::CarConfig&)> theirs;
        std::vector<std::string> asked;
    } cases[] = {
        {"Edit Alarms",
         treeItem(shared::SetupItem::SystemAlarms),
         editFirstAlarm,
         typeAlarmValues,
         theirAlarmValues,
         {"car 1, Threshold", "car 1, Adjustment", "car 1, Message", "car 1, RPM Limit", "car 1, MaskTime"}},
        {"Alarm Enable",
         treeItem(shared::SetupItem::SystemAlarms),
         enableOfAlarms,
         typeEnableConditions,
         theirEnableConditions,
         {"car 1, Active if RPM", "car 1, OR if Speed", "car 1, Active after (sec)"}},
        {"Edit Outputs",
         menu("mnuOutputs"),
         editFirstOutput,
         typeOutputValues,
         theirOutputValues,
         {"car 1, Threshold", "car 1, RPM Limit", "car 1, MaskTime"}},
        {"Edit Tell-tale",
         treeItem(shared::SetupItem::TellTales),
         editFirstTelltale,
         typeTelltaleValues,
         theirTelltaleValues,
         {"car 1, RPM Limit"}},
        {"Edit Logbook",
         menu("mnuLogbook"),
         editFirstEntry,
         typeLogbookValues,
         theirLogbookValues,
         {"car 1, Threshold"}},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Step editorsOk = [&](QWidget& d) {
            c.type(d);
            otherProgramSaves(c.theirs);
            clickNamed(d, "cmdOK");
            if (d.isVisible()) clickNamed(d, "cmdCancel");  // No: the editor stood as edited
        };
        const auto said = boxesAnsweredNo([&](config::frmMDIForm& main) {
            throughEditor(
                main, {c.open, c.edit, editorsOk}, [](QWidget&) {}, false);
        });
        ASSERT_EQ(said.size(), 1u);
        expectValuesAsShown(said[0], c.asked);
        restoreInstalled(m_home, installedFolder);
    }
}

// An edit cancelled in an editor leaves nothing behind: the list's OK writes nothing, not even a
// channel chosen with "..." before the Cancel.
TEST_F(FeatureListsFollow, ACancelledEditLeavesNothingBehind) {
    const Inner cases[] = {
        {treeItem(shared::SetupItem::SystemAlarms), editFirstAlarm,
         [](QWidget& d) {
             auto& editor = as<fui::frmAlarmEdit>(d);
             editor.pickChannel = [](std::int16_t) { return std::int16_t{5}; };
             clickNamed(d, "cmdBrowse");
             typeInto(d, "txtThreshold", "77");
             clickNamed(d, "cmdCancel");
         }},
        {treeItem(shared::SetupItem::TellTales), editFirstTelltale,
         [](QWidget& d) {
             clickBox(d, "chkEnable");
             clickNamed(d, "cmdCancel");
         }},
        {menu("mnuOutputs"), editFirstOutput,
         [](QWidget& d) {
             typeInto(d, "txtThreshold", "8");
             clickNamed(d, "cmdCancel");
         }},
        {menu("mnuLogbook"), editFirstEntry,
         [](QWidget& d) {
             typeInto(d, "txtLimit", "8");
             clickNamed(d, "cmdCancel");
         }},
    };
    for (const auto& c : cases) {
        const auto before = platform::readFile(carFile().string());
        runConfig([&](config::frmMDIForm& main) { throughEditor(main, c, [](QWidget&) {}); });
        EXPECT_EQ(*platform::readFile(carFile().string()), *before);
    }
}

// An OK in the channel picker that leaves the channel as it was is no edit: after it another
// program saves the car file (the Oscilloscope: its settings), and the window's OK (and the list's
// after an editor's; the Oscilloscope's close) writes nothing over that save and asks nothing,
// whether the picker was left untouched or the channel shown picked again.
TEST_F(FeatureListsFollow, APickerLeftAtTheChannelShownWritesNothing) {
    using Reach = std::function<void(QWidget & window, const Step& inWindow)>;
    const Reach direct = [](QWidget& w, const Step& step) { step(w); };
    const auto steering = [](config::frmMDIForm& main) { main.DashSetup(1); };
    // The Oscilloscope's choices as stored.
    const auto scopeRows = [this] {
        std::vector<std::string> rows;
        const std::string section(config::features::kScopeSection);
        for (const std::string& row : test_support::settingsRows(m_settings))
            if (row.rfind(section + "|", 0) == 0) rows.push_back(row);
        return rows;
    };
    const struct {
        const char* name;
        Opener open;
        Reach reach;                           // to the window that opens the picker
        std::function<void(QWidget&)> browse;  // opens the picker
        std::function<void(shared::CarConfig&)> theirs;
        // Their save of the settings instead, where the window keeps its choices there.
        std::function<void(platform::SettingsStore&)> theirSettings = {};
    } windows[] = {
        {"Edit Alarms inside System Alarms", treeItem(shared::SetupItem::SystemAlarms),
         [](QWidget& list, const Step& step) {
             auto editor = test_support::onNextDialog<QWidget>(step);
             editFirstAlarm(list);
             EXPECT_TRUE(editor.wait());
             clickNamed(list, "cmdOK");
         },
         [](QWidget& d) { clickNamed(d, "cmdBrowse"); },
         [](shared::CarConfig& r) {
             r.Alarms[0].Threshold = 12.5f;
             r.Alarms[0].EnteredThreshold = 7.25f;
             r.Alarms[0].Cleared = 3;
         }},
        {"Standard Dash", [](config::frmMDIForm& main) { main.DashSetup(0); }, direct,
         [](QWidget& w) { as<fui::frmDisplay>(w).GetNewChannel(0); },
         [](shared::CarConfig& r) {
             r.DashScreens[0][0] = static_cast<std::int16_t>(r.DashScreens[0][0] + 1);
         }},
        {"Steering Wheel", steering, direct, [](QWidget& w) { as<fui::frmSteering>(w).GetNewChannel(0); },
         [](shared::CarConfig& r) {
             r.DashScreens[0][0] = static_cast<std::int16_t>(r.DashScreens[0][0] + 1);
         }},
        {"Steering Wheel, its gear channel", steering, direct,
         [](QWidget& w) { as<fui::frmSteering>(w).GetGearChannel(); },
         [](shared::CarConfig& r) {
             r.GearChannel = static_cast<std::int16_t>(r.GearChannel + 1);
             for (auto& page : r.DashScreens) page[0] = r.GearChannel;
         }},
        {"Steering Wheel, its RPM channel", steering, direct,
         [](QWidget& w) { as<fui::frmSteering>(w).GetRPMChannel(); },
         [](shared::CarConfig& r) { r.RpmChannel = static_cast<std::int16_t>(r.RpmChannel + 1); }},
        {"Satellites inside Steering Wheel", steering,
         [](QWidget& steering, const Step& step) {
             auto satellites = test_support::onNextDialog<QWidget>(step);
             as<fui::frmSteering>(steering).showSatellites();
             EXPECT_TRUE(satellites.wait());
             as<fui::frmSteering>(steering).cmdOK_Click();
         },
         [](QWidget& w) { as<fui::frmSatellites>(w).GetNewChannel(0); },
         [](shared::CarConfig& r) {
             r.SatelliteChannels[0][0] = static_cast<std::int16_t>(r.SatelliteChannels[0][0] + 1);
         }},
        // Its picker lists the analog channels from the first, which is channel 1's as stored.
        {"Oscilloscope, channel 1",
         [](config::frmMDIForm& main) { main.Oscilloscope(); },
         direct,
         [](QWidget& w) { clickNamed(w, "cmdInput(0)"); },
         {},
         [](platform::SettingsStore& store) {
             ASSERT_TRUE(store.saveString(config::features::kScopeSection, "ChannelOne", "5"));
         }},
    };
    const struct {
        const char* name;
        std::function<void(QWidget& picker)> pick;
    } picks[] = {
        {"the picker untouched", [](QWidget&) {}},
        {"the channel shown picked again",
         [](QWidget& picker) {
             auto* list = picker.findChild<QListWidget*>("lstChannels");
             ASSERT_NE(list->currentItem(), nullptr);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->currentItem()).center());
         }},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& w : windows) {
        for (const auto& p : picks) {
            SCOPED_TRACE(std::string(w.name) + ", " + p.name);
            std::vector<std::uint8_t> theirs;
            std::vector<std::string> theirRows;
            const Step browseAndOk = [&](QWidget& d) {
                auto picker = test_support::onNextDialog<QWidget>([&](QWidget& shown) {
                    if (w.theirSettings) {
                        auto* list = shown.findChild<QListWidget*>("lstChannels");
                        ASSERT_TRUE(list && list->currentItem());
                        ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), 0)
                            << "the picker does not open at the channel shown";
                    }
                    p.pick(shown);
                    clickNamed(shown, "cmdOK");
                });
                w.browse(d);
                EXPECT_TRUE(picker.wait());
                if (w.theirSettings) {
                    auto store = platform::SettingsStore::open(m_settings);
                    ASSERT_TRUE(store.ok());
                    w.theirSettings(**store);
                } else {
                    otherProgramSaves(w.theirs);
                }
                theirs = *platform::readFile(carFile().string());
                theirRows = scopeRows();
                if (w.theirSettings) {
                    // Its close keeps the choices: one a box kept open is closed the second time.
                    static_cast<QDialog&>(d).reject();
                    if (d.isVisible()) static_cast<QDialog&>(d).reject();
                    return;
                }
                clickNamed(d, "cmdOK");
                if (d.isVisible()) clickNamed(d, "cmdCancel");  // No: it stood as edited
            };
            const auto said = boxesAnsweredNo(
                [&](config::frmMDIForm& main) {
                    throughWindow(main, w.open, [&](QWidget& window) {
                        w.reach(window, browseAndOk);
                        if (window.isVisible()) static_cast<QDialog&>(window).reject();
                    });
                },
                w.theirSettings ? 1 : SIZE_MAX);
            EXPECT_EQ(said, std::vector<std::string>{});
            EXPECT_EQ(*platform::readFile(carFile().string()), theirs);
            EXPECT_EQ(scopeRows(), theirRows);
            restoreInstalled(m_home, installedFolder);
            auto store = platform::SettingsStore::open(m_settings);
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE((*store)->deleteSection(config::features::kScopeSection));
        }
    }
}

// While the user types in a box of a list window or of its editor, another program's save shows in
// the boxes the user has not touched, within the main window's tick; the box the user is in keeps
// its text and its cursor.
TEST_F(FeatureListsFollow, AFollowLeavesTheBoxTheUserTypesInAsItIs) {
    const struct {
        const char* name;
        std::function<void(config::frmMDIForm&, const Step&)> through;
        const char* typedIn;
        const char* follows;
        std::function<void(shared::CarConfig&)> theirs;
        QString shown;
    } cases[] = {
        {"Engine Logbook",
         [](config::frmMDIForm& main, const Step& step) { throughWindow(main, menu("mnuLogbook"), step); },
         "txtName", "txtNumber",
         [](shared::CarConfig& r) {
             r.EngineNumber = 321;
             platform::storeText(r.EngineName, "Theirs");
         },
         "321"},
        {"Edit Alarms inside System Alarms",
         [](config::frmMDIForm& main, const Step& step) {
             throughEditor(
                 main, {treeItem(shared::SetupItem::SystemAlarms), editFirstAlarm, step}, [](QWidget&) {},
                 false);
         },
         "txtThreshold", "txtAdjust",
         [](shared::CarConfig& r) {
             r.Alarms[0].AdjustStep = 2.5f;
             r.Alarms[0].Threshold = 66.0f;
         },
         QString::fromStdString(shared::FormatValue(2.5f))},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runConfig([&](config::frmMDIForm& main) {
            c.through(main, [&](QWidget& w) {
                auto* box = w.findChild<QLineEdit*>(c.typedIn);
                box->setFocus();
                test_support::typeOver(box, "Abc");
                QTest::keyClick(box, Qt::Key_Left);
                otherProgramSaves(c.theirs);
                auto* other = w.findChild<QLineEdit*>(c.follows);
                ASSERT_TRUE(test_support::runTick(main));
                EXPECT_EQ(other->text(), c.shown);
                EXPECT_EQ(box->text(), "Abc");
                EXPECT_EQ(box->cursorPosition(), 2);
                clickNamed(w, "cmdCancel");
            });
        });
        restoreInstalled(m_home, installedFolder);
    }
}

// While an editor stands untouched, another program saves Throttle as its entry's channel: the
// window's caption names Throttle at the next tick, as its channel control does. The caption kept
// the channel the editor opened on.
TEST_F(FeatureListsFollow, AnEditorsCaptionFollowsAnotherProgramsChannel) {
    constexpr std::int16_t kThrottle = 3;
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> edit;
        const char* title;
        std::function<QString(QWidget&)> channelShown;
        std::function<void(shared::CarConfig&)> theirs;
    } cases[] = {
        {"Edit Outputs inside Auxiliary Outputs", menu("mnuOutputs"), editFirstOutput, "Edit Outputs",
         [](QWidget& d) { return d.findChild<QLineEdit*>("txtChannel")->text(); },
         [](shared::CarConfig& r) { r.Outputs[0].ChannelId = kThrottle; }},
        {"Edit Tell-tale inside Tell-tales", treeItem(shared::SetupItem::TellTales), editFirstTelltale,
         "Edit Tell-tale", [](QWidget& d) { return d.findChild<QComboBox*>("cboChannel")->currentText(); },
         [](shared::CarConfig& r) { r.Telltales[0].ChannelId = kThrottle; }},
    };
    const auto installedFolder = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runConfig([&](config::frmMDIForm& main) {
            throughEditor(
                main,
                {c.open, c.edit,
                 [&](QWidget& d) {
                     ASSERT_FALSE(d.windowTitle().contains("Throttle"));
                     otherProgramSaves(c.theirs);
                     ASSERT_TRUE(test_support::runTick(main));
                     EXPECT_TRUE(c.channelShown(d).contains("Throttle")) << c.channelShown(d).toStdString();
                     EXPECT_EQ(d.windowTitle(), QString(c.title) + " : Throttle - car 1");
                     clickNamed(d, "cmdCancel");
                 }},
                [](QWidget&) {}, false);
        });
        restoreInstalled(m_home, installedFolder);
    }
}

}  // namespace feature_lists_follow
