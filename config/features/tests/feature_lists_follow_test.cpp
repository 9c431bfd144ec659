// The feature lists of the configuration program (Engine Logbook, System Alarms, Tell-tales,
// Auxiliary Outputs) over a car file another program saves while they stand: what the user set in
// their editors lands at its bits over the file as it stands, the other program's values standing;
// a cancelled edit leaves nothing behind; and a follow leaves the box the user types in as it is.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmTelltales.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/next_dialog.h"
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
                EXPECT_TRUE(QTest::qWaitFor([&] { return other->text() == c.shown; }, 10000))
                    << other->text().toStdString();
                EXPECT_EQ(box->text(), "Abc");
                EXPECT_EQ(box->cursorPosition(), 2);
                clickNamed(w, "cmdCancel");
            });
        });
        restoreInstalled(m_home, installedFolder);
    }
}

}  // namespace feature_lists_follow
