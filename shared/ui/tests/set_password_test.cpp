/*
 * Drives the change-password form on a scratch folder with files for cars 1, 2 and 5, car 2 being
 * the current one. The fixture loads car 2 into the host, gives it the password ABC and saves it;
 * each test then types into the form and ends it with OK, Return or Escape. Results are read in
 * two places that must agree: the raw bytes of the car files and the record the host holds in
 * memory. The longest test spoils one file at a time to show that a failed change is undone
 * everywhere, and repairs the folder before the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/login.h"
#include "shared/stored_password.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/frmSetPassword.h"
#include "shared/ui/tests/fake_car_tree_host.h"
#include "shared/ui/tests/login_passwords.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

// The fixture, the form and the checks must all use this one key, or the stored bytes and the
// expected ones would not match.
constexpr const char* kKey = "KEYTEXT1KEYTEXT2";

struct SetPassword : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        LoadAccessNames();
        // Cars 3 and 4 are left out, so a change that stopped at the first missing file would not
        // reach car 5.
        for (int car : {1, 2, 5}) test_support::writeCarFile(dir, car, "GT", "Ann");
        host.setCurrentCar(2);
        host.LoadCarFile();
        ASSERT_TRUE(host.carStore().carLoaded());
        // Changes only the record in memory, so the save that follows is needed to bring ABC into
        // car 2's file.
        SetStoredPassword(host.carStore().record(), "ABC", kKey);
        ASSERT_TRUE(host.SaveCarFile());
    }
    std::vector<std::uint8_t> carBytes(int car) const {
        auto bytes = platform::readFile(carFilePath(dir.str(), car).string());
        // A failed read fails the test but still returns, with an empty vector.
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
    }
    /// The file's inode: a file replaced by a rename gets a new one.
    ino_t fileId(int car) const {
        struct stat st {};
        EXPECT_EQ(::stat(carFilePath(dir.str(), car).c_str(), &st), 0);
        return st.st_ino;
    }
    // Copies the eight password bytes at 0x2F6 without checking the length, so the file must hold
    // at least 758 + 8 = 766 bytes.
    PasswordBytes storedIn(int car) const {
        const auto bytes = carBytes(car);
        PasswordBytes stored{};
        std::copy(bytes.begin() + 0x2F6, bytes.begin() + 0x2F6 + 8, stored.begin());
        return stored;
    }
    // Types key by key, so the fields' own limits and handling apply. The keys add to what a field
    // already holds, so call it once on a new form. user is the position in the name list.
    void fill(ui::frmSetPassword& form, int user, const char* old, const char* fresh, const char* verify) {
        form.findChild<QComboBox*>("cboName")->setCurrentIndex(user);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtOldPassword"), old);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtPassword_0"), fresh);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtPassword_1"), verify);
    }

    // host is built from dir, so dir has to be declared first.
    test_support::ScratchDir dir;
    test_support::FakeCarTreeHost host{dir};
};

TEST_F(SetPassword, RefusesTheWrongUserOrOldPasswordAndAMismatchedVerification) {
    // ABC is right for user 1 only, and ABCD shows that a matching start is not enough. In the
    // last row "abc" passes as ABC, so the form gets as far as comparing NEW with NEWER.
    struct Case {
        int user;
        const char* old;
        const char* fresh;
        const char* verify;
        const char* text;
        const char* focused;
        const char* selected;
    } cases[] = {
        {0, "ABC", "NEW", "NEW", "Incorrect old password, try again !", "txtOldPassword", "ABC"},
        {2, "BLUFERNO", "NEW", "NEW", "Incorrect old password, try again !", "txtOldPassword", "BLUFERNO"},
        {1, "ABCD", "NEW", "NEW", "Incorrect old password, try again !", "txtOldPassword", "ABCD"},
        {3, "BLUFERNO", "NEW", "NEW", "Incorrect old password, try again !", "txtOldPassword", "BLUFERNO"},
        {1, "abc", "NEW", "NEWER", "Password verification failed, re-enter !", "txtPassword_0", "NEW"},
    };
    // Car 1 is not the current car, so its bytes show whether a refused attempt reached the other
    // files.
    const auto before = carBytes(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old) + " as user " + std::to_string(c.user));
        platform::ui::ScopedMessageHandler messages;
        ui::frmSetPassword form(host, loginPasswords(), kKey);
        form.show();
        // A field has the keyboard focus only in the active window, so the hasFocus check below
        // depends on this.
        QApplication::setActiveWindow(&form);
        fill(form, c.user, c.old, c.fresh, c.verify);
        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].title, "Password");
        EXPECT_EQ(messages.requests()[0].text, c.text);
        EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
        EXPECT_TRUE(form.isVisible());
        auto* focused = form.findChild<QLineEdit*>(c.focused);
        EXPECT_TRUE(focused->hasFocus());
        // The whole entry is selected, so the next key typed replaces it.
        EXPECT_EQ(focused->selectedText(), c.selected);
    }
    EXPECT_EQ(carBytes(1), before);
    EXPECT_EQ(GetStoredPassword(host.carStore().record(), kKey), "ABC     ");
}

TEST_F(SetPassword, WritesTheSameScrambledPasswordIntoEveryExistingCarFile) {
    platform::ui::ScopedMessageHandler messages;
    ui::frmSetPassword form(host, loginPasswords(), kKey);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Change Password (2)");
    for (const char* name : {"txtOldPassword", "txtPassword_0", "txtPassword_1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(form.findChild<QLineEdit*>(name)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.findChild<QLineEdit*>(name)->maxLength(), 8);
    }
    // Engine Builder: the old password is compared without the blanks that pad it.
    fill(form, 1, "abc", "race1", "RACE1");
    // Return in the last field does the work of the OK button.
    QTest::keyClick(form.findChild<QLineEdit*>("txtPassword_1"), Qt::Key_Return);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_FALSE(form.isVisible());

    // "race1" and "RACE1" were accepted as equal and are stored in capitals. The scrambled bytes
    // come from the password and the key alone, so one expected value serves all the cars.
    const PasswordBytes expected = scramblePassword("RACE1", kKey);
    for (int car : {1, 2, 5}) {
        SCOPED_TRACE(car);
        EXPECT_EQ(storedIn(car), expected);
    }
    // The change goes to files that exist and must not create one for a missing car.
    EXPECT_FALSE(std::filesystem::exists(carFilePath(dir.str(), 3)));
    EXPECT_EQ(GetStoredPassword(host.carStore().record(), kKey), "RACE1   ");
}

// Every car file takes the new password, or none does. A car file that could not take it (car 5's
// ends before the password) was named and the others kept the new one; a No to the current car's
// box, or a current car file that could not be written, still left the other files with the new
// password. Now each leaves every car with its old password, says so, and keeps the dialog open;
// the next save with nothing changed asks nothing.
TEST_F(SetPassword, EveryCarFileTakesTheNewPasswordOrNoneDoes) {
    // Car 7 comes after car 5, so the files on both sides of the one that fails are checked.
    test_support::writeCarFile(dir, 7, "GT", "Ann");
    const std::string car2 = carFilePath(dir.str(), 2).string();
    const auto goodCar2 = carBytes(2);
    // meanwhile runs after the host has read car 2, so what it does to the folder is news to the
    // host. said need only be part of the texts of the boxes shown, joined together.
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        platform::ui::Answer answer;  // to the current car's box
        std::string said;
    };
    // Writing "short" cuts car 5's file to the 5 bytes its message names. The lambdas run later,
    // inside the loop, one per case.
    const Case cases[] = {
        {"a car file that cannot take the password",
         [&] { std::ofstream(carFilePath(dir.str(), 5), std::ios::binary | std::ios::trunc) << "short"; },
         platform::ui::Answer::Yes,
         "Error updating passwords\n\nCar 5 keeps its old password. The file " +
             carFilePath(dir.str(), 5).string() +
             " cannot be used: it holds 5 bytes, fewer than the 16384 of a car image\n\nNothing was saved: "
             "every car keeps its old password."},
        {"No to the current car's box",
         [&] {
             // Another program names the car and sets a password of its own: the password is asked.
             auto record = CarConfig::fromBytes(goodCar2).value();
             platform::storeText(record.CarName, "ShellV9");
             // An exclusive-or with a value other than zero always changes the byte, so the
             // password in the file is sure to differ from the one the host read.
             record.StoredPassword[0] ^= 0x55;
             test_support::saveMeanwhile(car2, record.toBytes());
         },
         platform::ui::Answer::No, "@LCU2"},
        {"the current car's file cannot be written after the others were",
         [&] {
             // The current car is written last, so by the time this fails the other files already
             // hold the new password and have to be put back. A failed ASSERT here leaves only the
             // lambda, not the test.
             ASSERT_EQ(test_support::makeFileForm(car2, test_support::FileForm::Fifo, goodCar2),
                       std::nullopt);
         },
         platform::ui::Answer::Yes, "every other car file in " + dir.str() + " is put back as it was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        // Taken after the spoiling step, so the other program's change counts as part of the
        // folder that must stay as it is.
        const auto before = test_support::snapshotFolder(dir.path());
        platform::ui::ScopedMessageHandler messages;
        messages.queueAnswer(c.answer);
        ui::frmSetPassword form(host, loginPasswords(), kKey);
        form.show();
        fill(form, 3, "moskvit", "PIT", "pit");
        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        ASSERT_FALSE(messages.requests().empty());
        std::string texts;
        for (const auto& m : messages.requests()) texts += m.text.toStdString() + "\n";
        EXPECT_NE(texts.find(c.said), std::string::npos) << texts;
        EXPECT_TRUE(form.isVisible());
        // Only cars 1 and 7 are whole, ordinary files in every case: car 5 is cut short in the
        // first and car 2 is a FIFO in the third.
        for (int car : {1, 7}) {
            SCOPED_TRACE(car);
            EXPECT_NE(storedIn(car), scramblePassword("PIT", kKey));
        }
        if (c.answer == platform::ui::Answer::No) {
            EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(dir.path())), "");
        }
        // The record in memory must be back to what was read too, or the save below would find a
        // change to write and could ask about it.
        EXPECT_FALSE(host.carStore().changedSinceRead());
        platform::ui::ScopedMessageHandler next;
        EXPECT_TRUE(host.SaveCarFile());
        EXPECT_TRUE(next.requests().empty());
        // The way back.
        std::filesystem::remove(carFilePath(dir.str(), 5));
        // Files first, then the reload: the host must read the restored car 2, so that the next
        // case starts from ABC again with nothing changed.
        test_support::writeCarFile(dir, 5, "GT", "Ann");
        test_support::restoreFile(car2, goodCar2);
        host.LoadCarFile();
    }

    // Nothing in the way: every file is replaced whole through a temporary file and a rename.
    const auto before1 = fileId(1);
    const auto before7 = fileId(7);
    platform::ui::ScopedMessageHandler messages;
    ui::frmSetPassword form(host, loginPasswords(), kKey);
    form.show();
    fill(form, 3, "moskvit", "PIT", "pit");
    QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_FALSE(form.isVisible());
    for (int car : {1, 2, 5, 7}) {
        SCOPED_TRACE(car);
        EXPECT_EQ(storedIn(car), scramblePassword("PIT", kKey));
    }
    EXPECT_NE(fileId(1), before1) << "replaced by a rename, not written in place";
    EXPECT_NE(fileId(7), before7);
    std::vector<std::string> carEntries;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) {
        const std::string name = e.path().filename().string();
        // With position 0, rfind can match only at the start of the name, which makes this a test
        // for a prefix.
        if (name.rfind("@LCU", 0) == 0) carEntries.push_back(name);
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(carEntries.begin(), carEntries.end());
    EXPECT_EQ(carEntries, (std::vector<std::string>{"@LCU1.Cal", "@LCU2.Cal", "@LCU5.Cal", "@LCU7.Cal"}))
        << "no temporary file left";
}

TEST_F(SetPassword, EscapeChangesNothing) {
    // Car 2 is checked both in its file and in memory, since the form could change the record
    // without saving it.
    const auto before = carBytes(2);
    ui::frmSetPassword form(host, loginPasswords(), kKey);
    form.show();
    fill(form, 3, "QWELBRIX", "NEW", "NEW");
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(carBytes(2), before);
    EXPECT_EQ(GetStoredPassword(host.carStore().record(), kKey), "ABC     ");
}

}  // namespace
