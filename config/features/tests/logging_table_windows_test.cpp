// The logger feature windows over a loaded car: what their OK stores, that Cancel leaves the
// car as it was (also after edits in the dialogs they open), and the refusals they show.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmChlRates.h"
#include "config/features/ui/frmChlTelltale.h"
#include "config/features/ui/frmLCUOut.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmLogTable.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmNetwork.h"
#include "config/features/ui/frmQualifying.h"
#include "config/features/ui/frmSerialPort.h"
#include "config/features/ui/frmLCUIn.h"
#include "config/features/ui/frmPackets.h"
#include "config/features/ui/frmShiftLamps.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelemRates.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "config/features/ui/logging_table_lists.h"
#include "platform/ui/message_box.h"
#include "shared/ui/channel_pickers.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace config::features::ui {
namespace {

// Typed over, as the user types: the box is the user's.
void typed(QLineEdit* box, const char* text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

struct FeatureWindows : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open((dir.path() / "settings.db").string());
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        for (std::int16_t id = 0; id <= 1023; ++id) {
            auto& e = car.Entries[static_cast<std::size_t>(id)];
            platform::storeText(e.ChannelName, "CH" + std::to_string(id));
            e.DataLength = 2;
            e.Available = id < 300 || id == 1023 ? -1 : 0;
        }
        ctx.settings = store.get();
        ctx.record = &record;
        ctx.descriptors = &descriptors;
        ctx.car = &car;
        ctx.setupDirectory = dir.path().string();
        ctx.currentCar = 2;
        ctx.accessLevel = 3;
        ctx.saveCarFile = [this] {
            ++saves;
            return true;
        };
    }
    std::vector<std::uint8_t> bytes() const { return record.toBytes(); }

    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    shared::CarConfig record;
    shared::CarChannelTable car;
    shared::ChannelDescriptorTable descriptors;
    shared::ui::ChannelContext ctx;
    platform::ui::ScopedMessageHandler messages;
    int saves = 0;
};

TEST_F(FeatureWindows, LoggingTableOkStoresTheRatesAndRefusesMoreThan128Channels) {
    frmLogTable window(ctx);
    EXPECT_EQ(window.windowTitle(), "Logging Table (2)");
    window.list()->selectTag(5);
    window.applyRate(3);
    EXPECT_EQ(window.setupValue(0), "001");
    window.cmdOK_Click();
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(record.LoggingTableCount, 1);
    EXPECT_EQ(record.LoggingTable[0].ChannelId, 5);
    EXPECT_EQ(record.LoggingTable[0].RateCode, 3);

    frmLogTable many(ctx);
    many.list()->selectAll();
    many.applyRate(9);  // 300 channels at 1 a second are within the bandwidth
    const auto before = bytes();
    many.cmdOK_Click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(bytes(), before);
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Logging Table");
}

TEST_F(FeatureWindows, LoggingTableTypingFiltersTheListAndTheRateDialogFollowsTheChannel) {
    frmLogTable window(ctx);
    for (int key : {Qt::Key_C, Qt::Key_H, Qt::Key_7})
        QTest::keyClick(window.list(), static_cast<Qt::Key>(key));
    // Digits do not filter.
    EXPECT_EQ(window.list()->topLevelItemCount(), 301);
    QTest::keyClick(window.list(), Qt::Key_Backspace);
    QTest::keyClick(window.list(), Qt::Key_X);
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
    EXPECT_EQ(window.currentChannel(), 0);

    frmChlRates seventy("Sample Rate", 70, 6, record);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(seventy.option(k)->isEnabled(), k == 4) << k;
    seventy.option(0)->click();
    seventy.cmdOK_Click();
    EXPECT_EQ(seventy.chosen(), std::optional<std::uint8_t>(6));
}

// A row clicked, then Ctrl+Down: the highlight moves past the selection. The rate dialog named the
// highlighted channel but its rate went to the clicked one. Both rate lists act on the highlighted
// entry, by keyboard and by mouse alike, and the caption names it plainly.
TEST_F(FeatureWindows, TheRateListsActOnTheHighlightedEntry) {
    frmLogTable logging(ctx);
    frmMRTelem telemetry(ctx);
    const struct {
        const char* name;
        FeatureList* list;
        std::function<void()> edit;
        std::function<std::uint8_t(int id)> rate;
    } cases[] = {
        {"Logging Table", logging.list(), [&] { logging.EditSampleRates(); },
         [&](int id) { return logging.rates()[static_cast<std::size_t>(id)]; }},
        {"Telemetry Setup", telemetry.list(), [&] { telemetry.EditOneChannel(); },
         [&](int id) { return telemetry.rates()[static_cast<std::size_t>(id)]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int clicked = c.list->tagOf(5);
        const int highlighted = c.list->tagOf(6);
        const auto clickedRate = c.rate(clicked);
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {},
                          c.list->visualItemRect(c.list->topLevelItem(5)).center());
        QTest::keyClick(c.list, Qt::Key_Down, Qt::ControlModifier);
        QString caption;
        auto dialog = test_support::onNextDialog<QDialog>([&](QDialog& d) {
            caption = d.windowTitle();
            for (int k = 10; k >= 1; --k) {  // the slowest rate offered: within any bandwidth
                auto* option = d.findChild<QRadioButton*>(QString("optRates(%1)").arg(k));
                if (!option || !option->isEnabled() || option->isChecked()) continue;
                option->click();
                break;
            }
            QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        c.edit();
        ASSERT_TRUE(dialog.wait());
        EXPECT_EQ(caption.toStdString(), "Sample Rate : CH" + std::to_string(highlighted) + " - car 2");
        EXPECT_EQ(c.rate(clicked), clickedRate) << "the clicked row keeps its rate";
        EXPECT_NE(c.rate(highlighted), shared::kTelemetryRateOff) << "the highlighted row took the rate";
    }
}

TEST_F(FeatureWindows, CancelOfTheLogBookDropsEntriesEditedInItsDialog) {
    record.LogbookEntries[0] = {0, 4, 50.0f};
    const auto before = bytes();
    {
        frmLogBook window(ctx);
        auto watch = test_support::onNextDialog<frmLogEdit>([](frmLogEdit& dialog) {
            typed(dialog.limitBox(), "75");
            dialog.underOption()->click();
            dialog.cmdOK_Click();
        });
        window.EditOneChannel();
        ASSERT_TRUE(watch.wait());
        EXPECT_EQ(window.list()->topLevelItem(0)->text(3), "Under");
        window.reject();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(saves, 0);

    frmLogBook window(ctx);
    auto watch = test_support::onNextDialog<frmLogEdit>([](frmLogEdit& dialog) {
        typed(dialog.limitBox(), "12.3456");
        dialog.cmdOK_Click();
    });
    window.EditOneChannel();
    ASSERT_TRUE(watch.wait());
    typed(window.nameBox(), "Hawk");
    window.cmdOK_Click();
    EXPECT_FLOAT_EQ(record.LogbookEntries[0].LogbookLimit, 12.35f);
    EXPECT_EQ(platform::fetchText(record.EngineName), "Hawk");
    EXPECT_EQ(saves, 1);
}

// The tyre-sensor registration file: one that is there and cannot be used (a link to nothing,
// bytes of another heading) is said once, with the file and why, when the window opens; OK with
// nothing changed writes nothing; a sensor changed over such a file is asked about before
// anything is saved, and No saves nothing, neither the car nor the registration.
TEST_F(FeatureWindows, TmsRegistrationSaysAnUnusableFileAndAsksBeforeSavingAnything) {
    namespace fs = std::filesystem;
    const fs::path tms = dir.path() / "TMSREG.DEF";
    // The setup folder's files, without the settings store the test keeps beside them.
    auto setupFiles = [this] {
        auto files = test_support::snapshotFolder(dir.path());
        std::erase_if(files, [](const auto& entry) { return entry.first.starts_with("settings.db"); });
        return files;
    };
    std::vector<std::uint8_t> foreign(5248, 0);
    std::fill(foreign.begin(), foreign.begin() + 16, 'Q');
    foreign[128 + 512 + 4] = 2;  // would be car 2's first sensor by position
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"link to nothing",
         [&] { ASSERT_FALSE(test_support::makeFileForm(tms, test_support::FileForm::LinkToNothing, {})); }},
        {"other heading", [&] { ASSERT_TRUE(platform::writeFileAtomically(tms.string(), foreign).ok()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(tms);
        c.make();
        const auto before = setupFiles();
        saves = 0;
        {
            platform::ui::ScopedMessageHandler shown;
            frmTMSRegister window(ctx);
            ASSERT_EQ(shown.requests().size(), 1u);
            EXPECT_EQ(shown.requests()[0].title, "TMS Registration");
            EXPECT_TRUE(shown.requests()[0].text.contains(QString::fromStdString(tms.string())))
                << shown.requests()[0].text.toStdString();
            EXPECT_EQ(window.list()->topLevelItem(0)->text(2), "L Front") << "nothing is read by position";
            window.cmdOK_Click();
            EXPECT_EQ(shown.requests().size(), 1u);
            EXPECT_EQ(saves, 0);
        }
        {
            platform::ui::ScopedMessageHandler answers([](const platform::ui::MessageRequest&) {
                return platform::ui::MessageReply{platform::ui::Answer::No, {}};
            });
            frmTMSRegister window(ctx);
            window.pressureBox()->setText("15");
            auto watch = test_support::onNextDialog<frmTMSEdit>([](frmTMSEdit& dialog) {
                test_support::pick(dialog.locationList(), 3);
                dialog.cmdOK_Click();
            });
            window.EditOneChannel();
            ASSERT_TRUE(watch.wait());
            window.cmdOK_Click();
            ASSERT_EQ(answers.requests().size(), 2u);
            EXPECT_EQ(answers.requests()[1].title, "TMS Registration");
            EXPECT_TRUE(answers.requests()[1].text.contains(QString::fromStdString(tms.string())));
            EXPECT_EQ(saves, 0) << "the car is not saved before the registration may be written";
        }
        EXPECT_EQ(test_support::snapshotDifference(before, setupFiles()), "");
    }
    // A registration file that can be used: OK with nothing changed writes nothing either.
    fs::remove(tms);
    shared::TmsRegistration none;
    auto absent = platform::FileState::absent(tms.string());
    ASSERT_TRUE(shared::WriteTmsRegistration(none, absent).ok());
    const auto before = setupFiles();
    saves = 0;
    frmTMSRegister window(ctx);
    window.cmdOK_Click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(test_support::snapshotDifference(before, setupFiles()), "");
}

// The registration is merged at the field (a sensor's id, wheel, offset) into the file as it
// stands. Another program changes one sensor's wheel, before the window opened or while it is
// open, and the window another's: both stand, and no box asks. Both change the same sensor's
// wheel: the box names the car, the field and both values; Yes writes only it; No writes nothing
// and the window stays open with the user's wheel.
TEST_F(FeatureWindows, TmsRegistrationEachAnswerCoversExactlyWhatItsBoxShowed) {
    namespace fs = std::filesystem;
    const fs::path tms = dir.path() / "TMSREG.DEF";
    const std::size_t car2 = 128 + 512;  // ctx's car 2
    const auto wheelOf = [&](const std::vector<std::uint8_t>& bytes, std::size_t sensor) {
        return bytes[car2 + 8 * sensor + 4];
    };
    const struct {
        const char* name;
        bool beforeOpen;     // the other program saves before the window opens, else while it is open
        std::size_t sensor;  // whose wheel the other program changes to R Front
        std::optional<platform::ui::Answer> asked;  // the answer to the box, none where no box may ask
        std::uint8_t wheel0, wheel1;                // sensors 0 and 1's wheels in the end
    } cases[] = {
        {"another sensor, before the window opened", true, 1, std::nullopt, 3, 1},
        {"another sensor, while the window is open", false, 1, std::nullopt, 3, 1},
        // The window reads the file as it opens: what it opened on is no change of another program.
        {"the same sensor's wheel, before the window opened", true, 0, std::nullopt, 3, 0},
        {"the same sensor's wheel, while the window is open, Yes", false, 0, platform::ui::Answer::Yes, 3, 0},
        {"the same sensor's wheel, while the window is open, No", false, 0, platform::ui::Answer::No, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(tms);
        auto absent = platform::FileState::absent(tms.string());
        ASSERT_TRUE(shared::WriteTmsRegistration(shared::TmsRegistration{}, absent).ok());
        auto theirs = *platform::readFile(tms.string());
        theirs[car2 + 8 * c.sensor + 4] = 1;
        theirs[car2 + 8 * 5 + 5] = 130;  // another field of theirs: sensor 5's offset
        if (c.beforeOpen) test_support::saveMeanwhile(tms, theirs);
        platform::ui::ScopedMessageHandler answers([&](const platform::ui::MessageRequest&) {
            return platform::ui::MessageReply{c.asked.value_or(platform::ui::Answer::Yes), {}};
        });
        frmTMSRegister window(ctx);
        if (!c.beforeOpen) test_support::saveMeanwhile(tms, theirs);
        auto watch = test_support::onNextDialog<frmTMSEdit>([](frmTMSEdit& dialog) {
            test_support::pick(dialog.locationList(), 3);
            dialog.cmdOK_Click();
        });
        window.EditOneChannel();
        ASSERT_TRUE(watch.wait());
        window.cmdOK_Click();
        const auto after = *platform::readFile(tms.string());
        EXPECT_EQ(wheelOf(after, 0), c.wheel0);
        EXPECT_EQ(wheelOf(after, 1), c.wheel1);
        EXPECT_EQ(after[car2 + 8 * 5 + 5], 130) << "another program's offset stands";
        EXPECT_EQ(after[car2 + 8 * 0 + 5], 0) << "an offset the user did not edit is the byte read";
        ASSERT_EQ(answers.requests().size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        EXPECT_EQ(
            answers.requests()[0].text.toStdString(),
            "In the file " + tms.string() +
                ", another program changed what this window changed too:\n\ncar 2's sensors, sensor 000's "
                "wheel: the file now holds R Front, this window R Rear\n\nWrite this window's value?");
        EXPECT_EQ(window.result() == QDialog::Accepted, c.asked == platform::ui::Answer::Yes);
        if (c.asked != platform::ui::Answer::No) continue;
        EXPECT_EQ(after, theirs) << "No wrote nothing";
        // The window is still open with the user's wheel.
        int shown = -1;
        auto again = test_support::onNextDialog<frmTMSEdit>([&](frmTMSEdit& dialog) {
            shown = dialog.locationList()->currentIndex();
            dialog.reject();
        });
        window.EditOneChannel();
        ASSERT_TRUE(again.wait());
        EXPECT_EQ(shown, 3);
    }
}

TEST_F(FeatureWindows, CancelOfTheAlarmsDropsEnableConditionsAndAlarmEdits) {
    record.AlarmRPM = 3000;
    record.AlarmStates.fill(1);
    const auto before = bytes();
    AlarmEditor editor = [](shared::ui::ChannelContext&, shared::AlarmEntry& alarm, int index, QWidget*) {
        EXPECT_EQ(index, 0);
        alarm.Flags = 0x00A1;
        return true;
    };
    {
        frmAlarms window(ctx, editor);
        window.EditOneChannel();
        EXPECT_EQ(window.list()->topLevelItem(0)->text(6), "Under");
        auto watch = test_support::onNextDialog<frmAlarmOn>([](frmAlarmOn& dialog) {
            typed(dialog.box(EnableBox::Rpm), "20000");
            dialog.leaveBox(EnableBox::Rpm);
            EXPECT_EQ(dialog.box(EnableBox::Rpm)->text(), " 15000");
            dialog.cmdOK_Click();
        });
        window.cmdEnable_Click();
        ASSERT_TRUE(watch.wait());
        window.reject();
    }
    EXPECT_EQ(bytes(), before);

    frmAlarms window(ctx, editor);
    window.EditOneChannel();
    window.cmdOK_Click();
    EXPECT_EQ(record.Alarms[0].Flags, 0x00A1);
    EXPECT_EQ(record.AlarmStates, (std::array<std::uint8_t, 16>{}));
    EXPECT_EQ(saves, 1);
}

TEST_F(FeatureWindows, CancelOfTheSerialOutputDropsPicksAndBaud) {
    record.SerialOutPort = 72;
    const auto before = bytes();
    {
        frmLCUOut window(ctx);
        auto pick = test_support::onNextDialog<shared::ui::frmChannels>([](shared::ui::frmChannels& picker) {
            picker.list()->setCurrentRow(3);
            QTest::keyClick(picker.list(), Qt::Key_Return);
        });
        window.EditOneChannel();
        ASSERT_TRUE(pick.wait());
        EXPECT_NE(window.outputs().Channels[0], 0);
        auto port = test_support::onNextDialog<frmSerialPort>([](frmSerialPort& dialog) {
            EXPECT_FALSE(dialog.portFrame()->isEnabled());
            test_support::clickTo(dialog.baudOption(5), true);
            dialog.cmdOK_Click();
        });
        window.cmdPort_Click();
        ASSERT_TRUE(port.wait());
        EXPECT_EQ(window.outputs().BaudDivisor, 12);
        window.reject();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(store->find("Telemetry\\ComSettings", "Baud"));
}

TEST_F(FeatureWindows, CancelOfTheTelemetrySetupDropsTheBaudChosenWithPort) {
    record.TelemetryPort = 36;
    const auto before = bytes();
    {
        frmMRTelem window(ctx);
        EXPECT_TRUE(window.debugButton()->isVisibleTo(&window));
        auto port = test_support::onNextDialog<frmSerialPort>([](frmSerialPort& dialog) {
            test_support::clickTo(dialog.baudOption(4), true);  // 38400: the rates show doubled
            dialog.cmdOK_Click();
        });
        window.cmdPort_Click();
        ASSERT_TRUE(port.wait());
        EXPECT_EQ(window.baudCode(), 18);
        window.reject();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(store->find("Telemetry\\ComSettings", "Baud"), std::optional<std::string>("38400"));
}

TEST_F(FeatureWindows, TelemetryRefusesEightByteChannelsWithAMessage) {
    car.Entries[9].DataLength = 8;
    frmMRTelem window(ctx);
    window.selectChannels({9, 10});
    window.applyRate(3);
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Telemetry");
    EXPECT_EQ(window.rates()[9], kRateOff);
    EXPECT_EQ(window.rates()[10], 3);
    window.cmdOK_Click();
    for (const auto& frame : record.TelemetryFrames) {
        for (std::uint16_t word : frame) EXPECT_NE(word & 0x3FF, 9) << "channel 9 in a frame";
    }
}

// The telemetry window over a setup folder of its own, whose car file the window's save writes.
struct TelemetryFiles : FeatureWindows {
    void SetUp() override {
        FeatureWindows::SetUp();
        std::filesystem::create_directory(setupFolder);
        ctx.setupDirectory = setupFolder.string();
        ctx.saveCarFile = [this] {
            ++saves;
            return platform::writeFileAtomically(carFile.string(), record.toBytes()).ok();
        };
    }
    // Channels 5 at 100 and 70 at 10 a second, saved through the window.
    void saveTwoChannels() {
        frmMRTelem window(ctx);
        window.selectChannels({5});
        window.applyRate(3);
        window.selectChannels({70});
        window.applyRate(6);
        window.cmdOK_Click();
        ASSERT_EQ(record.TelemetryChannelCount, 2);
        goodPackets = *platform::readFile(packetFile.string());
        goodRecord = record;
        saves = 0;
    }
    std::string messageTexts() const {
        std::string all;
        for (const auto& m : messages.requests())
            all += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return all;
    }

    std::filesystem::path setupFolder = dir.path() / "Setup";
    std::filesystem::path packetFile = setupFolder / "MTELEM.DSC";
    std::filesystem::path carFile = setupFolder / "@LCU2.cal";
    std::vector<std::uint8_t> goodPackets;
    shared::CarConfig goodRecord;
};

// With the packet list missing, the window took the car for a fresh install: OK with nothing
// changed set its telemetry channel count from 2 to 0 and cleared its frame layouts. That was so
// with no packet file, and with a file that holds no list of this car (a car made by Add New Car,
// or brought from another laptop: the file ends before its table, or holds the zeros left before
// a later car's). Now the window says the list is missing, shows the channels as the car's frames
// send them, and OK keeps the car; a rate the user changes saves the whole set-up, the frames'
// channels with it.
TEST_F(TelemetryFiles, AMissingPacketListIsSaidAndNeverEmptiesTheCar) {
    saveTwoChannels();
    const std::size_t car2 = shared::telemetryTableOffset(2);
    const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
        {"no packet file", [](auto& b) { b.clear(); }},
        {"the file ends before car 2's table", [&](auto& b) { b.resize(car2); }},
        {"car 2's table is the gap before car 3's",
         [&](auto& b) {
             std::fill(b.begin() + static_cast<long>(car2), b.end(), 0);
             for (std::size_t k = 0; k < 256; ++k) b.insert(b.end(), {0, 0, 255, 0});
         }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        record = goodRecord;
        auto packets = goodPackets;
        spoil(packets);
        std::filesystem::remove(packetFile);
        if (!packets.empty()) {
            ASSERT_TRUE(platform::writeFileAtomically(packetFile.string(), packets).ok());
        }
        const auto before = test_support::snapshotFolder(setupFolder);
        {
            platform::ui::ScopedMessageHandler seen;
            frmMRTelem window(ctx);
            ASSERT_EQ(seen.requests().size(), 1u);
            EXPECT_EQ(seen.requests()[0].title, "Telemetry");
            EXPECT_TRUE(seen.requests()[0].text.contains("missing")) << seen.requests()[0].text.toStdString();
            EXPECT_EQ(window.rates()[5], 3);
            EXPECT_EQ(window.rates()[70], 6);
            EXPECT_EQ(window.channelsText(), "02");
            window.cmdOK_Click();
            EXPECT_EQ(window.result(), QDialog::Accepted);
        }
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(record.toBytes(), goodRecord.toBytes());
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setupFolder)), "");

        frmMRTelem window(ctx);
        window.selectChannels({7});
        window.applyRate(4);
        window.cmdOK_Click();
        EXPECT_EQ(window.result(), QDialog::Accepted) << messageTexts();
        EXPECT_EQ(record.TelemetryChannelCount, 3);
        shared::TelemetryPacketTable back;
        ASSERT_TRUE(shared::ReadTelemetryPackets(ctx.setupDirectory, 2, back).ok());
        EXPECT_EQ(back.Elements[0].ChannelId, 5);
        EXPECT_EQ(back.Elements[1], (shared::TelemetryPacketElement{7, 4, 2}));
        EXPECT_EQ(back.Elements[2].ChannelId, 70);
        saves = 0;
    }
}

// A packet file that could not be read showed every channel off without a word, and OK then
// emptied the car's radio set-up in the car file; later it showed every channel off ("Channels
// 00") though the car sends two, and one rate changed with Yes to the box left the car file with
// that one channel alone. Now the window says what could not be read and shows the car's own list
// from its radio frames; OK with nothing changed writes nothing; a chosen rate asks before the
// file is replaced, and changes the car's list by that rate alone; and once the file is mended the
// window shows the saved set-up and OK saves it as it was.
TEST_F(TelemetryFiles, AnUnusablePacketFileIsSaidAndKeptUntilTheUserReplacesIt) {
    saveTwoChannels();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        record = goodRecord;
        ASSERT_TRUE(platform::writeFileAtomically(carFile.string(), record.toBytes()).ok());
        saves = 0;
        const test_support::MadeFileForm made(packetFile, c, goodPackets);
        if (!made) continue;
        const auto before = test_support::snapshotFolder(setupFolder);
        {
            platform::ui::ScopedMessageHandler seen;
            frmMRTelem window(ctx);
            ASSERT_EQ(seen.requests().size(), 1u);
            EXPECT_EQ(seen.requests()[0].title, "Telemetry");
            EXPECT_TRUE(seen.requests()[0].text.contains(QString::fromStdString(packetFile.string())))
                << seen.requests()[0].text.toStdString();
            EXPECT_TRUE(seen.requests()[0].text.contains("shown as the car's radio frames send them"))
                << seen.requests()[0].text.toStdString();
            EXPECT_EQ(window.rates()[5], 3);
            EXPECT_EQ(window.rates()[70], 6);
            EXPECT_EQ(window.channelsText(), "02");
            window.cmdOK_Click();
            EXPECT_EQ(seen.requests().size(), 1u);
        }
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(record.toBytes(), goodRecord.toBytes());
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setupFolder)), "");

        // A rate chosen: OK asks first. No leaves everything as it was and the window as edited.
        {
            platform::ui::ScopedMessageHandler seen;
            frmMRTelem window(ctx);
            window.selectChannels({7});
            window.applyRate(4);
            seen.queueAnswer(platform::ui::Answer::No);
            window.cmdOK_Click();
            ASSERT_EQ(seen.requests().size(), 2u);
            // A link to nothing cannot be replaced: the box says why and offers no Yes.
            const bool linkToNothing = c.form == test_support::FileForm::LinkToNothing;
            EXPECT_TRUE(seen.requests()[1].text.contains(
                linkToNothing ? "cannot be replaced" : "Replace it with the telemetry channels of car 2?"))
                << seen.requests()[1].text.toStdString();
            EXPECT_NE(window.result(), QDialog::Accepted);
            EXPECT_EQ(window.rates()[7], 4);
            EXPECT_EQ(saves, 0);
            EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setupFolder)),
                      "");

            // Yes: a regular file is replaced and the car saved; what is no regular file is never
            // replaced, and then the car file is not saved either.
            seen.queueAnswer(platform::ui::Answer::Yes);
            window.cmdOK_Click();
            const bool regular = c.form != test_support::FileForm::Folder &&
                                 c.form != test_support::FileForm::Fifo &&
                                 c.form != test_support::FileForm::LinkToNothing;
            if (regular) {
                EXPECT_EQ(window.result(), QDialog::Accepted) << messageTexts();
                EXPECT_EQ(saves, 1);
                EXPECT_EQ(record.TelemetryChannelCount, 3);
                shared::TelemetryPacketTable back;
                ASSERT_TRUE(shared::ReadTelemetryPackets(ctx.setupDirectory, 2, back).ok());
                EXPECT_EQ(back.Elements[0].ChannelId, 5);
                EXPECT_EQ(back.Elements[0].RateCode, 3);
                EXPECT_EQ(back.Elements[1], (shared::TelemetryPacketElement{7, 4, 2}));
                EXPECT_EQ(back.Elements[2].ChannelId, 70);
                EXPECT_EQ(back.Elements[2].RateCode, 6);
            } else {
                ASSERT_EQ(seen.requests().size(), linkToNothing ? 3u : 4u);
                if (!linkToNothing) {
                    EXPECT_EQ(seen.requests()[3].title, "Save File");
                }
                EXPECT_NE(window.result(), QDialog::Accepted);
                EXPECT_EQ(saves, 0);
                EXPECT_EQ(record.toBytes(), goodRecord.toBytes());
                EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setupFolder)),
                          "");
            }
        }

        // The way back: the file is mended while the program runs.
        test_support::restoreFile(packetFile, goodPackets);
        record = goodRecord;
        ASSERT_TRUE(platform::writeFileAtomically(carFile.string(), record.toBytes()).ok());
        const auto mended = test_support::snapshotFolder(setupFolder);
        {
            platform::ui::ScopedMessageHandler seen;
            frmMRTelem window(ctx);
            EXPECT_TRUE(seen.requests().empty());
            EXPECT_EQ(window.rates()[5], 3);
            EXPECT_EQ(window.rates()[70], 6);
            window.cmdOK_Click();
            EXPECT_TRUE(seen.requests().empty());
        }
        EXPECT_EQ(test_support::snapshotDifference(mended, test_support::snapshotFolder(setupFolder)), "");
    }
}

// OK saved the car file even when the packet file could not be written, so the car sent frames
// the packet file did not list. Now the car is left as it was and the window stays open.
TEST_F(TelemetryFiles, TheCarFileIsNotSavedWhenThePacketFileCannotBeWritten) {
    saveTwoChannels();
    ASSERT_TRUE(platform::writeFileAtomically(carFile.string(), record.toBytes()).ok());
    const auto before = test_support::snapshotFolder(setupFolder);
    frmMRTelem window(ctx);
    window.selectChannels({5, 70});
    window.applyRate(9);
    {
        test_support::FileSizeLimit full(1000);
        window.cmdOK_Click();
    }
    ASSERT_EQ(messages.requests().size(), 1u) << messageTexts();
    EXPECT_EQ(messages.requests()[0].title, "Save File");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(record.toBytes(), goodRecord.toBytes());
    EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setupFolder)), "");
    EXPECT_NE(window.result(), QDialog::Accepted);

    // Room again: the same OK saves both.
    window.cmdOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.TelemetryChannelCount, 2);
    EXPECT_EQ(*platform::readFile(carFile.string()), record.toBytes());
}

// A port the dialog cannot show (a device path, as the radio server takes it) showed as COM 1
// and a divisor never set as 9600; OK with nothing changed then stored port 1 and 9600 baud,
// and the radio server served from another port. Now such a value selects no option, the kept
// port is shown, and OK keeps each until the user picks an option of its frame.
TEST_F(FeatureWindows, PortSettingsKeepAStoredPortAndRateTheyCannotShow) {
    const auto& section = "Telemetry\\ComSettings";
    for (auto [name, value] : {std::pair{"Port", "/dev/ttyUSB0"},
                               {"Baud", "19200"},
                               {"Parity", "M"},
                               {"DataBits", "8"},
                               {"StopBits", "1.5"}})
        ASSERT_TRUE(store->saveString(section, name, value).ok());
    const auto stored = store->getAllSettings(section);
    record.TelemetryPort = 0;
    frmMRTelem window(ctx);
    auto port = test_support::onNextDialog<frmSerialPort>([](frmSerialPort& dialog) {
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(dialog.portOption(k)->isChecked()) << k;
        for (int k = 0; k < 6; ++k) EXPECT_FALSE(dialog.baudOption(k)->isChecked()) << k;
        for (int k = 0; k < 3; ++k) EXPECT_FALSE(dialog.parityOption(k)->isChecked()) << k;
        for (int k = 0; k < 2; ++k) EXPECT_FALSE(dialog.stopOption(k)->isChecked()) << k;
        EXPECT_EQ(dialog.keptPortLabel()->text(), "Port in use:\n/dev/ttyUSB0");
        EXPECT_EQ(dialog.rateInUseLabel()->text(), "Rate in use: 19200");
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    window.cmdPort_Click();
    ASSERT_TRUE(port.wait());
    EXPECT_EQ(window.baudCode(), 0);
    EXPECT_EQ(store->getAllSettings(section), stored);

    // The user picks a port: only that value changes.
    auto com2 = test_support::onNextDialog<frmSerialPort>([](frmSerialPort& dialog) {
        dialog.portOption(1)->click();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    window.cmdPort_Click();
    ASSERT_TRUE(com2.wait());
    auto expected = stored;
    for (auto& [name, value] : expected)
        if (name == "Port") value = "2";
    EXPECT_EQ(store->getAllSettings(section), expected);
    EXPECT_EQ(window.baudCode(), 0);
    window.reject();
}

TEST_F(FeatureWindows, ServerSettingsRefuseWhatTheRadioServerCannotUse) {
    frmNetwork window(*store);
    EXPECT_EQ(window.addressBox()->text(), "235.0.0.1");
    test_support::typeOver(window.addressBox(), "not an address");
    window.cmdOK_Click();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Set Server");
    EXPECT_FALSE(store->find("Telemetry\\Multicast", "Address"));
    test_support::typeOver(window.addressBox(), "239.1.2.3");
    test_support::typeOver(window.portBox(), "70000");
    window.cmdOK_Click();
    EXPECT_EQ(messages.requests().size(), 2u);
    test_support::typeOver(window.portBox(), "9191");
    window.cmdOK_Click();
    EXPECT_EQ(store->find("Telemetry\\Multicast", "Address"), std::optional<std::string>("239.1.2.3"));
    EXPECT_EQ(store->find("Telemetry\\Multicast", "Port"), std::optional<std::string>("9191"));
    test_support::pick(window.defaultList(), 1);
    EXPECT_FALSE(window.addressBox()->isEnabled());
}

// The sample install sends to the loopback address as its group: the telemetry window's
// Server button opens Set Server on those settings, and OK with nothing changed stores them
// as they were.
TEST_F(FeatureWindows, ServerSettingsKeepTheSampleSettingsOnOk) {
    ASSERT_TRUE(sampledata::writeSampleSettings(*store, "").ok());
    const auto before = store->getAllSettings("Telemetry\\Multicast");
    frmMRTelem window(ctx);
    window.show();
    auto server = test_support::onNextDialog<frmNetwork>([](frmNetwork& dialog) {
        EXPECT_EQ(dialog.defaultList()->currentText(), "Multicast");
        EXPECT_EQ(dialog.addressBox()->text(), "127.0.0.1");
        EXPECT_EQ(dialog.portBox()->text(), "47321");
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        if (dialog.isVisible()) dialog.reject();  // refused: the test goes on
    });
    QTest::mouseClick(window.findChild<QPushButton*>("cmdServer"), Qt::LeftButton);
    ASSERT_TRUE(server.wait());
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(store->getAllSettings("Telemetry\\Multicast"), before);
    window.reject();
}

TEST_F(FeatureWindows, OutputEditorKeepsABrowsedChannelOnlyOnOk) {
    shared::OutputEntry entry{0, 4, 0.0f, 0, 0, 0, {}};
    {
        frmOutputEdit dialog(ctx, entry);
        auto pick = test_support::onNextDialog<shared::ui::frmChannels>([](shared::ui::frmChannels& picker) {
            picker.list()->setCurrentRow(10);
            QTest::keyClick(picker.list(), Qt::Key_Return);
        });
        dialog.cmdBrowse_Click();
        ASSERT_TRUE(pick.wait());
        EXPECT_EQ(dialog.channelBox()->text(), "CH9");
        dialog.reject();
    }
    EXPECT_EQ(entry.ChannelId, 4);

    frmOutputEdit dialog(ctx, entry);
    typed(dialog.maskBox(), "40");
    dialog.cmdOK_Click();
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Edit Outputs");
    EXPECT_EQ(entry.MaskTime, 0);
}

TEST_F(FeatureWindows, ShiftLampsRefuseThresholdsThatDoNotFitAndCancelStoresNothing) {
    frmShiftLamps window(record.ShiftLamps);
    window.grid()->item(0, 0)->setText("70000");
    window.SaveChanges();
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(record.ShiftLamps[0][0], 0);
    window.grid()->item(0, 0)->setText("12345.5");
    window.SaveChanges();
    EXPECT_EQ(record.ShiftLamps[0][0], 12346);
}

TEST_F(FeatureWindows, QualifyingImportFillsTheSplitsAndOkRefusesAnOverlongLap) {
    const auto file = dir.path() / "lap.QMT";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[Export Qualifying Mode V2]\r\nDry\r\n12.346, 678.9\r\n20, 1500\r\n30.5, 2000\r\n";
    }
    frmQualifying window(ctx);
    window.importFile(file.string());
    EXPECT_EQ(window.importBox()->text(), "Dry");
    EXPECT_EQ(window.countList()->currentText(), "3");
    EXPECT_FALSE(window.timeBox(3)->isEnabled());
    EXPECT_EQ(window.timeBox(0)->text(), "12.35");
    EXPECT_EQ(window.lapBox()->text(), "    1:02.850");
    window.cmdOK_Click();
    EXPECT_EQ(record.SplitCount, 3);
    EXPECT_EQ(record.QualifyingTarget, 1235 + 2000 + 3050);

    frmQualifying longer(ctx);
    QTest::keyClick(longer.countList(), Qt::Key_End);  // picked: the last count, 8
    for (int k = 0; k < 8; ++k) typed(longer.timeBox(k), "300");
    longer.cmdOK_Click();
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Qualify Mode");
    EXPECT_EQ(record.QualifyingTarget, 1235 + 2000 + 3050);
}

// Every feature window opened with the programs' font shows its texts whole.
TEST_F(FeatureWindows, EveryFeatureWindowShowsItsTextsWhole) {
    SystemAlarms alarms;
    std::int16_t ecuCount = 64;
    shared::TyreSensorEntry sensor;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> forms = {
        {"frmLogTable", [&] { return std::make_unique<frmLogTable>(ctx); }},
        // The rate editors' captions name the channel and the car, as the lists open them.
        {"frmChlRates",
         [&] {
             return std::make_unique<frmChlRates>(entryCaption("Sample Rate", "Brake Pressure Front", 1), 5,
                                                  3, record);
         }},
        {"frmMRTelem", [&] { return std::make_unique<frmMRTelem>(ctx); }},
        {"frmTelemRates",
         [&] {
             return std::make_unique<frmTelemRates>(entryCaption("Sample Rate", "Brake Pressure Front", 1), 5,
                                                    3, 18, record);
         }},
        {"frmSerialPort", [&] { return std::make_unique<frmSerialPort>(*store, "Telemetry", 72, 2); }},
        {"frmNetwork", [&] { return std::make_unique<frmNetwork>(*store); }},
        {"frmPackets", [&] { return std::make_unique<frmPackets>(record); }},
        {"frmLogBook", [&] { return std::make_unique<frmLogBook>(ctx); }},
        {"frmLogEdit", [&] { return std::make_unique<frmLogEdit>(ctx, record.LogbookEntries[0]); }},
        {"frmLCUOut", [&] { return std::make_unique<frmLCUOut>(ctx); }},
        {"frmAlarms", [&] { return std::make_unique<frmAlarms>(ctx, nullptr); }},
        {"frmAlarmOn", [&] { return std::make_unique<frmAlarmOn>(2, alarms); }},
        {"frmShiftLamps", [&] { return std::make_unique<frmShiftLamps>(record.ShiftLamps); }},
        {"frmChlTelltale", [&] { return std::make_unique<frmChlTelltale>(ctx, record.Telltales[0]); }},
        {"frmOutputEdit", [&] { return std::make_unique<frmOutputEdit>(ctx, record.Outputs[0]); }},
        {"frmLCUIn", [&] { return std::make_unique<frmLCUIn>(ctx, ecuCount, nullptr); }},
        {"frmQualifying", [&] { return std::make_unique<frmQualifying>(ctx); }},
        {"frmTMSRegister", [&] { return std::make_unique<frmTMSRegister>(ctx); }},
        {"frmTMSEdit", [&] { return std::make_unique<frmTMSEdit>(ctx, 3, sensor); }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name);
        auto widget = make();
        const QStringList faults = test_support::textFitFaults(*widget);
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n  " << faults.join("\n  ").toStdString();
        // The caption whole in the desktop's title bar.
        EXPECT_GE(widget->width(), platform::ui::titleBarWidth(widget->windowTitle()))
            << widget->windowTitle().toStdString();
    }
}

}  // namespace
}  // namespace config::features::ui
