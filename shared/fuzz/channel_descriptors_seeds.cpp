// Seeds of the channel descriptor target: files as the configuration program writes them,
// a header alone, and a file shorter than its header.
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
}

}  // namespace fuzzing
