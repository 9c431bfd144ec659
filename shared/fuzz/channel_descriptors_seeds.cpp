// Seeds of the channel descriptor target: files as the configuration program writes them,
// a header alone, a heading padded with zero bytes, files the reader reads in part (one cut
// inside a descriptor, one with an editor's Ctrl-Z after the last one), and files the reader
// refuses: one shorter than its header, an empty one, one of another heading and bytes of a
// whole file's length that are no descriptor file.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using testdata::DescriptorFileWriter;
    corpus.add("header-only.dsc", DescriptorFileWriter().bytes());
    testdata::DescriptorSpec distance;
    distance.name = "Distance";
    distance.units = "m";
    distance.channelType = 1;
    corpus.add("few.dsc", DescriptorFileWriter().group(2, "Serial").descriptor(distance).fillTo(8).bytes());
    corpus.add("full.dsc", DescriptorFileWriter().fillTo(1027).bytes());
    corpus.add("short.dsc", std::string(100, '\0'));
    corpus.add("empty.dsc", std::string());
    corpus.add("old-heading.dsc", DescriptorFileWriter().magic("ZAQ V7.0 DEF").fillTo(1024).bytes());
    auto zeroPadded = DescriptorFileWriter().fillTo(4).bytes();
    std::fill(zeroPadded.begin() + 12, zeroPadded.begin() + 16, std::uint8_t{0});
    corpus.add("zero-padded-heading.dsc", zeroPadded);
    auto cut = DescriptorFileWriter().fillTo(1024).bytes();
    cut.resize(256 + 128 * 512 + 64);
    corpus.add("cut-inside-descriptor-512.dsc", cut);
    auto ctrlZ = DescriptorFileWriter().fillTo(1024).bytes();
    ctrlZ.push_back(0x1A);
    corpus.add("ctrl-z-after-the-last-descriptor.dsc", ctrlZ);
    corpus.add("noise-of-a-whole-file.dsc", noiseBytes(256 + 128 * 1024, 0x9E3779B9u));
}

}  // namespace fuzzing
