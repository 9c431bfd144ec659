// The telemetry frame layouts of a car file, possibly damaged, as the radio server loads them:
// a car that loads sends at most 256 channels, each sent channel keeps one slot of its own, and
// every frame of every layout unpacks into those slots, whatever ids and sizes it names.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "beamhub/channel_configuration.h"
#include "tools/fuzzing/scratch_folder.h"
#include "tools/testdata/descriptor_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        (void)testdata::DescriptorFileWriter().fillTo(1027).write(fuzzing::scratchFolder() / "CHANNEL.DSC");
        return fuzzing::scratchFolder().string();
    }();
    (void)fuzzing::writeScratchFile("@LCU1.cal", std::span(data, size));
    beamhub::ChannelConfiguration config;
    if (!config.LoadChannelConfiguration(folder, 1, true)) return 0;

    std::vector<bool> taken(shared::kMaxTelemetryChannels);
    for (std::size_t id = 0; id < beamhub::ChannelConfiguration::kChannelIds; ++id) {
        const int slot = config.slotOf(id);
        if (slot < 0) continue;
        if (static_cast<std::size_t>(slot) >= shared::kMaxTelemetryChannels || taken[slot]) __builtin_trap();
        taken[slot] = true;
    }
    std::array<float, shared::kMaxTelemetryChannels> values{};
    std::array<std::uint8_t, shared::kPayloadSize> payload{};
    for (std::uint8_t fill : {0x00, 0x7F, 0xFF}) {
        payload.fill(fill);
        for (std::uint8_t frame = 0; frame < shared::kFrameIndexLimit; ++frame)
            config.UnpackFrame(frame, payload, values);
    }
    if (config.channelCount() > shared::kMaxTelemetryChannels) __builtin_trap();
    (void)config.DescriptionsBySlot();
    return 0;
}
