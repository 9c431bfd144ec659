#pragma once
// Test support: an ordinary user for the tests of what a permission does. A process running
// as root passes every permission, so such a test runs its subject (a program, or code in a
// forked child) as "nobody", with the scratch folder given to that user; a test that can find
// no such user skips.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

}  // namespace test_support
