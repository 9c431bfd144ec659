// Seeds of the start-up sweep: a whole outing as a download writes it, the same cut short by one
// byte and to its header, one holding zeros only at the length of the whole, one whose header
// gives no date, noise of an outing's length, and an empty file.
#include <vector>

#include "platform/core/number_rules.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/logger_data_writer.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    const auto stamp = platform::splitFileTime(platform::windowsFileTime({2026, 5, 17, 14, 3, 9, 0}));
    testdata::LoggerDataWriter writer;
    writer.channel(1, 3, 2, testdata::samplesI16({1, 2, 3, 4, 5, 6, 7, 8}))
        .channel(7, 2, 1, testdata::samplesU8({9, 8, 7, 6}))
        .loggedTime(8000)
        .edit([stamp](shared::CarConfig& c) {
            c.DownloadTime = {static_cast<std::int32_t>(stamp.low), static_cast<std::int32_t>(stamp.high)};
        });
    const std::vector<std::uint8_t> whole = writer.bytes();
    corpus.add("whole-outing", whole);
    corpus.add("cut-by-one-byte", std::span(whole).first(whole.size() - 1));
    corpus.add("header-only", std::span(whole).first(shared::CarConfig::kSize));
    corpus.add("zeros-of-the-whole-length", std::vector<std::uint8_t>(whole.size(), 0));
    writer.edit([](shared::CarConfig& c) { c.DownloadTime = {0, 0}; });
    corpus.add("no-download-date", writer.bytes());
    corpus.add("noise", noiseBytes(whole.size(), 7));
    corpus.add("empty", std::vector<std::uint8_t>{});
}

}  // namespace fuzzing
