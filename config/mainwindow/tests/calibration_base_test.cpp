// The calibration window saves what its user changed against the record it opened on: the
// download program's zero offsets, posted while it is open, and another program's changes to other
// fields stand; a field changed on both sides is asked about with both values. A renamed channel's
// new descriptor is part of the same save of both files, and a save not made leaves the window
// open with the user's edits.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "config/features/ui/frmPower.h"
#include "config/mainwindow/ui/frmSetup.h"
#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_data_settings.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/frmCalibration.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/user_input.h"

namespace {

using platform::ui::Answer;
using shared::CarConfig;

struct CalibrationBase : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(config_test::startConfig(dir, main, {}, &settings));
        setup = dir.file("SetupDirectory");
        // Throttle (0) and Brake Press (1) zeroed at 0 and -60, as the car was last set up.
        auto& record = main->carStore().record();
        platform::storeText(record.TagIds[0], "Throttle");
        platform::storeText(record.TagIds[1], "Brake Press");
        record.AnalogCalibrations[0].ZeroOffset = 0.0f;
        record.AnalogCalibrations[1].ZeroOffset = -60.0f;
        ASSERT_TRUE(main->SaveCarFile());
        good = *platform::readFile(carPath());
        seen = messages.requests().size();
    }
    // The car file as set up, read again; the messages from here on.
    void again() {
        test_support::restoreFile(carPath(), good);
        main->LoadCarFile();
        seen = messages.requests().size();
    }
    std::vector<platform::ui::MessageRequest> fresh() const {
        const auto& all = messages.requests();
        return {all.begin() + static_cast<long>(std::min(seen, all.size())), all.end()};
    }
    std::string carPath() const { return shared::carFilePath(setup, 1).string(); }
    std::string descriptorPath() const { return shared::ChannelDescriptorPath(setup); }
    CarConfig carOnDisk() const { return CarConfig::fromBytes(*platform::readFile(carPath())).value(); }
    // Another program saves the car file with `change` made to it.
    void otherProgramChanges(const std::function<void(CarConfig&)>& change) {
        auto record = carOnDisk();
        change(record);
        test_support::saveMeanwhile(carPath(), record.toBytes());
    }
    // The download program's Zero All Channels: the offsets written into the car file, then the
    // notice posted; the main window's timer takes it.
    void logpullZeroes(float throttle, float brake) {
        otherProgramChanges([&](CarConfig& r) {
            r.AnalogCalibrations[0].ZeroOffset = throttle;
            r.AnalogCalibrations[1].ZeroOffset = brake;
        });
        ASSERT_TRUE(settings->saveString(shared::kChannelDataSection, shared::kZeroFlagName, "TRUE").ok());
        main->Timer1_Timer();
    }
    // The program's ticks until `done` holds (the copies followed another program's save).
    bool followsUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            main->Timer1_Timer();
            QCoreApplication::processEvents();
        }
        return true;
    }
    // Opens Edit Calibration and runs `inside` on the window.
    void editCalibration(const std::function<void(shared::ui::frmCalibration&)>& inside) {
        main->runDialog = [&](QDialog& dialog) {
            auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (window) inside(*window);
            return 0;
        };
        main->findChild<QAction*>("mnuEditCal")->trigger();
    }
    std::string texts() const {
        std::string all;
        for (const auto& m : fresh()) all += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return all;
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    platform::SettingsStore* settings = nullptr;
    std::string setup;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<std::uint8_t> good;
    std::size_t seen = 0;
};

// Logpull's Zero while Edit Calibration is open, then Save Changes with nothing changed: the window
// put its copy of all 64 calibrations back over the record the notice had refreshed, and the save
// wrote the old offsets (0 and -60) over Logpull's 10 and 10 with no box. Now nothing is written;
// with one point of Brake Press's table edited, that point alone is.
TEST_F(CalibrationBase, LogpullsZeroWhileTheWindowIsOpenStands) {
    const struct {
        const char* name;
        std::optional<float> point;  // the value typed for Brake Press's first point
    } cases[] = {{"nothing changed", std::nullopt}, {"one point changed", 77.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        std::vector<std::uint8_t> zeroed;
        editCalibration([&](shared::ui::frmCalibration& window) {
            if (c.point) {
                window.pickChannel = [] { return std::int16_t{1}; };
                window.selectChannel();
                window.selectPoint(0);
                window.askValue = [&](const std::string& prompt, float start) {
                    return std::optional<float>(prompt.find("Y Value") != std::string::npos ? *c.point
                                                                                            : start);
                };
                window.EditCalValue();
            }
            logpullZeroes(10.0f, 10.0f);
            zeroed = *platform::readFile(carPath());
            window.saveChanges();
            EXPECT_EQ(window.result(), QDialog::Accepted);
        });
        EXPECT_TRUE(fresh().empty()) << texts();
        auto expected = CarConfig::fromBytes(zeroed).value();
        if (c.point) expected.AnalogCalibrations[1].EngPoints[0] = *c.point;
        EXPECT_EQ(carOnDisk().toBytes(), expected.toBytes()) << "only the point the user changed is written";
        if (!c.point) {
            EXPECT_EQ(*platform::readFile(carPath()), zeroed) << "nothing written";
        }
        EXPECT_EQ(carOnDisk().AnalogCalibrations[0].ZeroOffset, 10.0f);
        EXPECT_EQ(carOnDisk().AnalogCalibrations[1].ZeroOffset, 10.0f);
        EXPECT_EQ(main->carStore().record().AnalogCalibrations[1].ZeroOffset, 10.0f);
        EXPECT_FALSE(main->carStore().changedSinceRead());
    }
}

// The window changes one field; the other side (Logpull's notice while open) changes others, or
// the same one: others stand with no box; the same is asked naming it and both values, and Yes
// writes only it.
TEST_F(CalibrationBase, TheWindowWritesOnlyWhatItChanged) {
    struct Case {
        const char* name;
        std::function<void(shared::ui::frmCalibration&)> edit;
        std::optional<Answer> answer;  // to the box naming the field, when one is asked
        float throttle, brake;         // the offsets the file holds afterwards
        std::int16_t method;           // Brake Press's calibration method afterwards
    };
    const Case cases[] = {
        {"another field of the same record",
         [](shared::ui::frmCalibration& w) {
             w.pickChannel = [] { return std::int16_t{1}; };
             w.selectChannel();
             w.setMethod(4);
         },
         std::nullopt, 10.0f, 10.0f, 4},
        {"the same field, Yes",
         [](shared::ui::frmCalibration& w) {
             w.pickChannel = [] { return std::int16_t{1}; };
             w.selectChannel();
             w.askValue = [](const std::string&, float) { return std::optional<float>(-55.0f); };
             w.channelOffset();
         },
         Answer::Yes, 10.0f, -55.0f, 0},
        {"the same field, No",
         [](shared::ui::frmCalibration& w) {
             w.pickChannel = [] { return std::int16_t{1}; };
             w.selectChannel();
             w.askValue = [](const std::string&, float) { return std::optional<float>(-55.0f); };
             w.channelOffset();
         },
         Answer::No, 10.0f, 10.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        editCalibration([&](shared::ui::frmCalibration& window) {
            c.edit(window);
            logpullZeroes(10.0f, 10.0f);
            if (c.answer) messages.queueAnswer(*c.answer);
            window.saveChanges();
            EXPECT_EQ(window.result() == QDialog::Accepted, c.answer != Answer::No);
        });
        if (c.answer) {
            ASSERT_FALSE(fresh().empty());
            const auto box = fresh().front().text.toStdString();
            EXPECT_NE(box.find("Brake Press, zero offset: the file now holds 10, this window -55"),
                      std::string::npos)
                << box;
        } else {
            EXPECT_TRUE(fresh().empty()) << texts();
        }
        const auto disk = carOnDisk();
        EXPECT_EQ(disk.AnalogCalibrations[0].ZeroOffset, c.throttle);
        EXPECT_EQ(disk.AnalogCalibrations[1].ZeroOffset, c.brake);
        EXPECT_EQ(disk.AnalogCalibrations[1].CalMethod, c.method);
    }
}

// Another program's save while the window stands changes a value of Brake Press; the window
// follows and shows it; the user sets the value back to the one it first showed. The save compared
// with what the window opened on, so the value set back counted as no change: nothing was written
// and nothing said, and the file kept the other program's value. Now the save goes over the values
// as the window last followed them: the user's value is written, with no box (the file did not
// change it again since the user set it).
TEST_F(CalibrationBase, AValueSetBackAfterAnotherProgramsSaveIsWritten) {
    const auto opened = main->carStore().record().AnalogCalibrations[1];
    struct Case {
        const char* name;
        std::function<void(shared::AnalogCalibration&)> theirs;
        std::function<void(shared::ui::frmCalibration&)> setBack;
        std::function<bool(const shared::AnalogCalibration&)> isTheirs;
    };
    const Case cases[] = {
        {"a point's value", [](shared::AnalogCalibration& c) { c.EngPoints[0] += 33.0f; },
         [&](shared::ui::frmCalibration& w) {
             w.selectPoint(0);
             w.askValue = [&](const std::string& prompt, float start) {
                 return std::optional<float>(prompt.find("Y Value") != std::string::npos ? opened.EngPoints[0]
                                                                                         : start);
             };
             w.EditCalValue();
         },
         [&](const shared::AnalogCalibration& c) { return c.EngPoints[0] == opened.EngPoints[0] + 33.0f; }},
        {"the zero offset", [](shared::AnalogCalibration& c) { c.ZeroOffset = 10.0f; },
         [](shared::ui::frmCalibration& w) {
             w.askValue = [](const std::string&, float) { return std::optional<float>(-60.0f); };
             w.channelOffset();
         },
         [](const shared::AnalogCalibration& c) { return c.ZeroOffset == 10.0f; }},
        {"the calibration method", [](shared::AnalogCalibration& c) { c.CalMethod = 4; },
         [&](shared::ui::frmCalibration& w) { w.setMethod(opened.CalMethod); },
         [](const shared::AnalogCalibration& c) { return c.CalMethod == 4; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        bool closed = false;
        editCalibration([&](shared::ui::frmCalibration& window) {
            window.pickChannel = [] { return std::int16_t{1}; };
            window.selectChannel();
            otherProgramChanges([&](CarConfig& r) { c.theirs(r.AnalogCalibrations[1]); });
            ASSERT_TRUE(
                followsUntil([&] { return c.isTheirs(main->carStore().record().AnalogCalibrations[1]); }));
            c.setBack(window);
            window.saveChanges();
            closed = window.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(fresh().empty()) << texts();
        const auto disk = carOnDisk().AnalogCalibrations[1];
        EXPECT_FALSE(c.isTheirs(disk)) << "the value set back is written";
        EXPECT_EQ(disk.EngPoints[0], opened.EngPoints[0]);
        EXPECT_EQ(disk.ZeroOffset, opened.ZeroOffset);
        EXPECT_EQ(disk.CalMethod, opened.CalMethod);
    }
}

// Another program names Brake Press's channel anew in the car file while the window stands; the
// window follows and shows the new name; the user types the first name back in Channel Parameters.
// The save compared the name with the one the window opened on and took it as no rename: the car
// file kept the other program's name, with no box, and the channel's name went into the descriptor
// file as a second "Brake Press". A save after another program's later save lost the name typed
// altogether (the follow read the entries afresh). Now the channel takes its descriptor again and
// the car file its name, whether another save was followed between the two or not.
TEST_F(CalibrationBase, AChannelNameTypedBackAfterAnotherProgramsSaveIsWritten) {
    for (const bool laterSave : {false, true}) {
        SCOPED_TRACE(laterSave ? "another program's save followed before Save" : "saved at once");
        again();
        const auto descriptors = *platform::readFile(descriptorPath());
        auto ctx = main->channelContext();
        auto& car = *ctx.car;
        const std::int16_t index = car.Entries[1].DescriptorIndex;
        bool closed = false;
        editCalibration([&](shared::ui::frmCalibration& window) {
            window.pickChannel = [] { return std::int16_t{1}; };
            window.selectChannel();
            otherProgramChanges([](CarConfig& r) { platform::storeText(r.TagIds[1], "Brake Front"); });
            ASSERT_TRUE(followsUntil(
                [&] { return platform::fetchText(car.Entries[1].ChannelName) == "Brake Front"; }));
            EXPECT_EQ(window.findChild<QLineEdit*>("txtChannel")->text(), "Brake Front");
            auto parameters = test_support::onNextDialog<QDialog>([](QDialog& d) {
                auto* name = d.findChild<QLineEdit*>("txtChannel");
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, "Brake Press");
                QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
            window.findChild<QAction*>("mnuParameters")->trigger();
            ASSERT_TRUE(parameters.wait());
            if (laterSave) {
                otherProgramChanges([](CarConfig& r) { r.AnalogCalibrations[5].CalMethod = 1; });
                ASSERT_TRUE(followsUntil(
                    [&] { return main->carStore().record().AnalogCalibrations[5].CalMethod == 1; }));
                EXPECT_EQ(window.findChild<QLineEdit*>("txtChannel")->text(), "Brake Press")
                    << "the name typed stays";
            }
            window.saveChanges();
            closed = window.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(fresh().empty()) << texts();
        EXPECT_EQ(platform::fetchText(carOnDisk().TagIds[1]), "Brake Press");
        EXPECT_EQ(platform::readFile(descriptorPath())->size(), descriptors.size())
            << "no descriptor appended";
        EXPECT_EQ(car.Entries[1].DescriptorIndex, index) << "the channel has its descriptor again";
        if (laterSave) {
            EXPECT_EQ(carOnDisk().AnalogCalibrations[5].CalMethod, 1) << "the other program's save stands";
        }
    }
}

// A channel renamed to a name no descriptor has: its new descriptor is appended only when the car
// file is written too. No to the car file's box, or a car file that cannot be written, appends
// nothing (the descriptor file keeps its size), says that nothing was saved, and leaves the window
// open with the new name and the edited point.
TEST_F(CalibrationBase, ARenameIsAppendedOnlyWithTheCarFile) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        Answer answer;
    };
    const Case cases[] = {
        {"No to the car file's box",
         [this] { otherProgramChanges([](CarConfig& r) { r.AnalogCalibrations[6].CalMethod = 1; }); },
         Answer::No},
        {"a car file that cannot be written",
         [this] {
             ASSERT_EQ(test_support::makeFileForm(carPath(), test_support::FileForm::Fifo, good),
                       std::nullopt);
         },
         Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        const auto descriptors = *platform::readFile(descriptorPath());
        auto ctx = main->channelContext();
        bool stayedOpen = false;
        editCalibration([&](shared::ui::frmCalibration& window) {
            platform::storeText(ctx.car->Entries[6].ChannelName, "A Name Nobody Has");
            window.pickChannel = [] { return std::int16_t{6}; };
            window.selectChannel();
            window.setMethod(4);
            const QString edited = window.calTypeCaption();
            c.meanwhile();
            messages.queueAnswer(c.answer);
            window.saveChanges();
            stayedOpen = window.result() != QDialog::Accepted;
            EXPECT_EQ(platform::fetchText(ctx.car->Entries[6].ChannelName), "A Name Nobody Has");
            EXPECT_EQ(window.calTypeCaption(), edited);
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(*platform::readFile(descriptorPath()), descriptors);
        EXPECT_NE(texts().find("Nothing was saved"), std::string::npos) << texts();
        EXPECT_NE(texts().find("The window keeps your changes."), std::string::npos) << texts();
    }
}

// Each window that saves the car file, run as the user would: another program changes fields
// before the window opens or while it is open (one of them shown in the window and left as it
// was), the window changes another: all stand, with no box. Where the other program changed the
// window's field too, the box names it with both values; Yes writes only it, and No writes nothing
// and leaves the window open with the user's value.
// Where the download program's zero notice came after the other program's change while the window
// was open, the notice took the whole file for the version read: the save then wrote the values
// the program had read back over the other program's fields with no box, and a field changed on
// both sides went in without a box. Now the notice takes only the offsets as read.
TEST_F(CalibrationBase, CarFileWindowsWriteOnlyTheFieldsTheyChanged) {
    struct Window {
        const char* name;
        const char* menu;
        std::function<void(QDialog&)> edit;           // the user's change
        std::function<void(QDialog&)> save;           // OK
        std::function<QString(QDialog&)> shown;       // the user's value as the window shows it
        std::function<void(CarConfig&)> sameField;    // the other program's change to that field
        std::function<bool(const CarConfig&)> saved;  // the window's value is in the file
        const char* asked;                            // what the box says of that field
    };
    const auto calibration = [](QDialog& dialog) {
        return qobject_cast<shared::ui::frmCalibration*>(&dialog);
    };
    const Window windows[] = {
        {"Power", "mnuPower",
         [](QDialog& dialog) {
             auto* list = dialog.findChild<QComboBox*>("cboPower");
             test_support::pick(list, list->findText("After 1 Minute"));
         },
         [](QDialog& dialog) { qobject_cast<config::features::ui::frmPower*>(&dialog)->cmdOK_Click(); },
         [](QDialog& dialog) { return dialog.findChild<QComboBox*>("cboPower")->currentText(); },
         [](CarConfig& r) { r.PowerOffDelay = 30; }, [](const CarConfig& r) { return r.PowerOffDelay == 60; },
         "car 1, power off delay: the file now holds After 30 Secs, this window After 1 Minute"},
        {"Edit Calibration", "mnuEditCal",
         [=](QDialog& dialog) {
             auto* window = calibration(dialog);
             window->pickChannel = [] { return std::int16_t{1}; };
             window->selectChannel();
             window->setMethod(4);
         },
         [=](QDialog& dialog) { calibration(dialog)->saveChanges(); },
         [=](QDialog& dialog) { return calibration(dialog)->calTypeCaption(); },
         [](CarConfig& r) { r.AnalogCalibrations[1].CalMethod = 1; },
         [](const CarConfig& r) { return r.AnalogCalibrations[1].CalMethod == 4; },
         "Brake Press, calibration method: the file now holds 1, this window 4"},
        {"Setup Sheet", "mnuSetupSheet",
         [](QDialog& dialog) {
             auto* sheet = qobject_cast<config::frmSetup*>(&dialog);
             sheet->grdProperties_Click(1);
             test_support::typeOver(sheet->editor(), "Silverline");
         },
         [](QDialog& dialog) { qobject_cast<config::frmSetup*>(&dialog)->cmdOK_Click(); },
         [](QDialog& dialog) {
             auto* sheet = qobject_cast<config::frmSetup*>(&dialog);
             if (sheet->editor()->isVisible()) return sheet->editor()->text();
             return dialog.findChild<QTableWidget*>("grdProperties")->item(1, 1)->text();
         },
         [](CarConfig& r) { platform::storeText(r.TrackName, "Their Track"); },
         [](const CarConfig& r) { return platform::fetchText(r.TrackName) == "Silverline"; },
         "the file now holds Their Track, this window Silverline"},
    };
    // Fields the windows do not change; the driver's name is shown on the setup sheet.
    const auto otherFields = [](CarConfig& r) {
        platform::storeText(r.CarName, "ShellV9");
        platform::storeText(r.DriverName, "Their Driver");
        r.AnalogCalibrations[0].ZeroOffset = 10.0f;
    };
    const auto otherFieldsStand = [](const CarConfig& disk) {
        EXPECT_EQ(platform::fetchText(disk.CarName), "ShellV9");
        EXPECT_EQ(platform::fetchText(disk.DriverName), "Their Driver");
        EXPECT_EQ(disk.AnalogCalibrations[0].ZeroOffset, 10.0f);
    };
    enum class When { BeforeOpening, WhileOpen, WhileOpenThenZeroed };
    for (const auto& w : windows)
        for (const When when : {When::BeforeOpening, When::WhileOpen, When::WhileOpenThenZeroed})
            for (const std::optional<Answer> same :
                 {std::optional<Answer>(), std::optional(Answer::Yes), std::optional(Answer::No)}) {
                const bool whileOpen = when != When::BeforeOpening;
                SCOPED_TRACE(std::string(w.name) +
                             (when == When::BeforeOpening ? ", before it opened"
                              : when == When::WhileOpen   ? ", while open"
                                                          : ", while open, then Logpull's zero notice") +
                             (!same                  ? ", other fields"
                              : *same == Answer::Yes ? ", the same field, Yes"
                                                     : ", the same field, No"));
                again();
                std::vector<std::uint8_t> theirBytes;
                const auto theirs = [&] {
                    otherProgramChanges([&](CarConfig& r) {
                        otherFields(r);
                        if (same) w.sameField(r);
                    });
                    // The notice takes the file behind the window's back.
                    if (when == When::WhileOpenThenZeroed) logpullZeroes(10.0f, 10.0f);
                    theirBytes = *platform::readFile(carPath());
                };
                if (!whileOpen) theirs();
                if (same) messages.queueAnswer(*same);
                bool open = false;
                QString edited, shownAfter;
                auto watch = test_support::onNextDialog<QDialog>([&](QDialog& dialog) {
                    if (whileOpen) theirs();
                    w.edit(dialog);
                    edited = w.shown(dialog);
                    w.save(dialog);
                    open = dialog.isVisible();
                    if (!open) return;
                    shownAfter = w.shown(dialog);
                    // The user closes it, and says No to the calibration window's "Save Calibration
                    // Changes ?".
                    if (calibration(dialog)) messages.queueAnswer(Answer::No);
                    dialog.reject();
                });
                main->findChild<QAction*>(w.menu)->trigger();
                EXPECT_TRUE(watch.wait());
                if (same) {
                    ASSERT_FALSE(fresh().empty()) << "asked";
                    EXPECT_NE(fresh().front().text.toStdString().find(w.asked), std::string::npos) << texts();
                } else {
                    EXPECT_TRUE(fresh().empty()) << texts();
                }
                const auto disk = carOnDisk();
                if (same == Answer::No) {
                    EXPECT_EQ(*platform::readFile(carPath()), theirBytes) << "No writes nothing";
                    EXPECT_TRUE(open) << "No leaves the window open";
                    EXPECT_EQ(shownAfter, edited) << "with the user's value";
                    EXPECT_FALSE(main->carStore().changedSinceRead())
                        << "nothing of the edit kept once closed";
                } else {
                    EXPECT_FALSE(open) << "saved and closed";
                    EXPECT_TRUE(w.saved(disk));
                }
                otherFieldsStand(disk);
            }
}

}  // namespace
