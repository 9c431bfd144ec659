// Seeds of the telemetry packet target: files as the configuration program writes them, one
// car's table and two cars' tables, and the files it refuses: one cut inside a table, one whose
// heading is no text and one with an element that names no channel; and a file whose first cars
// lie in the zeros before car 3's table.
#include <string>

#include "platform/core/file_util.h"
#include "shared/telemetry_packets.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testsupport/scratch_dir.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    test_support::ScratchDir dir;
    shared::TelemetryPacketTable table;
    shared::ChannelDescriptorTable descriptors;
    for (std::size_t k = 0; k < 4; ++k) {
        table.Elements[k].ChannelId = static_cast<std::int16_t>(3 + k);
        table.Elements[k].RateCode = static_cast<std::uint8_t>(k);
        table.Elements[k].SampleBytes = 2;
    }
    const auto file = shared::TelemetryPacketPath(dir.str());
    if (!shared::WriteTelemetryPackets(dir.str(), 1, table, descriptors)) return;
    auto one = platform::readFile(file);
    if (!one) return;
    corpus.add("car-1.dsc", *one);
    if (!shared::WriteTelemetryPackets(dir.str(), 10, table, descriptors)) return;
    auto two = platform::readFile(file);
    if (!two) return;
    corpus.add("cars-1-and-10.dsc", *two);
    auto heading = *two;
    heading[2] = 0x01;
    corpus.add("heading-not-text.dsc", heading);
    auto element = *two;
    element[128 + 4 * 5 + 1] = 0x7F;  // channel id 0x7F08
    corpus.add("element-naming-no-channel.dsc", element);
    two->resize(700);
    corpus.add("cut-in-a-table.dsc", *two);

    // Car 3's table written first: cars 1 and 2 lie in zeros, which hold no list.
    test_support::ScratchDir gapDir;
    shared::TelemetryPacketTable car3 = table;
    car3.File = {};
    car3.Read.clear();
    if (!shared::WriteTelemetryPackets(gapDir.str(), 3, car3, descriptors)) return;
    auto gap = platform::readFile(shared::TelemetryPacketPath(gapDir.str()));
    if (!gap) return;
    corpus.add("car-3-after-a-gap.dsc", *gap);
}

}  // namespace fuzzing
