// The channel pick dialog and the group name dialog, driven through their controls.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "analysis/dialogs/ui/frmChlSelect.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"

namespace analysis::dialogs::ui {
namespace {

// Drives the channel pick dialog and its group name dialog against a real settings store and an
// opened outing, and checks what reaches the caller, the group table and the store. The dialog
// works on the fixture's own group table, so a test can change that table while the dialog is open
// and see the change stored or dropped. SetUp leaves the table and the store holding the same two
// groups. The later tests open a second store on the same settings path to play another program,
// and there the order of reading the table, building the dialog and writing the store decides the
// outcome.
class ChannelPickDialog : public test::DialogFixture {
protected:
    void SetUp() override {
        // The Qt application has to exist before a widget is built, so this comes ahead of the
        // base SetUp.
        test_support::guiApp();
        DialogFixture::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without an outing.
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
        // Group names are padded with blanks to 20 characters and channel names to 16. The padding
        // is part of the value: results compared further down carry the same blanks.
        groups.Groups = {{"Engine              ", {"Oil Temp        ", "Oil Pressure    "}},
                         {"Cooling             ", {"Water Temp      "}}};
        ASSERT_TRUE(mainwindow::SaveChannelGroups(host.settings(), {}, groups));
    }

    // Gives list rows in ascending order, whatever order they were selected in. A row stands for
    // the channel of the same index only while no filter is on, because filtering renumbers the
    // rows.
    std::vector<int> selectedRows(const frmChlSelect& d) const {
        auto* list = d.findChild<QListWidget*>("lstChannel");
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(i);
        return rows;
    }
    QString status(const frmChlSelect& d) const { return d.findChild<QLabel*>("stbDataFilter")->text(); }

    // Outlives the dialogs, which are locals of the test bodies and keep working on this table.
    mainwindow::ChannelGroupTable groups;
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(ChannelPickDialog, OpensWithTheFirstChannelSelectedAndTypingNarrowsTheList) {
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    EXPECT_EQ(d.windowTitle(), "Add Channel(s) to Lap");
    auto* list = d.findChild<QListWidget*>("lstChannel");
    EXPECT_EQ(list->count(), outing().ChannelCount);
    // Opening selects the first channel alone although group 0 is current. Its other channel, in
    // row 2, is not selected until the group row changes.
    EXPECT_EQ(selectedRows(d), std::vector<int>{0});
    EXPECT_EQ(d.findChild<QListWidget*>("lstGroup")->currentRow(), 0);
    EXPECT_EQ(status(d), "(None)");

    // The keys go to the list itself, which has no edit field. The blank counts as a filter
    // character, and it takes the P after it to drop Oil Temp and leave one row.
    QTest::keyClicks(list, "oil p");
    EXPECT_EQ(d.filterText(), "OIL P");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Oil Pressure");
    EXPECT_EQ(status(d), "OIL P");
    QTest::keyClick(list, Qt::Key_7);  // digits do not filter
    EXPECT_EQ(d.filterText(), "OIL P");
    // Five presses match the five characters of "OIL P". Had the 7 been taken into the filter, one
    // character would remain and the full list would not be back.
    for (int i = 0; i < 5; ++i) QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->count(), outing().ChannelCount);
    EXPECT_EQ(status(d), "(None)");

    // A group click clears the filter and selects the group's channels.
    QTest::keyClicks(list, "WAT");
    // The filter WAT is still on at this point. Water Temp is expected at row 1, its place in the
    // full list, which shows that the rows were restored before the selection was made.
    d.findChild<QListWidget*>("lstGroup")->setCurrentRow(1);
    EXPECT_EQ(d.filterText(), "");
    EXPECT_EQ(selectedRows(d), std::vector<int>{1});
    d.findChild<QListWidget*>("lstGroup")->setCurrentRow(0);
    // Engine's channels sit in rows 0 and 2. Row 1 is gone, so a group replaces the earlier
    // selection instead of adding to it.
    EXPECT_EQ(selectedRows(d), (std::vector<int>{0, 2}));
}

// The two columns of the list are as wide as half the list, so a name shorter than that shows
// whole, however short the first name is.
TEST_F(ChannelPickDialog, TheListShowsEveryNameWhole) {
    // The names are changed before the dialog is built, so that its list is filled with them. The
    // shortest comes first, which would give too narrow a column if the width were taken from the
    // first row.
    platform::storeText(outing().Channels[0].ChannelName, "RPM");
    platform::storeText(outing().Channels[2].ChannelName, "Rear Left Ride Height");
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    d.show();
    // Widths are measured only once the window is on screen, when its layout has been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QStringList faults = test_support::textFitFaults(d);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    auto* list = d.findChild<QListWidget*>("lstChannel");
    // Half the viewport less 4 pixels of allowance: a viewport 300 wide asks for at least 146.
    EXPECT_GE(list->visualItemRect(list->item(2)).width(), list->viewport()->width() / 2 - 4);
}

TEST_F(ChannelPickDialog, OkHandsBackTheShortNamesAndStoresTheGroups) {
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    // Row 0 is already current when the dialog opens, and Qt reports a current row only when it
    // changes. Going to row 1 and back makes the choice of Engine take effect.
    d.findChild<QListWidget*>("lstGroup")->setCurrentRow(1);
    d.findChild<QListWidget*>("lstGroup")->setCurrentRow(0);
    // Removes Cooling from the shared table behind the open dialog. The store still holds two
    // groups until OK, so the count of one below shows that OK wrote the deletion.
    ASSERT_TRUE(deleteGroup(groups, 1));
    d.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(d.pickResult().Accepted);
    EXPECT_EQ(d.pickResult().ChosenChannels,
              (std::vector<std::string>{"Oil Temp        ", "Oil Pressure    "}));
    EXPECT_EQ(host.settings().getAllSettings("Analysis\\Groups").size(), 1u);
    EXPECT_EQ(groups.Groups.size(), 1u);
}

// Both ways out run the same steps. The second pass deletes group 0 again, so it relies on the
// first having brought the table back to two groups.
TEST_F(ChannelPickDialog, CancelAndTheCloseBoxChooseNothingAndDropTheGroupChanges) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        frmChlSelect d(host, groups, "Replace Channel in Lap");
        d.show();
        ASSERT_TRUE(deleteGroup(groups, 0));
        if (closeBox) {
            d.close();
        } else {
            d.findChild<QPushButton*>("cmdCancel")->click();
        }
        EXPECT_FALSE(d.pickResult().Accepted);
        EXPECT_TRUE(d.pickResult().ChosenChannels.empty());
        EXPECT_EQ(groups.Groups.size(), 2u);
    }
}

TEST_F(ChannelPickDialog, OkWithNoChannelListedChoosesNothing) {
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    // No channel matches QQ, so the list is empty and nothing can be selected. OK then reports the
    // same result as Cancel: not accepted, no names.
    QTest::keyClicks(d.findChild<QListWidget*>("lstChannel"), "QQ");
    EXPECT_EQ(d.findChild<QListWidget*>("lstChannel")->count(), 0);
    EXPECT_EQ(status(d), "QQ");
    d.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(d.pickResult().Accepted);
    EXPECT_TRUE(d.pickResult().ChosenChannels.empty());
}

TEST_F(ChannelPickDialog, OkWithGroupsThatCannotBeStoredWholeIsRefusedAndTheDialogStays) {
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    d.show();
    // Groups are stored under their names, so two called Engine cannot both have an entry. OK has
    // to notice this before writing: the store keeps its two groups and the window stays open for
    // the user to correct the name.
    groups.Groups.push_back(groups.Groups[0]);
    d.findChild<QPushButton*>("cmdOK")->click();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Channel Groups");
    EXPECT_EQ(messages.requests()[0].text, "Two channel groups are named \"Engine\"");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(host.settings().getAllSettings("Analysis\\Groups").size(), 2u);
}

// Started while another program held the settings against readers, the program found no
// groups and took the default ones; once the other program lets go, OK in Add Channel(s) still
// leaves the user's groups, and every other setting, as stored.
TEST_F(ChannelPickDialog, OkInARunThatStartedOnTheDefaultsKeepsTheStoredGroups) {
    const std::string path = host.settings().path();
    // The host lets go of its own store first, and the rows are read before the holder blocks
    // readers. Taken any later, the snapshot could not serve as the state to compare with.
    host.m_store.reset();
    const auto before = test_support::settingsRows(path);
    test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    auto opened = platform::SettingsStore::open(path);
    ASSERT_TRUE(opened.ok()) << opened.message();
    // The host now runs on a store that was opened while the settings were held, as a program
    // started at that moment would.
    host.m_store = std::move(*opened);
    (void)mainwindow::CreateDefaultGroups(host.settings(), groups);
    // Eight default groups against two stored ones: the difference lets the last check tell which
    // set the table holds after OK.
    ASSERT_EQ(groups.Groups.size(), 8u);
    // Released before the dialog is built, so OK meets a store that can be read and written again
    // while the table still holds the defaults.
    holder.release();

    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    d.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(d.pickResult().Accepted);
    // Compares every settings row, so a default written outside the groups section would show up
    // as well.
    EXPECT_EQ(test_support::settingsRows(path), before);
    EXPECT_EQ(groups.Groups.size(), 2u) << "the table is read back from the stored groups";
}

TEST_F(ChannelPickDialog, SaveAsksForANameAndAddsTheSelectedChannelsAsAGroup) {
    frmChlSelect d(host, groups, "Add Channel(s) to Lap");
    d.show();
    auto* list = d.findChild<QListWidget*>("lstChannel");
    // Drops the first channel, which is selected on opening and would otherwise become part of the
    // new group.
    list->clearSelection();
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    // The name dialog is modal: answer it once it shows.
    auto answer = test_support::onNextDialog<frmChlGroups>([](frmChlGroups& names) {
        EXPECT_EQ(names.windowTitle(), "Create Group");
        auto* box = test_support::child<QComboBox>(names, "cboGroup");
        EXPECT_EQ(box->currentText(), "Name");
        EXPECT_EQ(box->count(), 2);
        // A typed name that matches neither of the two offered groups adds a third. Picking an
        // offered name, as the merge tests do, replaces that group's channels.
        box->setEditText("Mixed");
        test_support::child<QPushButton>(names, "cmdOK")->click();
    });
    // The click returns only after the name dialog has closed, so the answer has to be set up
    // beforehand and the table can be checked straight after.
    d.findChild<QPushButton*>("cmdSave")->click();
    ASSERT_EQ(groups.Groups.size(), 3u);
    EXPECT_EQ(groups.Groups[2].Name, "Mixed               ");
    EXPECT_EQ(groups.Groups[2].Channels, (std::vector<std::string>{"Water Temp      ", "Oil Pressure    "}));
    // The list shows group 0 again.
    EXPECT_EQ(selectedRows(d), (std::vector<int>{0, 2}));
}

// Another program (a second analysis) changes the groups while the window is open: OK writes only
// the group the user changed, weighed against the groups as stored when the window opened (the
// raw texts, not the lists rebuilt from them), over the groups as they stand. Another program's
// change to another group stands without a box; the same group changed on both sides, unalike,
// is asked, naming it and both texts: Yes writes only it, No writes nothing and leaves the window
// open as edited.
TEST_F(ChannelPickDialog, OkMergesTheGroupsAtTheGroup) {
    enum class Row { Alone, ABefore, AMeanwhile, BothYes, BothNo };
    const struct {
        const char* name;
        Row row;
    } cases[] = {
        {"the window changes Cooling, nothing else does", Row::Alone},
        {"another program changes Engine before the window opens", Row::ABefore},
        {"another program changes Engine while the window is open", Row::AMeanwhile},
        {"another program changes Engine and Cooling while it is open: Yes", Row::BothYes},
        {"another program changes Engine and Cooling while it is open: No", Row::BothNo},
    };
    using Values = std::vector<std::pair<std::string, std::string>>;
    const std::string section = "Analysis\\Groups";
    // Engine is stored spelt otherwise than a list rebuilt from it would be.
    const Values start{{"Engine", "Oil Temp , Oil Pressure,ignored"}, {"Cooling", "Water Temp,"}};
    // These texts differ from the starting ones and from each other, so the value found in the
    // store at the end tells who wrote it.
    const std::string otherEngine = "RPM,", otherCooling = "Oil Temp,",
                      windowCooling = "Water Temp,Oil Pressure,";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second store on the same path plays the other program.
        auto opened = platform::SettingsStore::open(host.settings().path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        // Clears what the case before left behind, so each case starts from the same two entries.
        ASSERT_TRUE(other.deleteSection(section));
        for (const auto& [name, text] : start) ASSERT_TRUE(other.saveString(section, name, text));
        mainwindow::ActionTable actions(mainwindow::mainWindowRows());
        mainwindow::ReadChannelGroups(host.settings(), groups, actions);
        // Written after the table was read but before the window is built: the table still has the
        // old Engine while the store has "RPM,". OK must not put the old one back.
        if (c.row == Row::ABefore) {
            ASSERT_TRUE(other.saveString(section, "Engine", otherEngine));
        }

        const bool asked = c.row == Row::BothYes || c.row == Row::BothNo;
        platform::ui::ScopedMessageHandler answers;
        // An answer is queued only where a question is due. The other cases expect no request at
        // all.
        if (asked)
            answers.queueAnswer(c.row == Row::BothYes ? platform::ui::Answer::Yes : platform::ui::Answer::No);
        frmChlSelect d(host, groups, "Add Channel(s) to Lap");
        d.show();
        // From here the other program writes after the window has taken its starting state. Engine
        // changes on one side only; Cooling, in the two asked cases, changes on both.
        if (c.row == Row::AMeanwhile || asked) {
            ASSERT_TRUE(other.saveString(section, "Engine", otherEngine));
        }
        if (asked) {
            ASSERT_TRUE(other.saveString(section, "Cooling", otherCooling));
        }
        // The user saves two channels as the group Cooling, picked by name.
        auto* list = d.findChild<QListWidget*>("lstChannel");
        list->clearSelection();
        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        auto answer = test_support::onNextDialog<frmChlGroups>([](frmChlGroups& names) {
            // Index 1 is Cooling, the second group in the table, so the save replaces its "Water
            // Temp," with "Water Temp,Oil Pressure,".
            test_support::child<QComboBox>(names, "cboGroup")->setCurrentIndex(1);
            test_support::child<QPushButton>(names, "cmdOK")->click();
        });
        d.findChild<QPushButton*>("cmdSave")->click();
        QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);

        std::vector<QString> said;
        for (const auto& m : answers.requests()) said.push_back(m.text);
        if (asked) {
            ASSERT_EQ(said.size(), 1u);
            // The channels as the list shows them, one after another.
            const auto listed = [](std::string text) {
                // The closing comma goes first, or it would turn into a trailing ", ". "Water
                // Temp,Oil Pressure," becomes "Water Temp, Oil Pressure".
                if (!text.empty() && text.back() == ',') text.pop_back();
                return QString::fromStdString(text).replace(",", ", ");
            };
            const QString line = "Create Group, group Cooling: the file now holds " + listed(otherCooling) +
                                 ", this window " + listed(windowCooling);
            EXPECT_TRUE(said[0].contains(line)) << said[0].toStdString();
            EXPECT_FALSE(said[0].contains("Engine")) << "only the group changed on both sides is asked";
        } else {
            // The streamed text is evaluated only when the check fails, so front() is not reached
            // on an empty list.
            EXPECT_TRUE(said.empty()) << said.front().toStdString();
        }
        // Alone expects Engine's odd spelling back character for character, which shows that a
        // group the user left alone is not rewritten from its channel list.
        const std::string engine = c.row == Row::Alone ? start[0].second : otherEngine;
        const std::string cooling = c.row == Row::BothNo ? otherCooling : windowCooling;
        EXPECT_EQ(other.getAllSettings(section), (Values{{"Engine", engine}, {"Cooling", cooling}}));
        EXPECT_EQ(d.isVisible(), c.row == Row::BothNo);
        if (c.row == Row::BothNo) {
            ASSERT_EQ(groups.Groups.size(), 2u);
            EXPECT_EQ(mainwindow::groupListText(groups.Groups[1].Channels), windowCooling)
                << "the window keeps what the user set";
        }
        // After No the window is still open with its edits. Closing it here ends the case before
        // the next one reads the groups again.
        d.close();
    }
}

// Another program saves the groups while the window stands: at the follow every group the user
// did not save or delete here shows the stored one (changed, added or deleted there), the user's
// stay, the channels' selection stays; OK writes only the user's groups, and asks about one the
// store changed after the user saved it, naming it.
TEST_F(ChannelPickDialog, GroupsTheUserDidNotTouchFollowAnotherProgramsSave) {
    using Values = std::vector<std::pair<std::string, std::string>>;
    const std::string section = "Analysis\\Groups";
    const struct {
        const char* name;
        bool userSavesCooling;
        Values theirs;  // the store after another program's save
        std::vector<QString> shown;
        Values stored;  // after OK
        bool asked;
    } cases[] = {
        {"untouched: Engine changed, Brakes added",
         false,
         {{"Engine", "RPM,"}, {"Cooling", "Water Temp,"}, {"Brakes", "Oil Temp,"}},
         {"Engine", "Cooling", "Brakes"},
         {{"Engine", "RPM,"}, {"Cooling", "Water Temp,"}, {"Brakes", "Oil Temp,"}},
         false},
        {"Cooling saved here: Engine deleted there, Brakes added",
         true,
         {{"Cooling", "Water Temp,"}, {"Brakes", "Oil Temp,"}},
         {"Cooling", "Brakes"},
         {{"Cooling", "Water Temp,Oil Pressure,"}, {"Brakes", "Oil Temp,"}},
         false},
        {"Cooling saved here and changed there",
         true,
         {{"Engine", "Oil Temp,Oil Pressure,"}, {"Cooling", "RPM,"}},
         {"Engine", "Cooling"},
         {{"Engine", "Oil Temp,Oil Pressure,"}, {"Cooling", "Water Temp,Oil Pressure,"}},
         true},
    };
    // The store starts with Cooling as "Water Temp,". In the second case the other program leaves
    // that text as it was, so the user's version is written without a question. In the third it
    // becomes "RPM,", both sides have changed it, and Yes lets the user's version win.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = platform::SettingsStore::open(host.settings().path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        ASSERT_TRUE(other.deleteSection(section));
        ASSERT_TRUE(other.saveString(section, "Engine", "Oil Temp,Oil Pressure,"));
        ASSERT_TRUE(other.saveString(section, "Cooling", "Water Temp,"));
        mainwindow::ActionTable actions(mainwindow::mainWindowRows());
        mainwindow::ReadChannelGroups(host.settings(), groups, actions);

        platform::ui::ScopedMessageHandler answers;
        // Yes is queued in every case, also where no question is due; the number of requests shows
        // whether one was asked.
        answers.queueAnswer(platform::ui::Answer::Yes);
        frmChlSelect d(host, groups, "Add Channel(s) to Lap");
        d.show();
        if (c.userSavesCooling) {
            auto* list = d.findChild<QListWidget*>("lstChannel");
            list->clearSelection();
            list->item(1)->setSelected(true);
            list->item(2)->setSelected(true);
            auto answer = test_support::onNextDialog<frmChlGroups>([](frmChlGroups& names) {
                test_support::pick(test_support::child<QComboBox>(names, "cboGroup"), 1);
                test_support::child<QPushButton>(names, "cmdOK")->click();
            });
            d.findChild<QPushButton*>("cmdSave")->click();
        }
        // Taken after the save, because saving itself moves the selection back to the channels of
        // group 0.
        const std::vector<int> selected = selectedRows(d);
        // The section is rewritten whole, so a group missing from the case's list, such as Engine
        // in the second, counts as deleted by the other program.
        ASSERT_TRUE(other.deleteSection(section));
        for (const auto& [name, text] : c.theirs) ASSERT_TRUE(other.saveString(section, name, text));
        mainwindow::FollowedFiles followed;
        followed.settings = true;
        // Tells the window directly that the settings changed, so the test need not wait for a
        // file notification.
        d.filesFollowed(followed);

        auto* lstGroup = d.findChild<QListWidget*>("lstGroup");
        std::vector<QString> shown;
        for (int i = 0; i < lstGroup->count(); ++i) shown.push_back(lstGroup->item(i)->text().trimmed());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(selectedRows(d), selected) << "the follow leaves the channels selected as they are";

        QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(answers.requests().size(), c.asked ? 1u : 0u);
        // The count check above does not stop the test, so the list is tested again before its
        // first entry is read.
        if (c.asked && !answers.requests().empty()) {
            EXPECT_TRUE(answers.requests()[0].text.contains("Cooling"))
                << answers.requests()[0].text.toStdString();
        }
        // Where the user saved nothing, the expected store equals the other program's save
        // exactly: OK adds nothing and removes nothing.
        EXPECT_EQ(other.getAllSettings(section), c.stored);
        EXPECT_FALSE(d.isVisible());
    }
}

}  // namespace
}  // namespace analysis::dialogs::ui
