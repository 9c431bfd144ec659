// Linked into every test executable: points the tests at a private install folder and
// settings store and at the offscreen Qt platform, before main runs. A variable already set in
// the environment is kept.
//
// The sandbox lies in the build tree when it belongs to the user running the tests; run by
// another user (the tests of a build tree another user made), the tests keep their settings and
// files in a folder of that user's own, so what they save never meets a folder they may not write.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string sandboxOfThisUser() {
    const std::string built = QUORVANE_TEST_SANDBOX;
    struct stat info {};
    if (::stat(built.c_str(), &info) == 0 && info.st_uid == ::geteuid()) return built;
    const char* tmp = std::getenv("TMPDIR");
    std::string own =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-tests-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    // A folder of that name that is not this user's own is never used.
    if (::lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        own += "-XXXXXX";
        if (::mkdtemp(own.data()) == nullptr) return built;
    }
    own += built.substr(built.find_last_of('/'));
    ::mkdir(own.c_str(), 0700);
    for (const char* folder : {"/home", "/config"}) ::mkdir((own + folder).c_str(), 0700);
    return own;
}

struct TestEnvironment {
    TestEnvironment() {
        const std::string sandbox = sandboxOfThisUser();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QUORVANE_HOME", (sandbox + "/home").c_str(), 0);
        ::setenv("QUORVANE_SETTINGS", (sandbox + "/config/settings.db").c_str(), 0);
        ::setenv("XDG_CONFIG_HOME", (sandbox + "/config").c_str(), 0);
        ::setenv("QUORVANE_BUILD_DIR", QUORVANE_TEST_BUILD_DIR, 0);
        ::setenv("QUORVANE_SOURCE_DIR", QUORVANE_TEST_SOURCE_DIR, 0);
    }
};
const TestEnvironment environment;

}  // namespace
