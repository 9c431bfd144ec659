// A setup folder on a share that went away while the configuration program ran leaves its mount
// point: a folder that is there and empty. A window's save then said what the write layer found in
// its place ("it holds 0 bytes, fewer than the 16384 of a car image", "Cannot open ..."). Now each
// window says that the setup folder cannot be reached, naming it and the car file that is not
// there, and that nothing was saved; nothing is made in the empty folder, and once the share is
// back the save goes through.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QPlainTextEdit>

#include "config/channels/ui/frmChlData.h"
#include "config/channels/ui/frmDigital.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelltales.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/tyre_sensors.h"
#include "shared/ui/frmCalibration.h"
#include "tools/testsupport/user_input.h"

namespace {

using namespace config_sample_windows;
namespace fs = std::filesystem;

void toggle(QWidget& w, const char* name) {
    auto* box = w.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    box->click();  // clicked, as the user does
}

// Power Options shows the delay or, at some system levels, the excitation masks.
void changePower(QWidget& w) {
    if (auto* delay = w.findChild<QComboBox*>("cboPower"))
        return test_support::pick(delay, (delay->currentIndex() + 1) % delay->count());
    toggle(w, "chkExcite(1)");
}

void changeTelemetry(QWidget& w) { chooseNewChannel(as<config::features::ui::frmMRTelem>(w)); }

// The change, then OK; a window left open by a save not made is closed.
Step thenOk(std::function<void(QWidget&)> change) {
    return [change = std::move(change)](QWidget& w) {
        change(w);
        pressOk(w);
        if (w.isVisible()) static_cast<QDialog&>(w).reject();
    };
}

class SetupFolderGone : public ConfigWindowsOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }
    fs::path away() const { return m_home / "Share"; }
    // The share unmounted: its files gone, the mount point left.
    void unmount() {
        fs::create_directory(away());
        for (const auto& entry : fs::directory_iterator(setup()))
            fs::rename(entry.path(), away() / entry.path().filename());
    }
    void mountAgain() {
        for (const auto& entry : fs::directory_iterator(away()))
            fs::rename(entry.path(), setup() / entry.path().filename());
        fs::remove(away());
    }
};

TEST_F(SetupFolderGone, EachWindowSaysTheSetupFolderCannotBeReached) {
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> change;
    } cases[] = {
        {"Power Options", treeItem(shared::SetupItem::Power), changePower},
        {"Logging Table", menu("mnuLogTable"), [](QWidget& w) { toggle(w, "chkCyclic"); }},
        {"Engine Logbook", menu("mnuLogbook"), [](QWidget& w) { typeInto(w, "txtNumber", "77"); }},
        {"Telemetry Setup", treeItem(shared::SetupItem::Telemetry), changeTelemetry},
        {"Digital Inputs", menu("mnuDigital"), [](QWidget& w) { typeInto(w, "txtTeeth(0)", "8"); }},
        {"TMS Registration", treeItem(shared::SetupItem::Tms),
         [](QWidget& w) { typeInto(w, "txtPressure", "30"); }},
    };
    const std::string said = "The setup folder " + setup().string() + " cannot be reached: the car file " +
                             shared::carFilePath(setup(), 1).filename().string() +
                             " is not there.\nNothing was saved.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            // The share goes away while the window is open.
            throughWindow(main, c.open, thenOk([&](QWidget& w) {
                              unmount();
                              c.change(w);
                          }));
            EXPECT_TRUE(fs::is_empty(setup())) << "nothing is made in the mount point";
            mountAgain();
        });
        std::string texts;
        for (const auto& m : messages.requests())
            texts += "\n" + m.title.toStdString() + ": " + m.text.toStdString();
        ASSERT_EQ(messages.requests().size(), 1u) << texts;
        EXPECT_EQ(messages.requests()[0].title.toStdString(), "Save File");
        EXPECT_EQ(messages.requests()[0].text.toStdString(), said);
    }
    // Back again, the save goes through.
    platform::ui::ScopedMessageHandler messages;
    const auto before = platform::readFile(shared::carFilePath(setup(), 1).string());
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuLogbook"), thenOk([](QWidget& w) { typeInto(w, "txtNumber", "77"); }));
    });
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_NE(platform::readFile(shared::carFilePath(setup(), 1).string()).value(), before.value());
}

// Opened on the empty mount point, the windows that read a file of their own there say that the
// setup folder cannot be reached, not that the file is missing or blank.
TEST_F(SetupFolderGone, WindowsOpenedOnItSaySoOnce) {
    const struct {
        const char* name;
        Opener open;
        const char* title;
    } cases[] = {
        {"Telemetry Setup", treeItem(shared::SetupItem::Telemetry), "Telemetry"},
        {"TMS Registration", treeItem(shared::SetupItem::Tms), "TMS Registration"},
    };
    const std::string said = "The setup folder " + setup().string() + " cannot be reached: the car file " +
                             shared::carFilePath(setup(), 1).filename().string() + " is not there.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            unmount();
            throughWindow(main, c.open, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
            mountAgain();
        });
        std::string texts;
        for (const auto& m : messages.requests())
            texts += "\n" + m.title.toStdString() + ": " + m.text.toStdString();
        ASSERT_EQ(messages.requests().size(), 1u) << texts;
        EXPECT_EQ(messages.requests()[0].title.toStdString(), c.title);
        EXPECT_TRUE(messages.requests()[0].text.toStdString().starts_with(said)) << texts;
        EXPECT_EQ(messages.requests()[0].text.toStdString().find("missing"), std::string::npos) << texts;
    }
}

}  // namespace

namespace {

using platform::ui::MessageRequest;

std::string texts(const platform::ui::ScopedMessageHandler& messages) {
    std::string all;
    for (const MessageRequest& m : messages.requests())
        all += "\n" + m.title.toStdString() + ": " + m.text.toStdString();
    return all;
}

shared::CarConfig carOnDisk(const fs::path& setup) {
    return shared::CarConfig::fromBytes(*platform::readFile(shared::carFilePath(setup, 1).string())).value();
}

// Another program saves the car file with `change` made.
void otherProgramSaves(const fs::path& setup, const std::function<void(shared::CarConfig&)>& change) {
    auto record = carOnDisk(setup);
    change(record);
    test_support::saveMeanwhile(shared::carFilePath(setup, 1), record.toBytes());
}

// The main window's timer follows the car file until `followed` holds.
void follow(config::frmMDIForm& main, const std::function<bool()>& followed) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            main.Timer1_Timer();
            return followed();
        },
        10000));
}

// A change refused because the setup folder could not be reached, the window then cancelled, stayed
// in the program's car record: once the share was back, the next save of another window (Power
// Options) wrote it into the car file, without its descriptor half. Now the refusal takes it out of
// the record: the next save writes only its own change, and another program's save stands.
TEST_F(SetupFolderGone, ARefusedChangeCancelledIsWrittenByNoLaterSave) {
    const auto installed = carOnDisk(setup());
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> change;
    } cases[] = {
        {"Digital Inputs", menu("mnuDigital"), [](QWidget& w) { typeInto(w, "txtTeeth(0)", "8"); }},
        {"Tell-tales", treeItem(shared::SetupItem::TellTales),
         [](QWidget& w) { as<config::features::ui::frmTelltales>(w).telltale(0).Flags ^= 1; }},
        {"Analog Cals", menu("mnuEditCal"),
         [](QWidget& w) {
             auto& window = as<shared::ui::frmCalibration>(w);
             window.pickChannel = [] { return std::int16_t{4}; };
             window.selectChannel();
             window.setMethod(4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            throughWindow(main, c.open, [&](QWidget& w) {
                unmount();
                c.change(w);
                if (auto* calibration = dynamic_cast<shared::ui::frmCalibration*>(&w))
                    calibration->saveChanges();
                else
                    pressOk(w);
                // Refused: the user cancels the window (No to saving the changes on the way).
                messages.queueAnswer(platform::ui::Answer::No);
                if (w.isVisible()) static_cast<QDialog&>(w).reject();
            });
            EXPECT_TRUE(fs::is_empty(setup())) << "nothing is made in the mount point";
            mountAgain();
            otherProgramSaves(setup(),
                              [](shared::CarConfig& r) { platform::storeText(r.CarName, "ShellV9"); });
            follow(main, [&] { return platform::fetchText(main.carStore().record().CarName) == "ShellV9"; });
            throughWindow(main, treeItem(shared::SetupItem::Power), thenOk(changePower));
        });
        // Said once; nothing else is said or asked but whether to save the changes.
        const auto said = std::count_if(
            messages.requests().begin(), messages.requests().end(),
            [](const MessageRequest& m) { return m.text.toStdString() != "Save Calibration Changes ?"; });
        EXPECT_EQ(said, 1) << texts(messages);
        EXPECT_NE(texts(messages).find("cannot be reached"), std::string::npos) << texts(messages);
        const auto now = carOnDisk(setup());
        EXPECT_EQ(platform::fetchText(now.CarName), "ShellV9") << "the other program's save stands";
        EXPECT_TRUE(now.PowerOffDelay != installed.PowerOffDelay ||
                    now.PowerOptions != installed.PowerOptions)
            << "Power Options' own change is written";
        for (std::size_t k = 0; k < now.DigitalChannels.size(); ++k)
            EXPECT_EQ(now.DigitalChannels[k].Teeth, installed.DigitalChannels[k].Teeth) << k;
        for (std::size_t k = 0; k < now.Telltales.size(); ++k)
            EXPECT_EQ(now.Telltales[k].Flags, installed.Telltales[k].Flags) << k;
        EXPECT_EQ(now.AnalogCalibrations[4].CalMethod, installed.AnalogCalibrations[4].CalMethod);
        // The next case starts from the installed car file.
        test_support::restoreFile(shared::carFilePath(setup(), 1), installed.toBytes());
    }
}

// Tell-tale Enable's OK, then the tell-tale list's Cancel, keeps the enable settings in the record
// unsaved, as the car file is to take them at its next save. Such a record no longer followed the
// car file at all: the windows showed values another program had changed since, without a word.
// Now it follows every other field: a window shows the other program's value, and the next save
// writes the kept settings and its own change over the file as it stands, the other program's
// values standing.
TEST_F(SetupFolderGone, EnableSettingsKeptUnsavedStillFollowAnotherProgramsSave) {
    const auto installed = carOnDisk(setup());
    platform::ui::ScopedMessageHandler messages;
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, treeItem(shared::SetupItem::TellTales), [](QWidget& list) {
            auto enable = test_support::onNextDialog<QWidget>([](QWidget& w) {
                typeInto(w, "txtRPM", "5000");
                clickNamed(w, "cmdOK");
            });
            clickNamed(list, "cmdEnable");
            EXPECT_TRUE(enable.wait());
            clickNamed(list, "cmdCancel");
        });
        ASSERT_EQ(main.carStore().record().TelltaleRPM, 5000);
        const std::uint16_t teeth = static_cast<std::uint16_t>(installed.DigitalChannels[0].Teeth + 3);
        otherProgramSaves(setup(), [&](shared::CarConfig& r) {
            platform::storeText(r.CarName, "ShellV9");
            r.DigitalChannels[0].Teeth = static_cast<decltype(r.DigitalChannels[0].Teeth)>(teeth);
        });
        follow(main, [&] { return main.carStore().record().DigitalChannels[0].Teeth == teeth; });
        EXPECT_EQ(main.carStore().record().TelltaleRPM, 5000) << "the kept setting stays";
        throughWindow(main, menu("mnuDigital"), [&](QWidget& w) {
            EXPECT_EQ(as<config::channels::ui::DigitalInputsForm>(w).teethBox(0)->text(),
                      QString::number(teeth));
            static_cast<QDialog&>(w).reject();
        });
        throughWindow(main, treeItem(shared::SetupItem::Power), thenOk(changePower));
    });
    EXPECT_TRUE(messages.requests().empty()) << texts(messages);
    const auto now = carOnDisk(setup());
    EXPECT_EQ(platform::fetchText(now.CarName), "ShellV9");
    EXPECT_EQ(now.DigitalChannels[0].Teeth, installed.DigitalChannels[0].Teeth + 3);
    EXPECT_EQ(now.TelltaleRPM, 5000);
}

// The constants window opened on an unmounted share showed an empty list with no word, and its OK
// wrote CONSTANT.DEF into the empty mount point: once the share was back the user's constants were
// gone. The on-board math window's save wrote the definitions, then said the car file could not
// be made and left the car unloaded. Now each window says the setup folder cannot be reached as it
// opens, and opens on nothing it could not show; the math saved while the share goes away writes
// nothing.
TEST_F(SetupFolderGone, TheConstantsAndMathWindowsSayTheSetupFolderCannotBeReached) {
    const std::string unreachable = "The setup folder " + setup().string() +
                                    " cannot be reached: the car file " +
                                    shared::carFilePath(setup(), 1).filename().string() + " is not there.";
    const fs::path mathFile = m_home / "Math" / "OBMATH.DEF";
    const auto mathBefore = platform::readFile(mathFile.string());
    const struct {
        const char* name;
        const char* entry;
        const char* title;
    } cases[] = {
        {"Constants", "mnuConstants", "Constants"},
        {"Onboard Math", "mnuOnboardMath", "Onboard Math"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            unmount();
            bool opened = false;
            main.runDialog = [&](QDialog&) {
                opened = true;
                return 0;
            };
            EXPECT_TRUE(main.actions().trigger(c.entry));
            EXPECT_FALSE(opened);
            EXPECT_TRUE(fs::is_empty(setup())) << "nothing is made in the mount point";
            mountAgain();
            EXPECT_TRUE(main.carStore().carLoaded());
        });
        ASSERT_EQ(messages.requests().size(), 1u) << texts(messages);
        EXPECT_EQ(messages.requests()[0].title.toStdString(), c.title);
        EXPECT_TRUE(messages.requests()[0].text.toStdString().starts_with(unreachable + "\n"))
            << texts(messages);
    }
    // The share goes away while the math window is open: its save writes nothing and says so.
    platform::ui::ScopedMessageHandler messages;
    runConfig([&](config::frmMDIForm& main) {
        main.runDialog = [&](QDialog& dialog) {
            auto& window = as<config::frmOBMath>(dialog);
            window.editor().current = 0;
            window.LoadMathChannel();
            window.findChild<QPlainTextEdit*>("txtMath")->setPlainText("2*3+2");
            unmount();
            EXPECT_FALSE(window.SaveMathChanges());
            EXPECT_FALSE(window.mathSaved());
            EXPECT_TRUE(fs::is_empty(setup()));
            mountAgain();
            return 0;
        };
        EXPECT_TRUE(main.actions().trigger("mnuOnboardMath"));
        EXPECT_TRUE(main.carStore().carLoaded());
    });
    ASSERT_EQ(messages.requests().size(), 1u) << texts(messages);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              unreachable + "\nNothing was saved: the math definitions and the car files are as they were.");
    ASSERT_TRUE(mathBefore.ok());
    EXPECT_EQ(*platform::readFile(mathFile.string()), *mathBefore);
}

// config's Edit Channel said "Cannot open .../CHANNEL.DSC" when the share had gone: now it says,
// as every other window does, that the setup folder cannot be reached and nothing was saved.
TEST_F(SetupFolderGone, EditChannelSaysTheSetupFolderCannotBeReached) {
    platform::ui::ScopedMessageHandler messages;
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuChannelData"), [&](QWidget& w) {
            auto& data = as<config::channels::ui::frmChlData>(w);
            data.selectRow(0);
            auto editor = test_support::onNextDialog<QWidget>([&](QWidget& edit) {
                typeInto(edit, "txtChlUnits", "psi");
                unmount();
                clickNamed(edit, "cmdOK");
                EXPECT_TRUE(edit.isVisible()) << "the window stays open as edited";
                static_cast<QDialog&>(edit).reject();
                EXPECT_TRUE(fs::is_empty(setup()));
                mountAgain();
            });
            data.EditOneChannel();
            EXPECT_TRUE(editor.wait());
            data.close();
        });
    });
    ASSERT_EQ(messages.requests().size(), 1u) << texts(messages);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The setup folder " + setup().string() + " cannot be reached: the car file " +
                  shared::carFilePath(setup(), 1).filename().string() + " is not there.\nNothing was saved.");
}

// TMS Registration opened on the empty mount point showed the sensors blank; a sensor registered
// there and Yes to "Replace it?" once the share was back wrote the blanks over every other sensor
// of the car. Now the window says it cannot change them, and writes nothing from the blanks.
TEST_F(SetupFolderGone, TmsRegistrationOpenedOnItWritesNothingFromBlanks) {
    shared::TmsRegistration registered;
    registered.Blocks[0][0].SensorId = {1, 2, 3, 4};
    registered.Blocks[0][5].SensorId = {5, 6, 7, 8};
    shared::TmsRegistration none;
    auto state = shared::ReadTmsRegistration(setup().string(), none);
    const auto written = shared::WriteTmsRegistration(registered, state);
    ASSERT_TRUE(written.ok());
    const auto before = platform::readFile(shared::TmsRegistrationPath(setup().string()));
    ASSERT_TRUE(before.ok());
    platform::ui::ScopedMessageHandler messages;
    for (int k = 0; k < 4; ++k) messages.queueAnswer(platform::ui::Answer::Yes);
    runConfig([&](config::frmMDIForm& main) {
        unmount();
        throughWindow(main, treeItem(shared::SetupItem::Tms), [&](QWidget& w) {
            mountAgain();
            // The user registers sensor 1 (the second row) and presses OK.
            auto& window = as<config::features::ui::frmTMSRegister>(w);
            window.list()->selectTag(1);
            // The sensor's editor, where one opens.
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&w] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || d == &w) return;
                if (auto* id = d->findChild<QLineEdit*>("txtID(0)")) QTest::keyClicks(id, "9");
                pressOk(*d);
            });
            poll.start();
            window.EditOneChannel();
            poll.stop();
            pressOk(w);
            if (w.isVisible()) static_cast<QDialog&>(w).reject();
        });
    });
    const auto after = platform::readFile(shared::TmsRegistrationPath(setup().string()));
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE(*after == *before) << "the registered sensors are as they were" << texts(messages);
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_NE(messages.requests().front().text.toStdString().find("cannot be changed here"),
              std::string::npos)
        << texts(messages);
}

}  // namespace
