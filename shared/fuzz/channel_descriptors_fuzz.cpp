// The channel descriptor file "CHANNEL.DSC" as every program reads it from the setup folder,
// and the car channel table built from it.
#include <cstdint>
#include <span>
#include <string>

#include "shared/channel_descriptors.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzzing::writeScratchFile("CHANNEL.DSC", std::span(data, size));
    const std::string folder = fuzzing::scratchFolder().string();
    shared::ChannelDescriptorTable table;
    if (!shared::ReadChannelDescriptors(folder, table)) return 0;
    (void)shared::FindAnalogDescriptor(table, std::string("Distance"));
    for (const auto& d : table.Descriptors) (void)shared::DescriptorNameKey(d.ChannelName);
    return 0;
}
