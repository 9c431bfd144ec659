// Linked into every test executable: points the tests at a private install folder and
// settings store inside the build tree and at the offscreen Qt platform, before main runs.
// A variable already set in the environment is kept.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QUORVANE_HOME", QUORVANE_TEST_SANDBOX "/home", 0);
        ::setenv("QUORVANE_SETTINGS", QUORVANE_TEST_SANDBOX "/config/settings.db", 0);
        ::setenv("XDG_CONFIG_HOME", QUORVANE_TEST_SANDBOX "/config", 0);
        ::setenv("QUORVANE_BUILD_DIR", QUORVANE_TEST_BUILD_DIR, 0);
        ::setenv("QUORVANE_SOURCE_DIR", QUORVANE_TEST_SOURCE_DIR, 0);
    }
};
const TestEnvironment environment;
}  // namespace
