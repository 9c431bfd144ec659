// What OK takes as the user's in the configuration program's windows, on the sample install with
// another program (a second config) saving the car file while they stand: a picker left open and
// closed with OK on the channel it opened at is no pick; a set of options names the value stored
// as stored, and a choice over another program's value is asked; a box's leave rule runs at OK
// however OK is given (Return in the box, the mouse, a keyboard accelerator).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmLCUOut.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmSteering.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/channel_pickers.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"

namespace {

using namespace config_sample_windows;
namespace fui = config::features::ui;

constexpr std::int16_t kThrottle = 3;

class UserChoicesAtOk : public ConfigWindowsOnTheSample {
protected:
    fs::path carFile() const { return shared::carFilePath(m_home / "Setup", 1); }
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile().string())).value();
    }
    // Another config's save of the car file: the whole file written anew.
    void otherConfigSaves(const std::function<void(shared::CarConfig&)>& change) const {
        auto bytes = *platform::readFile(carFile().string());
        auto record = shared::CarConfig::fromBytes(bytes).value();
        change(record);
        const auto image = record.toBytes();
        std::copy(image.begin(), image.end(), bytes.begin());
        test_support::saveMeanwhile(carFile(), bytes);
    }
    std::string setting(const char* section, const char* name) const {
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store);
        return store ? (*store)->getString(section, name, "(none)") : std::string();
    }
    void storeInCar(const std::function<void(shared::CarConfig&)>& change) const { otherConfigSaves(change); }
};

// The channel picker left open: another config saves Throttle to the output meanwhile, the user
// closes the picker with OK on the channel it opened at, then OK in the window: no box, and the
// file keeps Throttle.
TEST_F(UserChoicesAtOk, AnUntouchedPickerOkKeepsTheChannelAnotherProgramSavedMeanwhile) {
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> openPicker;  // from the window the opener shows
        std::function<void(shared::CarConfig&, std::int16_t)> saveThere;
        std::function<std::int16_t(const shared::CarConfig&)> channelInFile;
    } cases[] = {
        {"LCU TX Setup, output 1", treeItem(shared::SetupItem::Communications),
         [](QWidget& w) {
             as<fui::frmLCUOut>(w).list()->selectTag(0);
             as<fui::frmLCUOut>(w).EditOneChannel();
         },
         [](shared::CarConfig& r, std::int16_t id) { r.SerialOutChannels[0] = id; },
         [](const shared::CarConfig& r) { return r.SerialOutChannels[0]; }},
        {"Auxiliary Outputs > Edit Outputs, output 1's channel", menu("mnuOutputs"),
         [](QWidget& w) {
             auto edit = test_support::onNextDialog<QWidget>([](QWidget& d) {
                 clickNamed(d, "cmdBrowse");
                 pressOk(d);
             });
             as<fui::frmOutputs>(w).selectEntry(0);
             as<fui::frmOutputs>(w).EditOneChannel();
             EXPECT_TRUE(edit.wait());
         },
         [](shared::CarConfig& r, std::int16_t id) { r.Outputs[0].ChannelId = id; },
         [](const shared::CarConfig& r) { return r.Outputs[0].ChannelId; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeInCar([&](shared::CarConfig& r) { c.saveThere(r, 0); });
        platform::ui::ScopedMessageHandler messages;
        bool pickerShown = false;
        runConfig([&](config::frmMDIForm& main) {
            throughWindow(main, c.open, [&](QWidget& w) {
                auto picker =
                    test_support::onNextDialog<shared::ui::frmChannels>([&](shared::ui::frmChannels& p) {
                        pickerShown = true;
                        otherConfigSaves([&](shared::CarConfig& r) { c.saveThere(r, kThrottle); });
                        test_support::runTick(main);
                        clickNamed(p, "cmdOK");
                    });
                c.openPicker(w);
                EXPECT_TRUE(picker.wait());
                if (w.isVisible()) pressOk(w);
                if (w.isVisible()) static_cast<QDialog&>(w).reject();
            });
        });
        EXPECT_TRUE(pickerShown);
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        EXPECT_EQ(c.channelInFile(fileRecord()), kThrottle);
    }
}

// The standard dash's brightness over another config's Switch 3 (the steering wheel's 271, which
// this window shows as "High"): a choice of another option, or of the very option it shows, is
// asked naming the stored value as stored; No leaves the file as the other config saved it. The
// steering wheel's own set, over a value none of its options stands for, the same.
TEST_F(UserChoicesAtOk, AnOptionChosenOverAnotherProgramsValueIsAskedNamingTheValueStored) {
    const struct {
        const char* name;
        int dash;          // 0 the standard dash, 1 the steering wheel
        std::int16_t was;  // the brightness stored at opening
        std::int16_t saved;
        const char* option;  // the option the user clicks
        const char* line;    // what the box says of it
    } cases[] = {
        {"Standard Dash, Medium over Switch 3", 0, 1, 271, "optInt(1)",
         "Brightness: the file now holds Switch 3, this window Medium"},
        {"Standard Dash, High over Switch 3", 0, 1, 271, "optInt(2)",
         "Brightness: the file now holds Switch 3, this window High"},
        {"Standard Dash, High over Switch 4, High shown at opening", 0, 11, 527, "optInt(2)",
         "Brightness: the file now holds Switch 4, this window High"},
        {"Steering Wheel, High over a brightness of 100", 1, 1, 100, "optInt(2)",
         "Brightness: the file now holds 100, this window High"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeInCar([&](shared::CarConfig& r) { r.DisplayIntensity = c.was; });
        platform::ui::ScopedMessageHandler messages;
        messages.queueAnswer(platform::ui::Answer::No);
        runConfig([&](config::frmMDIForm& main) {
            throughWindow(
                main, [&](config::frmMDIForm& m) { m.DashSetup(c.dash); },
                [&](QWidget& w) {
                    if (auto* tabs = w.findChild<QTabBar*>("tbsOptions")) tabs->setCurrentIndex(3);
                    auto* option = w.findChild<QRadioButton*>(c.option);
                    ASSERT_NE(option, nullptr);
                    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(4, option->height() / 2));
                    otherConfigSaves([&](shared::CarConfig& r) { r.DisplayIntensity = c.saved; });
                    test_support::runTick(main);
                    clickNamed(w, "cmdOK");
                    EXPECT_TRUE(w.isVisible()) << "No leaves the window open as edited";
                    static_cast<QDialog&>(w).reject();
                });
        });
        ASSERT_EQ(messages.requests().size(), 1u);
        const std::string text = messages.requests()[0].text.toStdString();
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(fileRecord().DisplayIntensity, c.saved);
    }
}

// A box the user typed in takes its leave rule at OK, however OK is given: Return with the focus
// still in the box (where the window takes Return so; a press of OK from the keyboard after, where
// not), the mouse on OK, or a keyboard accelerator of OK (which leaves the focus where it is). OK
// acts on the box as the rule left it, and the file holds what the rule made of the typed value.
enum class Ok { Return, Mouse, Accelerator };

void giveOk(QWidget& w, QLineEdit* box, Ok how) {
    auto* ok = w.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    switch (how) {
    case Ok::Return:
        QTest::keyClick(box, Qt::Key_Return);
        if (w.isVisible() && box->hasFocus()) ok->click();
        return;
    case Ok::Mouse: QTest::mouseClick(ok, Qt::LeftButton); return;
    case Ok::Accelerator: {
        ok->setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
        QSignalSpy clicked(ok, &QAbstractButton::clicked);
        QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);
        if (clicked.isEmpty()) {
            EXPECT_TRUE(clicked.wait()) << "the accelerator gave no OK";
        }
        return;
    }
    }
}

TEST_F(UserChoicesAtOk, ABoxsLeaveRuleRunsAtOkHoweverItIsGiven) {
    const struct {
        const char* name;
        Opener open;
        const char* box;  // in the window the opener shows
        const char* typed;
        const char* shownAtOk;  // what the rule makes of it
        std::function<std::string()> stored;
        const char* expected;  // stored; none: as stored at opening
        bool inner = false;    // the box is in Steering Wheel's bar-graph editor
    } cases[] = {
        {"Logging Table, Start if RPM", treeItem(shared::SetupItem::LoggingTable), "txtEnableRPM", "50",
         " 500.0", [this] { return std::to_string(fileRecord().StartRPM); }, "500"},
        {"Logging Table, Stop if speed (stored in tenths)", treeItem(shared::SetupItem::LoggingTable),
         "txtStopSpeed", "5", " 10.00", [this] { return std::to_string(fileRecord().StopSpeed); }, "100"},
        {"Digital Inputs, teeth of 0", menu("mnuDigital"), "txtTeeth(0)", "0", nullptr,
         [this] { return std::to_string(fileRecord().DigitalChannels[0].Teeth); }, ""},
        {"Register LCU(s), car 3's logger", menu("mnuRegister"), "txtLCU_2", "9", "009",
         [this] { return setting("Config\\LCUs\\Serial3", "Serial"); }, "9"},
        {"Steering Wheel > Bargraph Channels, a scale", [](config::frmMDIForm& m) { m.DashSetup(1); },
         "txtScale(1)", "12.5", " 12.50",
         [this] { return shared::FormatValue(fileRecord().BarGraphs[0].UpperScale); }, " 12.50", true},
    };
    for (const auto& c : cases) {
        for (const Ok how : {Ok::Return, Ok::Mouse, Ok::Accelerator}) {
            SCOPED_TRACE(std::string(c.name) + (how == Ok::Return  ? ", Return in the box"
                                                : how == Ok::Mouse ? ", OK clicked"
                                                                   : ", OK's accelerator"));
            const std::string atOpening = c.stored();
            platform::ui::ScopedMessageHandler messages;
            std::string shown = "(OK did not act)";
            const auto inWindow = [&](QWidget& w) {
                auto* dialog = static_cast<QDialog*>(&w);
                dialog->activateWindow();
                QApplication::setActiveWindow(dialog);
                auto* box = w.findChild<QLineEdit*>(c.box);
                ASSERT_NE(box, nullptr) << c.box;
                for (auto* tabs = w.findChild<QTabBar*>(); tabs && !box->isVisible();) {
                    if (tabs->currentIndex() + 1 >= tabs->count()) break;
                    tabs->setCurrentIndex(tabs->currentIndex() + 1);
                }
                box->setFocus();
                test_support::typeOver(box, c.typed);
                // After the window's own OK: what the box shows as OK acts.
                QObject::connect(w.findChild<QPushButton*>("cmdOK"), &QAbstractButton::clicked, box,
                                 [&shown, box] { shown = box->text().toStdString(); });
                giveOk(w, box, how);
                if (w.isVisible()) ADD_FAILURE() << "OK left the window open";
                if (w.isVisible()) dialog->reject();
            };
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, c.open, [&](QWidget& w) {
                    if (!c.inner) return inWindow(w);
                    auto bars = test_support::onNextDialog<QWidget>(inWindow);
                    as<fui::frmSteering>(w).showBarGraphs();
                    EXPECT_TRUE(bars.wait());
                    pressOk(w);
                });
            });
            if (c.shownAtOk) {
                EXPECT_EQ(shown, c.shownAtOk);
            }
            if (c.expected) {
                EXPECT_EQ(c.stored(), *c.expected ? std::string(c.expected) : atOpening);
            }
            for (const auto& m : messages.requests())
                ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        }
    }
}

// Tab through Define Onboard Math moves the focus on from the math box, as from every box: the
// math stays as it was, and closing the window asks nothing.
TEST_F(UserChoicesAtOk, TabMovesTheFocusOnFromTheMathBox) {
    platform::ui::ScopedMessageHandler messages;
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(
            main, [](config::frmMDIForm& m) { m.openSupportItem(shared::SupportItem::OnboardMath); },
            [](QWidget& w) {
                w.activateWindow();
                QApplication::setActiveWindow(&w);
                auto* math = w.findChild<QPlainTextEdit*>("txtMath");
                ASSERT_NE(math, nullptr);
                const QString before = math->toPlainText();
                math->setFocus();
                QTest::keyClick(math, Qt::Key_Tab);
                EXPECT_EQ(math->toPlainText().toStdString(), before.toStdString());
                EXPECT_NE(w.focusWidget(), math) << "Tab stayed in the math box";
                w.close();
            });
    });
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
}

}  // namespace
