// Seeds of the track header target: a track map file with its magic at the start and one with
// it further in, one cut inside its header, and an older file without the magic.
#include <string_view>
#include <vector>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

std::vector<std::uint8_t> trackFile(std::size_t magicAt, std::size_t size = 4096 + 60) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    constexpr std::string_view kMagic = "ZAQ Track Header";
    for (std::size_t i = 0; i < kMagic.size(); ++i) bytes[magicAt + i] = static_cast<std::uint8_t>(kMagic[i]);
    return bytes;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    corpus.add("track.map", trackFile(0));
    corpus.add("magic-further-in.map", trackFile(10));
    auto cut = trackFile(0);
    cut.resize(4095);
    corpus.add("cut-inside-header.map", cut);
    auto old = trackFile(0);
    old[0] = 'X';
    corpus.add("older-layout.map", old);
}

}  // namespace fuzzing
