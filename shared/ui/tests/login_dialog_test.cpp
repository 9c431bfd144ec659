/*
 * Drives the login form offscreen through its child widgets and checks the shared access level it
 * leaves behind. Each case sets the global AccessLevel, builds a new form, picks a user, enters a
 * password and presses Return. Acceptance sets the level to the chosen user's index and hides the
 * form, while a refusal leaves the level alone and raises one message. AccessLevel outlives every
 * form, so each test sets it before building one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/message_box.h"
#include "shared/login.h"
#include "shared/ui/frmLogin.h"
#include "shared/ui/tests/login_passwords.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace shared;

TEST(FrmLogin, LevelsAndRefusals) {
    test_support::guiApp();
    LoadAccessNames();
    // A refused row has level equal to startLevel: user 3 with user 2's password starts at 2 and
    // stays at 2. Users 0 and 1 get in whatever is typed, even when that lowers the level, as from
    // 3 to 1.
    struct Case {
        int user;
        const char* typed;
        int startLevel;
        int level;
        bool refused;
    } cases[] = {
        {1, "", 0, 1, false},         {1, "nonsense", 3, 1, false}, {2, "bluferno", 0, 2, false},
        {2, "BLUFERNO ", 1, 1, true}, {3, "Moskvit", 0, 3, false},  {3, "BLUFERNO", 2, 2, true},
        {0, "QWELBRIX", 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.user) + " " + c.typed);
        // Made anew for each case, so the message counts below start from zero.
        platform::ui::ScopedMessageHandler messages;
        AccessLevel = static_cast<std::int16_t>(c.startLevel);
        ui::frmLogin form(loginPasswords());
        form.show();
        auto* name = form.findChild<QComboBox*>("cboName");
        ASSERT_EQ(name->count(), 4);
        EXPECT_EQ(name->currentText(), "Anyone");
        EXPECT_EQ(form.findChild<QLabel*>("lblAccess")->text().toStdString(),
                  "Current Access :  " + AccessNames[static_cast<std::size_t>(c.startLevel)]);
        name->setCurrentIndex(c.user);
        auto* password = form.findChild<QLineEdit*>("txtPassword");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(password, c.typed);
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_EQ(AccessLevel, c.level);
        if (c.refused) {
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.requests()[0].title, "Login");
            EXPECT_EQ(messages.requests()[0].text, "Invalid password, try again !");
            EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
            EXPECT_TRUE(form.isVisible());
            // The refused text stays selected, so typing again replaces it.
            EXPECT_EQ(password->selectedText(), QString(c.typed));
        } else {
            EXPECT_TRUE(messages.requests().empty());
            EXPECT_FALSE(form.isVisible());
        }
    }
}

// The typed password is upper-cased as Windows-1252 text, once: "ß" has no capital there, and
// "ÿ" has one.
TEST(FrmLogin, TheTypedPasswordIsUpperCasedAsWindows1252) {
    test_support::guiApp();
    LoadAccessNames();
    // The literals are split because a hex escape takes in every hex digit after it, and the E
    // that follows is one.
    const LoginPasswords accented{
        "STRA\xc3\x9f"
        "E",
        {"\xc5\xb8"
         "E",
         ""}};  // STRAßE, ŸE
    // Full Unicode upper-casing would turn ß into SS, so the first row would fail.
    struct Case {
        int user;
        const char* typed;
        bool accepted;
    } cases[] = {{2,
                  "stra\xc3\x9f"
                  "e",
                  true},
                 {2, "strasse", false},
                 {3,
                  "\xc3\xbf"
                  "e",
                  true},
                 {3, "ye", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::ui::ScopedMessageHandler messages;
        AccessLevel = 0;
        ui::frmLogin form(accented);
        form.show();
        form.findChild<QComboBox*>("cboName")->setCurrentIndex(c.user);
        auto* password = form.findChild<QLineEdit*>("txtPassword");
        password->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(password, Qt::Key_Return);
        // Only users 2 and 3 are tried, so a level of 0 can only mean a refusal.
        EXPECT_EQ(AccessLevel, c.accepted ? c.user : 0);
        EXPECT_EQ(messages.requests().size(), c.accepted ? 0u : 1u);
    }
}

TEST(FrmLogin, LogoutAndCancel) {
    test_support::guiApp();
    LoadAccessNames();
    AccessLevel = 3;
    {
        ui::frmLogin form(loginPasswords());
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(AccessLevel, 3);
    }
    // The level is still 3 after the cancel, so the drop to 0 comes from the button.
    ui::frmLogin form(loginPasswords());
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("cmdLogOut"), Qt::LeftButton);
    EXPECT_EQ(AccessLevel, 0);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
