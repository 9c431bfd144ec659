// Seeds of the tyre-sensor target: a registration as the configuration program writes it,
// and the same file cut inside its blocks.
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
    if (!shared::WriteTmsRegistration(dir.str(), registration)) return;
    auto bytes = platform::readFile(shared::TmsRegistrationPath(dir.str()));
    if (!bytes) return;
    corpus.add("registration.tms", *bytes);
    bytes->resize(200);
    corpus.add("cut-in-a-block.tms", *bytes);
}

}  // namespace fuzzing
