// The configuration windows that edit one entry of a list in the car file (a digital input's
// teeth, a bar graph's scale, a channel's calibration), run as the user would beside another
// program saving the same car file: its change to another entry of the same list stands beside
// the window's with no box; its change to the very entry is asked, naming it and both values as
// the window shows them, and Yes writes only it; a calibration whose channel it renamed is refused
// and said. OK with nothing changed over values the windows cannot show writes nothing at all.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "config/channels/ui/frmDigital.h"
#include "config/features/ui/frmPower.h"
#include "config/features/ui/frmSteering.h"
#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_file_fields.h"
#include "shared/car_files.h"
#include "shared/channel_lists.h"
#include "shared/ui/frmCalibration.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/user_input.h"

namespace {

using platform::ui::Answer;
using shared::CarConfig;

struct CarListWindows : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(config_test::startConfig(dir, main));
        setup = dir.file("SetupDirectory");
        // Values a logger or an earlier version left, which the windows show only in part: a type
        // word with no edge bit and one with both, a power-off delay the list lacks, a bar graph
        // scale with more digits than its box shows.
        auto& record = main->carStore().record();
        platform::storeText(record.TagIds[1], "Brake Press");
        record.DigitalChannels[0] = {4, 1999, 0x0000};
        record.DigitalChannels[1] = {4, 1950, 0x0104};
        record.DigitalChannels[2] = {60, 2001, 0x0308};
        record.PowerOffDelay = 7;
        record.BarGraphs[0] = {1, 12.345f, 100.0f};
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
    std::string fresh() const {
        std::string all;
        const auto& requests = messages.requests();
        for (std::size_t k = seen; k < requests.size(); ++k)
            all += requests[k].title.toStdString() + ": " + requests[k].text.toStdString() + "\n";
        return all;
    }
    std::string carPath() const { return shared::carFilePath(setup, 1).string(); }
    CarConfig carOnDisk() const { return CarConfig::fromBytes(*platform::readFile(carPath())).value(); }
    void otherProgramChanges(const std::function<void(CarConfig&)>& change) {
        auto record = carOnDisk();
        change(record);
        test_support::saveMeanwhile(carPath(), record.toBytes());
    }
    std::string channelName(int id) { return shared::trimmedName(main->channelContext().car->Entries[id]); }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::string setup;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<std::uint8_t> good;
    std::size_t seen = 0;
};

// The car file's fields in which two images differ, for a readable failure.
std::string differing(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& other) {
    std::string out;
    for (const auto& f : shared::changedCarFileFields(CarConfig{}, "car 1", one, other))
        out += " [" + f.record + ", " + f.name + ": " + shared::carFieldValueText(f, one) + " > " +
               shared::carFieldValueText(f, other) + "]";
    return out;
}

void clickOk(QWidget& w) { w.findChild<QPushButton*>("cmdOK")->click(); }

// Dash Setup's "Bargraphs": `scale` typed for the left upper scale (none: nothing typed), OK;
// `meanwhile` run; then Dash Setup's OK.
void throughBarGraphs(QDialog& d, std::optional<QString> scale, const std::function<void()>& meanwhile = {}) {
    auto& dash = dynamic_cast<config::features::ui::frmSteering&>(d);
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& bars) {
        if (scale)
            test_support::typeOver(dynamic_cast<config::features::ui::frmBarGraph&>(bars).scaleBox(1),
                                   *scale);
        clickOk(bars);
    });
    dash.showBarGraphs();
    EXPECT_TRUE(watch.wait());
    if (meanwhile) meanwhile();
    dash.cmdOK_Click();
}

// A window of the table, as the user drives it.
struct ListWindow {
    const char* name;
    std::function<void(config::frmMDIForm&)> open;
    std::function<void(QDialog&)> editAndSave;  // the user's change to one entry, and the window's save
    std::function<void(CarConfig&)> neighbour;  // the other program's change to another entry
    std::function<bool(const CarConfig&)> neighbourStands;
    std::function<void(CarConfig&)> same;  // the other program's change to the window's entry
    std::function<void(CarConfig&)> mine;  // the user's change, as the file holds it once written
    std::function<std::string(CarListWindows&)> asked;
};

std::vector<ListWindow> listWindows() {
    return {
        {"Digital Inputs", [](config::frmMDIForm& m) { m.findChild<QAction*>("mnuDigital")->trigger(); },
         [](QDialog& d) {
             auto& w = dynamic_cast<config::channels::ui::DigitalInputsForm&>(d);
             test_support::typeOver(w.teethBox(1), "5");
             w.cmdOK_Click();
         },
         [](CarConfig& r) { r.DigitalChannels[1].TyreCircumference = 2000; },
         [](const CarConfig& r) { return r.DigitalChannels[1].TyreCircumference == 2000; },
         [](CarConfig& r) { r.DigitalChannels[1].Teeth = 7; },
         [](CarConfig& r) { r.DigitalChannels[1].Teeth = 5; },
         [](CarListWindows& t) {
             return t.channelName(65) + ", teeth: the file now holds 7, this window 5";
         }},
        {"Dash Setup > Bargraphs", [](config::frmMDIForm& m) { m.DashSetup(1); },
         [](QDialog& d) { throughBarGraphs(d, QStringLiteral("150")); },
         [](CarConfig& r) { r.BarGraphs[0].LowerScale = 5.0f; },
         [](const CarConfig& r) { return r.BarGraphs[0].LowerScale == 5.0f; },
         [](CarConfig& r) { r.BarGraphs[0].UpperScale = 120.0f; },
         [](CarConfig& r) { r.BarGraphs[0].UpperScale = 150.0f; },
         [](CarListWindows&) {
             return std::string(
                 "car 1, left bar graph, upper scale: the file now holds 120.0, this window 150.0");
         }},
        {"Edit Calibration", [](config::frmMDIForm& m) { m.findChild<QAction*>("mnuEditCal")->trigger(); },
         [](QDialog& d) {
             auto& w = dynamic_cast<shared::ui::frmCalibration&>(d);
             w.pickChannel = [] { return std::int16_t{1}; };
             w.selectChannel();
             w.setMethod(4);
             w.saveChanges();
         },
         [](CarConfig& r) { r.AnalogCalibrations[1].ZeroOffset = 10.0f; },
         [](const CarConfig& r) { return r.AnalogCalibrations[1].ZeroOffset == 10.0f; },
         [](CarConfig& r) { r.AnalogCalibrations[1].CalMethod = 1; },
         [](CarConfig& r) { r.AnalogCalibrations[1].CalMethod = 4; },
         [](CarListWindows&) {
             return std::string("Brake Press, calibration method: the file now holds 1, this window 4");
         }},
    };
}

TEST_F(CarListWindows, AnotherEntryStandsAndTheSameEntryIsAskedByName) {
    for (const ListWindow& w : listWindows())
        for (const bool whileOpen : {false, true})
            for (const std::optional<Answer> same :
                 {std::optional<Answer>(), std::optional(Answer::Yes), std::optional(Answer::No)}) {
                SCOPED_TRACE(std::string(w.name) + (whileOpen ? ", while open" : ", before it opened") +
                             (!same                  ? ", another entry"
                              : *same == Answer::Yes ? ", the same entry, Yes"
                                                     : ", the same entry, No"));
                again();
                std::vector<std::uint8_t> theirs;
                const auto theirChange = [&] {
                    otherProgramChanges([&](CarConfig& r) {
                        w.neighbour(r);
                        if (same) w.same(r);
                    });
                    theirs = *platform::readFile(carPath());
                };
                if (!whileOpen) theirChange();
                if (same) messages.queueAnswer(*same);
                main->runDialog = [&](QDialog& dialog) {
                    if (whileOpen) theirChange();
                    w.editAndSave(dialog);
                    EXPECT_EQ(dialog.result() == QDialog::Accepted, same != Answer::No) << "No keeps it open";
                    return 0;
                };
                w.open(*main);
                const std::string said = fresh();
                auto expected = CarConfig::fromBytes(theirs).value();
                if (same == Answer::No) {
                    EXPECT_EQ(differing(theirs, *platform::readFile(carPath())), "") << "No writes nothing";
                    EXPECT_NE(said.find(w.asked(*this)), std::string::npos) << said;
                    continue;
                }
                if (same) {
                    EXPECT_NE(said.find(w.asked(*this)), std::string::npos) << said;
                } else {
                    EXPECT_EQ(said, "") << "no box";
                }
                w.mine(expected);
                const auto disk = carOnDisk();
                EXPECT_TRUE(w.neighbourStands(disk)) << "the other program's entry stands";
                EXPECT_EQ(differing(expected.toBytes(), disk.toBytes()), "")
                    << "the window's entry alone is written";
            }
}

// Another program renamed the channel whose calibration the window changed (slot 1 holds
// "Oil Press" now): the change was laid over the renamed slot with no box. Now the save is refused
// and said, naming both names, and the file stays as the other program left it.
TEST_F(CarListWindows, ACalibrationRenamedMeanwhileIsRefusedAndSaid) {
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "while open" : "before it opened");
        again();
        std::vector<std::uint8_t> theirs;
        const auto rename = [&] {
            otherProgramChanges([](CarConfig& r) { platform::storeText(r.TagIds[1], "Oil Press"); });
            theirs = *platform::readFile(carPath());
        };
        if (!whileOpen) rename();
        main->runDialog = [&](QDialog& dialog) {
            if (whileOpen) rename();
            auto& w = dynamic_cast<shared::ui::frmCalibration&>(dialog);
            w.pickChannel = [] { return std::int16_t{1}; };
            w.selectChannel();
            w.setMethod(4);
            w.saveChanges();
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "the window stays open with the edit";
            return 0;
        };
        main->findChild<QAction*>("mnuEditCal")->trigger();
        const std::string said = fresh();
        EXPECT_NE(said.find("Oil Press"), std::string::npos) << said;
        EXPECT_NE(said.find("Brake Press"), std::string::npos) << said;
        EXPECT_EQ(*platform::readFile(carPath()), theirs) << "nothing written over the renamed slot";
    }
}

// The window lowers the left bar graph's upper scale to 50 while another program raises its lower
// scale to 70: each side in order, merged field by field they would cross (70 over 50) with no box.
// Now the save is refused and said with both sides' values, and the file stays as the other
// program left it.
TEST_F(CarListWindows, BarGraphScalesThatWouldCrossAreRefusedAndSaid) {
    again();
    std::vector<std::uint8_t> theirs;
    main->runDialog = [&](QDialog& d) {
        throughBarGraphs(d, QStringLiteral("50"), [&] {
            otherProgramChanges([](CarConfig& r) { r.BarGraphs[0].LowerScale = 70.0f; });
            theirs = *platform::readFile(carPath());
        });
        EXPECT_NE(d.result(), QDialog::Accepted) << "the window stays open with the user's scale";
        return 0;
    };
    main->DashSetup(1);
    const std::string said = fresh();
    EXPECT_NE(
        said.find("the left bar graph's scales would cross: this window sets lower scale 12.35 and upper "
                  "scale 50.00, the file now holds lower scale 70.00 and upper scale 100.0"),
        std::string::npos)
        << said;
    EXPECT_EQ(differing(theirs, *platform::readFile(carPath())), "") << "nothing written";
}

// The file's identity and time: a file written again, even with the same bytes, is another file.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_ino) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// OK with nothing changed rewrote what the windows could not show: Digital Inputs every type word
// as type + "Rising" (0 and 0x308 became 256 and 0x108), Power Options a 7 s delay as "Never" (0),
// Bargraphs a scale of 12.345 as the 12.35 its box shows. Now nothing is written, not even the same
// bytes again.
TEST_F(CarListWindows, OkUnchangedOverValuesTheWindowsCannotShowWritesNothing) {
    const struct {
        const char* name;
        std::function<void(config::frmMDIForm&)> open;
        std::function<void(QDialog&)> ok;
    } cases[] = {
        {"Digital Inputs", [](config::frmMDIForm& m) { m.findChild<QAction*>("mnuDigital")->trigger(); },
         [](QDialog& d) { dynamic_cast<config::channels::ui::DigitalInputsForm&>(d).cmdOK_Click(); }},
        {"Power Options", [](config::frmMDIForm& m) { m.findChild<QAction*>("mnuPower")->trigger(); },
         [](QDialog& d) {
             EXPECT_EQ(d.findChild<QComboBox*>("cboPower")->currentText(), "After 7 Secs");
             clickOk(d);
         }},
        {"Dash Setup > Bargraphs", [](config::frmMDIForm& m) { m.DashSetup(1); },
         [](QDialog& d) { throughBarGraphs(d, std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        const auto stamp = fileStamp(carPath());
        bool closed = false;
        main->runDialog = [&](QDialog& dialog) {
            c.ok(dialog);
            closed = dialog.result() == QDialog::Accepted;
            return 0;
        };
        c.open(*main);
        EXPECT_TRUE(closed);
        EXPECT_EQ(fresh(), "");
        EXPECT_EQ(differing(good, *platform::readFile(carPath())), "");
        EXPECT_EQ(fileStamp(carPath()), stamp) << "the file was written again";
        EXPECT_FALSE(main->carStore().changedSinceRead());
    }
}

}  // namespace
