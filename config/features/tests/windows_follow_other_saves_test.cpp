// The configuration program's windows open on the files as they stand. Another copy of the program
// on the same set-up folder saves a value through its own window (a digital input's teeth, a
// channel's logging or telemetry rate, the on-board math, a channel's units); the main window's
// timer follows the files, and the window opened afterwards shows the other copy's value. The user
// sets the value the window showed before, and OK writes it. Following only reads: after another
// program renames a car channel's descriptor the timer writes nothing, and what the program would
// add for it waits for the user's next save of that channel.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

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
#include "config/features/ui/frmMRTelem.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "shared/telemetry_packets.h"
#include "tools/sampledata/sample_install.h"

namespace windows_follow {

using namespace config_sample_windows;

constexpr std::int16_t kThrottle = 3;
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
            ASSERT_TRUE(QTest::qWaitFor([&] { return copiesAreTheFiles(main); }, 10000));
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

            ASSERT_TRUE(QTest::qWaitFor([&] { return copiesAreTheFiles(main); }, 10000));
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
        for (const auto& [name, entry] : installed) {
            if (entry.rfind("file: ", 0) == 0)
                test_support::restoreFile(m_home / name,
                                          std::vector<std::uint8_t>(entry.begin() + 6, entry.end()));
        }
    }
}

}  // namespace windows_follow
