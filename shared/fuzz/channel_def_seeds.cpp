// Seeds of the older channel definition target: files as the earlier configuration program
// wrote them with 256 definitions and with more, one ending inside a definition, one shorter
// than its header, one with fewer than 256 definitions and random bytes of 256 definitions'
// length, which have no heading.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using testdata::DescriptorFileWriter;
    const auto old = [] { return DescriptorFileWriter().magic("ZAQ V7.0 DEF").version("7.2.1"); };
    corpus.add("256.def", old().group(0, "Engine").fillTo(256).bytes());
    testdata::DescriptorSpec oil;
    oil.name = "Oil Temp";
    oil.units = "C";
    oil.upperScale = 150.0f;
    corpus.add("300.def", old().descriptor(oil).fillTo(300).bytes());
    auto cut = old().fillTo(260).bytes();
    cut.resize(cut.size() - 70);
    corpus.add("cut-inside-definition.def", cut);
    corpus.add("header-only.def", old().bytes());
    corpus.add("shorter-than-header.def", std::string(100, ' '));
    corpus.add("255.def", old().fillTo(255).bytes());
    corpus.add("noise-of-256-definitions.def", noiseBytes(256 + 128 * 256, 0x2545F491u));
}

}  // namespace fuzzing
