// The windows that save the car file with another file, run through a set-up folder that is a
// symbolic link to a share (or another disk) linked into place: each writes both files with no box,
// as through the folder's own path. A save of both files that fails part way puts back what it
// wrote before anything is said, says it in one box, and leaves no file it made.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "config/channels/ui/frmDigital.h"
#include "config/features/ui/frmChlTelltale.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelltales.h"
#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/car_tree_logic.h"
#include "shared/telemetry_packets.h"
#include "shared/tyre_sensors.h"
#include "shared/ui/frmCalibration.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::ui::Answer;

std::optional<Bytes> bytesOf(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    auto bytes = platform::readFile(path);
    return bytes ? std::optional<Bytes>(*bytes) : std::nullopt;
}

struct LinkedSetupSaves : ::testing::Test {
    void SetUp() override {
        // The set-up folder lies on a share, linked into place.
        ASSERT_TRUE(config_test::startConfig(dir, main, [this] {
            std::filesystem::create_directories(dir.path() / "share");
            std::filesystem::rename(dir.path() / "SetupDirectory", dir.path() / "share" / "Setup");
            std::filesystem::create_symlink("share/Setup", dir.path() / "SetupDirectory");
        }));
        setup = dir.file("SetupDirectory");
        // A registration file for TMS Registration to save into.
        auto absent = platform::FileState::absent(shared::TmsRegistrationPath(setup));
        ASSERT_TRUE(shared::WriteTmsRegistration(shared::TmsRegistration{}, absent).ok());
        mark();
    }
    std::string carPath() const { return shared::carFilePath(setup, 1).string(); }
    std::string descriptorPath() const { return shared::ChannelDescriptorPath(setup); }
    shared::CarConfig carOnDisk() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carPath())).value();
    }
    QAction* action(const char* name) { return main->findChild<QAction*>(name); }
    void mark() { seen = messages.requests().size(); }
    std::vector<platform::ui::MessageRequest> fresh() const {
        const auto& all = messages.requests();
        return {all.begin() + static_cast<long>(std::min(seen, all.size())), all.end()};
    }
    std::size_t boxesThatTell() const {
        std::size_t n = 0;
        for (const auto& m : fresh()) n += m.buttons == platform::ui::Buttons::OkOnly ? 1 : 0;
        return n;
    }
    std::string texts() const {
        std::string all;
        for (const auto& m : fresh()) all += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return all;
    }
    // No journal or pointer of a save is left in the set-up folder.
    std::string leftInSetup() const {
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "share" / "Setup")) {
            const std::string name = entry.path().filename().string();
            if (name.find(".quorvane-") != std::string::npos) left += name + " ";
        }
        return left;
    }
    // Edit Calibration: the channels `renamed` given names no descriptor has, the method of
    // `channel` set, Save Changes. Whether the window closed as saved.
    bool editCalibration(const std::vector<std::int16_t>& renamed,
                         const std::function<void()>& meanwhile = {}, std::int16_t channel = 5) {
        auto ctx = main->channelContext();
        bool saved = false;
        main->runDialog = [&](QDialog& dialog) {
            auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (!window) return 0;
            // Names that differ within the 16 characters a name holds: a channel renamed to a
            // name a descriptor has takes that descriptor, as a car load links a tag id.
            for (const std::int16_t id : renamed)
                platform::storeText(ctx.car->Entries[static_cast<std::size_t>(id)].ChannelName,
                                    "Nobody Has " + std::to_string(id));
            window->pickChannel = [channel] { return channel; };
            window->selectChannel();
            window->setMethod(4);
            if (meanwhile) meanwhile();
            window->saveChanges();
            saved = window->result() == QDialog::Accepted || fresh().empty();
            return 0;
        };
        action("mnuEditCal")->trigger();
        return saved;
    }

    // Informs as OK; a question is answered from `answers` (Yes when none is queued). `onBox` sees
    // each box as it shows.
    std::function<void(const platform::ui::MessageRequest&)> onBox;
    std::vector<Answer> answers;

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages{[this](const platform::ui::MessageRequest& request) {
        if (onBox) onBox(request);
        if (request.buttons == platform::ui::Buttons::OkOnly) return platform::ui::MessageReply{};
        Answer answer = Answer::Yes;
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        return platform::ui::MessageReply{answer, std::nullopt};
    }};
    std::string setup;
    std::unique_ptr<config::frmMDIForm> main;
    std::size_t seen = 0;
};

// Through the linked folder the save took its own journal for another program's: it froze ten
// seconds, said the descriptor file "cannot be used", and left the descriptors written without the
// car file. Now each window writes both files, with no box.
TEST_F(LinkedSetupSaves, EachWindowWritesBothFilesWithNoBox) {
    const std::string packets = shared::TelemetryPacketPath(setup);
    const std::string tms = shared::TmsRegistrationPath(setup);
    const std::size_t descriptorSize = shared::descriptorOffset(1) - shared::descriptorOffset(0);
    struct Window {
        const char* name;
        std::string other;            // the file saved with the car file
        std::function<void()> save;   // the user's change and OK
        std::function<bool()> saved;  // the change is in both files
        std::int64_t grows = 0;       // descriptors appended
    };
    const Window windows[] = {
        {"Digital Inputs", descriptorPath(),
         [&] {
             main->runDialog = [](QDialog& dialog) {
                 auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
                 test_support::typeOver(digital->nameBox(0), "Engine Speed");
                 test_support::typeOver(digital->teethBox(0), "5");
                 digital->cmdOK_Click();
                 EXPECT_EQ(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             action("mnuDigital")->trigger();
         },
         [&] {
             shared::ChannelDescriptorTable table;
             return shared::ReadChannelDescriptors(setup, table).ok() &&
                    platform::fetchText(table.Descriptors[64].ChannelName) == "Engine Speed" &&
                    carOnDisk().DigitalChannels[0].Teeth == 5;
         }},
        {"Edit Calibration with one renamed channel", descriptorPath(),
         [&] { EXPECT_TRUE(editCalibration({6})); },
         [&] { return carOnDisk().AnalogCalibrations[5].CalMethod == 4; }, 1},
        {"Edit Calibration with two renamed channels", descriptorPath(),
         [&] {
             EXPECT_TRUE(editCalibration({7, 8}));
         },
         [&] { return carOnDisk().AnalogCalibrations[5].CalMethod == 4; }, 2},
        {"Tell-tales", descriptorPath(),
         [&] {
             main->runDialog = [](QDialog& dialog) {
                 auto* window = qobject_cast<config::features::ui::frmTelltales*>(&dialog);
                 EXPECT_NE(window, nullptr);
                 auto edit = test_support::onNextDialog<config::features::ui::frmChlTelltale>(
                     [](config::features::ui::frmChlTelltale& telltale) {
                         test_support::clickTo(telltale.maximumOption(),
                                               !telltale.maximumOption()->isChecked());
                         telltale.cmdOK_Click();
                     });
                 window->EditOneChannel();
                 EXPECT_TRUE(edit.wait());
                 window->cmdOK_Click();
                 EXPECT_EQ(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             main->openSetupItem(shared::SetupItem::TellTales);
         },
         [] { return true; }},
        {"Telemetry Setup", packets,
         [&] {
             main->runDialog = [](QDialog& dialog) {
                 auto* window = qobject_cast<config::features::ui::frmMRTelem*>(&dialog);
                 window->selectChannels({5});
                 window->applyRate(3);
                 window->cmdOK_Click();
                 EXPECT_EQ(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             action("mnuTelemetry")->trigger();
         },
         [&] {
             shared::TelemetryPacketTable table;
             return shared::ReadTelemetryPackets(setup, 1, table).ok() && table.Elements[0].ChannelId == 5;
         }},
        {"TMS Registration", tms,
         [&] {
             main->runDialog = [](QDialog& dialog) {
                 auto* window = qobject_cast<config::features::ui::frmTMSRegister*>(&dialog);
                 test_support::typeOver(window->pressureBox(), "15");
                 auto edit = test_support::onNextDialog<config::features::ui::frmTMSEdit>(
                     [](config::features::ui::frmTMSEdit& sensor) {
                         test_support::pick(sensor.locationList(), 3);
                         sensor.cmdOK_Click();
                     });
                 window->EditOneChannel();
                 EXPECT_TRUE(edit.wait());
                 window->cmdOK_Click();
                 EXPECT_EQ(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             action("mnuTmsRegister")->trigger();
         },
         [&] {
             shared::TmsRegistration saved;
             return shared::ReadTmsRegistration(setup, saved).isLoaded() &&
                    saved.Blocks[0][0].SensorLocation == 3 && carOnDisk().TmsBarometer == 150;
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        mark();
        const auto otherBefore = bytesOf(w.other);
        const auto carBefore = bytesOf(carPath());
        w.save();
        EXPECT_TRUE(fresh().empty()) << texts();
        EXPECT_NE(bytesOf(w.other), otherBefore) << "the other file was written";
        EXPECT_NE(bytesOf(carPath()), carBefore) << "the car file was written";
        EXPECT_TRUE(w.saved());
        if (w.grows > 0 && otherBefore) {
            EXPECT_EQ(bytesOf(w.other)->size(),
                      otherBefore->size() + static_cast<std::size_t>(w.grows) * descriptorSize);
        }
        EXPECT_EQ(leftInSetup(), "");
    }
}

// A save of both files that fails part way: whatever was written is put back before the one box
// says so, the box says what was and was not written (never "put back" of a file not written), and
// a file the save made is gone again. Edit Calibration showed two boxes for one failed save, and
// Telemetry Setup left a packet file it made where there was none.
TEST_F(LinkedSetupSaves, AFailedSaveIsPutBackBeforeOneBoxSaysSo) {
    const std::string packets = shared::TelemetryPacketPath(setup);
    const auto goodCar = *platform::readFile(carPath());
    const auto carUnwritable = [&] {
        ASSERT_EQ(test_support::makeFileForm(carPath(), test_support::FileForm::Fifo, goodCar), std::nullopt);
    };
    struct Case {
        const char* name;
        std::string other;
        std::function<void()> before;  // before the window opens
        std::function<void()> save;
        const char* said;
        const char* notSaid;
    };
    const Case cases[] = {
        {"Telemetry Setup with no packet file, the car file not writable", packets,
         [&] { std::filesystem::remove(packets); },
         [&] {
             main->runDialog = [&](QDialog& dialog) {
                 auto* window = qobject_cast<config::features::ui::frmMRTelem*>(&dialog);
                 window->selectChannels({5});
                 window->applyRate(3);
                 carUnwritable();
                 window->cmdOK_Click();
                 EXPECT_NE(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             action("mnuTelemetry")->trigger();
         },
         "is put back as it was", nullptr},
        {"Digital Inputs changing the car file alone, the car file not writable", descriptorPath(), [] {},
         [&] {
             main->runDialog = [&](QDialog& dialog) {
                 auto* digital = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
                 test_support::typeOver(digital->teethBox(0),
                                        digital->teethBox(0)->text() == "9" ? "8" : "9");
                 carUnwritable();
                 digital->cmdOK_Click();
                 EXPECT_NE(dialog.result(), QDialog::Accepted);
                 return 0;
             };
             action("mnuDigital")->trigger();
         },
         "was not written (it needed no change)", "put back"},
        {"Edit Calibration with a renamed channel, the car file not writable", descriptorPath(), [] {},
         [&] { EXPECT_FALSE(editCalibration({6}, carUnwritable)); }, "is put back as it was", nullptr},
        {"Edit Calibration with two renamed channels, the second not fitting on the disk", descriptorPath(),
         [] {},
         [&] {
             const auto size = std::filesystem::file_size(descriptorPath());
             const std::size_t descriptorSize = shared::descriptorOffset(1) - shared::descriptorOffset(0);
             std::optional<test_support::FileSizeLimit> full;
             EXPECT_FALSE(editCalibration(
                 {6, 7}, [&] { full.emplace(size + descriptorSize); }, 9));
         },
         "Nothing was saved", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const auto otherBefore = bytesOf(c.other);
        // What the other file holds when the box shows.
        std::optional<std::optional<Bytes>> otherAtBox;
        onBox = [&](const platform::ui::MessageRequest& request) {
            if (request.buttons == platform::ui::Buttons::OkOnly && !otherAtBox)
                otherAtBox = bytesOf(c.other);
        };
        mark();
        c.save();
        onBox = {};
        EXPECT_EQ(boxesThatTell(), 1u) << texts();
        EXPECT_NE(texts().find(c.said), std::string::npos) << texts();
        if (c.notSaid) {
            EXPECT_EQ(texts().find(c.notSaid), std::string::npos) << texts();
        }
        EXPECT_EQ(bytesOf(c.other), otherBefore);
        ASSERT_TRUE(otherAtBox.has_value());
        EXPECT_EQ(*otherAtBox, otherBefore) << "put back before the box";
        EXPECT_EQ(leftInSetup(), "");
        test_support::restoreFile(carPath(), goodCar);
        main->LoadCarFile();
    }
}

}  // namespace
