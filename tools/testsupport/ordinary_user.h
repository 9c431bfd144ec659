#pragma once
// Test support: an ordinary user for the tests of what a permission does. A process running
// as root passes every permission, so such a test runs its subject (a program, code in a
// forked child, or one case of a table in this very process) as "nobody", with the scratch
// folder given to that user; a test that can find no such user skips.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
};

/// The user to run as: this process's own when it is not root, else "nobody"; nothing when
/// root has no such user to become.
std::optional<OrdinaryUser> ordinaryUser();

/// Becomes the user (supplementary groups dropped, then group, then user); for a child
/// process between fork and exec, so only async-signal-safe calls. True when done.
bool becomeUser(const OrdinaryUser& user);

/// Runs `work` as the user in a child process, a copy of this one (so a test that has started no
/// thread), and gives what it returned; nothing when the child could not become the user or did
/// not end normally.
std::optional<std::string> runAsUser(const OrdinaryUser& user, const std::function<std::string()>& work);

/// Gives a folder and everything in it to the user, so it may work there as its owner.
void giveToUser(const std::filesystem::path& folder, const OrdinaryUser& user);

/// While it lives, this whole process acts as the user: its user and group become theirs and it
/// keeps no other group, so every permission is checked as for them, and root is taken back when
/// it goes. For a case of a table that only an ordinary user can make, within a test run as root;
/// in a process that is not root it does nothing (it is an ordinary user already).
class ActingAsUser {
public:
    explicit ActingAsUser(const OrdinaryUser& user);
    ~ActingAsUser();
    ActingAsUser(const ActingAsUser&) = delete;
    ActingAsUser& operator=(const ActingAsUser&) = delete;

    /// Whether the process now acts as the user (false: it could not become them).
    bool acting() const { return m_acting; }

private:
    void takeBackRoot();

    bool m_acting = false;
    bool m_switched = false;
    gid_t m_group = 0;
    std::vector<gid_t> m_groups;
};

}  // namespace test_support
