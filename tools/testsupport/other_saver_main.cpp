// Another program of the suite in miniature, for the tests of saves that must hold no other: it
// reads each file named on its command line through the write layer and saves it again (the
// bytes it read, over the version it read), as another program's window would, and says on
// standard error what failed, and last how long its reads and saves took ("worked N ms"). Ends
// with 0 when every read and save went through.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"

int main(int argc, char** argv) {
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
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
    const auto worked =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "worked %lld ms\n", static_cast<long long>(worked.count()));
    return failed;
}
