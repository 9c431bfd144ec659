// Seeds of the setup sheet target: an outing with a filled-in run sheet and samples behind its
// header, a header alone, one cut short inside the header, one with another file's magic, and
// one of the older layout (shown, never written back).
#include "analysis/setupsheet/tests/sheet_fixture.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    const auto outing = setupsheet_test::runSheetOuting().bytes();
    corpus.add("run-sheet.dat", outing);
    corpus.add("header-only.dat", setupsheet_test::runSheetOuting().header().toBytes());
    auto cut = outing;
    cut.resize(16383);
    corpus.add("cut-inside-header.dat", cut);
    auto foreign = outing;
    std::copy_n("ZAQ Track Header", 16, foreign.begin() + 0x100);
    corpus.add("foreign-magic.dat", foreign);
    auto older = setupsheet_test::runSheetOuting().edit(
        [](shared::CarConfig& h) { platform::storeText(h.FileVersion, "7.2.0"); });
    corpus.add("older-layout.dat", older.bytes());
}

}  // namespace fuzzing
