// sampledata <install folder>: writes the sample install folder the run command starts on.

#include <cstdio>

#include "tools/sampledata/sample_install.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sampledata <install folder>\n");
        return 2;
    }
    if (auto s = sampledata::writeSampleInstall(argv[1]); !s) {
        std::fprintf(stderr, "sampledata: %s\n", s.message().c_str());
        return 1;
    }
    std::printf("Sample install folder ready: %s\n", argv[1]);
    return 0;
}
