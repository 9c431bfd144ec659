// Saves the user refuses, or that fail, in the configuration program's car file and channel
// windows: the refused settings stay in no copy, so the next window's OK with nothing changed asks
// nothing and writes nothing, and a window that writes the car file and the descriptor file
// writes both or neither.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "config/channels/ui/frmDigital.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmPower.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelltales.h"
#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmTrackData.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/core/write_journal.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/telemetry_packets.h"
#include "shared/tyre_sensors.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/frmCfgTree.h"
#include "shared/ui/frmChlEdit.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/other_saver.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Digital Inputs with the first input named "Engine Speed" and given 5 teeth, then OK.
int renameTheFirstDigitalInput(QDialog& dialog) {
    auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
    test_support::typeOver(digital->nameBox(0), "Engine Speed");
    test_support::typeOver(digital->teethBox(0), "5");
    digital->cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    return 0;
}

// TMS Registration with the barometer at 15 and the first sensor moved to the right rear wheel.
void moveTheFirstTyreSensor(config::features::ui::frmTMSRegister& window) {
    test_support::typeOver(window.pressureBox(), "15");
    auto edit = test_support::onNextDialog<config::features::ui::frmTMSEdit>(
        [](config::features::ui::frmTMSEdit& sensor) {
            test_support::pick(sensor.locationList(), 3);
            sensor.cmdOK_Click();
        });
    window.EditOneChannel();
    EXPECT_TRUE(edit.wait());
}

using platform::ui::Answer;

// A writer of the car file and one more file, and the ways it can be kept from writing both.
struct PairCase {
    const char* name;
    std::function<void()> meanwhile;  // another program's doing before the OK
    Answer answer;                    // to the one box asked
    std::string said;                 // in what the user is told
};

struct RefusedSaves : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(config_test::startConfig(dir, main));
        setup = dir.file("SetupDirectory");
        mark();
    }
    std::string carPath() const { return shared::carFilePath(setup, 1).string(); }
    std::string descriptorPath() const { return shared::ChannelDescriptorPath(setup); }
    shared::CarConfig carOnDisk() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carPath())).value();
    }
    // Another program names the car of the file at `path` (the current car's by default) and
    // makes `change`, to the field the window changes: a save writes its own fields beside the
    // other program's, so only a field changed on both sides is asked about.
    void otherProgramNamesCar(const char* name, const std::function<void(shared::CarConfig&)>& change,
                              std::string path = {}) {
        if (path.empty()) path = carPath();
        auto record = shared::CarConfig::fromBytes(*platform::readFile(path)).value();
        platform::storeText(record.CarName, name);
        change(record);
        test_support::saveMeanwhile(path, record.toBytes());
    }
    // Another program saves other units into descriptor k.
    // Another program's save of a field of descriptor k: `field` at `at` within the record.
    void otherProgramSetsField(std::size_t k, std::size_t at, const std::vector<std::uint8_t>& field) {
        auto bytes = *platform::readFile(descriptorPath());
        std::copy(field.begin(), field.end(),
                  bytes.begin() + static_cast<long>(shared::descriptorOffset(k) + at));
        test_support::saveMeanwhile(descriptorPath(), bytes);
    }
    void otherProgramSetsText(std::size_t k, std::size_t at, std::size_t length, std::string text) {
        text.resize(length, ' ');
        otherProgramSetsField(k, at, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    void otherProgramSetsUpperScale(std::size_t k, float upper) {
        const auto word = std::bit_cast<std::uint32_t>(upper);
        otherProgramSetsField(k, 52,
                              {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                               static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
    }
    QAction* action(const char* name) { return main->findChild<QAction*>(name); }
    // Outing Data opened and confirmed with nothing changed.
    void outingDataOkUnchanged() {
        auto modal = test_support::onNextDialog([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        action("mnuOutingData")->trigger();
    }
    // The messages from here on.
    void mark() { seen = messages.requests().size(); }
    std::vector<platform::ui::MessageRequest> fresh() const {
        const auto& all = messages.requests();
        return {all.begin() + static_cast<long>(std::min(seen, all.size())), all.end()};
    }
    std::string texts() const {
        std::string all;
        for (const auto& m : fresh()) all += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return all;
    }
    // The car file at `path` made a FIFO, which no save can write: Yes to its box, then the write
    // fails after the other file was written.
    static PairCase carFileUnwritable(const char* name, const std::string& path,
                                      const std::vector<std::uint8_t>& good, std::string said) {
        return {name,
                [path, good] {
                    ASSERT_EQ(test_support::makeFileForm(path, test_support::FileForm::Fifo, good),
                              std::nullopt);
                },
                Answer::Yes, std::move(said)};
    }
    // After a save of two files that wrote neither: the user was told why; after a No nothing in
    // the setup folder changed and the next window's OK with nothing changed asks nothing;
    // otherwise the car file `carFile` is mended and read again (the way back).
    void expectNeitherWritten(const PairCase& c, const test_support::FolderSnapshot& before,
                              const std::string& carFile, const std::vector<std::uint8_t>& goodCar) {
        EXPECT_NE(texts().find(c.said), std::string::npos) << texts();
        EXPECT_FALSE(main->carStore().changedSinceRead());
        if (c.answer != Answer::No) {
            test_support::restoreFile(carFile, goodCar);
            main->LoadCarFile();
            return;
        }
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
        mark();
        outingDataOkUnchanged();
        EXPECT_TRUE(fresh().empty()) << texts();
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
        // The other program's change to the field undone, for the next case to start from.
        test_support::restoreFile(carFile, goodCar);
        main->LoadCarFile();
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::string setup;
    std::unique_ptr<config::frmMDIForm> main;
    std::size_t seen = 0;
};

// Power > "After 1 Minute" > OK over a car file another program saved: No to the box kept the
// declined value in the program's record, so Outing Data's OK with nothing changed asked the same
// box again, and its Yes wrote the declined value over the other program's car name. Now a No (or
// a failed write) leaves the record as the file held it and the window open as edited: the next
// window asks nothing and writes nothing, and Power opens on the stored value.
TEST_F(RefusedSaves, NoThenOkUnchangedInTheNextWindowAsksAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::uint64_t room;  // the most bytes a file may take
    };
    const Case cases[] = {
        {"a write that fails", [] {}, 1000},
        {"No to the box over a car file saved meanwhile",
         [this] {
             otherProgramNamesCar("ShellV9", [](shared::CarConfig& r) { r.PowerOffDelay = 30; });
             messages.queueAnswer(Answer::No);
         },
         std::uint64_t{1} << 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        const std::int16_t stored = main->carStore().record().PowerOffDelay;
        ASSERT_NE(stored, 60);
        c.meanwhile();
        const auto before = test_support::snapshotFolder(setup);
        bool stayedOpen = false;
        main->runDialog = [&](QDialog& dialog) {
            auto* power = qobject_cast<config::features::ui::frmPower*>(&dialog);
            EXPECT_NE(power, nullptr);
            auto* list = dialog.findChild<QComboBox*>("cboPower");
            test_support::pick(list, list->findText("After 1 Minute"));
            {
                test_support::FileSizeLimit full(c.room);
                power->cmdOK_Click();
            }
            stayedOpen = dialog.result() != QDialog::Accepted;
            EXPECT_EQ(list->currentText(), "After 1 Minute");
            return 0;
        };
        action("mnuPower")->trigger();
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(fresh().empty());
        // As the file holds it: the window's OK followed the other program's save before it asked.
        EXPECT_EQ(main->carStore().record().PowerOffDelay, carOnDisk().PowerOffDelay);
        EXPECT_FALSE(main->carStore().changedSinceRead());
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");

        // The next window's OK with nothing changed: no box, no write.
        mark();
        outingDataOkUnchanged();
        EXPECT_TRUE(fresh().empty()) << texts();
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
        // Power opens on the value stored.
        main->runDialog = [&](QDialog& dialog) {
            EXPECT_NE(dialog.findChild<QComboBox*>("cboPower")->currentText(), "After 1 Minute");
            return 0;
        };
        action("mnuPower")->trigger();
    }
    EXPECT_EQ(platform::fetchText(carOnDisk().CarName), "ShellV9");
}

// The same for descriptors: after No on Edit Channel over a descriptor field another program
// saved, the program kept the refused settings, and Analog Cals > Save Changes with nothing
// changed asked about that descriptor again; its Yes wrote them over the other program's value.
TEST_F(RefusedSaves, NoOnEditChannelLeavesNothingForTheNextWindowToAsk) {
    auto ctx = main->channelContext();
    const std::int16_t id = 5;
    const auto k = static_cast<std::size_t>(ctx.car->Entries[id].DescriptorIndex);
    otherProgramSetsUpperScale(k, 999.0f);
    const auto before = test_support::snapshotFolder(setup);
    {
        shared::ui::frmChlEdit edit(ctx, id);
        test_support::typeOver(edit.findChild<QLineEdit*>("txtscale(1)"), "150");
        messages.queueAnswer(Answer::No);
        edit.findChild<QPushButton*>("cmdOK")->click();
        ASSERT_EQ(fresh().size(), 1u) << texts();
        EXPECT_TRUE(fresh()[0].text.contains("upper scale: the file now holds 999, this window 150"))
            << texts();
        EXPECT_NE(edit.result(), QDialog::Accepted);
        EXPECT_EQ(edit.findChild<QLineEdit*>("txtscale(1)")->text(), "150");
    }
    EXPECT_EQ(ctx.car->Entries[id], ctx.car->Settled[id]);

    mark();
    main->runDialog = [](QDialog& dialog) {
        auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
        EXPECT_NE(window, nullptr);
        window->saveChanges();
        return 0;
    };
    action("mnuEditCal")->trigger();
    EXPECT_TRUE(fresh().empty()) << texts();
    EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
}

// Analog Cals > Save Changes over a car file another program saved: No kept the new calibration in
// the program's record for the next save to write. Now nothing is kept and the window says that
// nothing was saved.
TEST_F(RefusedSaves, EditCalibrationRefusedKeepsNothingAndSaysSo) {
    otherProgramNamesCar("ShellV9", [](shared::CarConfig& r) { r.AnalogCalibrations[5].CalMethod = 1; });
    const auto before = test_support::snapshotFolder(setup);
    const std::int16_t method = main->carStore().record().AnalogCalibrations[5].CalMethod;
    main->runDialog = [](QDialog& dialog) {
        auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
        EXPECT_NE(window, nullptr);
        window->pickChannel = [] { return std::int16_t{5}; };
        window->selectChannel();
        window->setMethod(4);
        window->saveChanges();
        return 0;
    };
    messages.queueAnswer(Answer::No);
    action("mnuEditCal")->trigger();
    ASSERT_EQ(fresh().size(), 2u) << texts();
    EXPECT_TRUE(fresh()[0].text.contains("@LCU1")) << texts();
    EXPECT_TRUE(fresh()[1].text.startsWith("Nothing was saved")) << texts();
    EXPECT_EQ(main->carStore().record().AnalogCalibrations[5].CalMethod, method);
    EXPECT_FALSE(main->carStore().changedSinceRead());
    EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
}

// Digital Inputs wrote the descriptor file and then the car file, each on its own: No in the
// descriptor file's box still saved the car file's half (teeth 4 to 5) and the window closed as
// if saved. Now a No to either box writes neither file, the window stays open as edited, and a car
// file that fails after the descriptors were written puts them back and says so.
TEST_F(RefusedSaves, DigitalInputsWritesBothFilesOrNeither) {
    auto& record = main->carStore().record();
    record.DigitalChannels[0].Teeth = 4;
    ASSERT_TRUE(main->SaveCarFile());
    const std::string oldName = platform::fetchText(main->channelContext().car->Entries[64].ChannelName);
    const auto goodCar = *platform::readFile(carPath());
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        Answer answer;
        const char* said;
        // The program's copies afterwards: the teeth and the channel's name (none: as first read).
        std::int16_t teeth;
        const char* channel;
    };
    const Case cases[] = {
        // Yes to the box over a car file that is no file now: the descriptors are written first,
        // then the car file cannot be, and they go back.
        {"the car file cannot be written after the descriptors were",
         [&] {
             ASSERT_EQ(test_support::makeFileForm(carPath(), test_support::FileForm::Fifo, goodCar),
                       std::nullopt);
         },
         Answer::Yes, "Nothing was saved", 4, nullptr},
        // The box names the record as the file holds it, the field both changed and both values.
        {"No to the descriptor file's box", [this] { otherProgramSetsText(64, 0, 32, "Wheel Speed"); },
         Answer::No, "descriptor 64 (", 4, "Wheel Speed"},
        {"No to the car file's box",
         [this] {
             otherProgramNamesCar("ShellV9", [](shared::CarConfig& r) { r.DigitalChannels[0].Teeth = 7; });
         },
         Answer::No, "@LCU1", 7, "Wheel Speed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        c.meanwhile();
        const auto before = test_support::snapshotFolder(setup);
        const auto descriptorsBefore = *platform::readFile(descriptorPath());
        main->runDialog = [&](QDialog& dialog) {
            auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
            EXPECT_NE(digital, nullptr);
            test_support::typeOver(digital->nameBox(0), "Engine Speed");
            test_support::typeOver(digital->teethBox(0), "5");
            messages.queueAnswer(c.answer);
            digital->cmdOK_Click();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(digital->teethBox(0)->text(), "5");
            return 0;
        };
        action("mnuDigital")->trigger();
        EXPECT_TRUE(texts().find(c.said) != std::string::npos) << texts();
        if (c.said == std::string("descriptor 64 (")) {
            EXPECT_NE(texts().find("descriptor 64 (" + oldName +
                                   "), name: the file now holds Wheel Speed, this window Engine Speed"),
                      std::string::npos)
                << texts();
        } else if (c.said == std::string("@LCU1")) {
            // The digital input named as the window shows it, the value as its own field.
            EXPECT_NE(texts().find("Engine Speed, teeth: the file now holds 7, this window 5"),
                      std::string::npos)
                << texts();
        } else {
            EXPECT_EQ(texts().find("Engine Speed"), std::string::npos) << texts();
        }
        EXPECT_EQ(*platform::readFile(descriptorPath()), descriptorsBefore);
        if (c.answer == Answer::No) {
            EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
        }
        // No value of the window's stays in the program's copies: they hold what was read, or the
        // other program's save where the window followed it at OK.
        EXPECT_EQ(main->carStore().record().DigitalChannels[0].Teeth, c.teeth);
        EXPECT_EQ(platform::fetchText(main->channelContext().car->Entries[64].ChannelName),
                  c.channel ? std::string(c.channel) : oldName);

        // Nothing is left to ask about (the next window over a car file that is no file would
        // only say so as it reads the car again).
        EXPECT_FALSE(main->carStore().changedSinceRead());
        EXPECT_EQ(main->channelContext().car->Entries[64], main->channelContext().car->Settled[64]);
        if (c.answer == Answer::No) {
            mark();
            outingDataOkUnchanged();
            EXPECT_TRUE(fresh().empty()) << texts();
        } else {
            // The way back: the car file mended, and read again.
            test_support::restoreFile(carPath(), goodCar);
            main->LoadCarFile();
        }
    }
    EXPECT_EQ(carOnDisk().DigitalChannels[0].Teeth, 7) << "the other program's teeth stand";

    // Both written when nothing stands in the way (the program reading the files afresh).
    main.reset();
    auto opened = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    main = std::make_unique<config::frmMDIForm>(std::move(*opened));
    ASSERT_TRUE(test_support::holdTick(*main));
    ASSERT_TRUE(main->start());
    mark();
    main->runDialog = renameTheFirstDigitalInput;
    action("mnuDigital")->trigger();
    EXPECT_TRUE(fresh().empty()) << texts();
    EXPECT_EQ(carOnDisk().DigitalChannels[0].Teeth, 5);
    shared::ChannelDescriptorTable fresh;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, fresh).ok());
    EXPECT_EQ(platform::fetchText(fresh.Descriptors[64].ChannelName), "Engine Speed");
}

// A setup folder that went away while the program ran (a share unmounted, renamed, a stick pulled)
// was said as one of its files: "Cannot open .../Setup/CHANNEL.DSC: No such file or directory".
// Now the folder is named as the one that cannot be reached, and nothing was saved.
TEST_F(RefusedSaves, DigitalInputsIntoASetupFolderThatWentAwaySaysSo) {
    const std::string gone = setup + ".unmounted";
    const struct {
        const char* name;
        std::function<void()> away;
    } cases[] = {
        {"renamed", [&] { std::filesystem::rename(setup, gone); }},
        {"a link to a share that is offline",
         [&] {
             std::filesystem::rename(setup, gone);
             std::filesystem::create_directory_symlink(dir.file("OfflineShare"), setup);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.away();
        mark();
        main->runDialog = [](QDialog& dialog) {
            auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
            test_support::typeOver(digital->teethBox(0), "5");
            digital->cmdOK_Click();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            return 0;
        };
        action("mnuDigital")->trigger();
        ASSERT_EQ(fresh().size(), 1u) << texts();
        const std::string said = texts();
        EXPECT_NE(said.find("The setup folder " + setup + " cannot be reached"), std::string::npos) << said;
        EXPECT_NE(said.find("Nothing was saved"), std::string::npos) << said;
        EXPECT_EQ(said.find("CHANNEL.DSC"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::is_directory(setup)) << "nothing is made where the folder was";
        // Back again, the save goes through.
        std::filesystem::remove(setup);
        std::filesystem::rename(gone, setup);
        mark();
        main->runDialog = renameTheFirstDigitalInput;
        action("mnuDigital")->trigger();
        EXPECT_TRUE(fresh().empty()) << texts();
        EXPECT_EQ(carOnDisk().DigitalChannels[0].Teeth, 5);
    }
}

// Digital Inputs wrote the descriptor file and then the car file, each on its own: a program that
// ended between the two left the new channel names with the old teeth. Now the save keeps one
// journal for both, and the next open of either file after an end there puts both back.
TEST_F(RefusedSaves, DigitalInputsEndedBetweenItsTwoFilesIsPutBackWhole) {
    auto& record = main->carStore().record();
    record.DigitalChannels[0].Teeth = 4;
    ASSERT_TRUE(main->SaveCarFile());
    const auto carBefore = *platform::readFile(carPath());
    const auto descriptorsBefore = *platform::readFile(descriptorPath());
    // What the folder holds when the descriptor file is written and the car file not yet: what an
    // end of the program at that instant leaves.
    const std::vector<std::string> files{descriptorPath(), carPath(),
                                         platform::pairedJournalPathOf(descriptorPath()),
                                         platform::pairedJournalPathOf(carPath())};
    std::vector<std::optional<std::vector<std::uint8_t>>> left;
    platform::internal::setPairedSaveStepHook([&](platform::internal::PairedSaveStep step) {
        if (step != platform::internal::PairedSaveStep::FirstWritten) return;
        for (const auto& file : files) {
            auto bytes = std::filesystem::exists(file)
                             ? platform::readFile(file)
                             : platform::Result<std::vector<std::uint8_t>>(
                                   platform::Error{platform::ErrorCode::NotFound, file});
            left.push_back(bytes ? std::optional(*bytes) : std::nullopt);
        }
    });
    main->runDialog = renameTheFirstDigitalInput;
    action("mnuDigital")->trigger();
    platform::internal::setPairedSaveStepHook({});
    ASSERT_EQ(left.size(), files.size()) << "the save wrote the descriptor file first";
    EXPECT_NE(left[0], std::optional(descriptorsBefore)) << "the descriptor file was written";
    EXPECT_EQ(left[1], std::optional(carBefore)) << "the car file was not yet";
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (left[k]) {
            ASSERT_TRUE(platform::writeFileAtomically(files[k], *left[k]));
        } else {
            std::filesystem::remove(files[k]);
        }
    }
    std::vector<std::string> said;
    platform::setPutBackHandler([&said](const std::string& text) { said.push_back(text); });
    EXPECT_EQ(carOnDisk().DigitalChannels[0].Teeth, 4);
    platform::setPutBackHandler({});
    EXPECT_EQ(*platform::readFile(descriptorPath()), descriptorsBefore);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(" was put back as it stood before a save of it with "), std::string::npos)
        << said[0];
    EXPECT_FALSE(std::filesystem::exists(files[2]));
    EXPECT_FALSE(std::filesystem::exists(files[3]));
}

// TMS Registration saved the barometer into the car file before it asked about the registration
// file, so a No there still changed the car file. Now a No to either box (the registration's asks
// only about a sensor's field changed there and here) writes neither file and the window stays
// open as edited; a car file that fails after the registration was written puts
// the registration back and says so; the next window's OK with nothing changed asks nothing.
TEST_F(RefusedSaves, TmsRegistrationWritesBothFilesOrNeither) {
    const std::string tms = shared::TmsRegistrationPath(setup);
    {
        auto absent = platform::FileState::absent(tms);
        ASSERT_TRUE(shared::WriteTmsRegistration(shared::TmsRegistration{}, absent).ok());
    }
    const auto goodCar = *platform::readFile(carPath());
    const std::int16_t barometer = main->carStore().record().TmsBarometer;
    ASSERT_NE(barometer, 150);
    const PairCase cases[] = {
        {"No to the car file's box",
         [this] { otherProgramNamesCar("ShellV9", [](shared::CarConfig& r) { r.TmsBarometer = 140; }); },
         Answer::No, "@LCU1"},
        {"No to the registration file's box",
         [&] {
             // Another program registers a sensor of car 2 and puts car 1's first sensor, the one
             // the window moves too, on the right front wheel: the box asks about that wheel.
             auto bytes = *platform::readFile(tms);
             bytes[shared::TmsHeader::kSize + 8 * shared::kTyreSensorsPerCar] = 7;
             bytes[shared::TmsHeader::kSize + 4] = 1;
             test_support::saveMeanwhile(tms, bytes);
         },
         Answer::No, "car 1's sensors, sensor 000's wheel: the file now holds R Front, this window R Rear"},
        carFileUnwritable("the car file cannot be written after the registration was", carPath(), goodCar,
                          "Nothing was saved"),
    };
    // The window opened, edited, another program's doing while it is open, OK.
    const auto editAndOk = [this](Answer answer, std::function<void()> meanwhile) {
        main->runDialog = [this, answer, meanwhile](QDialog& dialog) {
            auto* window = qobject_cast<config::features::ui::frmTMSRegister*>(&dialog);
            EXPECT_NE(window, nullptr);
            moveTheFirstTyreSensor(*window);
            meanwhile();
            messages.queueAnswer(answer);
            window->cmdOK_Click();
            return dialog.result() == QDialog::Accepted ? 1 : 0;
        };
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        test_support::FolderSnapshot before;
        std::vector<std::uint8_t> registration;
        editAndOk(c.answer, [&] {
            c.meanwhile();
            before = test_support::snapshotFolder(setup);
            registration = *platform::readFile(tms);
        });
        action("mnuTmsRegister")->trigger();
        EXPECT_EQ(*platform::readFile(tms), registration);
        // The program's copy is the car file's: the window follows another program's save of it.
        const auto bytes = platform::readFile(carPath());
        const auto file =
            bytes.ok() ? shared::CarConfig::fromBytes(*bytes) : shared::CarConfig::fromBytes({});
        if (file.ok())
            EXPECT_EQ(main->carStore().record().TmsBarometer, file->TmsBarometer);
        else
            EXPECT_EQ(main->carStore().record().TmsBarometer, barometer);
        expectNeitherWritten(c, before, carPath(), goodCar);
    }
    // Both written when nothing stands in the way: another program's change to another sensor
    // while the window is open stands beside the window's, without a box.
    mark();
    editAndOk(Answer::Yes, [&] {
        auto bytes = *platform::readFile(tms);
        bytes[shared::TmsHeader::kSize + 8 * shared::kTyreSensorsPerCar + 8] = 9;
        test_support::saveMeanwhile(tms, bytes);
    });
    action("mnuTmsRegister")->trigger();
    EXPECT_TRUE(fresh().empty()) << texts();
    EXPECT_EQ(carOnDisk().TmsBarometer, 150);
    shared::TmsRegistration saved;
    EXPECT_TRUE(shared::ReadTmsRegistration(setup, saved).isLoaded());
    EXPECT_EQ(saved.Blocks[0][0].SensorLocation, 3);
    EXPECT_EQ(saved.Blocks[1][0].SensorId[0], 7) << "another program's sensor stays";
    EXPECT_EQ(saved.Blocks[1][1].SensorId[0], 9) << "another program's sensor stays";
}

// The car tree's paste of "Telemetry" wrote the source car's packet list into the packet file and
// then saved the car file on its own: a No to the car file's box, or a car file that could not be
// written, left the packet file sending a list the car file does not frame. Now both or neither.
TEST_F(RefusedSaves, PastingTelemetryWritesBothFilesOrNeither) {
    // Car 1 sends two channels; car 2, a copy of it, none.
    auto& record = main->carStore().record();
    record.TelemetryChannelCount = 2;
    ASSERT_TRUE(main->SaveCarFile());
    shared::TelemetryPacketTable packets;
    (void)shared::ReadTelemetryPackets(setup, 1, packets);
    packets.Elements[0] = {5, 3, 2};
    packets.Elements[1] = {6, 6, 2};
    ASSERT_TRUE(shared::WriteTelemetryPackets(setup, 1, packets, *main->channelContext().descriptors).ok());
    auto car2 = carOnDisk();
    car2.TelemetryChannelCount = 0;
    const std::string car2Path = shared::carFilePath(setup, 2).string();
    test_support::saveMeanwhile(car2Path, car2.toBytes());
    const auto goodCar2 = *platform::readFile(car2Path);
    auto* tree = main->carTree();
    tree->LoadCarData();
    const std::string telemetry = "CAR:011";
    tree->nodeClick(telemetry);
    tree->runMenuChoice(1);  // "&Copy" in car 1
    tree->selectCarEntry(1);
    ASSERT_EQ(main->carStore().recordCar(), 2);
    const std::string packetFile = shared::TelemetryPacketPath(setup);

    const PairCase cases[] = {
        {"No to the car file's box",
         [&] {
             otherProgramNamesCar(
                 "ShellV9", [](shared::CarConfig& r) { r.TelemetryChannelCount = 1; }, car2Path);
         },
         Answer::No, "@LCU2"},
        carFileUnwritable("the car file cannot be written after the packet file was", car2Path, goodCar2,
                          packetFile + " is put back as it was"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        c.meanwhile();
        const auto before = test_support::snapshotFolder(setup);
        const auto packetsBefore = *platform::readFile(packetFile);
        tree->nodeClick(telemetry);
        messages.queueAnswer(c.answer);
        tree->runMenuChoice(2);  // "&Paste" in car 2
        EXPECT_EQ(*platform::readFile(packetFile), packetsBefore);
        EXPECT_EQ(main->carStore().record().TelemetryChannelCount, 0);
        expectNeitherWritten(c, before, car2Path, goodCar2);
    }
    // Both written when nothing stands in the way.
    mark();
    tree->nodeClick(telemetry);
    tree->runMenuChoice(2);
    EXPECT_TRUE(fresh().empty()) << texts();
    EXPECT_EQ(shared::CarConfig::fromBytes(*platform::readFile(car2Path)).value().TelemetryChannelCount, 2);
    shared::TelemetryPacketTable pasted;
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup, 2, pasted).ok());
    EXPECT_EQ(pasted.Elements[1].ChannelId, 6);
}

// Telemetry Setup writes the packet file and then the car file: No to the box over a channel
// another program set too writes neither; a car file that cannot be written after the packet file
// was puts the packet file back (one that was not there holds no list for the car again).
TEST_F(RefusedSaves, TelemetrySetupWritesBothFilesOrNeither) {
    const std::string packetFile = shared::TelemetryPacketPath(setup);
    const auto goodCar = *platform::readFile(carPath());
    const std::int16_t count = main->carStore().record().TelemetryChannelCount;
    const auto listOfCar1 = [this] {
        shared::TelemetryPacketTable table;
        auto held = shared::ReadTelemetryPackets(setup, 1, table);
        return held.ok() ? *held : std::size_t{0};
    };
    const auto chooseAndOk = [this](Answer answer) {
        main->runDialog = [this, answer](QDialog& dialog) {
            auto* window = qobject_cast<config::features::ui::frmMRTelem*>(&dialog);
            EXPECT_NE(window, nullptr);
            window->selectChannels({5});
            window->applyRate(3);
            messages.queueAnswer(answer);
            window->cmdOK_Click();
            return dialog.result() == QDialog::Accepted ? 1 : 0;
        };
        action("mnuTelemetry")->trigger();
    };
    const PairCase cases[] = {
        {"No to the box over a channel another program set too",
         [&] {
             // The other program sends channel 5 at 50 a second: its list and its car file's count.
             shared::TelemetryPacketTable theirs;
             (void)shared::ReadTelemetryPackets(setup, 1, theirs);
             theirs.Elements[0] = {5, 4, 2};
             ASSERT_TRUE(
                 shared::WriteTelemetryPackets(setup, 1, theirs, *main->channelContext().descriptors).ok());
             otherProgramNamesCar("ShellV9", [count](shared::CarConfig& r) {
                 r.TelemetryChannelCount = static_cast<std::int16_t>(count + 1);
             });
         },
         Answer::No, "telemetry rate: the file now holds 50 Hz, this window 100 Hz"},
        carFileUnwritable("the car file cannot be written after the packet file was", carPath(), goodCar,
                          packetFile + " is put back as it was"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        const bool theirList = c.answer == Answer::No;
        c.meanwhile();
        const auto before = test_support::snapshotFolder(setup);
        chooseAndOk(c.answer);
        EXPECT_EQ(listOfCar1(), theirList ? shared::kTelemetryPacketElements : 0u) << texts();
        // The program's record holds none of the window's change: it is the car file as it stands
        // (the other program's count, which the window's OK followed before it asked).
        EXPECT_EQ(main->carStore().record().TelemetryChannelCount, theirList ? count + 1 : count);
        expectNeitherWritten(c, before, carPath(), goodCar);
        if (theirList) std::filesystem::remove(packetFile);  // the other program's list undone
    }
    // Both written when nothing stands in the way.
    mark();
    chooseAndOk(Answer::Yes);
    EXPECT_TRUE(fresh().empty()) << texts();
    EXPECT_EQ(carOnDisk().TelemetryChannelCount, count + 1);
    EXPECT_EQ(listOfCar1(), 256u);
}

// Telemetry Setup put the packet file back when the car file could not be written, then took the
// file as it stood for the window's own: a rate another program had changed meanwhile became what
// the window had read, and the next OK wrote the window's rate back over it. Now the put-back gives
// back only the window's fields, and the window goes on from what it opened on: the next OK leaves
// the other program's rate as it stands.
TEST_F(RefusedSaves, TelemetrySetupAfterAFailedCarFileKeepsItsOwnBase) {
    const std::string packetFile = shared::TelemetryPacketPath(setup);
    const auto list = [this] {
        shared::TelemetryPacketTable table;
        EXPECT_TRUE(shared::ReadTelemetryPackets(setup, 1, table).ok());
        return table.Elements;
    };
    // Two channels sent at rate code 3.
    main->runDialog = [](QDialog& dialog) {
        auto* window = qobject_cast<config::features::ui::frmMRTelem*>(&dialog);
        window->selectChannels({5, 6});
        window->applyRate(3);
        window->cmdOK_Click();
        return dialog.result() == QDialog::Accepted ? 1 : 0;
    };
    action("mnuTelemetry")->trigger();
    ASSERT_EQ(list()[0].ChannelId, 5);
    ASSERT_EQ(list()[1].ChannelId, 6);
    const auto carSent = *platform::readFile(carPath());
    mark();
    main->runDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<config::features::ui::frmMRTelem*>(&dialog);
        // Another program changes channel 5's rate; the car file cannot be written.
        auto bytes = *platform::readFile(packetFile);
        bytes[shared::telemetryTableOffset(1) + 2] = 9;
        test_support::saveMeanwhile(packetFile, bytes);
        const PairCase unwritable = carFileUnwritable("", carPath(), carSent, "");
        unwritable.meanwhile();
        window->selectChannels({6});
        window->applyRate(4);
        messages.queueAnswer(Answer::Yes);
        window->cmdOK_Click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_NE(texts().find("is put back as it was"), std::string::npos) << texts();
        EXPECT_EQ(list()[0].RateCode, 9);
        EXPECT_EQ(list()[1].RateCode, 3) << "put back";
        // The car file mended, OK again.
        test_support::restoreFile(carPath(), carSent);
        window->cmdOK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << texts();
        return dialog.result() == QDialog::Accepted ? 1 : 0;
    };
    action("mnuTelemetry")->trigger();
    EXPECT_EQ(list()[0].RateCode, 9) << "the other program's rate stands";
    EXPECT_EQ(list()[1].RateCode, 4);
    EXPECT_NE(*platform::readFile(carPath()), carSent);
}

// A save of the car file with another file asked its box (a field another program changed too)
// holding the journal and pointer of both files: every other program that read or saved either
// waited the whole time, and gave up after 10 seconds. Now, while the box stands, another program
// reads and saves each file of the pair at once; the save goes on after the answer.
TEST_F(RefusedSaves, WhileASaveOfTwoFilesAsksAnotherProgramReadsAndSavesBothAtOnce) {
    main->carStore().record().DigitalChannels[0].Teeth = 4;
    ASSERT_TRUE(main->SaveCarFile());
    const std::string tms = shared::TmsRegistrationPath(setup);
    {
        auto absent = platform::FileState::absent(tms);
        ASSERT_TRUE(shared::WriteTmsRegistration(shared::TmsRegistration{}, absent).ok());
    }
    auto ctx = main->channelContext();
    const auto descriptorOf = [&](std::int16_t id) {
        return static_cast<std::size_t>(ctx.car->Entries[static_cast<std::size_t>(id)].DescriptorIndex);
    };
    struct Case {
        const char* name;
        std::string other;  // the file saved with the car file
        std::function<void()> meanwhile;
        std::function<int(QDialog&)> window;  // edits, then OK, once the other program changed it
        const char* open;                     // its menu entry (none: Tell-tales, from the car tree)
        Answer answer;
    };
    const Case cases[] = {
        {"Digital Inputs, its channel renamed there too", descriptorPath(),
         [this] { otherProgramSetsText(64, 0, 32, "Wheel Speed"); },
         [](QDialog& dialog) {
             auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
             test_support::typeOver(digital->nameBox(0), "Engine Speed");
             test_support::typeOver(digital->teethBox(0), "5");
             digital->cmdOK_Click();
             return 0;
         },
         "mnuDigital", Answer::Yes},
        // A channel renamed to a name no descriptor has is appended to the descriptor file too.
        {"Analog Cals, a channel renamed and the upper scale changed there too", descriptorPath(),
         [&] { otherProgramSetsUpperScale(descriptorOf(5), 555.0f); },
         [&](QDialog& dialog) {
             platform::storeText(ctx.car->Entries[6].ChannelName, "A Name Nobody Has");
             auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
             window->pickChannel = [] { return std::int16_t{5}; };
             window->selectChannel();
             window->setMethod(4);
             auto parameters = test_support::onNextDialog<QDialog>([](QDialog& d) {
                 test_support::typeOver(d.findChild<QLineEdit*>("txtscale(1)"), "777");
                 QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
             });
             window->findChild<QAction*>("mnuParameters")->trigger();
             EXPECT_TRUE(parameters.wait());
             window->saveChanges();
             return 0;
         },
         "mnuEditCal", Answer::No},
        {"Tell-tales, the tell-tale channel renamed there too", descriptorPath(),
         [&] { otherProgramSetsText(descriptorOf(112), 0, 32, "Oil Press Low"); },
         [](QDialog& dialog) {
             auto* window = qobject_cast<config::features::ui::frmTelltales*>(&dialog);
             window->telltale(0).Flags ^= 1;  // maximum for minimum: the channel is named anew
             window->cmdOK_Click();
             return 0;
         },
         nullptr, Answer::No},
        {"TMS Registration, the sensor moved there too", tms,
         [&] {
             auto bytes = *platform::readFile(tms);
             bytes[shared::TmsHeader::kSize + 4] = 1;
             test_support::saveMeanwhile(tms, bytes);
         },
         [](QDialog& dialog) {
             auto* window = qobject_cast<config::features::ui::frmTMSRegister*>(&dialog);
             moveTheFirstTyreSensor(*window);
             window->cmdOK_Click();
             return 0;
         },
         "mnuTmsRegister", Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        const std::vector<std::string> pair{c.other, carPath()};
        std::vector<test_support::OtherSave> others;
        platform::ui::ScopedMessageHandler asked([&](const platform::ui::MessageRequest& request) {
            if (request.buttons == platform::ui::Buttons::OkOnly) return platform::ui::MessageReply{};
            // While the box stands: another program reads and saves each file of the pair.
            others.push_back(test_support::otherProgramReadsAndSaves(pair));
            return platform::ui::MessageReply{c.answer, std::nullopt};
        });
        main->runDialog = [&](QDialog& dialog) {
            c.meanwhile();
            return c.window(dialog);
        };
        if (c.open)
            action(c.open)->trigger();
        else
            main->openSetupItem(shared::SetupItem::TellTales);
        ASSERT_FALSE(others.empty()) << "a box was asked: " << texts();
        for (const auto& other : others) {
            EXPECT_TRUE(other.ended) << other.said;
            EXPECT_EQ(other.exitCode, 0) << other.said;
            // It waited for nothing: no sleep, no lock another held (counted, not timed).
            EXPECT_EQ(other.waited, 0) << other.said;
        }
        for (const auto& file : pair) {
            EXPECT_FALSE(std::filesystem::exists(platform::pairedJournalPathOf(file))) << file;
        }
    }
    // Yes to Digital Inputs' box wrote both files after it.
    EXPECT_EQ(carOnDisk().DigitalChannels[0].Teeth, 5);
    shared::ChannelDescriptorTable written;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, written).ok());
    EXPECT_EQ(platform::fetchText(written.Descriptors[64].ChannelName), "Engine Speed");
}

// Another program cuts the descriptor file, or the car file, short while config runs: the follow
// says so once, in the status bar where another program's change is said, the copies keep what
// was read before, and Digital Inputs writes nothing into the cut file without the box.
TEST_F(RefusedSaves, AFileCutByAnotherProgramIsSaidOnceAndNotWrittenIntoUnasked) {
    struct Case {
        const char* name;
        std::string path;
        std::size_t keep;       // the bytes the other program leaves
        const char* savedName;  // what config itself saves over the cut file
        const char* savedTeeth;
    };
    const auto descriptors = *platform::readFile(descriptorPath());
    const auto car = *platform::readFile(carPath());
    // The header and 505 of the file's descriptors.
    const std::size_t header =
        descriptors.size() -
        static_cast<std::size_t>(main->session().Channels.descriptors().DescriptorCount()) *
            shared::ChannelDescriptor::kSize;
    const Case cases[] = {
        {"the descriptor file", descriptorPath(), header + 505 * shared::ChannelDescriptor::kSize,
         "Crank Speed", "6"},
        {"the car file", carPath(), car.size() / 2, nullptr, nullptr},
    };
    auto* bar = main->statusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto good = *platform::readFile(c.path);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(c.keep));
        test_support::saveMeanwhile(c.path, cut);
        QStringList said;
        const auto note = QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) {
            if (text.contains("cannot be used")) said << text;
        });
        for (int tick = 0; tick < 5; ++tick) main->Timer1_Timer();
        QObject::disconnect(note);
        ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
        const QString name = QString::fromStdString(std::filesystem::path(c.path).filename().string());
        EXPECT_TRUE(said.front().startsWith(name + " cannot be used")) << said.front().toStdString();
        EXPECT_TRUE(said.front().contains("show what was read before")) << said.front().toStdString();
        // The words fit the bar at the window's own width; the whole of it (the file's path and
        // why) stands beside them as the bar's tooltip.
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->currentMessage()), bar->contentsRect().width())
            << bar->currentMessage().toStdString() << " in a bar " << bar->width() << " wide";
        EXPECT_TRUE(bar->toolTip().contains(QString::fromStdString(c.path))) << bar->toolTip().toStdString();

        // Digital Inputs renames an input and sets its teeth: No to any box writes nothing.
        mark();
        main->runDialog = [&](QDialog& dialog) {
            auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
            EXPECT_NE(digital, nullptr);
            test_support::typeOver(digital->nameBox(0), "Engine Speed");
            test_support::typeOver(digital->teethBox(0), "5");
            messages.queueAnswer(Answer::No);
            digital->cmdOK_Click();
            return 0;
        };
        action("mnuDigital")->trigger();
        EXPECT_EQ(*platform::readFile(c.path), cut) << "written into the cut file: " << texts();
        EXPECT_FALSE(fresh().empty()) << "the user was told";
        EXPECT_TRUE(bar->currentMessage().startsWith(name + " cannot be used")) << "the file is still cut";

        // Yes to the box: config itself writes the file whole, and the words go at the next tick.
        if (c.savedName) {
            main->runDialog = [&](QDialog& dialog) {
                auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
                EXPECT_NE(digital, nullptr);
                test_support::typeOver(digital->nameBox(0), c.savedName);
                test_support::typeOver(digital->teethBox(0), c.savedTeeth);
                messages.queueAnswer(Answer::Yes);
                digital->cmdOK_Click();
                return 0;
            };
            action("mnuDigital")->trigger();
            EXPECT_NE(*platform::readFile(c.path), cut) << "not written: " << texts();
            main->Timer1_Timer();
            EXPECT_FALSE(bar->currentMessage().contains("cannot be used"))
                << bar->currentMessage().toStdString();
            EXPECT_EQ(bar->toolTip().toStdString(), "");
        }

        // Config itself writes the car file whole, a setup imported over it as loaded again (Yes to
        // its box): the words go at the next tick.
        if (!c.savedName) {
            main->LoadCarFile();
            const std::string setup = std::filesystem::path(c.path).parent_path().string() + "/Whole.STP";
            ASSERT_TRUE(platform::writeFileAtomically(setup, good).ok());
            main->setupFileChooser = [&](QWidget*, const shared::ui::SetupFileDialog&) {
                return QString::fromStdString(setup);
            };
            messages.queueAnswer(Answer::Yes);
            main->ImportSetupFile();
            EXPECT_EQ(*platform::readFile(c.path), good) << "not written: " << texts();
            main->Timer1_Timer();
            EXPECT_FALSE(bar->currentMessage().contains("cannot be used"))
                << bar->currentMessage().toStdString();
            EXPECT_EQ(bar->toolTip().toStdString(), "");
        }

        // Cut again, and whole again by another program: the words go.
        test_support::saveMeanwhile(c.path, cut);
        for (int tick = 0; tick < 2; ++tick) main->Timer1_Timer();
        EXPECT_TRUE(bar->currentMessage().startsWith(name + " cannot be used")) << "said again";
        test_support::restoreFile(c.path, good);
        main->LoadCarFile();
        for (int tick = 0; tick < 2; ++tick) main->Timer1_Timer();
        EXPECT_FALSE(bar->currentMessage().contains("cannot be used")) << bar->currentMessage().toStdString();
        EXPECT_EQ(bar->toolTip().toStdString(), "");
    }
}

}  // namespace
