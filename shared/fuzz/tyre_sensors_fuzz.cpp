// The tyre-sensor registration file as the configuration program reads it.
#include <cstdint>
#include <span>
#include <string>

#include "shared/tyre_sensors.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(shared::kTmsRegistrationFileName);
    (void)fuzzing::writeScratchFile(name.c_str(), std::span(data, size));
    shared::TmsRegistration registration;
    auto state = shared::ReadTmsRegistration(fuzzing::scratchFolder().string(), registration);
    if (!state.isLoaded()) return 0;
    for (const auto& block : registration.Blocks) {
        for (const auto& entry : block) {
            (void)shared::FormatSensorId(entry);
            (void)shared::GetSensorLocationName(entry.SensorLocation);
        }
    }
    // A registration read is written back over the version read, keeping what follows it.
    if (!shared::WriteTmsRegistration(registration, state)) __builtin_trap();
    shared::TmsRegistration again;
    if (!shared::ReadTmsRegistration(fuzzing::scratchFolder().string(), again).isLoaded()) __builtin_trap();
    if (again.Blocks != registration.Blocks) __builtin_trap();
    return 0;
}
