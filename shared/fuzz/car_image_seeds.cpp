// Seeds of the car image target: logger data files as a logger writes them (a header with
// samples behind it), a header alone, an older layout, files cut short inside the header, and
// images the car file reader refuses (another heading, a version newer than the suite reads).
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    const auto outing = testdata::LoggerDataWriter()
                            .channel(3, 3, 2, testdata::samplesI16({1, 2, 3, 4}))
                            .tagId(3, "Distance")
                            .loggedTime(40)
                            .beacons({20})
                            .bytes();
    corpus.add("outing.dat", outing);
    corpus.add("header-only.cal", testdata::CarFileWriter().build().toBytes());
    corpus.add("old-layout.dat", testdata::oldCarImage("7.0.0"));
    auto cut = outing;
    cut.resize(16383);
    corpus.add("cut-inside-header.dat", cut);
    corpus.add("empty.dat", std::string());
    corpus.add("other-heading.cal", testdata::CarFileWriter()
                                        .edit([](shared::CarConfig& c) { c.FileMagic.fill('Q'); })
                                        .build()
                                        .toBytes());
    corpus.add("version-99.cal", testdata::CarFileWriter().version("99.0.0").build().toBytes());
}

}  // namespace fuzzing
