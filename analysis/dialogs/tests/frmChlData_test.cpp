// The channel table window, driven through its list and menu.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "analysis/dialogs/ui/channel_table_services.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "shared/ui/channel_pickers.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "tools/testdata/stand_in_files.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

class ChannelTableWindow : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
        host.m_windows.layout(mainwindow::LayoutKind::ChannelData) = {0,    0, 4000,  14700,
                                                                      6000, 0, 0.85f, 0.85f};
    }
    QStringList column(const frmChlData& d, int c) const {
        auto* list = d.findChild<QTreeWidget*>("lvwData");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
        return out;
    }
    std::string path;
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(ChannelTableWindow, ListsTheChannelsByIdAndNarrowsThemByTyping) {
    frmChlData d(host, 0, {});
    d.show();
    auto* list = d.findChild<QTreeWidget*>("lvwData");
    EXPECT_EQ(list->columnCount(), 13);
    EXPECT_EQ(column(d, 12), (QStringList{"0003", "0004", "0005", "1024", "1025", "1026"}));
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel3")->text(), "Filter: (None)");
    EXPECT_EQ(d.dialogChannel(), 0);
    // Without the group names dialog and the definition chooser their entries stay disabled.
    EXPECT_FALSE(d.findChild<QAction*>("mnuGroupNames")->isEnabled());
    QTest::keyClicks(list, "oil");
    EXPECT_EQ(column(d, 0), (QStringList{"Oil Temp", "Oil Pressure"}));
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel3")->text(), "Filter: OIL");
    QTest::keyClick(list, Qt::Key_1);
    EXPECT_EQ(d.filterText(), "OIL");
    for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->topLevelItemCount(), 6);

    // The first header click sorts descending, the next ascending.
    emit list->header()->sectionClicked(0);
    EXPECT_EQ(column(d, 0).first(), "Water Temp");
    QStringList names = column(d, 0);
    std::sort(names.begin(), names.end());
    emit list->header()->sectionClicked(0);
    EXPECT_EQ(column(d, 0), names);
}

TEST_F(ChannelTableWindow, EditTagIdTakesTheChosenDefinitionOrReportsAFailure) {
    ChannelTableServices services;
    services.ChooseDescriptor = [](QWidget*, std::int16_t) {
        return static_cast<std::int16_t>(kOilPressure);
    };
    frmChlData d(host, 2, services);
    d.show();
    auto* list = d.findChild<QTreeWidget*>("lvwData");
    EXPECT_EQ(list->columnCount(), 15);
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel1")->text(), "ID : 004");
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel2")->text(), "Water Temp");
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel3")->text(), "Def Version : 8.1.0");
    d.mnuEditTagID_Click();
    EXPECT_EQ(column(d, 0)[1], "Oil Pressure");
    EXPECT_TRUE(messages.requests().empty());

    std::filesystem::remove(path);
    emit list->itemClicked(list->topLevelItem(0), 0);
    d.mnuEditTagID_Click();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Edit ID's");
    EXPECT_EQ(messages.requests()[0].text, "Error writing converted ID's to disk");
    EXPECT_EQ(column(d, 0)[0], "Oil Temp");
    EXPECT_FALSE(d.channelsChanged());
}

// Another program renames the descriptor of a channel, then gives it the channel's name back: the
// status bar says the rename, and no longer once it stops being true.
TEST_F(ChannelTableWindow, ARenameSaidGoesOnceAnotherProgramRenamesItBack) {
    frmChlData d(host, 0, {});
    d.show();
    auto* status = d.findChild<QStatusBar*>("stbData");
    const core::ChannelRecord& channel = host.session().currentFolder().Outings[0].Channels[1];
    const auto index = channel.DescriptorIndex;
    ASSERT_GE(index, 0);
    auto& stored = host.session().Descriptors.Descriptors[static_cast<std::size_t>(index)].ChannelName;
    const std::string name = platform::fetchText(channel.ChannelName);
    mainwindow::FollowedFiles renamed;
    renamed.descriptors = true;
    renamed.renamed.push_back({index, name, "Coolant"});
    platform::storeText(stored, "Coolant");
    d.filesFollowed(renamed);
    EXPECT_NE(status->currentMessage().toStdString().find("renamed " + name + " to Coolant"),
              std::string::npos)
        << status->currentMessage().toStdString();
    // Another save that leaves the rename as it is keeps the words.
    mainwindow::FollowedFiles again;
    again.descriptors = true;
    d.filesFollowed(again);
    EXPECT_FALSE(status->currentMessage().isEmpty());
    platform::storeText(stored, name);
    d.filesFollowed(again);
    EXPECT_EQ(status->currentMessage().toStdString(), "");
}

// Edit Tag ID opens its chooser on the channel's own definition; that definition chosen (OK
// untouched) leaves the outing's data file as it was, not written again.
TEST_F(ChannelTableWindow, EditTagIdOpensOnTheChannelsOwnDefinitionAndKeepingItWritesNothing) {
    std::int16_t offered = -1;
    ChannelTableServices services;
    services.ChooseDescriptor = [&offered](QWidget*, std::int16_t current) {
        offered = current;
        return current;
    };
    frmChlData d(host, 2, services);
    d.show();
    auto* list = d.findChild<QTreeWidget*>("lvwData");
    emit list->itemClicked(list->topLevelItem(1), 0);
    const auto& channel =
        host.m_session.currentFolder().Outings[0].Channels.at(static_cast<std::size_t>(d.dialogChannel()));
    const auto bytes = *platform::readFile(path);
    const auto written = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, written);
    d.mnuEditTagID_Click();
    EXPECT_EQ(offered, channel.DescriptorIndex);
    EXPECT_GE(offered, 0);
    EXPECT_EQ(*platform::readFile(path), bytes);
    EXPECT_TRUE(std::filesystem::last_write_time(path) == written) << "the data file was written again";
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(column(d, 0)[1], "Water Temp");
}

// Edit Tag ID writes into the outing's own data file only: any other file at its path is left as
// it is, with the window's own message.
TEST_F(ChannelTableWindow, EditTagIdLeavesAFileThatIsNotTheOutingsOwnUntouched) {
    ChannelTableServices services;
    services.ChooseDescriptor = [](QWidget*, std::int16_t) {
        return static_cast<std::int16_t>(kOilPressure);
    };
    frmChlData d(host, 2, services);
    d.show();
    auto* list = d.findChild<QTreeWidget*>("lvwData");
    const auto outingBytes = *platform::readFile(path);
    for (const auto& standIn : testdata::standInsFor(outingBytes)) {
        SCOPED_TRACE(standIn.what);
        ASSERT_TRUE(platform::writeFileAtomically(path, standIn.bytes).ok());
        const std::size_t seen = messages.requests().size();
        emit list->itemClicked(list->topLevelItem(1), 0);
        d.mnuEditTagID_Click();
        ASSERT_EQ(messages.requests().size(), seen + 1);
        EXPECT_EQ(messages.requests().back().title, "Edit ID's");
        EXPECT_EQ(messages.requests().back().text, "Error writing converted ID's to disk");
        EXPECT_EQ(column(d, 0)[1], "Water Temp");
        EXPECT_EQ(*platform::readFile(path), standIn.bytes);
    }
}

TEST_F(ChannelTableWindow, ThisProgramsDefinitionChooserAndGroupNamesDialogOpenFromTheMenu) {
    using shared::ui::frmChlDefID;
    using shared::ui::frmGroupNames;
    frmChlData d(host, 2, channelTableServices(host.m_session));
    d.show();
    auto* list = d.findChild<QTreeWidget*>("lvwData");
    auto* groupNames = d.findChild<QAction*>("mnuGroupNames");
    auto* editTagId = d.findChild<QAction*>("mnuEditTagID");
    EXPECT_TRUE(groupNames->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(d.findChild<QLabel*>("stbDataPanel1")->text(), "ID : 004");
    ASSERT_TRUE(editTagId->isEnabled());

    // The chooser lists the descriptors; OK on one renames the input after it.
    auto pick = test_support::onNextDialog<frmChlDefID>([](frmChlDefID& picker) {
        picker.list()->setCurrentRow(static_cast<int>(kOilPressure));
        EXPECT_EQ(picker.list()->currentItem()->text(), "1029 - Oil Pressure");
        test_support::child<QPushButton>(picker, "cmdOK")->click();
    });
    editTagId->trigger();
    EXPECT_EQ(column(d, 0)[1], "Oil Pressure");

    // New group names reach the file's header, memory and the list; a failed write changes none,
    // and the dialog stays open with the user's names.
    bool stayedOpen = false;
    const auto renameFirstGroup = [&stayedOpen](const char* name) {
        return test_support::onNextDialog<frmGroupNames>([name, &stayedOpen](frmGroupNames& dialog) {
            test_support::child<QComboBox>(dialog, "cboGroup")->setEditText(name);
            test_support::child<QPushButton>(dialog, "cmdOK")->click();
            stayedOpen = dialog.isVisible();
            if (stayedOpen) test_support::child<QPushButton>(dialog, "cmdCancel")->click();
        });
    };
    auto engineBay = renameFirstGroup("Engine Bay");
    groupNames->trigger();
    EXPECT_EQ(host.m_session.Descriptors.GroupNames[0], "Engine Bay");
    EXPECT_EQ(column(d, 2)[0], "Engine Bay");
    shared::ChannelDescriptorTable reread;
    ASSERT_TRUE(shared::ReadChannelDescriptors(host.m_session.SetupDirectory, reread));
    EXPECT_EQ(reread.GroupNames[0], "Engine Bay");
    EXPECT_TRUE(messages.requests().empty());

    const auto file = std::filesystem::path(host.m_session.SetupDirectory) / "CHANNEL.DSC";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    auto gearbox = renameFirstGroup("Gearbox");
    groupNames->trigger();
    ASSERT_EQ(messages.requests().size(), 1u);
    // A folder in place of the file is a file that cannot be used: the box says which and why
    // before anything is written over it, and its No writes nothing.
    EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromStdString(file.string())))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(messages.requests()[0].text.contains("not a regular file"))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(host.m_session.Descriptors.GroupNames[0], "Engine Bay");
    EXPECT_EQ(column(d, 2)[0], "Engine Bay");
    EXPECT_TRUE(stayedOpen);
}

// A group another program renamed while Group Names was open, renamed here too, is asked about in
// a box of its own naming both names as the window shows them. Each box answers for its group: Yes
// writes the name set here, No leaves the file's; a group no box named is written all the same, and
// one renamed only there stands. A No keeps the dialog open with the name typed for its group.
TEST_F(ChannelTableWindow, GroupNamesAsksPerGroupRenamedOnBothSidesWithBothNames) {
    using platform::ui::Answer;
    using shared::ui::frmGroupNames;
    frmChlData d(host, 2, channelTableServices(host.m_session));
    d.show();
    auto* groupNames = d.findChild<QAction*>("mnuGroupNames");
    const std::string setup = host.m_session.SetupDirectory;
    const auto renameThere = [&](std::size_t group, const std::string& name) {
        shared::ChannelDescriptorTable there;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup, there));
        there.GroupNames[group] = name;
        ASSERT_TRUE(shared::WriteChannelGroups(setup, there));
    };
    const auto before = host.m_session.Descriptors.GroupNames;
    struct Case {
        Answer group0, group1;
        std::array<const char*, 3> written;  // groups 0 to 2 in the file after OK
    };
    const Case cases[] = {
        {Answer::Yes, Answer::Yes, {"Engine Bay", "Chassis Front", "Brakes All"}},
        {Answer::Yes, Answer::No, {"Engine Bay", "Suspension", "Brakes All"}},
        {Answer::No, Answer::Yes, {"Motor", "Chassis Front", "Brakes All"}},
        {Answer::No, Answer::No, {"Motor", "Suspension", "Brakes All"}},
    };
    for (const Case& c : cases) {
        const bool anyNo = c.group0 == Answer::No || c.group1 == Answer::No;
        SCOPED_TRACE(std::string(c.group0 == Answer::Yes ? "Yes" : "No") + " to group 0, " +
                     (c.group1 == Answer::Yes ? "Yes" : "No") + " to group 1");
        // The file and the window as they stood before any round.
        for (std::size_t g = 0; g < 4; ++g) renameThere(g, before[g]);
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup, host.m_session.Descriptors));
        const std::size_t asked = messages.requests().size();
        bool stayedOpen = false;
        QString shownAfter;
        auto rename = test_support::onNextDialog<frmGroupNames>([&](frmGroupNames& dialog) {
            auto* box = test_support::child<QComboBox>(dialog, "cboGroup");
            box->setEditText("Engine Bay");
            box->setItemText(0, "Engine Bay");
            box->setItemText(1, "Chassis Front");
            box->setItemText(2, "Brakes All");
            // Another program renames groups 0 and 1 meanwhile, and group 3 only there.
            renameThere(0, "Motor");
            renameThere(1, "Suspension");
            renameThere(3, "Aero");
            messages.queueAnswer(c.group0);
            messages.queueAnswer(c.group1);
            test_support::child<QPushButton>(dialog, "cmdOK")->click();
            stayedOpen = dialog.isVisible();
            shownAfter = box->itemText(1);
            if (stayedOpen) test_support::child<QPushButton>(dialog, "cmdCancel")->click();
        });
        groupNames->trigger();
        const auto& requests = messages.requests();
        ASSERT_EQ(requests.size(), asked + 2);
        EXPECT_TRUE(
            requests[asked].text.contains("group 0, name: the file now holds Motor, this window Engine Bay"))
            << requests[asked].text.toStdString();
        EXPECT_TRUE(requests[asked + 1].text.contains(
            "group 1, name: the file now holds Suspension, this window Chassis Front"))
            << requests[asked + 1].text.toStdString();
        shared::ChannelDescriptorTable reread;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup, reread));
        for (std::size_t g = 0; g < 3; ++g) EXPECT_EQ(reread.GroupNames[g], c.written[g]) << "group " << g;
        EXPECT_EQ(reread.GroupNames[3], "Aero");
        // The window's names are the file's once written.
        for (std::size_t g = 0; g < 4; ++g)
            EXPECT_EQ(host.m_session.Descriptors.GroupNames[g], reread.GroupNames[g]) << "group " << g;
        EXPECT_EQ(stayedOpen, anyNo);
        if (anyNo) {
            EXPECT_EQ(shownAfter, "Chassis Front");
        }
    }
}

// After a Yes and a No, OK again in the same Group Names asks again about the group said No to,
// naming both names; a No again leaves the other program's name in the file. It used to write the
// refused name with no box.
TEST_F(ChannelTableWindow, ANoToAGroupNameIsAskedAgainAtTheNextOk) {
    using platform::ui::Answer;
    using shared::ui::frmGroupNames;
    frmChlData d(host, 2, channelTableServices(host.m_session));
    d.show();
    const std::string setup = host.m_session.SetupDirectory;
    const auto renameThere = [&](std::size_t group, const std::string& name) {
        shared::ChannelDescriptorTable there;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup, there));
        there.GroupNames[group] = name;
        ASSERT_TRUE(shared::WriteChannelGroups(setup, there));
    };
    std::size_t askedAtFirst = 0;
    auto rename = test_support::onNextDialog<frmGroupNames>([&](frmGroupNames& dialog) {
        auto* box = test_support::child<QComboBox>(dialog, "cboGroup");
        box->setItemText(0, "Engine Bay");
        box->setItemText(1, "Chassis Front");
        renameThere(0, "Motor");
        renameThere(1, "Suspension");
        messages.queueAnswer(Answer::Yes);
        messages.queueAnswer(Answer::No);
        test_support::child<QPushButton>(dialog, "cmdOK")->click();
        askedAtFirst = messages.requests().size();
        EXPECT_TRUE(dialog.isVisible());
        messages.queueAnswer(Answer::No);
        test_support::child<QPushButton>(dialog, "cmdOK")->click();
        if (dialog.isVisible()) test_support::child<QPushButton>(dialog, "cmdCancel")->click();
    });
    d.findChild<QAction*>("mnuGroupNames")->trigger();
    ASSERT_EQ(askedAtFirst, 2u);
    const auto& requests = messages.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(
        requests[2].text.contains("group 1, name: the file now holds Suspension, this window Chassis Front"))
        << requests[2].text.toStdString();
    shared::ChannelDescriptorTable reread;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, reread));
    EXPECT_EQ(reread.GroupNames[0], "Engine Bay");
    EXPECT_EQ(reread.GroupNames[1], "Suspension");
}

TEST_F(ChannelTableWindow, ClosingStoresThePlaceOfANormalWindow) {
    {
        frmChlData d(host, 0, {});
        d.show();
        d.resize(900, 500);
        QTest::keyClick(d.findChild<QTreeWidget*>("lvwData"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
    const auto& l = host.m_windows.layout(mainwindow::LayoutKind::ChannelData);
    EXPECT_EQ(l.Width, 900 * 15);
    EXPECT_EQ(l.Height, 500 * 15);
    EXPECT_EQ(l.State, 0);
    EXPECT_EQ(l.Active, core::kFalse);
}

}  // namespace
}  // namespace analysis::dialogs::ui
