// Seeds of the journal target: saves into the file that got as far as nothing, part of a range,
// part of the growth and the whole (form 1), another file at the name (form 2), whole journals as
// they stand (the present layout and the earlier one, form 0), and journals whose checks are laid
// over them (form 3): whole, a range length past their bytes, a count far beyond their ranges, and
// a range told past the file's old end.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/file_state.h"
#include "platform/core/journal_layout.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Told {
    std::uint16_t offset;
    Bytes newBytes;
    std::uint8_t written;
};

// A save of form 1 or 2: the count, then per range its offset, length, how much was written and
// its new bytes; then what form 2 lays over the file.
Bytes save(std::uint8_t form, const std::vector<Told>& ranges, const Bytes& laid = {}) {
    Bytes out{form};
    platform::ByteWriter put(out, 1);
    put.u8(static_cast<std::uint8_t>(ranges.size()));
    for (const Told& range : ranges) {
        put.u16(range.offset);
        put.u8(static_cast<std::uint8_t>(range.newBytes.size()));
        put.u8(range.written);
        put.bytes(range.newBytes);
    }
    put.bytes(laid);
    return out;
}

// The file the target starts from: byte k is k * 7.
Bytes original() {
    Bytes bytes(4096);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    return bytes;
}

// A journal from its range count on (form 3): the count, the numbers, the lengths, then each range.
Bytes body(std::uint32_t count, std::uint64_t oldSize, std::uint64_t newSize,
           const std::vector<std::pair<std::uint64_t, std::pair<Bytes, Bytes>>>& ranges) {
    Bytes out{3};
    platform::ByteWriter put(out, 1);
    put.u32(count);
    put.u64(0);
    put.u64(0);
    put.u64(oldSize);
    put.u64(newSize);
    for (const auto& [offset, bytes] : ranges) {
        put.u64(offset);
        put.u64(bytes.first.size());
        put.u64(bytes.second.size());
        put.bytes(bytes.first);
        put.bytes(bytes.second);
    }
    return out;
}

// A journal of the earlier layout, which kept the old bytes alone.
Bytes earlierLayout(std::uint64_t offset, const Bytes& old) {
    Bytes journal{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E', '-', 'J', 'O', 'U', 'R', 'N', 'A', 'L'};
    platform::ByteWriter put(journal, journal.size());
    put.u64(0x3C + 16 + old.size() + 8);
    put.u64(0);
    put.u64(0);
    put.u64(4096);
    put.u32(1);
    put.u64(platform::contentHashOf(journal));
    put.u64(offset);
    put.u64(old.size());
    put.bytes(old);
    put.u64(platform::contentHashOf(journal));
    journal.insert(journal.begin(), 0);
    return journal;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    const Bytes driver(16, 'D');
    const Bytes word{1, 2, 3, 4};
    const Bytes before = original();
    const Bytes oldDriver(before.begin() + 0x118, before.begin() + 0x128);
    corpus.add("never-reached.bin", save(1, {{0x118, driver, 0}, {0x500, word, 0}}));
    corpus.add("torn-first-range.bin", save(1, {{0x118, driver, 5}, {0x500, word, 0}}));
    corpus.add("torn-growth.bin", save(1, {{0x118, driver, 16}, {4090, driver, 3}}));
    corpus.add("whole.bin", save(1, {{0x118, driver, 16}, {0x500, word, 4}}));
    corpus.add("another-file.bin", save(2, {{0x118, driver, 5}}, Bytes(0x200, 'X')));

    const platform::internal::JournalRangeView range{0x118, oldDriver, driver};
    Bytes asItStands = platform::internal::journalBytes(0, 0, 4096, 4096, std::span(&range, 1));
    asItStands.insert(asItStands.begin(), 0);
    corpus.add("as-it-stands.bin", asItStands);
    corpus.add("earlier-layout.bin", earlierLayout(0x118, oldDriver));

    corpus.add("laid-over.bin", body(1, 4096, 4096, {{0x118, {oldDriver, driver}}}));
    auto runsPast = body(1, 4096, 4096, {{0x118, {oldDriver, driver}}});
    runsPast.resize(runsPast.size() - 8);
    corpus.add("range-runs-past.bin", runsPast);
    corpus.add("count-beyond-ranges.bin", body(0xFFFFFFFF, 4096, 4096, {{0x118, {oldDriver, word}}}));
    corpus.add("past-the-old-end.bin", body(1, 4096, 5000, {{4990, {{}, word}}}));
}

}  // namespace fuzzing
