// Seeds of the library file target: a calibration library with two entries, one cut short,
// a new setup library and one whose logging table count lies outside 0..128.
#include <vector>

#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using namespace config::mainwindow;
    std::vector<std::uint8_t> cal;
    LibraryHeader::make(LibraryKind::Calibration, "8.0.22", "seed").writeTo(cal);
    for (const char* name : {"Oil Press", "Water Temp"}) {
        CalLibraryEntry entry;
        platform::storeText(entry.Name, name);
        entry.Calibration.fill(3);
        entry.writeTo(cal);
    }
    corpus.add("two-entries.lib", cal);
    cal.resize(cal.size() - 100);
    corpus.add("cut-short.lib", cal);

    std::vector<std::uint8_t> setup;
    LibraryHeader::make(LibraryKind::Setup, "8.0.22", "seed").writeTo(setup);
    setup.resize(kSetupLibrarySize, 0);
    setup[128] = 0xFF;
    setup[129] = 0xFF;
    corpus.add("setup.lib", setup);
    setup[256 + 0x900] = 200;
    corpus.add("setup-count-200.lib", setup);
}

}  // namespace fuzzing
