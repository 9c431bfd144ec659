// Writes a fuzz target's seed corpus into the folder named on the command line.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/fuzzing/seed_corpus.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    fuzzing::SeedCorpus corpus(argv[1]);
    fuzzing::writeSeeds(corpus);
    std::printf("%d seeds written to %s\n", corpus.written(), argv[1]);
    return corpus.failures() == 0 && corpus.written() > 0 ? 0 : 1;
}
