/*
 * Changes the user in three ways: for good (becomeUser), in a forked child whose text comes back
 * through a pipe (runAsUser), and reversibly for this whole process (ActingAsUser). giveToUser()
 * acts only as root, so it comes before any switch. Groups change before the user on the way down
 * and after it on the way back, because changing them takes root's rights.
 */
#include "tools/testsupport/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace test_support {

std::optional<OrdinaryUser> ordinaryUser() {
    if (::geteuid() != 0) return OrdinaryUser{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    // An account with user id 0 would pass every permission check, so it counts as none.
    if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    return OrdinaryUser{nobody->pw_uid, nobody->pw_gid};
}

bool becomeUser(const OrdinaryUser& user) {
    if (::geteuid() == user.uid) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
           ::geteuid() == user.uid;
}

std::optional<std::string> runAsUser(const OrdinaryUser& user, const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        if (!becomeUser(user)) ::_exit(126);
        const std::string said = work();
        // A write to a pipe may take only part of the text, so the rest is sent in further rounds.
        for (std::size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(ends[1], said.data() + done, said.size() - done);
            if (n <= 0) ::_exit(1);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    // Reading to the end comes before waitpid: a child with more text than the pipe holds would
    // block in write and never exit. The end is seen only because the parent closed its own write
    // end.
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

void giveToUser(const std::filesystem::path& folder, const OrdinaryUser& user) {
    if (::geteuid() != 0) return;
    (void)::lchown(folder.c_str(), user.uid, user.gid);
    std::error_code ec;
    // Neither the iterator nor lchown follows symbolic links, so a link's target outside the
    // folder keeps its owner.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        (void)::lchown(it->path().c_str(), user.uid, user.gid);
    }
}

ActingAsUser::ActingAsUser(const OrdinaryUser& user) {
    if (::geteuid() != 0) {
        m_acting = ::geteuid() == user.uid;
        return;
    }
    if (user.uid == 0) return;
    m_group = ::getegid();
    const int count = ::getgroups(0, nullptr);
    m_groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, m_groups.data()) != count) m_groups.clear();
    // Set before the first change, so that takeBackRoot() also undoes a switch that failed
    // halfway.
    m_switched = true;
    // The saved user stays root, so root can be taken back; every other id is the user's, so
    // even a check by the real user (access) is theirs.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, m_group) != 0 ||
        ::setresuid(user.uid, user.uid, 0) != 0) {
        takeBackRoot();
        return;
    }
    // A process that changed its user may not read its own /proc entries unless it says so.
    (void)::prctl(PR_SET_DUMPABLE, 1);
    m_acting = true;
}

ActingAsUser::~ActingAsUser() { takeBackRoot(); }

void ActingAsUser::takeBackRoot() {
    if (!m_switched) return;
    // Cleared first, so the destructor does nothing more after a constructor that already took
    // root back.
    m_switched = false;
    m_acting = false;
    // The user comes first: the saved id 0 permits this step, and the two group calls need the
    // root rights it restores.
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(m_group, m_group, m_group) != 0 ||
        ::setgroups(m_groups.size(), m_groups.data()) != 0) {
        std::abort();  // a test run that could not take root back would judge every file wrongly
    }
    (void)::prctl(PR_SET_DUMPABLE, 1);
}

}  // namespace test_support
