// Seeds of the radio frame target: streams of the radio feeder, clean and with the faults of a
// radio link (garbled bytes, split and dropped frames), and frames the parser must drop.
#include <vector>

#include "shared/radio_frame.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/radiofeeder/radio_feeder.h"

namespace fuzzing {
namespace {

std::vector<std::uint8_t> feed(radiofeeder::FeedOptions options, int frames) {
    std::vector<std::uint8_t> stream;
    radiofeeder::RadioFeeder feeder(options, [&](std::span<const std::uint8_t> bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        return true;
    });
    for (int i = 0; i < frames; ++i) feeder.feedOne();
    return stream;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    for (std::uint8_t frame : {0, 1, 2, 31}) {
        radiofeeder::FeedOptions clean;
        clean.FrameIndex = frame;
        corpus.add("clean-frame-" + std::to_string(frame), feed(clean, 6));
    }
    radiofeeder::FeedOptions faults;
    faults.GarblePercent = 50;
    faults.DropPercent = 20;
    faults.Split = true;
    corpus.add("garbled-split-dropped", feed(faults, 12));

    auto stray = shared::EncodeRadioFrame(1, radiofeeder::PayloadOf(7));
    std::vector<std::uint8_t> stream{0x3A, 0x3A, 0x11, 0x00};
    stream.insert(stream.end(), stray.begin(), stray.end());
    auto badCheck = shared::EncodeRadioFrame(0, radiofeeder::PayloadOf(8));
    badCheck.back() ^= 0xFF;
    stream.insert(stream.end(), badCheck.begin(), badCheck.end());
    auto highIndex = shared::EncodeRadioFrame(2, radiofeeder::PayloadOf(9));
    highIndex[2] = 40;
    stream.insert(stream.end(), highIndex.begin(), highIndex.end());
    corpus.add("stray-bad-check-high-index", stream);
}

}  // namespace fuzzing
