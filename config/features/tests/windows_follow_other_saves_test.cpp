// The configuration program's windows open on the files as they stand. Another copy of the program
// on the same set-up folder saves a value through its own window (a digital input's teeth, a
// channel's logging or telemetry rate, the on-board math, a channel's units); the main window's
// timer follows the files, and the window opened afterwards shows the other copy's value. The user
// sets the value the window showed before, and OK writes it. Following only reads: after another
// program renames a car channel's descriptor the timer writes nothing, and what the program would
// add for it waits for the user's next save of that channel.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "config/channels/ui/frmChlData.h"
#include "config/features/logging_table.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/frmLogTable.h"
#include "config/channels/ui/frmDigital.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmTelltales.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/cp1252.h"
#include "platform/core/paired_save.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/frmCalibration.h"
#include "shared/telemetry_packets.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/user_input.h"

namespace windows_follow {

using namespace config_sample_windows;

constexpr std::int16_t kThrottle = 3;
constexpr std::int16_t kBrakePress = 4;
constexpr std::int16_t kFirstMath = 192;  // the sample's one on-board math channel

// The rates the cases use, as the rate lists show them.
const std::map<QString, std::uint8_t> kRateCodes = {{"100", 3}, {"50", 4}, {"20", 5}, {"10", 6}};

QString rateText(std::uint8_t code) {
    for (const auto& [text, c] : kRateCodes)
        if (c == code) return text;
    return QString("code %1").arg(code);
}

// The rate a rate list shows for a channel.
QString listedRate(const config::features::ui::FeatureList& list, std::int16_t id) {
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        if (list.tagOf(row) == id) return list.topLevelItem(row)->text(1);
    return "not listed";
}

QAction* menuEntry(const QWidget& window, const QString& menu, const QString& entry) {
    for (QMenu* m : window.findChildren<QMenu*>()) {
        if (m->title() != menu) continue;
        emit m->aboutToShow();
        for (QAction* a : m->actions())
            if (a->text() == entry) return a;
    }
    ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << menu.toStdString();
    return nullptr;
}

// Channel Data, then Edit Channel over a channel: `step` runs on the channel editor.
void throughChannelEditor(config::frmMDIForm& main, std::int16_t id, const Step& step) {
    throughWindow(main, menu("mnuChannelData"), [&](QWidget& w) {
        auto& data = as<config::channels::ui::frmChlData>(w);
        for (int row = 0; row < data.list()->topLevelItemCount(); ++row)
            if (data.list()->topLevelItem(row)->data(0, Qt::UserRole).toInt() == id) data.selectRow(row);
        EXPECT_EQ(data.currentChannelId(), id);
        auto editor = test_support::onNextDialog<QWidget>([&](QWidget& inner) { step(inner); });
        data.EditOneChannel();
        EXPECT_TRUE(editor.wait());
        data.close();
    });
}

class WindowsFollowOtherSaves : public ConfigWindowsOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }
    fs::path mathFolder() const { return m_home / "Math"; }
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(*platform::readFile(shared::carFilePath(setup(), 1).string()))
            .value();
    }
    shared::ChannelDescriptorTable fileDescriptors() const {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup().string(), table).ok());
        return table;
    }

    // Whether the program's copies are the files as they stand: the car file, the descriptors and
    // the on-board math.
    bool copiesAreTheFiles(config::frmMDIForm& main) const {
        const auto car = platform::readFile(shared::carFilePath(setup(), 1).string());
        const auto image = main.carStore().record().toBytes();
        if (!car || car->size() < image.size() || !std::equal(image.begin(), image.end(), car->begin()))
            return false;
        const auto descriptors = platform::readFile(shared::ChannelDescriptorPath(setup().string()));
        if (!descriptors || *descriptors != main.descriptorTable().AsRead) return false;
        return main.onboardMath().lines == config::ReadMathFile(mathFolder().string()).definitions.lines;
    }
};

// Each case: how the window is reached, the value its own field shows, how the user sets a value
// and confirms it, the value the file holds (as the window words it), and the values before and
// after the other copy's save.
struct Case {
    const char* name;
    std::function<void(config::frmMDIForm&, const Step&)> through;
    std::function<QString(QWidget&)> shown;
    std::function<void(QWidget&, const QString&)> setAndConfirm;
    std::function<QString()> inFile;
    QString before;
    QString theirs;
};

TEST_F(WindowsFollowOtherSaves, AWindowShowsAnotherCopysSaveAndTheValueShownBeforeIsWritten) {
    const auto viaMenu = [](const char* entry) {
        return
            [entry](config::frmMDIForm& main, const Step& step) { throughWindow(main, menu(entry), step); };
    };
    const auto viaItem = [](auto item) {
        return [item](config::frmMDIForm& main, const Step& step) {
            throughWindow(
                main, [item](config::frmMDIForm& m) { m.openSetupItem(item); }, step);
        };
    };
    const Case cases[] = {
        {"a digital input's teeth", viaMenu("mnuDigital"),
         [](QWidget& w) { return w.findChild<QLineEdit*>("txtTeeth(0)")->text(); },
         [](QWidget& w, const QString& value) {
             typeInto(w, "txtTeeth(0)", value.toLatin1().constData());
             pressOk(w);
         },
         [this] { return QString::number(fileRecord().DigitalChannels[0].Teeth); }, "4", "10"},
        {"a channel's logging rate", viaMenu("mnuLogTable"),
         [](QWidget& w) { return listedRate(*as<config::features::ui::frmLogTable>(w).list(), kThrottle); },
         [](QWidget& w, const QString& value) {
             auto& window = as<config::features::ui::frmLogTable>(w);
             window.list()->selectTag(kThrottle);
             window.applyRate(kRateCodes.at(value));
             window.cmdOK_Click();
         },
         [this] { return rateText(config::features::loggingRatesFromRecord(fileRecord())[kThrottle]); },
         "100", "50"},
        {"a channel's telemetry rate", viaItem(shared::SetupItem::Telemetry),
         [](QWidget& w) { return listedRate(*as<config::features::ui::frmMRTelem>(w).list(), kThrottle); },
         [](QWidget& w, const QString& value) {
             auto& window = as<config::features::ui::frmMRTelem>(w);
             window.selectChannels({kThrottle});
             window.applyRate(kRateCodes.at(value));
             window.cmdOK_Click();
         },
         [this] {
             shared::TelemetryPacketTable table;
             EXPECT_TRUE(shared::ReadTelemetryPackets(setup().string(), 1, table).ok());
             for (std::int16_t k = 0; k < fileRecord().TelemetryChannelCount; ++k) {
                 const auto& e = table.Elements[static_cast<std::size_t>(k)];
                 if (e.ChannelId == kThrottle) return rateText(e.RateCode);
             }
             return QString("not sent");
         },
         "10", "20"},
        {"the on-board math's factor",
         [](config::frmMDIForm& main, const Step& step) {
             throughWindow(
                 main, [](config::frmMDIForm& m) { m.openSupportItem(shared::SupportItem::OnboardMath); },
                 step);
         },
         [](QWidget& w) { return w.findChild<QPlainTextEdit*>("txtMath")->toPlainText(); },
         [](QWidget& w, const QString& value) {
             auto* math = w.findChild<QPlainTextEdit*>("txtMath");
             math->setFocus();
             QTest::keySequence(math, QKeySequence::SelectAll);
             QTest::keyClicks(math, value);
             menuEntry(w, "&File", "&Save Changes")->trigger();
             w.close();
         },
         [this] {
             const auto read = config::ReadMathFile(mathFolder().string());
             return read.definitions.lines.empty()
                        ? QString("none")
                        : QString::fromStdString(config::mathStringOf(read.definitions.lines[0]));
         },
         QString::fromStdString(std::string(sampledata::kSpeedKmhMath)), "System Speed * 1.61"},
        {"a channel's units",
         [](config::frmMDIForm& main, const Step& step) { throughChannelEditor(main, kThrottle, step); },
         [](QWidget& w) { return w.findChild<QLineEdit*>("txtChlUnits")->text(); },
         [](QWidget& w, const QString& value) {
             typeInto(w, "txtChlUnits", value.toLatin1().constData());
             clickNamed(w, "cmdOK");
         },
         [this] {
             const auto table = fileDescriptors();
             const auto index = shared::FindAnalogDescriptor(table, fileRecord().TagIds[kThrottle]);
             return index < 0 ? QString("no descriptor")
                              : QString::fromStdString(platform::fetchText(
                                    table.Descriptors[static_cast<std::size_t>(index)].ChannelUnits));
         },
         "%", "deg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        ASSERT_EQ(c.inFile(), c.before);
        runConfig([&](config::frmMDIForm& main) {
            // Another copy of the program on the same install.
            runConfig([&](config::frmMDIForm& other) {
                c.through(other, [&](QWidget& w) {
                    EXPECT_EQ(c.shown(w), c.before);
                    c.setAndConfirm(w, c.theirs);
                });
            });
            ASSERT_EQ(c.inFile(), c.theirs) << "the other copy saved";
            ASSERT_TRUE(test_support::runTick(main));
            ASSERT_TRUE(copiesAreTheFiles(main));
            c.through(main, [&](QWidget& w) {
                EXPECT_EQ(c.shown(w), c.theirs) << "the window shows the file as it stands";
                c.setAndConfirm(w, c.before);
            });
        });
        EXPECT_EQ(c.inFile(), c.before) << "the value set is written";
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
    }
}

// Another program renames the descriptor a car channel is linked to: an analog channel's (its tag
// id then matches no descriptor) or an on-board math channel's (the definitions name it otherwise).
// The timer used to append a descriptor for the analog channel, or write the math name back, with
// no user action; now its ticks leave every file byte for byte as it was, and the user's next save
// of the analog channel appends its own descriptor.
TEST_F(WindowsFollowOtherSaves, FollowingARenamedDescriptorWritesNothingUntilTheChannelIsSaved) {
    const struct {
        const char* name;
        std::int16_t id;
        std::function<void(const shared::ChannelDescriptorTable& before,
                           const shared::ChannelDescriptorTable& after)>
            savedLater;
    } cases[] = {
        {
            "an analog channel's descriptor",
            kThrottle,
            [](const shared::ChannelDescriptorTable& before, const shared::ChannelDescriptorTable& after) {
                ASSERT_EQ(after.Descriptors.size(), before.Descriptors.size() + 1);
                const auto& added = after.Descriptors.back();
                EXPECT_EQ(platform::fetchText(added.ChannelName), "Throttle");
                EXPECT_EQ(platform::fetchText(added.ChannelUnits), "deg");
            },
        },
        {"an on-board math channel's descriptor", kFirstMath, {}},
    };
    const auto installed = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            const std::int16_t index = main.channels().carChannels().Entries[c.id].DescriptorIndex;
            const std::string linked =
                platform::fetchText(main.channels().carChannels().Entries[c.id].ChannelName);
            // The other program renames it through its own table.
            auto table = fileDescriptors();
            auto renamed = table.Descriptors[static_cast<std::size_t>(index)];
            renamed.DescriptorIndex = index;
            platform::storeText(renamed.ChannelName, "Renamed There");
            ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, renamed, linked).ok());
            const auto renamedFiles = test_support::snapshotFolder(m_home);
            const auto before = fileDescriptors();

            ASSERT_TRUE(test_support::runTick(main));
            ASSERT_TRUE(copiesAreTheFiles(main));
            for (int tick = 0; tick < 3; ++tick) main.Timer1_Timer();
            EXPECT_EQ(test_support::snapshotDifference(renamedFiles, test_support::snapshotFolder(m_home)),
                      "")
                << "following wrote nothing";
            EXPECT_EQ(platform::fetchText(main.channels().carChannels().Entries[c.id].ChannelName), linked)
                << "the channel shows the name the car and the definitions give it";

            if (!c.savedLater) return;
            throughChannelEditor(main, c.id, [](QWidget& w) {
                typeInto(w, "txtChlUnits", "deg");
                clickNamed(w, "cmdOK");
            });
            c.savedLater(before, fileDescriptors());
        });
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        restoreInstalled(m_home, installed);
    }
}

// After another program renames the descriptor of an analog channel, the car channel table holds
// that channel with no descriptor until it is saved. An Analog Cals save of any channel appended it
// twice (once before the descriptors' box, once after the entries), and with a box to ask the first
// append was already in the file, so the save held its journal while the user decided. Now each
// save of two files writes the descriptors in place first, after every box, and appends such a
// channel once; a save whose window does not hold the channel appends nothing for it.
TEST_F(WindowsFollowOtherSaves, AChannelLeftWithoutADescriptorIsAppendedOnceAfterEveryBox) {
    using platform::ui::Answer;
    const fs::path descriptorFile = shared::ChannelDescriptorPath(setup().string());
    const fs::path carFile = shared::carFilePath(setup(), 1);
    // Another program's save of a text field of descriptor k.
    const auto otherSetsText = [&](std::size_t k, std::size_t at, std::string text) {
        auto bytes = *platform::readFile(descriptorFile.string());
        text.resize(32, ' ');
        std::copy(text.begin(), text.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(shared::descriptorOffset(k) + at));
        test_support::saveMeanwhile(descriptorFile, bytes);
    };
    const auto otherSetsUpper = [&](std::size_t k, float upper) {
        auto bytes = *platform::readFile(descriptorFile.string());
        const auto word = std::bit_cast<std::uint32_t>(upper);
        for (std::size_t b = 0; b < 4; ++b)
            bytes[shared::descriptorOffset(k) + 52 + b] = static_cast<std::uint8_t>(word >> (8 * b));
        test_support::saveMeanwhile(descriptorFile, bytes);
    };
    const auto namedThrottle = [](const shared::ChannelDescriptorTable& table) {
        return std::count_if(table.Descriptors.begin(), table.Descriptors.end(),
                             [](const auto& d) { return platform::fetchText(d.ChannelName) == "Throttle"; });
    };
    // Analog Cals: Brake Press given calibration method 4 and an upper scale of 777.
    const auto analogCals = [](config::frmMDIForm& main, const std::function<void()>& meanwhile) {
        main.runDialog = [&](QDialog& dialog) {
            auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (!window) return 0;
            window->pickChannel = [] { return kBrakePress; };
            window->selectChannel();
            window->setMethod(4);
            auto parameters = test_support::onNextDialog<QDialog>([](QDialog& d) {
                d.findChild<QLineEdit*>("txtscale(1)")->setText("777");
                QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
            window->findChild<QAction*>("mnuParameters")->trigger();
            EXPECT_TRUE(parameters.wait());
            meanwhile();
            window->saveChanges();
            return 0;
        };
        main.findChild<QAction*>("mnuEditCal")->trigger();
    };
    enum class Window { AnalogCals, DigitalInputs, Telltales };
    const struct {
        const char* name;
        Window window;
        bool box;  // another program changed a field the window changes too: Yes is asked
    } cases[] = {
        {"Analog Cals", Window::AnalogCals, false},
        {"Analog Cals, the upper scale changed there too", Window::AnalogCals, true},
        {"Digital Inputs", Window::DigitalInputs, false},
        {"Digital Inputs, the input renamed there too", Window::DigitalInputs, true},
        {"Tell-tales", Window::Telltales, false},
        {"Tell-tales, the tell-tale channel renamed there too", Window::Telltales, true},
    };
    const auto installed = test_support::snapshotFolder(m_home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only Analog Cals saves the analog channels.
        const bool holdsChannel = c.window == Window::AnalogCals;
        // The descriptor file as it stands when OK is pressed.
        std::vector<std::uint8_t> atOk;
        std::vector<std::string> asked;
        platform::ui::ScopedMessageHandler messages([&](const platform::ui::MessageRequest& request) {
            if (request.buttons == platform::ui::Buttons::OkOnly) {
                asked.push_back("said: " + request.text.toStdString());
                return platform::ui::MessageReply{};
            }
            // While the box stands nothing of the save is in either file, and no journal is held.
            asked.push_back("asked");
            EXPECT_FALSE(fs::exists(platform::pairedJournalPathOf(descriptorFile.string())));
            EXPECT_FALSE(fs::exists(platform::pairedJournalPathOf(carFile.string())));
            EXPECT_EQ(*platform::readFile(descriptorFile.string()), atOk) << "nothing written before the box";
            return platform::ui::MessageReply{Answer::Yes, std::nullopt};
        });
        runConfig([&](config::frmMDIForm& main) {
            auto& car = main.channels().carChannels();
            const std::int16_t index = car.Entries[kThrottle].DescriptorIndex;
            // analysis renames Throttle's descriptor; the program follows and writes nothing.
            auto table = fileDescriptors();
            auto renamed = table.Descriptors[static_cast<std::size_t>(index)];
            renamed.DescriptorIndex = index;
            platform::storeText(renamed.ChannelName, "Renamed There");
            ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, renamed, "Throttle").ok());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    main.Timer1_Timer();
                    return car.Entries[kThrottle].DescriptorIndex == shared::kDescriptorNotInFile;
                },
                10000));
            const auto before = fileDescriptors();
            ASSERT_EQ(namedThrottle(before), 0);
            const auto descriptorOf = [&](std::int16_t id) {
                return static_cast<std::size_t>(car.Entries[static_cast<std::size_t>(id)].DescriptorIndex);
            };
            std::function<void()> other = [] {};
            const std::function<void()> meanwhile = [&] {
                other();
                atOk = *platform::readFile(descriptorFile.string());
            };
            if (c.window == Window::AnalogCals) {
                if (c.box) other = [&] { otherSetsUpper(descriptorOf(kBrakePress), 555.0f); };
                analogCals(main, meanwhile);
            } else if (c.window == Window::DigitalInputs) {
                if (c.box) other = [&] { otherSetsText(64, 0, "Wheel Speed"); };
                main.runDialog = [&](QDialog& dialog) {
                    auto* window = qobject_cast<config::channels::ui::DigitalInputsForm*>(&dialog);
                    test_support::typeOver(window->nameBox(0), "Engine Speed");
                    test_support::typeOver(window->teethBox(0), "5");
                    meanwhile();
                    window->cmdOK_Click();
                    EXPECT_EQ(dialog.result(), QDialog::Accepted);
                    return 0;
                };
                main.findChild<QAction*>("mnuDigital")->trigger();
            } else {
                if (c.box) other = [&] { otherSetsText(descriptorOf(112), 0, "Oil Press Low"); };
                main.runDialog = [&](QDialog& dialog) {
                    auto* window = qobject_cast<config::features::ui::frmTelltales*>(&dialog);
                    window->telltale(0).Flags ^= 1;
                    meanwhile();
                    window->cmdOK_Click();
                    EXPECT_EQ(dialog.result(), QDialog::Accepted);
                    return 0;
                };
                main.openSetupItem(shared::SetupItem::TellTales);
            }
            EXPECT_EQ(asked, c.box ? std::vector<std::string>{"asked"} : std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(platform::pairedJournalPathOf(descriptorFile.string())));
            const auto after = fileDescriptors();
            EXPECT_EQ(after.Descriptors.size(), before.Descriptors.size() + (holdsChannel ? 1 : 0));
            EXPECT_EQ(namedThrottle(after), holdsChannel ? 1 : 0);
            if (holdsChannel) {
                // The car's channel is the descriptor appended, and the upper scale is the window's.
                EXPECT_EQ(car.Entries[kThrottle].DescriptorIndex,
                          static_cast<std::int16_t>(after.Descriptors.size() - 1));
                EXPECT_EQ(after.Descriptors[descriptorOf(kBrakePress)].UpperScale, 777.0f);
                return;
            }
            // The channel's own save appends it, once.
            asked.clear();
            analogCals(main, [] {});
            EXPECT_TRUE(asked.empty());
            const auto later = fileDescriptors();
            EXPECT_EQ(later.Descriptors.size(), before.Descriptors.size() + 1);
            EXPECT_EQ(namedThrottle(later), 1);
        });
        restoreInstalled(m_home, installed);
    }
}

}  // namespace windows_follow
