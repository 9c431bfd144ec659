// Seeds of the hex file target: a whole firmware image, a short one with the other record
// types, and lines that must be refused (bad checksum, count, type, characters).
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/hex_file_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using testdata::hexLine;
    corpus.add("whole-image.hex", testdata::hexFile(0x2000, 0x7FF0, 0x5A));
    corpus.add("record-types.hex", hexLine(0, 4, {0, 0}) + hexLine(0, 2, {0, 0}) +
                                       hexLine(0, 5, {0, 0, 0x20, 0}) + hexLine(0x2000, 0, {1, 2, 3}) +
                                       hexLine(0x1FF0, 0, {9}) + hexLine(0, 1, {}));
    std::string badSum = hexLine(0x2000, 0, {1, 2, 3});
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    corpus.add("bad-checksum.hex", badSum);
    corpus.add("bad-count.hex", std::string(":05200000010203F1\r\n"));
    corpus.add("unknown-type.hex", hexLine(0x2000, 7, {1}));
    corpus.add("upper-segment.hex", hexLine(0, 4, {0, 1}));
    corpus.add("not-hex.hex", std::string(":0G200000XX\r\n"));
    corpus.add("short-line.hex", std::string(":00\n"));
}

}  // namespace fuzzing
