// The telemetry packet file "MTELEM.DSC" as the configuration program reads a car's table, and
// as Add New Car and the car tree's paste copy one car's table to another.
#include <cstdint>
#include <span>
#include <string>

#include "shared/telemetry_packets.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzing::writeScratchFile("MTELEM.DSC", std::span(data, size));
    const std::string folder = path.parent_path().string();
    shared::TelemetryPacketTable table;
    for (std::int16_t car : {1, 10}) {
        const auto held = shared::ReadTelemetryPackets(folder, car, table);
        if (held && *held > shared::kTelemetryPacketElements) __builtin_trap();
    }
    // A table copied within a file that reads is written as a file that reads again.
    const bool readable = shared::ReadTelemetryPackets(folder, 1, table).ok();
    if (readable && shared::CopyTelemetryTable(folder, 1, 10).ok() &&
        !shared::ReadTelemetryPackets(folder, 10, table).ok())
        __builtin_trap();
    return 0;
}
