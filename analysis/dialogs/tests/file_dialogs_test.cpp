// The dialogs that change an outing's logger data file, driven through their controls: zero
// offsets, ECU calibrations, outing information and subset export.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "analysis/core/data_file_header.h"
#include "analysis/dialogs/data_file_header.h"
#include "analysis/dialogs/ui/calibration_editors.h"
#include "analysis/dialogs/ui/frmCalOffset.h"
#include "analysis/dialogs/ui/frmComments.h"
#include "analysis/dialogs/ui/frmSubset.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "shared/car_image_file.h"
#include "tools/testdata/stand_in_files.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/read_only_file.h"

namespace analysis::dialogs::ui {
namespace {

using test_support::child;

namespace fs = std::filesystem;

// Drives the dialogs that write into an outing's data file, or export from it, through their own
// controls. The usual course is to prepare the outing, open a form on host, set its fields, queue
// the answers to the boxes it will raise, press OK, and then compare the file, the channel records
// and the settings store. Answers have to be queued before the click, because the boxes are asked
// while the click is being handled. Several tests change the file or the settings behind an open
// window, so the moment a form is built matters: it fixes what the form takes as the earlier
// state.
class FileDialogs : public test::DialogFixture {
protected:
    void SetUp() override {
        // Started before anything else because the forms are widgets.
        test_support::guiApp();
        DialogFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
    }
    std::string path;
    // Records each box and answers it from the queue, so no test waits for a user.
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(FileDialogs, ZeroChannelsAsksFirstAndRemembersTheZeroValue) {
    // The list offers channels shown in the current lap. With lap 1 current and one channel shown
    // in it, exactly one entry is expected.
    outing().CurrentLap = 1;
    outing().Laps[1].Channels[0].Shown = core::kTrue;
    host.m_session.Folders[0].CursorTime = 100;
    frmCalOffset d(host);
    d.show();
    auto* list = child<QListWidget>(d, "lstChannel");
    ASSERT_EQ(list->count(), 1);
    auto* ok = child<QPushButton>(d, "cmdOK");
    // Nothing is checked yet, so there is nothing to zero; checking the entry is what enables OK.
    EXPECT_FALSE(ok->isEnabled());
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    // Only the leading number counts: "2.5 C" is stored as "2.5" further down.
    child<QLineEdit>(d, "txtZero")->setText("2.5 C");
    // No to the question must leave the window open with nothing applied, so the same button can
    // be pressed again with the other answer.
    messages.queueAnswer(platform::ui::Answer::No);
    ok->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages.requests().back().title, "Zero Channel");
    EXPECT_EQ(messages.requests().back().text, "Apply offsets to selected channels");
    messages.queueAnswer(platform::ui::Answer::Yes);
    ok->click();
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(host.settings().getString("Analysis\\UserOptions", "ChannelOffset"), "2.5");
    // A fresh window reads the stored value back and formats it with three decimals and a leading
    // blank.
    frmCalOffset again(host);
    EXPECT_EQ(child<QLineEdit>(again, "txtZero")->text(), " 2.500");
}

// The offset OK keeps goes over the settings as they stand, against the offset as stored when the
// window opened: another program's change of it stands unless the user typed another, which is
// asked about, naming both values; Yes keeps the user's, No applies nothing and leaves the window
// open as edited.
TEST_F(FileDialogs, ZeroChannelsKeepsTheOffsetMergedAtTheValue) {
    // Tells whether the other program's change comes before the window reads the offset or after,
    // which decides if it counts as a conflict.
    enum class When { Before, Meanwhile };
    const struct {
        const char* name;
        When when;
        const char* typed;  // nothing where the user leaves the offset shown
        platform::ui::Answer answer;
        // The value the store must hold after OK.
        std::string stored;
    } cases[] = {
        {"another program changes it before the window opens", When::Before, nullptr, {}, "7"},
        {"another program changes it while the window is open", When::Meanwhile, nullptr, {}, "7"},
        {"both change it: Yes", When::Meanwhile, "2.5", platform::ui::Answer::Yes, "2.5"},
        {"both change it: No", When::Meanwhile, "2.5", platform::ui::Answer::No, "7"},
    };
    outing().Laps[0].Channels[0].Shown = core::kTrue;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second store on the same settings file plays the other program.
        auto opened = platform::SettingsStore::open(host.settings().path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        // Each case starts from "1", as the one before it left 2.5 or 7 behind.
        ASSERT_TRUE(other.saveString("Analysis\\UserOptions", "ChannelOffset", "1"));
        if (c.when == When::Before) {
            ASSERT_TRUE(other.saveString("Analysis\\UserOptions", "ChannelOffset", "7"));
        }
        frmCalOffset d(host);
        d.show();
        if (c.when == When::Meanwhile) {
            // The window opened with 1 as its starting value, and the store now holds 7. If the
            // user leaves the field alone, 7 stands; if 2.5 is typed, both sides differ from 1 and
            // the user is asked.
            ASSERT_TRUE(other.saveString("Analysis\\UserOptions", "ChannelOffset", "7"));
        }
        child<QListWidget>(d, "lstChannel")->item(0)->setCheckState(Qt::Checked);
        if (c.typed) child<QLineEdit>(d, "txtZero")->setText(c.typed);
        const std::size_t before = messages.requests().size();
        messages.queueAnswer(platform::ui::Answer::Yes);  // apply the offsets
        // A second answer is queued only where a second box is due.
        if (c.typed) messages.queueAnswer(c.answer);
        child<QPushButton>(d, "cmdOK")->click();
        // One box for applying the offsets, plus one for the conflict when the user typed a value.
        ASSERT_EQ(messages.requests().size(), before + (c.typed ? 2u : 1u));
        if (c.typed) {
            const QString said = messages.requests().back().text;
            EXPECT_TRUE(said.contains("Zero Channels, New Zero Value: the file now holds 7, this window 2.5"))
                << said.toStdString();
        }
        EXPECT_EQ(other.getString("Analysis\\UserOptions", "ChannelOffset"), c.stored);
        // The typed check is needed because rows without typing carry a default answer that means
        // nothing.
        const bool no = c.typed && c.answer == platform::ui::Answer::No;
        EXPECT_EQ(d.accepted(), !no);
        EXPECT_EQ(d.isVisible(), no);
        if (no) {
            EXPECT_EQ(child<QLineEdit>(d, "txtZero")->text(), "2.5");
        }
    }
}

// Another copy zeroed channels of the outing since it was opened: a channel it did not zero here
// stands beside the one zeroed here with no box; the same channel is asked, naming it and both
// offsets, and the outing's file, its records and the offset typed are written both or neither:
// No (to either box) writes none of them and leaves the window open, and OK again asks again.
TEST_F(FileDialogs, ZeroChannelsOverAnotherCopysZeroingIsAskedNamingTheChannel) {
    using platform::ui::Answer;
    const struct {
        const char* name;
        int theirId;                  // the analog channel the other copy zeroed
        bool typedChangedThere;       // the other copy also saved another offset typed
        std::vector<Answer> answers;  // after "Apply offsets": the boxes' answers, in order
        bool written;
    } cases[] = {
        {"another channel", 5, false, {}, true},
        {"the same channel: Yes", 3, false, {Answer::Yes}, true},
        {"the same channel: No", 3, false, {Answer::No}, false},
        {"the same channel and the offset typed: Yes, then No", 3, true, {Answer::Yes, Answer::No}, false},
        {"the same channel and the offset typed: Yes to both", 3, true, {Answer::Yes, Answer::Yes}, true},
    };
    auto opened = platform::SettingsStore::open(host.settings().path());
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& other = **opened;
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so no offset zeroed in an earlier one is carried over.
        const std::string file = writeOuting("ZERO" + std::to_string(++run) + ".DAT");
        ASSERT_TRUE(openInto(0, 0, file));
        outing().Laps[0].Channels[0].Shown = core::kTrue;  // Oil Temp, id 3
        // Put back to "1" before the window opens, so that value is the starting point for the
        // merge of the typed offset.
        ASSERT_TRUE(other.saveString("Analysis\\UserOptions", "ChannelOffset", "1"));
        const float offsetBefore = outing().Channels[0].ZeroOffset;
        frmCalOffset d(host);
        d.show();
        // The other copy saves its zeroing through the write layer while this window is open.
        auto now = readOutingHeader(outing());
        ASSERT_TRUE(now);
        // The bytes as read are handed to the write along with the changed header, so the write
        // can tell what this copy altered.
        const auto asRead = now->toBytes();
        const float pressureBefore = now->AnalogCalibrations[5].ZeroOffset;
        // Calibrations are indexed by analog id and Channels by position, so Oil Temp is entry 3
        // here and Channels[0] in the outing.
        now->AnalogCalibrations[static_cast<std::size_t>(c.theirId)].ZeroOffset = 42.5f;
        // The result is false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(core::WriteDataFileHeader(file, outing().FileMark, asRead, *now));
        if (c.typedChangedThere) {
            ASSERT_TRUE(other.saveString("Analysis\\UserOptions", "ChannelOffset", "7"));
        }
        // Taken after the other copy's write, so a refused OK can be shown to have left the file
        // byte for byte as that copy made it.
        const auto theirs = *platform::readFile(file);

        child<QListWidget>(d, "lstChannel")->item(0)->setCheckState(Qt::Checked);
        child<QLineEdit>(d, "txtZero")->setText("2.5");
        const std::size_t before = messages.requests().size();
        messages.queueAnswer(Answer::Yes);  // apply the offsets
        for (Answer a : c.answers) messages.queueAnswer(a);
        child<QPushButton>(d, "cmdOK")->click();
        // The box for applying the offsets plus one for each conflict; with another channel zeroed
        // there is none.
        ASSERT_EQ(messages.requests().size(), before + 1 + c.answers.size());
        if (c.theirId == 3) {
            // The last box is the one naming the channel, even when the typed offset is in
            // conflict too, so that one is asked first. In the case "Yes, then No" the offset has
            // therefore already been agreed to when the channel is refused, and still must not be
            // stored.
            const QString said = messages.requests().back().text;
            EXPECT_TRUE(said.contains("Oil Temp, zero offset: the file now holds 42.5, this window "))
                << said.toStdString();
        }
        const auto header = readOutingHeader(outing());
        ASSERT_TRUE(header);
        const float fileOffset = header->AnalogCalibrations[3].ZeroOffset;
        EXPECT_EQ(d.accepted(), c.written);
        EXPECT_EQ(d.isVisible(), !c.written);
        if (c.written) {
            EXPECT_NE(fileOffset, 42.5f);
            // File and record are written together, so both must now hold the same new offset.
            EXPECT_EQ(fileOffset, outing().Channels[0].ZeroOffset) << "the file and the outing agree";
            // Input 5 keeps 42.5 where the other copy zeroed it, and its earlier value in the
            // other cases: zeroing input 3 may not touch it.
            EXPECT_EQ(header->AnalogCalibrations[5].ZeroOffset, c.theirId == 5 ? 42.5f : pressureBefore)
                << "the other copy's channel stands";
            EXPECT_EQ(other.getString("Analysis\\UserOptions", "ChannelOffset"), "2.5");
        } else {
            EXPECT_EQ(*platform::readFile(file), theirs) << "nothing written";
            EXPECT_EQ(outing().Channels[0].ZeroOffset, offsetBefore);
            // The store keeps what the other copy left: 7 where it saved one, otherwise the "1"
            // set at the start of the case.
            EXPECT_EQ(other.getString("Analysis\\UserOptions", "ChannelOffset"),
                      c.typedChangedThere ? "7" : "1");
            // OK again asks again, and Yes to every box writes it.
            messages.queueAnswer(Answer::Yes);
            for (std::size_t k = 0; k < c.answers.size(); ++k) messages.queueAnswer(Answer::Yes);
            child<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(d.accepted());
            const auto again = readOutingHeader(outing());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->AnalogCalibrations[3].ZeroOffset, outing().Channels[0].ZeroOffset);
            EXPECT_NE(again->AnalogCalibrations[3].ZeroOffset, 42.5f);
            EXPECT_EQ(other.getString("Analysis\\UserOptions", "ChannelOffset"), "2.5");
        }
    }
}

TEST_F(FileDialogs, ZeroChannelsReportsAFailureAndStaysOpen) {
    outing().Laps[0].Channels[0].Shown = core::kTrue;
    frmCalOffset d(host);
    d.show();
    child<QListWidget>(d, "lstChannel")->item(0)->setCheckState(Qt::Checked);
    // Removed only after the window is open, so the failure comes from the write and not from
    // building the form.
    fs::remove(path);
    messages.queueAnswer(platform::ui::Answer::Yes);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(messages.requests().back().title, "Channel Offsets");
    // The dialog's own words come first and the reason follows after a blank line.
    EXPECT_TRUE(
        messages.requests().back().text.startsWith("Error updating channel offsets\n\nUnable to open file"))
        << messages.requests().back().text.toStdString();
    EXPECT_FALSE(d.accepted());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(FileDialogs, TheCalibrationEditorsKeepEditsPerChannelUntilOk) {
    // The logged channels have ids 3, 4 and 5, none of which this editor offers. It therefore
    // opens with a zero scale, a disabled field and no way to press OK.
    frmEditECUCal empty(outing());
    EXPECT_EQ(empty.windowTitle(), "ECU Calibration");
    EXPECT_FALSE(child<QPushButton>(empty, "cmdOK")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(empty, "txtScale")->text(), "0.00");
    EXPECT_FALSE(child<QLineEdit>(empty, "txtScale")->isEnabled());

    // The ids are changed before the form is built, which gives it two channels to edit. Channel 1
    // becomes entry 0 and channel 2 becomes entry 1.
    outing().Channels[1].ChannelId = 226;
    // Shown as the scale, hence the "1" expected in the field below.
    outing().Channels[1].CoefficientB = 1.0f;
    outing().Channels[2].ChannelId = 230;
    frmEditExpCal d(outing());
    d.show();
    EXPECT_EQ(d.windowTitle(), "Exp Calibration");
    auto* scale = child<QLineEdit>(d, "txtScale");
    EXPECT_EQ(scale->text(), "1");
    // The trailing letter must not reach the value: the entry ends as 1.5.
    test_support::typeOver(scale, "1.5x");
    QFocusEvent out(QEvent::FocusOut);
    // The focus event is sent by hand because leaving the field is what takes the typed text over,
    // and real focus cannot be counted on in a test run.
    QApplication::sendEvent(scale, &out);
    // Changing channel must not lose the scale just typed for the first one; both entries are
    // checked after OK.
    child<QComboBox>(d, "cboChannel")->setCurrentIndex(1);
    test_support::typeOver(child<QLineEdit>(d, "txtOffset"), "-2");
    QApplication::sendEvent(child<QLineEdit>(d, "txtOffset"), &out);
    child<QPushButton>(d, "cmdOK")->click();
    ASSERT_TRUE(d.accepted());
    EXPECT_EQ(d.entries()[0].Scale, 1.5f);
    EXPECT_EQ(d.entries()[1].Offset, -2.0f);
}

TEST_F(FileDialogs, OutingInformationIsStoredAndTheTreeRebuilt) {
    {
        frmComments d(host);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Edit Outing");
        // The file counts sessions from 0 and the window from 1: 0 is shown as "001", and the 7
        // typed below is stored as 6.
        EXPECT_EQ(child<QLineEdit>(d, "txtSession")->text(), "001");
        test_support::typeOver(child<QLineEdit>(d, "txtDriver"), "Ayrton");
        test_support::typeOver(child<QLineEdit>(d, "txtSession"), "7");
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(d.accepted());
    }
    EXPECT_EQ(host.treeLoads, 1);
    EXPECT_EQ(platform::fetchText(outing().Driver), "Ayrton");
    EXPECT_EQ(shared::readCarImage(path)->SessionNumber, 6);

    fs::permissions(path, fs::perms::owner_read);
    // With the file gone, the save below has to fail.
    fs::remove(path);
    frmComments d(host);
    d.show();
    test_support::typeOver(child<QLineEdit>(d, "txtDriver"), "Alain");
    child<QPushButton>(d, "cmdOK")->click();
    // A single request also shows that the successful save above raised no box.
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Outing Info");
    // The program's words, then the file and the reason.
    const std::string said = messages.requests()[0].text.toStdString();
    EXPECT_TRUE(said.starts_with("Error updating outing info \n\n")) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_TRUE(d.isVisible());
    // The record keeps the name from the first save and the tree is not rebuilt again: a failed
    // write changes nothing in the session.
    EXPECT_EQ(platform::fetchText(outing().Driver), "Ayrton");
    EXPECT_EQ(host.treeLoads, 1);
}

TEST_F(FileDialogs, TheSubsetNeedsAGroupAndIsWrittenToTheChosenFolder) {
    fs::create_directories(dir.path() / "usb");
    mainwindow::ChannelGroupTable groups;
    // Names in the table are padded with blanks, as they are in the fixed-width fields of the
    // files.
    groups.Groups = {{"Engine              ", {"Oil Temp        "}}};
    frmSubset d(host, groups, {(dir.path() / "usb").string()});
    d.show();
    EXPECT_EQ(d.windowTitle(), "Export Subset");
    EXPECT_TRUE(child<QCheckBox>(d, "chkECU")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "chkLogBook")->isChecked());
    // Nothing is selected yet, so OK may only raise the message; the next check makes sure no file
    // was begun.
    child<QPushButton>(d, "cmdOK")->click();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "At least one group must be selected");
    EXPECT_FALSE(fs::exists(dir.path() / "usb" / "RUN.DAT"));
    child<QListWidget>(d, "lstChannel")->item(0)->setSelected(true);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_FALSE(d.isVisible());
    // The source logs three channels and the group names one, so a single logging table is left.
    EXPECT_EQ(shared::readCarImage((dir.path() / "usb" / "RUN.DAT").string())->LoggingTableCount, 1);
    EXPECT_EQ(messages.requests().size(), 1u);
}

// A subset written over an older one used to take the mode of any new file, and to replace
// a file its user may not write (the folder allows the rename). The mode now stays, and such a
// file is refused under the dialog's failure title, naming the file.
TEST_F(FileDialogs, TheSubsetKeepsTheModeOfTheFileItReplacesAndRefusesOneTheUserMayNotWrite) {
    fs::create_directories(dir.path() / "usb");
    const std::string target = (dir.path() / "usb" / "RUN.DAT").string();
    mainwindow::ChannelGroupTable groups;
    groups.Groups = {{"Engine              ", {"Oil Temp        "}}};
    // A new window for each export. It closes after a refusal as well as after a success, so the
    // outcome has to be read from the boxes and the file.
    auto exportSubset = [&] {
        frmSubset d(host, groups, {(dir.path() / "usb").string()});
        d.show();
        child<QListWidget>(d, "lstChannel")->item(0)->setSelected(true);
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_FALSE(d.isVisible());
    };
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{1, 2, 3}));
    // An unusual mode, which a newly made file would hardly get by default, so finding it again
    // means it was carried over.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    exportSubset();
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(shared::readCarImage(target)->LoggingTableCount, 1);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    // Back to three known bytes, so that a refused export can be told from one that replaced the
    // file.
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{1, 2, 3}));
    test_support::ReadOnlyFile locked(target);
    // A process with root's rights may write regardless, in which case there is no refusal to
    // test.
    if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
    exportSubset();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Create Subset");
    EXPECT_EQ(messages.requests()[0].text,
              QString::fromStdString("Cannot replace " + target + ": the file is read-only."));
    EXPECT_EQ(*platform::readFile(target), (std::vector<std::uint8_t>{1, 2, 3}));
    // One entry in the folder: the refused export left no temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "usb"), fs::directory_iterator()), 1);
}

// Every window that writes into the outing's data file refuses a file that is not the outing's
// own with its own message, and writes nothing into it.
TEST_F(FileDialogs, AFileThatIsNotTheOutingsOwnIsRefusedByEveryWindowThatWritesIt) {
    const auto outingBytes = *platform::readFile(path);
    outing().Laps[0].Channels[0].Shown = core::kTrue;
    fs::create_directories(dir.path() / "usb");
    mainwindow::ChannelGroupTable groups;
    groups.Groups = {{"Engine              ", {"Oil Temp        "}}};
    // Driver and offset are copied before the loop, so the records are compared with their state
    // before the first attempt.
    const auto driver = outing().Driver;
    const float offset = outing().Channels[0].ZeroOffset;

    for (const auto& standIn : testdata::standInsFor(outingBytes)) {
        SCOPED_TRACE(standIn.what);
        const auto& bytes = standIn.bytes;
        // Swapped in under the same path while the outing stays open, so the windows find a file
        // at the expected place that does not belong to the session's outing.
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        const std::size_t seen = messages.requests().size();

        frmComments info(host);
        info.show();
        test_support::typeOver(child<QLineEdit>(info, "txtDriver"), "Alain");
        child<QPushButton>(info, "cmdOK")->click();
        ASSERT_EQ(messages.requests().size(), seen + 1);
        EXPECT_EQ(messages.requests().back().title, "Outing Info");
        EXPECT_TRUE(messages.requests().back().text.startsWith("Error updating outing info \n\n"))
            << messages.requests().back().text.toStdString();
        EXPECT_TRUE(info.isVisible());
        EXPECT_EQ(outing().Driver, driver);

        frmCalOffset zero(host);
        zero.show();
        child<QListWidget>(zero, "lstChannel")->item(0)->setCheckState(Qt::Checked);
        child<QLineEdit>(zero, "txtZero")->setText("0");
        // The user agrees to apply the offsets, so it is the check of the file that stops the
        // write.
        messages.queueAnswer(platform::ui::Answer::Yes);
        child<QPushButton>(zero, "cmdOK")->click();
        EXPECT_EQ(messages.requests().back().title, "Channel Offsets");
        EXPECT_TRUE(messages.requests().back().text.startsWith("Error updating channel offsets\n\n"))
            << messages.requests().back().text.toStdString();
        EXPECT_TRUE(zero.isVisible());
        EXPECT_EQ(outing().Channels[0].ZeroOffset, offset);

        frmSubset subset(host, groups, {(dir.path() / "usb").string()});
        subset.show();
        child<QListWidget>(subset, "lstChannel")->item(0)->setSelected(true);
        child<QPushButton>(subset, "cmdOK")->click();
        EXPECT_EQ(messages.requests().back().title, "Create Subset");
        // The export only reads this file, but it refuses it too, and the destination stays empty.
        EXPECT_EQ(messages.requests().back().text, "The file is not the outing's data file");
        EXPECT_FALSE(fs::exists(dir.path() / "usb" / "RUN.DAT"));

        // Compared after all three windows have tried, so a write by any of them would show.
        EXPECT_EQ(*platform::readFile(path), bytes) << "nothing is written into the file";
    }
}

}  // namespace
}  // namespace analysis::dialogs::ui
