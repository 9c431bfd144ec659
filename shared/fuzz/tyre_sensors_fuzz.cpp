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
    if (!shared::ReadTmsRegistration(fuzzing::scratchFolder().string(), registration)) return 0;
    for (const auto& block : registration.Blocks) {
        for (const auto& entry : block) {
            (void)shared::FormatSensorId(entry);
            (void)shared::GetSensorLocationName(entry.SensorLocation);
        }
    }
    return 0;
}
