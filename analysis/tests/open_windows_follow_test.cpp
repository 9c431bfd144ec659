// The analysis program's windows on channel descriptor values left open while another program
// (config) saves the descriptor file: each shows the file's value at the main window's follow
// tick where the user touched nothing; Edit Channel keeps a value the user touched and asks about
// it at OK when the file changed it meanwhile, even when the user set it to the value first shown,
// while a value set back after the window showed the file's is written; and a descriptor another
// program renamed is said.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/form_util.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/settings_rows.h"

namespace {

class OpenWindowsFollow : public analysis_test::AnalysisOnTheSample {
public:
    // What the table's window openers reach.
    using AnalysisOnTheSample::openAndRun;
    using AnalysisOnTheSample::program;

protected:
    std::string setup() const { return home + "/Setup"; }
    std::string dsc() const { return shared::ChannelDescriptorPath(setup()); }
    shared::ChannelDescriptor stored(std::int16_t index) const {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup(), table).ok());
        return table.Descriptors.at(static_cast<std::size_t>(index));
    }
    // The channel of the Channel Table's first row, and its descriptor.
    std::int16_t firstChannel() const { return 0; }
    std::int16_t descriptorOf(std::int16_t channel) {
        return program->main()
            .session()
            .currentFolder()
            .Outings[0]
            .Channels.at(static_cast<std::size_t>(channel))
            .DescriptorIndex;
    }
    // The user types `text` over the box.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
};

struct ShowingWindow {
    const char* name;
    const char* command;
    // Runs `inside` with the widget the window shows the units of its channel in, read by `units`.
    std::function<void(OpenWindowsFollow&, const std::function<void(QWidget&)>& inside)> open;
    std::function<QString(QWidget&)> units;
};

}  // namespace

// Every window standing open on the descriptor's units shows another program's save at the tick.
TEST_F(OpenWindowsFollow, EveryWindowLeftOpenShowsAnotherProgramsSaveAtTheTick) {
    const auto modal = [](const char* command, bool edit) {
        return [command, edit](OpenWindowsFollow& t, const std::function<void(QWidget&)>& inside) {
            t.openAndRun(command, "frmChlData", [&](QDialog& table) {
                if (!edit) {
                    table.findChild<QTreeWidget*>("lvwData")->setCurrentItem(
                        table.findChild<QTreeWidget*>("lvwData")->topLevelItem(0));
                    inside(table);
                    table.reject();
                    return;
                }
                analysis_test::editChannelOfTable(table, 0, [&](QDialog& editor) { inside(editor); });
            });
        };
    };
    const ShowingWindow windows[] = {
        {"Channel Table", "mnuChlData", modal("mnuChlData", false),
         [](QWidget& w) {
             auto* list = w.findChild<QTreeWidget*>("lvwData");
             for (int i = 0; i < list->topLevelItemCount(); ++i)
                 if (list->topLevelItem(i)->data(0, shared::ui::kTagRole).toInt() == 0)
                     return list->topLevelItem(i)->text(1);
             return QString();
         }},
        {"Channel Table > Edit Channel", "mnuChlData", modal("mnuChlData", true),
         [](QWidget& w) { return w.findChild<QLineEdit*>("txtChlUnits")->text(); }},
        {"Channel Properties", "mnuChannelProperties",
         [](OpenWindowsFollow& t, const std::function<void(QWidget&)>& inside) {
             ASSERT_TRUE(t.program->main().actions().trigger("mnuChannelProperties"));
             QWidget* window = t.program->main().findChild<QWidget*>("frmChlProperties");
             ASSERT_NE(window, nullptr);
             inside(*window);
             window->parentWidget()->close();
         },
         [](QWidget& w) { return w.findChild<QTableWidget*>("grdProperties")->item(3, 1)->text(); }},
    };
    int round = 0;
    for (const ShowingWindow& c : windows) {
        SCOPED_TRACE(c.name);
        const QString units = QString("psi%1").arg(++round);
        const std::size_t messagesBefore = messages.requests().size();
        bool ran = false;
        c.open(*this, [&](QWidget& w) {
            ran = true;
            EXPECT_NE(c.units(w), units);
            ASSERT_TRUE(testdata::changeEveryDescriptorUnits(dsc(), units.toStdString()).ok());
            // The main window's own timer gives the tick: the window stands open as the user left it.
            ASSERT_TRUE(test_support::runTick(program->main()));
            EXPECT_EQ(c.units(w), units);
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(platform::fetchText(stored(descriptorOf(firstChannel())).ChannelUnits), units.toStdString())
            << "following writes nothing";
        EXPECT_EQ(messages.requests().size(), messagesBefore) << "no box";
    }
}

// Edit Channel left open: what OK does with the units after another program saved them, by what
// the user did with the units box.
TEST_F(OpenWindowsFollow, EditChannelKeepsTheUsersValueAndAsksAtOkOnlyWhenTheFileChangedItMeanwhile) {
    enum class User { Untouched, SetBackAfterTheTick, TouchedBeforeTheSave, AnotherValueTouched };
    struct Case {
        const char* what;
        User user;
        platform::ui::Answer answer;  // to the box, where one is asked
        bool asked;
        bool firstValueStored;  // else the other program's
        bool closes;
    };
    const Case cases[] = {
        {"untouched: OK keeps the file's value", User::Untouched, platform::ui::Answer::Yes, false, false,
         true},
        {"the first value set back after the window showed the file's: OK writes it",
         User::SetBackAfterTheTick, platform::ui::Answer::Yes, false, true, true},
        {"touched before the save and left at the first value: asked, Yes writes it",
         User::TouchedBeforeTheSave, platform::ui::Answer::Yes, true, true, true},
        {"touched before the save and left at the first value: asked, No writes nothing",
         User::TouchedBeforeTheSave, platform::ui::Answer::No, true, false, false},
        {"another value touched: the units follow, the touched value is written", User::AnotherValueTouched,
         platform::ui::Answer::Yes, false, false, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string theirs = "psi" + std::to_string(++round);
        const float upper = 500.0f + static_cast<float>(round);
        const std::int16_t index = descriptorOf(firstChannel());
        const std::string first = platform::fetchText(stored(index).ChannelUnits);
        const std::size_t messagesBefore = messages.requests().size();
        if (c.asked) messages.queueAnswer(c.answer);
        bool closed = false;
        QString shownAtOk;
        openAndRun("mnuChlData", "frmChlData", [&](QDialog& table) {
            analysis_test::editChannelOfTable(table, 0, [&](QDialog& editor) {
                auto* units = editor.findChild<QLineEdit*>("txtChlUnits");
                if (c.user == User::TouchedBeforeTheSave) {
                    type(units, "x");
                    type(units, QString::fromStdString(first));
                }
                if (c.user == User::AnotherValueTouched)
                    type(editor.findChild<QLineEdit*>("txtscale(1)"), QString::number(upper));
                ASSERT_TRUE(testdata::changeEveryDescriptorUnits(dsc(), theirs).ok());
                program->main().Timer1_Timer();
                const QString shown =
                    QString::fromStdString(c.user == User::TouchedBeforeTheSave ? first : theirs);
                EXPECT_EQ(units->text().toStdString(), shown.toStdString()) << "after the tick";
                if (c.user == User::SetBackAfterTheTick) type(units, QString::fromStdString(first));
                shownAtOk = units->text();
                editor.findChild<QPushButton*>("cmdOK")->click();
                closed = !editor.isVisible();
            });
        });
        EXPECT_EQ(closed, c.closes);
        const std::string expected = c.firstValueStored ? first : theirs;
        EXPECT_EQ(platform::fetchText(stored(index).ChannelUnits), expected);
        if (c.user == User::AnotherValueTouched) {
            EXPECT_EQ(stored(index).UpperScale, upper);
        }
        if (!c.asked) {
            EXPECT_EQ(messages.requests().size(), messagesBefore) << "no box";
            continue;
        }
        ASSERT_EQ(messages.requests().size(), messagesBefore + 1);
        const std::string box = messages.requests().back().text.toStdString();
        EXPECT_NE(box.find(dsc()), std::string::npos) << box;
        EXPECT_NE(box.find(", units: the file now holds " + theirs + ", this window " + first),
                  std::string::npos)
            << box;
        if (!c.closes) {
            EXPECT_EQ(shownAtOk.toStdString(), first) << "No leaves the window open with the user's value";
        }
    }
}

// A descriptor of a shown channel another program renamed is said in the main window's status bar
// and in the windows open on it, and Edit Channel's untouched Name shows the file's name; the
// channel keeps its name and OK's save is refused naming both.
TEST_F(OpenWindowsFollow, ADescriptorAnotherProgramRenamedIsSaidAndShownWhereUntouched) {
    const std::int16_t index = descriptorOf(firstChannel());
    const std::string name = platform::fetchText(stored(index).ChannelName);
    const std::string said = "Another program renamed " + name + " to Wheel Speed in CHANNEL.DSC";
    bool ran = false;
    openAndRun("mnuChlData", "frmChlData", [&](QDialog& table) {
        analysis_test::editChannelOfTable(table, 0, [&](QDialog& editor) {
            ran = true;
            shared::ChannelDescriptorTable file;
            ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), file).ok());
            shared::ChannelDescriptor d = file.Descriptors.at(static_cast<std::size_t>(index));
            platform::storeText(d.ChannelName, "Wheel Speed");
            ASSERT_TRUE(shared::UpdateChannelDescriptor(setup(), file, d, name).ok());
            program->main().Timer1_Timer();
            EXPECT_EQ(editor.findChild<QLineEdit*>("txtChannel")->text(), "Wheel Speed");
            const QString main = program->main().findChild<QStatusBar*>("stbGraph")->currentMessage();
            EXPECT_TRUE(main.startsWith(QString::fromStdString(said))) << main.toStdString();
            const QString own = table.findChild<QStatusBar*>("stbData")->currentMessage();
            EXPECT_TRUE(own.startsWith(QString::fromStdString(said))) << own.toStdString();
            // Said once: the next tick with nothing new leaves the words as they are and adds none.
            program->main().findChild<QStatusBar*>("stbGraph")->clearMessage();
            program->main().Timer1_Timer();
            EXPECT_TRUE(program->main().findChild<QStatusBar*>("stbGraph")->currentMessage().isEmpty());
        });
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(
        platform::fetchText(program->main().session().currentFolder().Outings[0].Channels[0].ChannelName),
        name)
        << "the channel keeps its name";
    EXPECT_EQ(platform::fetchText(stored(index).ChannelName), "Wheel Speed") << "nothing written";
}

// Add Channel(s) left open while another program saves the channel groups: the group list shows
// the stored groups at the main window's tick, and OK writes none of them.
TEST_F(OpenWindowsFollow, AddChannelsShowsTheGroupsAnotherProgramSavedAtTheTick) {
    const std::string section = "Analysis\\Groups";
    openAndRun("mnuAddChannels", "frmChlSelect", [&](QDialog& w) {
        auto* groups = w.findChild<QListWidget*>("lstGroup");
        ASSERT_NE(groups, nullptr);
        const auto shows = [groups](const QString& name) {
            for (int i = 0; i < groups->count(); ++i)
                if (groups->item(i)->text().trimmed() == name) return true;
            return false;
        };
        EXPECT_FALSE(shows("Theirs"));
        {
            auto other = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(other.ok());
            ASSERT_TRUE((*other)->saveString(section, "Theirs", "RPM,"));
        }
        // The main window's own timer gives the tick: the window stands open as the user left it.
        ASSERT_TRUE(test_support::runTick(program->main()));
        EXPECT_TRUE(shows("Theirs"));
        const auto before = test_support::settingsRows(settingsPath);
        QTest::mouseClick(w.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(test_support::settingsRows(settingsPath), before) << "OK writes no group it did not change";
    });
}

// Another program cuts the descriptor file short (505 of its descriptors) under Edit Channel: the
// main window says so once over the ticks, in its status bar where another program's change is
// said, the window keeps the values read before, and OK asks before it writes into the cut file
// (No writes nothing). Once the file is whole again, a second cut is said again.
TEST_F(OpenWindowsFollow, ADescriptorFileCutByAnotherProgramIsSaidOnceAndNotWrittenIntoUnasked) {
    const auto good = *platform::readFile(dsc());
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table).ok());
    const auto count = static_cast<std::size_t>(table.DescriptorCount());
    const std::size_t header = good.size() - count * shared::ChannelDescriptor::kSize;
    const std::vector<std::uint8_t> cut(
        good.begin(), good.begin() + static_cast<long>(header + 505 * shared::ChannelDescriptor::kSize));
    const std::int16_t index = descriptorOf(firstChannel());
    ASSERT_LT(index, 505) << "the channel's descriptor stays in the cut file";
    const std::string first = platform::fetchText(stored(index).ChannelUnits);
    auto* bar = program->main().findChild<QStatusBar*>("stbGraph");
    QStringList said;
    const auto note = QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) {
        if (text.contains("cannot be used")) said << text;
    });
    const std::size_t messagesBefore = messages.requests().size();
    bool ran = false;
    openAndRun("mnuChlData", "frmChlData", [&](QDialog& table) {
        analysis_test::editChannelOfTable(table, 0, [&](QDialog& editor) {
            ran = true;
            auto* units = editor.findChild<QLineEdit*>("txtChlUnits");
            test_support::saveMeanwhile(dsc(), cut);
            // The bar tells only a message other than the one it shows: cleared before each tick.
            for (int tick = 0; tick < 4; ++tick) {
                bar->clearMessage();
                ASSERT_TRUE(test_support::runTick(program->main()));
            }
            ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
            EXPECT_TRUE(said.front().startsWith("CHANNEL.DSC cannot be used")) << said.front().toStdString();
            EXPECT_TRUE(said.front().contains("the windows show what was read before"))
                << said.front().toStdString();
            EXPECT_EQ(units->text().toStdString(), first) << "the window keeps what was read before";
            EXPECT_EQ(static_cast<std::size_t>(program->main().session().Descriptors.DescriptorCount()),
                      count);

            type(units, "cut");
            messages.queueAnswer(platform::ui::Answer::No);
            editor.findChild<QPushButton*>("cmdOK")->click();
            EXPECT_EQ(*platform::readFile(dsc()), cut) << "written into the cut file";
            ASSERT_EQ(messages.requests().size(), messagesBefore + 1) << "asked before the write";
            EXPECT_NE(messages.requests().back().text.toStdString().find(dsc()), std::string::npos)
                << messages.requests().back().text.toStdString();
            if (editor.isVisible()) editor.reject();
        });
    });
    EXPECT_TRUE(ran);
    // Whole again, and cut again: said again, once.
    test_support::restoreFile(dsc(), good);
    for (int tick = 0; tick < 2; ++tick) ASSERT_TRUE(test_support::runTick(program->main()));
    bar->clearMessage();
    test_support::saveMeanwhile(dsc(), cut);
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(test_support::runTick(program->main()));
    QObject::disconnect(note);
    EXPECT_EQ(said.size(), 2) << said.join("\n").toStdString();
    // The words stand while the file stays cut, the whole of it (the file's path and why) beside
    // them, and go once it is whole again.
    EXPECT_TRUE(bar->currentMessage().contains("cannot be used")) << bar->currentMessage().toStdString();
    EXPECT_TRUE(bar->toolTip().contains(QString::fromStdString(dsc()))) << bar->toolTip().toStdString();
    test_support::restoreFile(dsc(), good);
    for (int tick = 0; tick < 2; ++tick) ASSERT_TRUE(test_support::runTick(program->main()));
    EXPECT_EQ(bar->currentMessage().toStdString(), "");
    EXPECT_EQ(bar->toolTip().toStdString(), "");
}
