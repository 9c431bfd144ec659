// The telemetry window of the configuration program on the sample install, reached through the car
// tree: while another program saves the telemetry packet file, what the other program saved stays
// unless the user's own list goes over the same car's table, and then only after the user said so;
// and for a car made with Add New Car, whose list is its template's.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "config/features/tests/config_on_the_sample.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmSerialPort.h"
#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/settings_problems.h"
#include "shared/car_files.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/frmCfgTree.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using config::features::ui::frmMRTelem;
using config_sample_windows::chooseNewChannel;

class TelemetryWindowOnTheSample : public config_test::ConfigOnTheSample {
protected:
    // Drives the program's telemetry window, opened from the car tree, with `step`.
    static void telemetryWindow(config::frmMDIForm& main, const std::function<void(frmMRTelem&)>& step) {
        auto watch = test_support::onNextDialog<frmMRTelem>(step);
        main.openSetupItem(shared::SetupItem::Telemetry);
        EXPECT_TRUE(watch.wait());
    }
    void throughTelemetryWindow(const std::function<void(frmMRTelem&)>& step) {
        runConfig([&](config::frmMDIForm& main) { telemetryWindow(main, step); });
    }

    Bytes packets() const { return *platform::readFile(m_packets.string()); }
    std::pair<ino_t, long long> packetStamp() const {
        struct stat info {};
        ::stat(m_packets.c_str(), &info);
        return {info.st_ino, info.st_mtim.tv_nsec + 1'000'000'000LL * info.st_mtim.tv_sec};
    }

    fs::path m_car = shared::carFilePath(m_home / "Setup", 1);
    fs::path m_packets = m_home / "Setup" / "MTELEM.DSC";
};

// The telemetry window laid the list it read when it opened over the packet file as it stood at
// OK: a rate code another program changed meanwhile was put back although the user changed
// nothing, and a file another program replaced by other bytes got a header and car 1's table
// written into it. Now OK with nothing changed writes nothing and asks nothing; a list the user
// changed goes only over car 1's table, and a channel whose rate it changed there too is asked
// about first (No writes nothing, Yes writes car 1's table alone); a file of another kind is never
// written.
TEST_F(TelemetryWindowOnTheSample, ChangedMeanwhileByTheOtherProgram) {
    const Bytes sample = packets();
    constexpr std::size_t car1 = shared::telemetryTableOffset(1);
    const std::size_t car2 = shared::telemetryTableOffset(2);
    enum class Act { NothingChanged, RateChanged };
    enum class Answer { None, No, Yes };
    enum class Outcome { Kept, Written, Refused };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> meanwhile;
        Act act;
        Answer answer;
        Outcome outcome;
    };
    const auto oneRateCode = [](Bytes& b) { b[car1 + 4 * 1 + 2] = 9; };
    // The sample sends three channels: a channel given a rate makes the list one element longer,
    // so the user's list always changes element 3.
    const auto grownInto = [](Bytes& b) { b[car1 + 4 * 3 + 2] = 9; };
    const auto car2sTable = [](Bytes& b) {
        for (std::size_t k = 0; k < 256; ++k) b.insert(b.end(), {static_cast<std::uint8_t>(k), 0, 8, 2});
    };
    const auto randomBytes = [](Bytes& b) {
        std::mt19937 random(3);
        for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
    };
    const Case cases[] = {
        {"nothing changed, car 1's list changed", oneRateCode, Act::NothingChanged, Answer::None,
         Outcome::Kept},
        {"nothing changed, replaced by random bytes", randomBytes, Act::NothingChanged, Answer::None,
         Outcome::Kept},
        {"a rate changed, car 2's list made", car2sTable, Act::RateChanged, Answer::None, Outcome::Written},
        {"a rate changed, the same field of car 1's list changed, No", grownInto, Act::RateChanged,
         Answer::No, Outcome::Kept},
        {"a rate changed, the same field of car 1's list and car 2's list changed, Yes",
         [&](Bytes& b) {
             grownInto(b);
             car2sTable(b);
         },
         Act::RateChanged, Answer::Yes, Outcome::Written},
        {"a rate changed, replaced by random bytes", randomBytes, Act::RateChanged, Answer::None,
         Outcome::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(m_packets.string(), sample).ok());
        const Bytes carBefore = *platform::readFile(m_car.string());
        Bytes theirs = sample;
        c.meanwhile(theirs);
        std::pair<ino_t, long long> theirStamp;
        std::int16_t chosen = -1;
        platform::ui::ScopedMessageHandler messages;
        if (c.answer == Answer::No) messages.queueAnswer(platform::ui::Answer::No);
        if (c.answer == Answer::Yes) messages.queueAnswer(platform::ui::Answer::Yes);
        throughTelemetryWindow([&](frmMRTelem& window) {
            // The other program saves while the window is open.
            ASSERT_TRUE(platform::writeFileAtomically(m_packets.string(), theirs).ok());
            theirStamp = packetStamp();
            if (c.act == Act::RateChanged) chosen = chooseNewChannel(window);
            window.cmdOK_Click();
            const bool closed = window.result() == QDialog::Accepted;
            EXPECT_EQ(closed, c.outcome != Outcome::Refused && c.answer != Answer::No);
            if (!closed) window.reject();
        });

        // What was said: the box about car 1's table, or the refusal with its reason.
        std::vector<std::string> said;
        for (const auto& m : messages.requests())
            said.push_back(m.title.toStdString() + ": " + m.text.toStdString());
        if (c.answer != Answer::None) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(messages.requests()[0].title, "Telemetry");
            EXPECT_NE(said[0].find(m_packets.string()), std::string::npos) << said[0];
            // The channel the list grew into, by its name, with both rates as the window shows them.
            EXPECT_NE(said[0].find(", telemetry rate: the file now holds 1 Hz, this window 5 Hz"),
                      std::string::npos)
                << said[0];
        } else if (c.outcome == Outcome::Refused) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(messages.requests()[0].title, "Save File");
            EXPECT_NE(said[0].find("was not written over"), std::string::npos) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << said[0];
        }

        const Bytes now = packets();
        if (c.outcome != Outcome::Written) {
            EXPECT_EQ(now, theirs);
            EXPECT_EQ(packetStamp(), theirStamp) << "the packet file was written again";
            EXPECT_EQ(*platform::readFile(m_car.string()), carBefore);
            continue;
        }
        // Car 1's table is the user's list; every other byte is as the other program left it.
        ASSERT_EQ(now.size(), theirs.size());
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + car1, theirs.begin())) << "the header";
        EXPECT_TRUE(std::equal(now.begin() + car2, now.end(), theirs.begin() + car2)) << "car 2's table";
        shared::TelemetryPacketTable back;
        ASSERT_TRUE(shared::ReadTelemetryPackets((m_home / "Setup").string(), 1, back).ok());
        const auto& elements = back.Elements;
        EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
                                [&](const auto& e) { return e.ChannelId == chosen && e.RateCode == 7; }));
        auto record = shared::CarConfig::fromBytes(*platform::readFile(m_car.string()));
        ASSERT_TRUE(record.ok());
        const std::size_t used = static_cast<std::size_t>(record->TelemetryChannelCount);
        EXPECT_TRUE(std::any_of(elements.begin(), elements.begin() + used, [&](const auto& e) {
            return e.ChannelId == chosen;
        })) << "the car file's count covers the chosen channel";
    }
}

// A rate changed in the window and another program's change to car 1's list: OK laid the whole
// list over the file, or asked about the whole file ("changed since it was read") and on Yes put
// back every element the other program had changed. Now the list is merged at the field against
// what the window opened on: another program's change to another element stands without a box,
// made before the window opened or while it is open; the same field changed there to another
// value is asked, the box naming the table, the field and both values; Yes writes this window's
// value of that field alone, No writes nothing and leaves the window open with the user's rates.
TEST_F(TelemetryWindowOnTheSample, OkMergesTheListAtTheField) {
    const Bytes sample = packets();
    shared::TelemetryPacketTable read;
    ASSERT_TRUE(shared::ReadTelemetryPackets((m_home / "Setup").string(), 1, read).ok());
    const std::int16_t first = read.Elements[0].ChannelId;  // the window gives it rate code 7
    const std::size_t rateOf0 = shared::telemetryTableOffset(1) + 2;
    const std::size_t rateOf1 = rateOf0 + 4;
    ASSERT_NE(sample[rateOf0], 7);
    const auto rate = [](std::size_t at, std::uint8_t code) {
        return [at, code](Bytes& b) { b[at] = code; };
    };
    enum class When { BeforeOpening, WhileOpen };
    const struct {
        const char* name;
        When when;
        std::vector<std::function<void(Bytes&)>> theirs;
        std::optional<platform::ui::Answer> answer;  // none: no box
        std::uint8_t rate0;                          // element 0's rate code in the file after
    } rows[] = {
        {"element 1's rate changed there before the window opened",
         When::BeforeOpening,
         {rate(rateOf1, 9)},
         std::nullopt,
         7},
        {"element 1's rate changed there while the window is open",
         When::WhileOpen,
         {rate(rateOf1, 9)},
         std::nullopt,
         7},
        {"element 0's rate changed on both sides, No",
         When::WhileOpen,
         {rate(rateOf0, 9), rate(rateOf1, 8)},
         platform::ui::Answer::No,
         9},
        {"element 0's rate changed on both sides, Yes",
         When::WhileOpen,
         {rate(rateOf0, 9), rate(rateOf1, 8)},
         platform::ui::Answer::Yes,
         7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(platform::writeFileAtomically(m_packets.string(), sample).ok());
        const Bytes carBefore = *platform::readFile(m_car.string());
        Bytes theirs = sample;
        for (const auto& change : row.theirs) change(theirs);
        platform::ui::ScopedMessageHandler messages;
        if (row.answer) messages.queueAnswer(*row.answer);
        runConfig([&](config::frmMDIForm& main) {
            if (row.when == When::BeforeOpening) {
                ASSERT_TRUE(platform::writeFileAtomically(m_packets.string(), theirs).ok());
            }
            telemetryWindow(main, [&](frmMRTelem& window) {
                if (row.when == When::WhileOpen) {
                    ASSERT_TRUE(platform::writeFileAtomically(m_packets.string(), theirs).ok());
                }
                window.selectChannels({first});
                window.applyRate(7);
                window.cmdOK_Click();
                const bool declined = row.answer == platform::ui::Answer::No;
                EXPECT_EQ(window.result() == QDialog::Accepted, !declined);
                if (declined) {
                    EXPECT_TRUE(window.isVisible());
                    EXPECT_EQ(window.rates()[static_cast<std::size_t>(first)], 7) << "the user's rate";
                    window.reject();
                }
            });
        });
        std::string said;
        for (const auto& m : messages.requests()) said += m.text.toStdString() + "\n";
        ASSERT_EQ(messages.requests().size(), row.answer ? 1u : 0u) << said;
        if (row.answer) {
            const std::string text = messages.requests()[0].text.toStdString();
            EXPECT_EQ(messages.requests()[0].title, "Telemetry");
            EXPECT_NE(text.find(m_packets.string()), std::string::npos) << text;
            // The channel by its name, both rates as the window's list shows them.
            EXPECT_NE(
                text.find("\n\nThrottle, telemetry rate: the file now holds 1 Hz, this window 5 Hz\n\n"),
                std::string::npos)
                << text;
            EXPECT_EQ(text.find("Brake Press"), std::string::npos) << text;
        }
        // The other program's change stands; of the user's, only element 0's rate code is written.
        Bytes expected = theirs;
        expected[rateOf0] = row.rate0;
        EXPECT_EQ(packets(), expected);
        if (row.answer == platform::ui::Answer::No) {
            EXPECT_EQ(*platform::readFile(m_car.string()), carBefore);
        }
    }
}

// Add New Car on the sample made car 2 as a copy of car 1, its radio frames and channel count with
// it, but gave it no packet list: car 2's Telemetry Setup showed every channel off without a word,
// and OK with nothing changed emptied car 2's radio set-up, so the radio server serving car 2 sent
// nothing. Now car 2 takes car 1's list: its window shows car 1's channels, and OK keeps it all.
TEST_F(TelemetryWindowOnTheSample, ANewCarShowsTheRadioListOfTheCarItWasMadeFrom) {
    const fs::path car2 = shared::carFilePath(m_home / "Setup", 2);
    shared::TelemetryPacketTable car1List;
    ASSERT_TRUE(shared::ReadTelemetryPackets((m_home / "Setup").string(), 1, car1List).ok());
    platform::ui::ScopedMessageHandler messages;
    runConfig([&](config::frmMDIForm& main) {
        QAction* add = main.findChild<QAction*>("mnuAddCar");
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isVisible());
        auto create = test_support::onNextDialog<QDialog>([](QDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        add->trigger();
        ASSERT_TRUE(create.wait());
        ASSERT_TRUE(fs::exists(car2));
        main.carTree()->selectCarEntry(1);  // Set Current Car: car 2
        ASSERT_EQ(main.currentCar(), 2);
        const Bytes carBefore = *platform::readFile(car2.string());
        const auto before = packetStamp();
        telemetryWindow(main, [](frmMRTelem& window) {
            EXPECT_EQ(window.windowTitle(), "Telemetry Setup (2)");
            EXPECT_EQ(window.channelsText(), "03");
            window.cmdOK_Click();
        });
        EXPECT_EQ(*platform::readFile(car2.string()), carBefore);
        EXPECT_EQ(packetStamp(), before);
    });
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
    shared::TelemetryPacketTable car2List;
    auto held = shared::ReadTelemetryPackets((m_home / "Setup").string(), 2, car2List);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, shared::kTelemetryPacketElements);
    EXPECT_EQ(car2List.Elements, car1List.Elements);
    auto record = shared::CarConfig::fromBytes(*platform::readFile(car2.string()));
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->TelemetryChannelCount, 3);
}

// Port Settings on a settings file the user may not write: the car file took the new rate while
// the rate the radio server opens the port at stayed as stored, so the radio link broke at the next
// Send Config, and "Settings cannot be saved" was said once for each value the window tried to
// write. Now the rate is taken by both or by neither: the car keeps its rate, and that the rate
// was not saved is said once, naming the settings file and why.
TEST_F(TelemetryWindowOnTheSample, PortSettingsOnASettingsFileThatCannotBeWritten) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    test_support::giveToUser(m_scratch.path(), *user);
    const std::string said = "Settings cannot be saved: the settings file " + m_settings + " is read-only.";
    const Bytes carBefore = *platform::readFile(m_car.string());
    const auto comBefore = [&] {
        auto store = platform::SettingsStore::open(m_settings);
        return (*store)->getAllSettings("Telemetry\\ComSettings");
    }();
    ASSERT_EQ(::chmod(m_settings.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_scratch.path().c_str(), 0555), 0);
    platform::ui::ScopedMessageHandler messages;
    std::size_t atStart = 0;
    {
        test_support::ActingAsUser acting(*user);
        ASSERT_TRUE(acting.acting());
        // The program as it starts: the settings' problems said in its boxes.
        auto opened = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(opened);
        platform::ui::showSettingsProblems(**opened, "Configuration");
        config::frmMDIForm program(std::move(*opened));
        ASSERT_TRUE(program.start());
        QCoreApplication::processEvents();
        atStart = messages.requests().size();
        {
            config::frmMDIForm& main = program;
            telemetryWindow(main, [&](frmMRTelem& window) {
                auto port = test_support::onNextDialog<config::features::ui::frmSerialPort>(
                    [](config::features::ui::frmSerialPort& dialog) {
                        auto* fast = dialog.findChild<QRadioButton*>("optBaud(4)");  // 38400
                        auto* com2 = dialog.findChild<QRadioButton*>("optPort(1)");
                        ASSERT_TRUE(fast && com2);
                        test_support::clickTo(fast, true);
                        test_support::clickTo(com2, true);
                        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
                        // Not saved: the window stays as edited, and Cancel leaves it.
                        EXPECT_TRUE(dialog.isVisible());
                        if (dialog.isVisible())
                            QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
                    });
                window.cmdPort_Click();
                EXPECT_TRUE(port.wait());
                window.cmdOK_Click();
                if (window.result() != QDialog::Accepted) window.reject();
            });
            QCoreApplication::processEvents();
        }
        program.close();
    }
    ::chmod(m_scratch.path().c_str(), 0755);
    ::chmod(m_settings.c_str(), 0644);
    EXPECT_EQ(*platform::readFile(m_car.string()), carBefore) << "the car file took the rate";
    auto store = platform::SettingsStore::open(m_settings);
    ASSERT_TRUE(store);
    EXPECT_EQ((*store)->getAllSettings("Telemetry\\ComSettings"), comBefore);
    std::vector<std::string> texts;
    for (std::size_t k = atStart; k < messages.requests().size(); ++k)
        texts.push_back(messages.requests()[k].text.toStdString());
    ASSERT_EQ(texts.size(), 1u) << (texts.empty() ? "nothing said" : texts[0] + " ... " + texts.back());
    EXPECT_NE(texts[0].find(said), std::string::npos) << texts[0];
}

}  // namespace
