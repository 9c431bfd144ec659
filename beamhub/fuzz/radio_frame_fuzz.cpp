// The byte stream of the radio receiver as the radio server reads it: frames found, and each
// good frame's payload turned into channel values by a car's telemetry frame layouts.
#include <array>
#include <cstdint>
#include <string>

#include "beamhub/channel_configuration.h"
#include "tools/fuzzing/scratch_folder.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace {

// Frame layout entries: channel id in the low 10 bits, field size in bits 10-12.
constexpr std::uint16_t kOneByte = 0x0400;
constexpr std::uint16_t kTwoBytes = 0x0800;
constexpr std::uint16_t kFourBytes = 0x1000;

// A setup folder whose car sends analog, digital, ECU and math channels in frames 0 to 2.
const std::string& setupFolder() {
    static const std::string folder = [] {
        const auto dir = fuzzing::scratchFolder();
        (void)testdata::DescriptorFileWriter().fillTo(1027).write(dir / "CHANNEL.DSC");
        (void)testdata::CarFileWriter()
            .tagId(3, "Oil Temp")
            .edit([](shared::CarConfig& c) {
                for (auto& layout : c.TelemetryFrames) layout.fill(shared::kEmptyTelemetrySlot);
                c.TelemetryFrames[0] = {3 | kTwoBytes, 64 | kTwoBytes, 65 | kTwoBytes, 128 | kFourBytes,
                                        shared::kEmptyTelemetrySlot};
                c.TelemetryFrames[1] = {192 | kFourBytes, 256 | kFourBytes, 112 | kOneByte,
                                        113 | kOneByte,   157 | kTwoBytes,  shared::kEmptyTelemetrySlot};
                c.TelemetryFrames[2] = {225 | kTwoBytes,  1000,
                                        3 | kFourBytes,   64 | kFourBytes,
                                        128 | kFourBytes, 129 | kFourBytes};
                c.TelemetryChannelCount = 12;
            })
            .write(dir / "@LCU1.cal");
        return dir.string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const beamhub::ChannelConfiguration loaded = [] {
        beamhub::ChannelConfiguration c;
        if (!c.LoadChannelConfiguration(setupFolder(), 1, true)) __builtin_trap();  // the folder is ours
        return c;
    }();
    beamhub::ChannelConfiguration config = loaded;
    shared::FrameParser parser;
    std::array<float, shared::kMaxTelemetryChannels> values{};
    for (std::size_t i = 0; i < size; ++i) {
        if (auto frame = parser.feed(data[i])) config.UnpackFrame(frame->FrameIndex, frame->Payload, values);
    }
    (void)config.DescriptionsBySlot();
    return 0;
}
