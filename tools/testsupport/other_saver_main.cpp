// Another program of the suite in miniature, for the tests of saves that must hold no other: it
// reads each file named on its command line through the write layer and saves it again (the
// bytes it read, over the version it read), as another program's window would, and says on
// standard error what failed, and last how many of its calls waited, a sleep or a lock taken
// from another holder ("waited N: nanosleep N, ..."). Ends with 0 when every read and save went
// through.

#include <cstdio>
#include <string>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/blocking_calls.h"

int main(int argc, char** argv) {
    int failed = 0;
    const test_support::BlockingCalls waits;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        auto bytes = platform::readFile(path);
        if (!bytes) {
            std::fprintf(stderr, "read %s: %s\n", path.c_str(), bytes.message().c_str());
            failed = 1;
            continue;
        }
        auto saved = platform::replaceFile(platform::FileState::read(path, *bytes), *bytes);
        if (!saved) {
            std::fprintf(stderr, "save %s: %s\n", path.c_str(), saved.message().c_str());
            failed = 1;
        }
    }
    std::fprintf(stderr, "waited %ld: %s\n", waits.count(), waits.said().c_str());
    return failed;
}
