/*
 * Pins down which entries the login functions accept at levels 0 to 3 and where the passwords
 * behind them come from. Passwords go from a settings store through loadLoginPasswords into a
 * LoginPasswords value, which checkLogin and checkOldPassword then take; some tests fill that
 * value by hand to choose the passwords. Comparison ignores letter case, but blanks in the entry
 * count.
 */
#include <gtest/gtest.h>

#include "platform/core/settings_store.h"
#include "shared/login.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using shared::checkLogin;
using shared::checkOldPassword;

shared::LoginPasswords defaultPasswords() {
    // A private store with nothing in it gives the defaults.
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    // An ASSERT macro cannot stand here: on failure it returns without a value, and this function
    // has to return one.
    EXPECT_TRUE(store.ok());
    return shared::loadLoginPasswords(**store);
}

// Levels 0 and 1 ask for no password, so even an empty entry passes. Level 2 has one password and
// level 3 has two, and neither level takes the other's. A blank before or after the right word
// makes it wrong.
TEST(Login, LevelsAndRefusals) {
    const auto pw = defaultPasswords();
    struct Case {
        int level;
        const char* entry;
        int expected;  // -1 refused
    } cases[] = {
        {0, "", 0},          {0, "anything", 0}, {1, "", 1},           {1, "whatever typed", 1},
        {2, "BLUFERNO", 2},  {2, "bluferno", 2}, {2, "BLUFERNO ", -1}, {2, " BLUFERNO", -1},
        {2, "QWELBRIX", -1}, {2, "", -1},        {3, "QWELBRIX", 3},   {3, "moskvit", 3},
        {3, "BLUFERNO", -1}, {3, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " '" + c.entry + "'");
        auto level = checkLogin(c.level, c.entry, pw);
        if (c.expected < 0) {
            EXPECT_FALSE(level.has_value());
        } else {
            // Reading an empty optional is undefined, so the test has to stop here if the level
            // was refused.
            ASSERT_TRUE(level.has_value());
            EXPECT_EQ(*level, c.expected);
        }
    }
}

TEST(Login, PasswordsComeFromTheSettings) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    // Just the level 2 password is stored. It replaces its default instead of standing beside it,
    // while level 3 keeps its own defaults.
    ASSERT_TRUE((*store)->saveString("Login", "TechnicianPassword", "Pit2").ok());
    auto pw = shared::loadLoginPasswords(**store);
    EXPECT_TRUE(checkLogin(2, "pit2", pw).has_value());
    EXPECT_FALSE(checkLogin(2, "BLUFERNO", pw).has_value());
    EXPECT_TRUE(checkLogin(3, "QWELBRIX", pw).has_value());
}

TEST(Login, EmptyPasswordSettingAcceptsNothing) {
    // Comparing an empty entry with an empty password would find them equal, so an empty setting
    // has to be refused explicitly or it would open the level to anyone.
    shared::LoginPasswords pw{"", {"", ""}};
    EXPECT_FALSE(checkLogin(2, "", pw).has_value());
    EXPECT_FALSE(checkLogin(3, "", pw).has_value());
}

TEST(Login, OldPasswordCheckOfThePasswordChange) {
    const auto pw = defaultPasswords();
    // A stored password of five characters carries three blanks; the check drops them.
    EXPECT_TRUE(checkOldPassword(1, "abcde", "ABCDE   ", pw));
    // Blanks are dropped from the stored password alone; one typed at the end of the entry still
    // makes it differ.
    EXPECT_FALSE(checkOldPassword(1, "abcde ", "ABCDE   ", pw));
    EXPECT_FALSE(checkOldPassword(1, "abcd", "ABCDE   ", pw));
    // Level 3 is checked against its two passwords in pw, so the third argument plays no part,
    // even when empty.
    EXPECT_TRUE(checkOldPassword(3, "qwelbrix", "ABCDE   ", pw));
    EXPECT_TRUE(checkOldPassword(3, "MOSKVIT", "", pw));
    // Levels 0 and 2 have no password to change here, so every entry is refused, including one
    // that would be right for another level.
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(checkOldPassword(level, "ABCDE", "ABCDE   ", pw));
        EXPECT_FALSE(checkOldPassword(level, "BLUFERNO", "ABCDE   ", pw));
        EXPECT_FALSE(checkOldPassword(level, "QWELBRIX", "ABCDE   ", pw));
    }
}

TEST(Login, VerificationIgnoresLetterCase) {
    EXPECT_TRUE(shared::verifyNewPassword("NewPw", "newpw"));
    EXPECT_TRUE(shared::verifyNewPassword("\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"));  // été / ÉTÉ
    EXPECT_FALSE(shared::verifyNewPassword("newpw", "newpw "));
}

// The entry is upper-cased as Windows-1252 text: every letter of the code page that has a
// capital there, those outside Latin-1 included, and no letter that has none (no "SS").
TEST(Login, EntriesAreUpperCasedAsWindows1252) {
    // Some literals below are split after a hex escape because the next letter is A to F or a to
    // f, which the escape would otherwise take as a further digit.
    struct Case {
        const char* password;  // the setting, as stored
        const char* entry;
        bool accepted;
    } cases[] = {
        {"\xc5\xa0KODA", "\xc5\xa1koda", true},  // ŠKODA / škoda
        {"\xc5\x92UVRE", "\xc5\x93uvre", true},  // ŒUVRE / œuvre
        {"\xc5\xbd"
         "ABA",
         "\xc5\xbe"
         "aba",
         true},  // ŽABA / žaba
        {"\xc5\xb8"
         "E",
         "\xc3\xbf"
         "e",
         true},                                            // ŸE / ÿe
        {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", true},  // ÉTÉ / été
        {"STRA\xc3\x9f"
         "E",
         "stra\xc3\x9f"
         "e",
         true},  // STRAßE / straße: ß has no capital
        {"STRA\xc3\x9f"
         "E",
         "strasse", false},
        {"\xc3\xb7X", "\xc3\xb7x", true},  // the division sign stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The same password serves level 2 and the first place of level 3, so one entry tests
        // both; the empty second place accepts nothing.
        const shared::LoginPasswords pw{c.password, {c.password, ""}};
        EXPECT_EQ(checkLogin(2, c.entry, pw).has_value(), c.accepted);
        EXPECT_EQ(checkLogin(3, c.entry, pw).has_value(), c.accepted);
        EXPECT_EQ(checkOldPassword(3, c.entry, "", pw), c.accepted);
        EXPECT_EQ(shared::verifyNewPassword(c.entry, c.password), c.accepted);
    }
}

}  // namespace
