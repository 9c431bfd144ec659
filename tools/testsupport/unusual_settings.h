#pragma once
// Test support: a program's settings folder set up in one of the unusual ways a program must
// start in, for the programs' start tests: the program's lock file belongs to another user, the
// settings file is read-only in a read-only folder, or another program holds the settings file
// against readers too. Each starts the program as an ordinary user where a permission matters.

#include <memory>
#include <optional>
#include <string>

#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"

namespace test_support {

enum class UnusualSetting { LockOfAnotherUser, ReadOnlyFolder, HeldAgainstReaders };

class UnusualSettings {
public:
    /// A settings store holding one value in "<scratch>/user", and the home folder
    /// "<scratch>/home" with `program`'s lock file made beside the store, then the setting.
    UnusualSettings(UnusualSetting setting, const ScratchDir& scratch, const std::string& program);
    ~UnusualSettings();
    UnusualSettings(const UnusualSettings&) = delete;
    UnusualSettings& operator=(const UnusualSettings&) = delete;

    /// Why the setting cannot be made here (no ordinary user, or not root where another user's
    /// file is needed); empty when it is in place.
    const std::string& skipped() const { return m_skipped; }
    const std::string& home() const { return m_home; }
    const std::string& settingsPath() const { return m_settingsPath; }
    /// What the program is to say of it: the message text, up to the reason.
    const std::string& said() const { return m_said; }
    /// Makes the program run as the user the setting needs.
    void prepare(ProgramProcess& program) const;

private:
    std::string m_home;
    std::string m_folder;
    std::string m_settingsPath;
    std::string m_said;
    std::string m_skipped;
    std::optional<OrdinaryUser> m_user;
    std::unique_ptr<SettingsHolder> m_holder;
};

/// Starts `programPath` in each unusual setting and expects it to say so once in a box titled
/// `title` (naming the file), to run on behind the box, and to end on a termination request.
/// `lockName` is the program's name in its lock file. A setting that cannot be made here is
/// skipped by name with the reason, and the others run (see case_table.h).
void expectStartsAndSaysSoOnEachUnusualSetting(const std::string& programPath, const std::string& lockName,
                                               const std::string& title);

/// Starts `programPath` unattended (QUORVANE_MESSAGE_LOG) on a settings path that is a folder,
/// so the store cannot be opened, and expects it to log that message under `title`, to show
/// no box, and to end by itself.
void expectUnattendedRunSaysAndEndsWhenTheSettingsCannotBeOpened(const std::string& programPath,
                                                                 const std::string& title);

}  // namespace test_support
