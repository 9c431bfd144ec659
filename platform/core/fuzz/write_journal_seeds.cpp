// Seeds of the journal target: bodies of whole journals (one range, two ranges, a range past the
// file's end with a longer old length, no range), the same taken as they stand (no magic),
// a body whose range length runs past its bytes, and a count far beyond its ranges.
#include <cstdint>
#include <vector>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

void putU(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// A body after the identity: the file's old length, the count, then each range.
std::vector<std::uint8_t> body(std::uint8_t form, std::uint64_t oldLength,
                               const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& ranges,
                               std::uint32_t count) {
    std::vector<std::uint8_t> out{form};
    putU(out, oldLength, 8);
    putU(out, count, 4);
    for (const auto& [offset, bytes] : ranges) {
        putU(out, offset, 8);
        putU(out, bytes.size(), 8);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    const std::vector<std::uint8_t> driver(16, 'D');
    const std::vector<std::uint8_t> word{1, 2, 3, 4};
    corpus.add("one-range.bin", body(1, 4096, {{0x118, driver}}, 1));
    corpus.add("two-ranges.bin", body(1, 4096, {{0x118, driver}, {0x500, word}}, 2));
    corpus.add("past-the-end.bin", body(1, 5000, {{4094, word}}, 1));
    corpus.add("no-range.bin", body(1, 4096, {}, 0));
    corpus.add("as-it-stands.bin", body(0, 4096, {{0x118, driver}}, 1));
    auto runsPast = body(1, 4096, {{0x118, driver}}, 1);
    runsPast.resize(runsPast.size() - 8);
    corpus.add("range-runs-past.bin", runsPast);
    corpus.add("count-beyond-ranges.bin", body(1, 4096, {{0x118, word}}, 0xFFFFFFFF));
}

}  // namespace fuzzing
