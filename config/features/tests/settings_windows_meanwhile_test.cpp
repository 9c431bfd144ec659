// The settings windows of the configuration program (Port Settings, Set Server, Register
// LCU(s), the oscilloscope, the calibration window's options) while another program (a second
// config, beamhub's set-up, Logpull) changes the same section: the window's save (OK, or its
// close) writes only what the user changed in the window, weighed against what the window read
// when it opened, over the settings as they stand. Another program's change to any other value
// stands without a box; a value changed on both sides, unalike, is asked, naming the section, the
// value and both texts: Yes writes the window's value of exactly that, No writes nothing and
// leaves the window open as edited.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "config/features/ui/frmNetwork.h"
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/frmSerialPort.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/frmLCUPaths.h"
#include "shared/ui/tests/channel_forms_fixture.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/user_input.h"

namespace {

using config::features::ui::frmNetwork;
using config::features::ui::frmSerialPort;
using platform::ui::Answer;
using Values = std::map<std::string, std::string>;

Values operator+(Values a, const Values& b) {
    for (const auto& [name, value] : b) a[name] = value;
    return a;
}

// A settings window and what its user does in it: value B changed, another program's value A.
struct SettingsWindow {
    const char* name;
    std::string section;
    Values start;
    std::string a, otherA;           // another program's change of a value the window leaves
    std::string b, windowB, otherB;  // the value the user changes, and another program's
    Values alsoWritten;              // what else the user's change writes
    // The window opened on config's settings (the channel windows through their context).
    std::function<std::unique_ptr<QDialog>(platform::SettingsStore&, shared::ui::ChannelContext&)> open;
    std::function<void(QDialog&)> edit;    // the user's change
    std::function<bool(QDialog&)> edited;  // the window shows it still
    // How the user saves: OK, unless the window saves as it closes.
    std::function<void(QDialog&)> save = [](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
    // The two values of B as the window shows them in its box (none: as stored).
    std::string shownOtherB = {}, shownWindowB = {};
};

// A settings file holding a window's section as it starts, and another program on it.
struct SettingsWithAnotherProgram {
    explicit SettingsWithAnotherProgram(const SettingsWindow& window) : section(window.section) {
        other = open();
        if (other) sets(window.start);
    }
    std::unique_ptr<platform::SettingsStore> open() const {
        auto store = platform::SettingsStore::open(path);
        EXPECT_TRUE(store.ok());
        return store.ok() ? std::move(*store) : nullptr;
    }
    void sets(const Values& values) const {
        for (const auto& [name, value] : values) EXPECT_TRUE(other->saveString(section, name, value));
    }
    Values stored() const {
        Values now;
        for (const auto& [name, value] : other->getAllSettings(section)) now[name] = value;
        return now;
    }

    test_support::ScratchDir dir;
    std::string path = (dir.path() / "settings.db").string();
    std::string section;
    std::unique_ptr<platform::SettingsStore> other;
};

// The channel windows' context (a setup folder with its descriptors and a car) beside the table.
class SettingsWindowsMeanwhile : public shared::ui::test::ChannelForms {
protected:
    std::vector<SettingsWindow> settingsWindows();
    shared::ui::WorkingCalibrations working{};
};

std::vector<SettingsWindow> SettingsWindowsMeanwhile::settingsWindows() {
    const auto closes = [](QDialog& d) { d.close(); };
    const auto ok = [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); };
    return {
        {"Port Settings: COM 2 and 19200",
         "Telemetry\\ComSettings",
         {{"Port", "1"}, {"Parity", "N"}, {"StopBits", "2"}},
         "Parity",
         "O",
         "Port",
         "2",
         "3",
         {{"Baud", "19200"}},
         [](platform::SettingsStore& store, shared::ui::ChannelContext&) {
             return std::make_unique<frmSerialPort>(store, "Telemetry", std::int16_t{72}, 1);
         },
         [](QDialog& d) {
             auto& w = static_cast<frmSerialPort&>(d);
             w.portOption(1)->click();
             w.baudOption(3)->click();  // the car's divisor 36, handed back only once saved
         },
         [](QDialog& d) {
             auto& w = static_cast<frmSerialPort&>(d);
             return w.portOption(1)->isChecked() && w.baudOption(3)->isChecked() &&
                    w.divisor() == (d.isVisible() ? 72 : 36);
         },
         ok,
         "COM 3",
         "COM 2"},
        {"Set Server: the UDP port",
         "Telemetry\\Multicast",
         {{"Default", "Yes"}, {"Address", "235.0.0.1"}, {"Port", "9090"}},
         "Address",
         "235.0.0.9",
         "Port",
         "9100",
         "9200",
         {},
         [](platform::SettingsStore& store, shared::ui::ChannelContext&) {
             return std::make_unique<frmNetwork>(store);
         },
         [](QDialog& d) { test_support::typeOver(static_cast<frmNetwork&>(d).portBox(), "9100"); },
         [](QDialog& d) { return static_cast<frmNetwork&>(d).portBox()->text() == "9100"; }},
        {"Register LCU(s): car 3's logger",
         "Config\\LCUs\\Serial3",
         {{"Serial", "5"}, {"Download", "/data/car3"}},
         "Download",
         "/data/elsewhere",
         "Serial",
         "9",
         "7",
         {},
         [](platform::SettingsStore& store, shared::ui::ChannelContext&) {
             return std::make_unique<shared::ui::frmLCUPaths>(store, "/data",
                                                              shared::ui::frmLCUPaths::FolderChooser{});
         },
         [](QDialog& d) {
             auto& w = static_cast<shared::ui::frmLCUPaths&>(d);
             test_support::typeOver(w.serialBox(2), "9");
             w.txtLCU_LostFocus(2);
         },
         [](QDialog& d) { return static_cast<shared::ui::frmLCUPaths&>(d).serialBox(2)->text() == "009"; },
         [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); },
         "007",
         "009"},
        {"Oscilloscope: the time base, as it closes",
         "Config\\Oscilloscope",
         {{"TimeBase", "3"},
          {"Volt/Div1", "5"},
          {"Volt/Div2", "5"},
          {"ChannelOne", "0"},
          {"ChannelTwo", "0"}},
         "Volt/Div1",
         "2",
         "TimeBase",
         "4",
         "6",
         {},
         [](platform::SettingsStore& store, shared::ui::ChannelContext& ctx) {
             ctx.settings = &store;
             return std::make_unique<config::features::ui::frmOscilloscope>(ctx);
         },
         [](QDialog& d) {
             QTest::mouseClick(d.findChild<QWidget*>("updTime")->findChild<QToolButton*>("up"),
                               Qt::LeftButton);
         },
         [](QDialog& d) {
             return static_cast<config::features::ui::frmOscilloscope&>(d).trace().settings().TimeBase == 4;
         },
         closes,
         "1.000",
         "0.200"},
        {"Calibration Editor: X Axis mVolts, as it closes",
         "Config\\LCUs\\UserOptions",
         {{"ManualADC", "False"}, {"mVoltsDisplay", "False"}},
         "ManualADC",
         "True",
         "mVoltsDisplay",
         "True",
         "0",
         {},
         [this](platform::SettingsStore& store, shared::ui::ChannelContext& ctx) {
             ctx.settings = &store;
             return std::make_unique<shared::ui::frmCalibration>(ctx, working, false, std::int16_t{0});
         },
         [](QDialog& d) { d.findChild<QAction*>("mnuMilliVolts")->trigger(); },
         [](QDialog& d) { return d.findChild<QAction*>("mnuMilliVolts")->isChecked(); },
         closes},
    };
}

TEST_F(SettingsWindowsMeanwhile, TheWindowsChangeIsMergedAtTheValue) {
    enum class Row { ABefore, AMeanwhile, BAlike, BUnalikeYes, BUnalikeNo };
    const struct {
        const char* name;
        Row row;
    } cases[] = {
        {"another program changes A before the window opens, the window B", Row::ABefore},
        {"another program changes A while the window is open, the window B", Row::AMeanwhile},
        {"both change B alike", Row::BAlike},
        {"another program changes A and B while open, the window B: Yes", Row::BUnalikeYes},
        {"another program changes A and B while open, the window B: No", Row::BUnalikeNo},
    };
    for (const SettingsWindow& w : settingsWindows()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            SettingsWithAnotherProgram settings(w);
            ASSERT_TRUE(settings.other);
            const Values a{{w.a, w.otherA}};
            const Values both{{w.a, w.otherA}, {w.b, w.otherB}};
            if (c.row == Row::ABefore) settings.sets(a);
            auto config = settings.open();
            ASSERT_TRUE(config);
            const bool asked = c.row == Row::BUnalikeYes || c.row == Row::BUnalikeNo;
            platform::ui::ScopedMessageHandler messages;
            if (asked) messages.queueAnswer(c.row == Row::BUnalikeYes ? Answer::Yes : Answer::No);
            const auto window = w.open(*config, ctx);
            window->show();
            if (c.row == Row::AMeanwhile) settings.sets(a);
            if (c.row == Row::BAlike) settings.sets({{w.b, w.windowB}});
            if (asked) settings.sets(both);
            w.edit(*window);
            w.save(*window);

            std::vector<QString> said;
            for (const auto& m : messages.requests()) said.push_back(m.text);
            if (asked) {
                ASSERT_EQ(said.size(), 1u);
                const auto shown = [](const std::string& words, const std::string& stored) {
                    return words.empty() ? stored : words;
                };
                const QString line = QString::fromStdString(
                    w.section + ", " + w.b + ": the file now holds " + shown(w.shownOtherB, w.otherB) +
                    ", this window " + shown(w.shownWindowB, w.windowB));
                EXPECT_TRUE(said[0].contains(line)) << said[0].toStdString();
                EXPECT_TRUE(said[0].contains(QString::fromStdString(settings.path))) << said[0].toStdString();
                EXPECT_FALSE(said[0].contains(QString::fromStdString(w.a + ":")))
                    << "only the value changed on both sides is asked";
            } else {
                EXPECT_TRUE(said.empty()) << said.front().toStdString();
            }
            const bool saved = c.row != Row::BUnalikeNo;
            const Values expected = c.row == Row::BUnalikeNo ? w.start + both
                                    : c.row == Row::BAlike
                                        ? w.start + Values{{w.b, w.windowB}} + w.alsoWritten
                                        : w.start + a + Values{{w.b, w.windowB}} + w.alsoWritten;
            EXPECT_EQ(settings.stored(), expected);
            EXPECT_EQ(window->isVisible(), !saved);
            EXPECT_TRUE(w.edited(*window)) << "the window keeps what the user set";
            window->close();
        }
    }
}

}  // namespace
