// The configuration program's windows that store channel descriptors, on the sample install,
// while another program (analysis) changes the descriptor file: an OK with nothing changed
// writes nothing and keeps the other program's change; a change of the user's own to a record the
// other program changed meanwhile asks the one box naming the file and the record, and No keeps
// the file as the other program left it.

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

// The user's own change to a field the other program changed meanwhile (the upper scale, with the
// units beside it): the box names the file, the record, the field and both values; No writes
// nothing, Yes writes the user's field alone and keeps every other. The calibration window stores
// the channel's parameters only at Save Changes.
TEST_F(ConfigWindowsChangedMeanwhile, TheUsersChangeToARecordChangedMeanwhileIsAsked) {
    const auto properties = [](QWidget& w) { as<config::channels::ui::frmChlData>(w).EditOneChannel(); };
    const auto upperScale777 = [](QWidget& d) {
        typeInto(d, "txtscale(1)", "777");
        pressOk(d);
    };
    const struct {
        const char* name;
        Opener open;
        // The user's change, with the other program's change made once the window has read.
        std::function<Step(std::vector<std::uint8_t>& theirs)> change;
        // The window saves before it closes: after No it says that nothing was saved.
        bool closed;
    } cases[] = {
        {"Channel Data > Edit Channel", menu("mnuChannelData"),
         [&](std::vector<std::uint8_t>& theirs) {
             return withInner(properties, [&](QWidget& d) {
                 otherProgramChangesEveryUnit();
                 ASSERT_TRUE(testdata::changeEveryDescriptorUpperScale(dsc(), 555.0f).ok());
                 theirs = platform::readFile(dsc()).value();
                 upperScale777(d);
             });
         },
         false},
        {"Analog Cals > Channel Parameters, Save Changes", menu("mnuEditCal"),
         [&](std::vector<std::uint8_t>& theirs) {
             return [&](QWidget& w) {
                 auto watch = test_support::onNextDialog<QWidget>(upperScale777);
                 w.findChild<QAction*>("mnuParameters")->trigger();
                 EXPECT_TRUE(watch.wait());
                 otherProgramChangesEveryUnit();
                 ASSERT_TRUE(testdata::changeEveryDescriptorUpperScale(dsc(), 555.0f).ok());
                 theirs = platform::readFile(dsc()).value();
                 pressOk(w);
                 // A save not made leaves the window open with the edits: the user closes it.
                 if (w.isVisible()) dynamic_cast<QDialog&>(w).done(QDialog::Rejected);
             };
         },
         true},
    };
    const auto sample = platform::readFile(dsc()).value();
    for (const auto& c : cases) {
        for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == platform::ui::Answer::No ? ", No" : ", Yes"));
            // Each round starts from the sample's file: the window reads it before the other
            // program's change.
            test_support::restoreFile(dsc(), sample);
            platform::ui::ScopedMessageHandler messages;
            messages.queueAnswer(answer);
            std::vector<std::uint8_t> theirs;
            runConfig([&](config::frmMDIForm& main) { throughWindow(main, c.open, c.change(theirs)); });
            const bool saysNothingSaved = c.closed && answer == platform::ui::Answer::No;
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
            } else {
                EXPECT_EQ(scaled, 1) << "Yes writes the user's field";
                // Only the field asked about is the window's: every record keeps their units.
                expectTheirUnits();
            }
        }
    }
}

}  // namespace
