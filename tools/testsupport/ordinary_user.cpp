#include "tools/testsupport/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace test_support {

std::optional<OrdinaryUser> ordinaryUser() {
    if (::geteuid() != 0) return OrdinaryUser{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    return OrdinaryUser{nobody->pw_uid, nobody->pw_gid};
}

bool becomeUser(const OrdinaryUser& user) {
    if (::geteuid() == user.uid) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
           ::geteuid() == user.uid;
}

void giveToUser(const std::filesystem::path& folder, const OrdinaryUser& user) {
    if (::geteuid() != 0) return;
    (void)::lchown(folder.c_str(), user.uid, user.gid);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        (void)::lchown(it->path().c_str(), user.uid, user.gid);
    }
}

}  // namespace test_support
