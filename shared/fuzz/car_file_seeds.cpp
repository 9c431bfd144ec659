// Seeds of the car file target: records as the configuration program writes them, an older
// layout, one with bytes after its image, and records the reader refuses: counts once found
// wrong, another heading and a version newer than the suite reads.
#include <string>

#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/car_file_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using testdata::CarFileWriter;
    const auto add = [&](const char* name, const CarFileWriter& car) {
        corpus.add(name, car.build().toBytes());
    };
    add("plain.cal", CarFileWriter());
    add("logged.cal", CarFileWriter()
                          .channel({3, 3, 2, 100})
                          .channel({200, 0, 4, 1000})
                          .tagId(3, "Distance")
                          .beacons({1000, 2000})
                          .names("Ann", "Track", "Car"));
    add("logging-table-count-200.cal",
        CarFileWriter().edit([](shared::CarConfig& c) { c.LoggingTableCount = 200; }));
    add("negative-beacon-count.cal", CarFileWriter().edit([](shared::CarConfig& c) { c.BeaconCount = -4; }));
    add("beacon-count-300.cal", CarFileWriter().edit([](shared::CarConfig& c) { c.BeaconCount = 300; }));
    add("other-heading.cal", CarFileWriter().edit([](shared::CarConfig& c) { c.FileMagic.fill('Q'); }));
    add("version-99.cal", CarFileWriter().version("99.0.0"));
    auto longer = CarFileWriter().build().toBytes();
    longer.insert(longer.end(), 100, 0xA5);
    corpus.add("bytes-after-the-image.cal", longer);
    auto old = testdata::oldCarImage("7.0.0");
    testdata::putOldLoggingEntry(old, 0, 3, 2, 3);
    corpus.add("old-layout.cal", old);
    corpus.add("short.cal", std::string(1000, 'x'));
    corpus.add("empty.cal", std::string());
}

}  // namespace fuzzing
