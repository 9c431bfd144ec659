/*
 * Builds settings folders that a program has trouble using, then starts the program on them and
 * checks what it says. One object prepares the folder, remembers the text expected from the
 * program and holds what keeps the setting in place, so it has to outlive the program's run. A
 * setting that cannot be made leaves a reason behind, which the table of cases reads before it
 * starts anything. A separate check covers a run with no user present, where the message must go
 * to a log and the program must end with an error code.
 */
#include "tools/testsupport/unusual_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/settings_store.h"
#include "tools/testsupport/case_table.h"

namespace test_support {

// The steps depend on their order: store and lock file are made first, then handed to the ordinary
// user, and only then is the one permission or hold changed that makes the setting unusual. An
// early return leaves the reason in m_skipped, and the object is then not fit for a run.
UnusualSettings::UnusualSettings(UnusualSetting setting, const ScratchDir& scratch,
                                 const std::string& program)
    : m_home(scratch.file("home")), m_folder(scratch.file("user")),
      m_settingsPath(m_folder + "/settings.db") {
    std::filesystem::create_directories(m_home);
    std::filesystem::create_directories(m_folder);
    std::ofstream(m_home + "/Vantrel2.chm") << "help";  // no help warning to answer
    {
        // The store lives in this block alone, so this constructor's own handle is gone before
        // owners and modes change or the holder takes the file.
        auto store = platform::SettingsStore::open(m_settingsPath);
        if (!store || !(*store)->saveString("Paths", "LibsDirectory", m_home + "/Libs")) {
            m_skipped = "no settings store";
            return;
        }
    }
    // For a program named "abc" this gives "<scratch>/user/settings.db.abc.lock".
    const std::string lockPath = m_settingsPath + "." + program + ".lock";
    std::ofstream(lockPath).flush();
    // File permissions do not matter to a hold, so that setting keeps m_user empty and the program
    // runs as the test's own user.
    if (setting != UnusualSetting::HeldAgainstReaders) {
        m_user = ordinaryUser();
        if (!m_user) {
            m_skipped = "there is no ordinary user to run as";
            return;
        }
        giveToUser(scratch.path(), *m_user);
    }
    switch (setting) {
    case UnusualSetting::LockOfAnotherUser:
        // Done after the folder was given away, so the lock file ends up root's with mode 0600 and
        // the ordinary user's open is refused. Without root the chown is not even tried.
        if (::geteuid() != 0 || ::chown(lockPath.c_str(), 0, 0) != 0 ||
            ::chmod(lockPath.c_str(), 0600) != 0) {
            m_skipped = "a lock file of another user cannot be made";
            return;
        }
        m_said = "Cannot open the lock file " + lockPath + ": Permission denied.";
        break;
    case UnusualSetting::ReadOnlyFolder:
        ::chmod(m_settingsPath.c_str(), 0444);
        ::chmod(m_folder.c_str(), 0555);
        m_said = "Settings cannot be saved: the settings file " + m_settingsPath + " is read-only.";
        break;
    case UnusualSetting::HeldAgainstReaders:
        // Kept as a member because the hold must last while the program runs.
        m_holder = std::make_unique<SettingsHolder>(m_settingsPath, SettingsHolder::Hold::Everything);
        if (!m_holder->held()) m_skipped = "the settings store could not be held";
        // No full stop here: the text is compared as a beginning, and the reason may follow it.
        m_said = "The settings file " + m_settingsPath + " is held by another program";
        break;
    }
}

UnusualSettings::~UnusualSettings() {
    // The hold is let go first, then the folder is made writable again so that the scratch
    // folder's files can be removed.
    m_holder.reset();
    ::chmod(m_folder.c_str(), 0755);
}

void UnusualSettings::prepare(ProgramProcess& program) const {
    if (m_user) program.runAs(*m_user);
}

namespace {

// The program started in one unusual setting says so once and runs on behind the box until a
// termination request ends it.
void expectStartsAndSaysSo(const UnusualSettings& unusual, const std::string& programPath,
                           const std::string& title) {
    ProgramProcess program(programPath, unusual.home(), unusual.settingsPath());
    unusual.prepare(program);
    ASSERT_TRUE(program.start());
    // The box waits for an answer: the program runs on behind it.
    const std::string said = "shown: " + title + " - " + unusual.said();
    EXPECT_TRUE(program.waitForError(said)) << program.errorText();
    EXPECT_TRUE(program.running());
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
    // Read after the program ended, so a box shown late is counted too.
    const std::string text = program.errorText();
    // First and last place are equal when the text occurs once. They are also equal when it is
    // missing (both npos), which the wait above reports.
    EXPECT_EQ(text.find(said), text.rfind(said)) << "said once: " << text;
}

}  // namespace

void expectStartsAndSaysSoOnEachUnusualSetting(const std::string& programPath, const std::string& lockName,
                                               const std::string& title) {
    const std::vector<UnusualSetting> settings{UnusualSetting::LockOfAnotherUser,
                                               UnusualSetting::ReadOnlyFolder,
                                               UnusualSetting::HeldAgainstReaders};
    // Matched to the settings by index, so both lists must keep the same order and length.
    const std::vector<std::string> names{"lock file of another user", "read-only settings folder",
                                         "settings held against readers"};
    runEachCaseThatCanBeMade(names, [&](std::size_t i) {
        ScratchDir dir;
        // Declared after the scratch folder, so it is destroyed before it, while the folder still
        // exists.
        UnusualSettings unusual(settings[i], dir, lockName);
        if (!unusual.skipped().empty()) return unusual.skipped();
        expectStartsAndSaysSo(unusual, programPath, title);
        return std::string();
    });
}

void expectUnattendedRunSaysAndEndsWhenTheSettingsCannotBeOpened(const std::string& programPath,
                                                                 const std::string& title) {
    ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    const std::string log = dir.file("messages.log");
    std::filesystem::create_directories(home);
    // A folder stands where the file should be, which makes opening fail for root as well, so no
    // ordinary user is needed.
    std::filesystem::create_directories(settingsPath);
    std::ofstream(home + "/Vantrel2.chm") << "help";
    ProgramProcess program(programPath, home, settingsPath);
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    // No value means the program was still running at the deadline.
    const std::optional<int> exitCode = program.waitForExit(20000);
    ASSERT_TRUE(exitCode.has_value()) << "a box waits for a user who is not there: " << program.errorText();
    EXPECT_NE(*exitCode, 0);
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Position 0 means the log begins with this title, so no other message came before it.
    EXPECT_EQ(logged.find(title + ": "), 0u) << logged;
    EXPECT_NE(logged.find("Unable to open settings " + settingsPath), std::string::npos) << logged;
    EXPECT_EQ(program.errorText().find("shown:"), std::string::npos) << program.errorText();
}

}  // namespace test_support
