// Seeds of the tyre-sensor target: a registration as the configuration program writes it,
// the same file cut inside its blocks, one of another heading and one with bytes after its
// blocks.
#include <algorithm>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "shared/tyre_sensors.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testsupport/scratch_dir.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    test_support::ScratchDir dir;
    shared::TmsRegistration registration;
    for (std::uint8_t k = 0; k < 4; ++k) {
        auto& entry = registration.Blocks[0][k];
        entry.SensorId = {static_cast<std::uint8_t>(k + 1), 2, 3, 4};
        entry.SensorLocation = k;
        entry.SensorOffset = 12;
    }
    auto state = platform::FileState::absent(shared::TmsRegistrationPath(dir.str()));
    if (!shared::WriteTmsRegistration(registration, state)) return;
    auto bytes = platform::readFile(shared::TmsRegistrationPath(dir.str()));
    if (!bytes) return;
    corpus.add("registration.tms", *bytes);
    auto longer = *bytes;
    longer.insert(longer.end(), 100, 0x5A);
    corpus.add("bytes-after-the-blocks.tms", longer);
    auto foreign = *bytes;
    std::fill(foreign.begin(), foreign.begin() + 13, 'Q');
    corpus.add("other-heading.tms", foreign);
    bytes->resize(200);
    corpus.add("cut-in-a-block.tms", *bytes);
}

}  // namespace fuzzing
