#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

constexpr const char* kKey = "KEYTEXT1KEYTEXT2";

struct SetPassword : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        LoadAccessNames();
        for (int car : {1, 2, 5}) test_support::writeCarFile(dir, car, "GT", "Ann");
        host.setCurrentCar(2);
        host.LoadCarFile();
        ASSERT_TRUE(host.carStore().carLoaded());
        SetStoredPassword(host.carStore().record(), "ABC", kKey);
    }
    std::vector<std::uint8_t> carBytes(int car) const {
        auto bytes = platform::readFile(carFilePath(dir.str(), car).string());
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
    }
    /// The file's inode: a file replaced by a rename gets a new one.
    ino_t fileId(int car) const {
        struct stat st {};
        EXPECT_EQ(::stat(carFilePath(dir.str(), car).c_str(), &st), 0);
        return st.st_ino;
    }
    PasswordBytes storedIn(int car) const {
        const auto bytes = carBytes(car);
        PasswordBytes stored{};
        std::copy(bytes.begin() + 0x2F6, bytes.begin() + 0x2F6 + 8, stored.begin());
        return stored;
    }
    void fill(ui::frmSetPassword& form, int user, const char* old, const char* fresh, const char* verify) {
        form.findChild<QComboBox*>("cboName")->setCurrentIndex(user);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtOldPassword"), old);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtPassword_0"), fresh);
        QTest::keyClicks(form.findChild<QLineEdit*>("txtPassword_1"), verify);
    }

    test_support::ScratchDir dir;
    test_support::FakeCarTreeHost host{dir};
};

TEST_F(SetPassword, RefusesTheWrongUserOrOldPasswordAndAMismatchedVerification) {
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
    const auto before = carBytes(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old) + " as user " + std::to_string(c.user));
        platform::ui::ScopedMessageHandler messages;
        ui::frmSetPassword form(host, loginPasswords(), kKey);
        form.show();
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
    QTest::keyClick(form.findChild<QLineEdit*>("txtPassword_1"), Qt::Key_Return);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_FALSE(form.isVisible());

    const PasswordBytes expected = scramblePassword("RACE1", kKey);
    for (int car : {1, 2, 5}) {
        SCOPED_TRACE(car);
        EXPECT_EQ(storedIn(car), expected);
    }
    EXPECT_FALSE(std::filesystem::exists(carFilePath(dir.str(), 3)));
    EXPECT_EQ(GetStoredPassword(host.carStore().record(), kKey), "RACE1   ");
}

// Car 5's file, between cars 2 and 7, ends before the password: the update names it and goes
// on; every other file is replaced whole through a temporary file and a rename.
TEST_F(SetPassword, ACarFileThatCannotBeUpdatedIsNamedAndTheOthersAreWritten) {
    test_support::writeCarFile(dir, 7, "GT", "Ann");
    std::ofstream(carFilePath(dir.str(), 5), std::ios::binary | std::ios::trunc) << "short";
    const auto before1 = fileId(1);
    const auto before7 = fileId(7);
    platform::ui::ScopedMessageHandler messages;
    ui::frmSetPassword form(host, loginPasswords(), kKey);
    form.show();
    fill(form, 3, "moskvit", "PIT", "pit");
    QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Passwords");
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Error updating passwords\n\nCar 5 keeps its old password. The file " +
                  carFilePath(dir.str(), 5).string() +
                  " cannot be used: it holds 5 bytes, fewer than the 16384 of a car image");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(storedIn(1), scramblePassword("PIT", kKey));
    EXPECT_EQ(storedIn(2), scramblePassword("PIT", kKey));
    EXPECT_EQ(storedIn(7), scramblePassword("PIT", kKey)) << "the update goes on past the failed car";
    EXPECT_EQ(carBytes(5), (std::vector<std::uint8_t>{'s', 'h', 'o', 'r', 't'}));
    EXPECT_NE(fileId(1), before1) << "replaced by a rename, not written in place";
    EXPECT_NE(fileId(7), before7);
    std::vector<std::string> carEntries;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("@LCU", 0) == 0) carEntries.push_back(name);
    }
    std::sort(carEntries.begin(), carEntries.end());
    EXPECT_EQ(carEntries, (std::vector<std::string>{"@LCU1.Cal", "@LCU2.Cal", "@LCU5.Cal", "@LCU7.Cal"}))
        << "no temporary file left";
}

TEST_F(SetPassword, EscapeChangesNothing) {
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
