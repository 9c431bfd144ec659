// The configuration program's windows that store channel descriptors, on the sample install,
// while another program (analysis) changes the descriptor file: an OK with nothing changed
// writes nothing and keeps the other program's change; the user's change to another field stands
// beside the other program's with no box; a change of the user's own to the very field the other
// program changed meanwhile asks the one box naming the file, the record, the field and both
// values, and No keeps the file as the other program left it and the window open as edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QLineEdit>

#include "config/channels/ui/frmChlData.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmTelltales.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace {

using namespace config_sample_windows;

class ConfigWindowsChangedMeanwhile : public ConfigWindowsOnTheSample {
public:
    std::string dsc() const { return shared::ChannelDescriptorPath((m_home / "Setup").string()); }

    // Analysis stores new units in every descriptor, as its Edit Channel would one by one,
    // through the suite's record write: each time other units, given by unitsNow().
    std::string unitsNow() const { return "psi" + std::to_string(m_round); }
    void otherProgramChangesEveryUnit() {
        ++m_round;
        ASSERT_TRUE(testdata::changeEveryDescriptorUnits(dsc(), unitsNow()).ok());
    }
    // Every descriptor's units are the other program's last ones.
    void expectTheirUnits(int skipScaledTo = -1) {
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors((m_home / "Setup").string(), table).ok());
        for (std::size_t k = 0; k < table.Descriptors.size(); ++k) {
            if (table.Descriptors[k].UpperScale == static_cast<float>(skipScaledTo)) continue;
            ASSERT_EQ(platform::fetchText(table.Descriptors[k].ChannelUnits), unitsNow())
                << "descriptor " << k;
        }
    }
    int m_round = 0;
};

// A window's step with the other program's change made while it is open.
Step meanwhile(ConfigWindowsChangedMeanwhile& test, Step step) {
    return [&test, step = std::move(step)](QWidget& w) {
        test.otherProgramChangesEveryUnit();
        step(w);
    };
}

Step innerMeanwhile(ConfigWindowsChangedMeanwhile& test, std::function<void(QWidget&)> open,
                    Step inner = pressOk) {
    return withInner(std::move(open), meanwhile(test, std::move(inner)));
}

namespace fui = config::features::ui;

TEST_F(ConfigWindowsChangedMeanwhile, OkWithNothingChangedKeepsTheOtherProgramsChange) {
    platform::ui::ScopedMessageHandler messages;
    const auto properties = [](QWidget& w) { as<config::channels::ui::frmChlData>(w).EditOneChannel(); };
    const struct {
        const char* name;
        Opener open;
        Step step;
    } cases[] = {
        {"Edit Calibration > Save Changes", menu("mnuEditCal"), meanwhile(*this, pressOk)},
        {"Digital Inputs", menu("mnuDigital"), meanwhile(*this, pressOk)},
        {"Tell-tales", treeItem(shared::SetupItem::TellTales), meanwhile(*this, pressOk)},
        {"Tell-tales > Edit Tell-tale", treeItem(shared::SetupItem::TellTales),
         innerMeanwhile(*this, [](QWidget& w) { as<fui::frmTelltales>(w).EditOneChannel(); })},
        {"Channel Data > Edit Channel", menu("mnuChannelData"), innerMeanwhile(*this, properties)},
        {"Channel Data > Edit Channel > Digital Filters", menu("mnuChannelData"),
         withInner(properties,
                   withInner([](QWidget& d) { clickNamed(d, "cmdFilter"); }, meanwhile(*this, pressOk)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = m_round;
        runConfig([&](config::frmMDIForm& main) { throughWindow(main, c.open, c.step); });
        ASSERT_EQ(m_round, before + 1) << "the other program's change was made while the window was open";
        // What the other program left is what the file holds: the window put nothing back.
        expectTheirUnits();
    }
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
}

// Digital Filters shows no item for a kernel or smoothing points of 0: OK with nothing changed
// keeps them, and the descriptor file is not written.
TEST_F(ConfigWindowsChangedMeanwhile, DigitalFiltersKeepWhatTheyCannotShow) {
    platform::ui::ScopedMessageHandler messages;
    const auto properties = [](QWidget& w) { as<config::channels::ui::frmChlData>(w).EditOneChannel(); };
    const Effect e = effectOf([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuChannelData"),
                      withInner(properties, withInner([](QWidget& d) { clickNamed(d, "cmdFilter"); })));
    });
    EXPECT_EQ(e.files, "");
    EXPECT_TRUE(messages.requests().empty());
}

// The windows that store a channel's descriptor, driven as the user does: an upper scale of
// `upper` typed into the channel's editor and the window's save given. `meanwhile` runs once the
// window has read the descriptor file, before the user's change; `saved` is given the window that
// saved once its save is done or refused.
struct DescriptorWindow {
    const char* name;
    Opener open;
    std::function<Step(std::function<void()> meanwhile, QString upper, std::function<void(QWidget&)> saved)>
        change;
    // The upper scale the window that saved shows the user after a save not made.
    std::function<QString(QWidget&)> shownUpper;
    // The window saves the calibrations too: after No it says that nothing was saved.
    bool saysNothingSaved;
};

QString upperBox(QWidget& editor) { return editor.findChild<QLineEdit*>("txtscale(1)")->text(); }

std::vector<DescriptorWindow> descriptorWindows() {
    const auto properties = [](QWidget& w) { as<config::channels::ui::frmChlData>(w).EditOneChannel(); };
    const auto typeUpper = [](QWidget& d, const QString& upper) {
        typeInto(d, "txtscale(1)", upper.toLatin1().constData());
        pressOk(d);
    };
    return {
        {"Channel Data > Edit Channel", menu("mnuChannelData"),
         [=](std::function<void()> meanwhile, QString upper, std::function<void(QWidget&)> saved) {
             return withInner(properties, [=](QWidget& d) {
                 meanwhile();
                 typeUpper(d, upper);
                 saved(d);
             });
         },
         upperBox, false},
        {"Analog Cals > Channel Parameters, Save Changes", menu("mnuEditCal"),
         [=](std::function<void()> meanwhile, QString upper, std::function<void(QWidget&)> saved) {
             return [=](QWidget& w) {
                 auto watch = test_support::onNextDialog<QWidget>([&](QWidget& d) { typeUpper(d, upper); });
                 w.findChild<QAction*>("mnuParameters")->trigger();
                 EXPECT_TRUE(watch.wait());
                 meanwhile();
                 pressOk(w);
                 saved(w);
             };
         },
         // The channel's parameters, opened again.
         [](QWidget& w) {
             QString shown;
             auto watch = test_support::onNextDialog<QDialog>([&](QDialog& d) {
                 shown = upperBox(d);
                 d.reject();
             });
             w.findChild<QAction*>("mnuParameters")->trigger();
             EXPECT_TRUE(watch.wait());
             return shown;
         },
         true},
    };
}

// The window left as the user sees it after its save: whether it is still open, and the upper
// scale it shows then. One left open is closed without a save, as the user would.
struct AfterSave {
    bool open = false;
    QString upper;
    std::function<void(QWidget&)> take(const DescriptorWindow& w) {
        return [this, &w](QWidget& window) {
            open = window.isVisible();
            if (!open) return;
            upper = w.shownUpper(window);
            dynamic_cast<QDialog&>(window).done(QDialog::Rejected);
        };
    }
};

// The other program changes the units of every descriptor, before the window opened or while it
// is open; the user changes the upper scale of one: both stand, and nothing is asked.
TEST_F(ConfigWindowsChangedMeanwhile, TheUsersChangeToAnotherFieldStandsBesideTheOtherProgramsWithNoBox) {
    for (const DescriptorWindow& w : descriptorWindows())
        for (const bool beforeOpened : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (beforeOpened ? ", before it opened" : ", while it is open"));
            platform::ui::ScopedMessageHandler messages;
            const std::function<void()> theirs = [this] { otherProgramChangesEveryUnit(); };
            AfterSave after;
            runConfig([&](config::frmMDIForm& main) {
                if (beforeOpened) theirs();
                throughWindow(main, w.open,
                              w.change(beforeOpened ? std::function<void()>([] {}) : theirs,
                                       QStringLiteral("888"), after.take(w)));
            });
            for (const auto& m : messages.requests())
                ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
            EXPECT_FALSE(after.open) << "saved and closed";
            shared::ChannelDescriptorTable table;
            ASSERT_TRUE(shared::ReadChannelDescriptors((m_home / "Setup").string(), table).ok());
            EXPECT_EQ(
                std::count_if(table.Descriptors.begin(), table.Descriptors.end(),
                              [](const shared::ChannelDescriptor& d) { return d.UpperScale == 888.0f; }),
                1)
                << "the user's field";
            expectTheirUnits();
            // The next round's upper scale is again a change of the user's.
            ASSERT_TRUE(testdata::changeEveryDescriptorUpperScale(dsc(), 100.0f).ok());
        }
}

// The user's own change to a field the other program changed meanwhile (the upper scale, with the
// units beside it): the box names the file, the record, the field and both values; No writes
// nothing and leaves the window open with the user's value, Yes writes the user's field alone and
// keeps every other. The calibration window stores the channel's parameters only at Save Changes.
TEST_F(ConfigWindowsChangedMeanwhile, TheUsersChangeToARecordChangedMeanwhileIsAsked) {
    const auto sample = platform::readFile(dsc()).value();
    for (const DescriptorWindow& w : descriptorWindows()) {
        for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
            SCOPED_TRACE(std::string(w.name) + (answer == platform::ui::Answer::No ? ", No" : ", Yes"));
            // Each round starts from the sample's file: the window reads it before the other
            // program's change.
            test_support::restoreFile(dsc(), sample);
            platform::ui::ScopedMessageHandler messages;
            messages.queueAnswer(answer);
            std::vector<std::uint8_t> theirs;
            const auto meanwhile = [&] {
                otherProgramChangesEveryUnit();
                ASSERT_TRUE(testdata::changeEveryDescriptorUpperScale(dsc(), 555.0f).ok());
                theirs = platform::readFile(dsc()).value();
            };
            AfterSave after;
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, w.open, w.change(meanwhile, QStringLiteral("777"), after.take(w)));
            });
            const bool saysNothingSaved = w.saysNothingSaved && answer == platform::ui::Answer::No;
            ASSERT_EQ(messages.requests().size(), saysNothingSaved ? 2u : 1u);
            if (saysNothingSaved) {
                EXPECT_TRUE(messages.requests().back().text.startsWith("Nothing was saved"));
            }
            const auto& asked = messages.requests().front();
            EXPECT_NE(asked.text.toStdString().find(dsc()), std::string::npos) << asked.text.toStdString();
            EXPECT_NE(asked.text.toStdString().find(", upper scale: the file now holds 555, this window 777"),
                      std::string::npos)
                << asked.text.toStdString();
            const auto now = platform::readFile(dsc()).value();
            shared::ChannelDescriptorTable table;
            ASSERT_TRUE(shared::ReadChannelDescriptors((m_home / "Setup").string(), table).ok());
            const auto scaled =
                std::count_if(table.Descriptors.begin(), table.Descriptors.end(),
                              [](const shared::ChannelDescriptor& d) { return d.UpperScale == 777.0f; });
            if (answer == platform::ui::Answer::No) {
                EXPECT_EQ(now, theirs) << "No writes nothing";
                EXPECT_EQ(scaled, 0);
                expectTheirUnits();
                EXPECT_TRUE(after.open) << "No leaves the window open";
                EXPECT_EQ(after.upper.trimmed().toFloat(), 777.0f)
                    << "with the user's value: " << after.upper.toStdString();
            } else {
                EXPECT_EQ(scaled, 1) << "Yes writes the user's field";
                // Only the field asked about is the window's: every record keeps their units.
                expectTheirUnits();
                EXPECT_FALSE(after.open) << "saved and closed";
            }
        }
    }
}

}  // namespace
