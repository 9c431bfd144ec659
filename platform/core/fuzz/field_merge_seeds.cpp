// Seeds of the field merge target: each a merge of one kind as the target's input words it (see
// field_merge_fuzz.cpp), in hex: the flags byte; per key a base byte (01 | values << 1, two bits
// each); per key a window byte and a file byte (00 absent, 01 as the base, 02 changed, then a
// byte per field: 01 keeps the base's value, n << 1 takes value n); the file's order; what the
// user confirms; and, where bytes are left, a fixed layout and two records of it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

void add(SeedCorpus& corpus, std::string_view name, std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    corpus.add(name, std::span<const std::uint8_t>(bytes));
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    // Key 0's base holds value 2 ("1") in each field.
    add(corpus, "unchanged", "00 55 00 00 00 01 00 00 00 01 00 00 00 00 00 0c 02 00 02 02 01 01");
    add(corpus, "changed-here-only", "00 55 00 00 00 02 06 01 01 00 00 00 01 00 00 00 00 00 08 01 01 03 00");
    add(corpus, "changed-there-only", "00 55 00 00 00 01 00 00 00 02 06 01 01 00 00 00 00 00");
    add(corpus, "both-alike", "00 55 00 00 00 02 06 01 01 00 00 00 02 06 01 01 00 00 00 00 00");
    add(corpus, "both-unalike-confirmed", "00 55 00 00 00 02 06 01 01 00 00 00 02 08 01 01 00 00 00 00 ff");
    add(corpus, "both-unalike-stale", "00 55 00 00 00 02 06 01 01 00 00 00 02 08 01 01 00 00 00 00 80");
    add(corpus, "field-removed-both-sides", "00 57 00 00 00 02 01 00 01 00 00 00 02 01 08 01 00 00 00 00 01");
    // Key 1's base holds value 1 (empty) in each field.
    add(corpus, "removed-here-changed-there", "00 55 2b 00 00 00 01 00 00 02 06 01 01 01 00 00 01 00");
    add(corpus, "removed-there-changed-here", "00 55 2b 00 00 02 06 01 01 01 00 00 00 01 00 00 00 01");
    add(corpus, "added-on-both-sides", "00 00 00 00 00 02 04 06 08 00 00 00 02 04 08 00 00 00 00 00 00");
    add(corpus, "identity-given-to-another",
        "01 55 7f 00 00 02 01 08 01 01 00 00 02 06 01 01 01 00 00 01 00");
    // Records with an identity that no refusal is due for: other fields changed on both sides, and
    // the identity changed on both sides alike.
    add(corpus, "identity-kept-others-changed",
        "01 55 00 00 00 02 01 06 01 00 00 00 02 01 01 08 00 00 00 00 00");
    add(corpus, "identity-changed-alike", "01 55 00 00 00 02 06 01 01 00 00 00 02 06 01 01 00 00 00 00 00");
    add(corpus, "records-reordered",
        "00 73 3d 5b 2b 02 08 01 01 01 00 01 01 01 00 02 08 01 01 03 82 55 1e 04 01 02 00 03 03 01 02 06 01");
    // Once taken for a fault: a box that showed a field missing, confirmed with other bytes, still
    // confirms it while the file lacks the field (the bytes of nothing are not compared).
    add(corpus, "absent-field-confirmed",
        "00 55 2b 2c 00 ea ea ea ea ea ea ea 20 fe 15 4c 15 fb b3 ea 6a ea ea ea ea ea e3 00 00 00 00 00 80");
}

}  // namespace fuzzing
