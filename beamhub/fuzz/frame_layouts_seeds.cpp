// Seeds of the frame layout target: a car that sends analog, digital, ECU and math channels in
// three frames; the same with every layout full; layouts naming ids out of range, sizes that
// take no payload and more fields than a frame holds; channel counts past 256 and below zero;
// a car file cut short, an empty one, one of another heading and one of a version newer than
// the suite reads, all refused with the file and the reason; and a car file of the older layout.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "shared/car_config.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/car_file_writer.h"

namespace fuzzing {
namespace {

// Frame layout entries: channel id in the low 10 bits, field size in bits 10-12.
constexpr std::uint16_t kOneByte = 0x0400;
constexpr std::uint16_t kTwoBytes = 0x0800;
constexpr std::uint16_t kFourBytes = 0x1000;

shared::CarConfig threeFrames() {
    return testdata::CarFileWriter()
        .tagId(3, "Oil Temp")
        .edit([](shared::CarConfig& c) {
            for (auto& layout : c.TelemetryFrames) layout.fill(shared::kEmptyTelemetrySlot);
            c.TelemetryFrames[0] = {3 | kTwoBytes, 64 | kTwoBytes, 65 | kTwoBytes, 128 | kFourBytes,
                                    shared::kEmptyTelemetrySlot};
            c.TelemetryFrames[1] = {192 | kFourBytes, 256 | kFourBytes, 112 | kOneByte,
                                    113 | kOneByte,   157 | kTwoBytes,  shared::kEmptyTelemetrySlot};
            c.TelemetryFrames[2] = {225 | kTwoBytes, 1000, 3 | kFourBytes, 64 | kFourBytes, 128 | kFourBytes,
                                    129 | kFourBytes};
            c.TelemetryChannelCount = 12;
        })
        .build();
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    const auto car = threeFrames();
    corpus.add("three-frames.cal", car.toBytes());

    auto full = car;
    std::uint16_t id = 0;
    for (auto& layout : full.TelemetryFrames)
        for (auto& entry : layout) entry = static_cast<std::uint16_t>((id++ % 1024) | kOneByte);
    full.TelemetryChannelCount = 256;
    corpus.add("every-layout-full.cal", full.toBytes());

    auto odd = car;
    odd.TelemetryFrames[0] = {0xFFFE, 0x1C00 | 1023, 0x0C00 | 5, 0x1400 | 6, 0xE000 | 7};
    odd.TelemetryFrames[1].fill(4 | kFourBytes);
    odd.TelemetryFrames[2].fill(1023 | kTwoBytes);
    odd.TelemetryChannelCount = 1000;
    corpus.add("odd-layouts.cal", odd.toBytes());

    auto negative = car;
    negative.TelemetryChannelCount = -1;
    corpus.add("negative-count.cal", negative.toBytes());

    auto cut = car.toBytes();
    cut.resize(cut.size() / 2);
    corpus.add("cut-short.cal", cut);
    corpus.add("empty.cal", std::vector<std::uint8_t>{});
    corpus.add("older-layout.cal", testdata::oldCarImage());
    auto foreign = car;
    foreign.FileMagic.fill('Q');
    corpus.add("other-heading.cal", foreign.toBytes());
    auto newer = car;
    const char version[8] = {'9', '9', '.', '0', '.', '0', ' ', ' '};
    std::copy(std::begin(version), std::end(version), newer.FileVersion.begin());
    corpus.add("version-99.cal", newer.toBytes());
}

}  // namespace fuzzing
