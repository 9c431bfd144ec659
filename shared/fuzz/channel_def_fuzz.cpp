// The older channel definition file "CHANNEL.DEF" as the configuration program converts it at
// start-up: a file that converts gives a descriptor file that reads, with the first 256
// definitions in place, the GPS and PCU channels after them and the rest from id 1024 on; and
// the car channel table builds from it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/core/cp1252.h"
#include "shared/channel_descriptors.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzzing::scratchFolder().string();
    std::error_code ec;
    std::filesystem::remove(fuzzing::scratchFolder() / "CHANNEL.DSC", ec);
    (void)fuzzing::writeScratchFile("CHANNEL.DEF", std::span(data, size));
    if (!shared::ConvertChannelDef(folder)) {
        // A refused conversion writes nothing.
        if (std::filesystem::exists(fuzzing::scratchFolder() / "CHANNEL.DSC")) __builtin_trap();
        return 0;
    }
    shared::ChannelDescriptorTable table;
    if (!shared::ReadChannelDescriptors(folder, table)) __builtin_trap();
    const std::int64_t oldCount = shared::descriptorCountOfLength(size);
    if (table.DescriptorCount() != oldCount + 768) __builtin_trap();
    if (platform::fetchText(table.Descriptors[256].ChannelName) != "GPS_Speed") __builtin_trap();
    if (table.Descriptors[1023].DescriptorIndex != 1023) __builtin_trap();

    std::array<std::array<char, 16>, 64> tagIds{};
    for (auto& tag : tagIds) tag.fill(' ');
    platform::storeText(tagIds[3], "Oil Temp");
    shared::CarChannelTable car;
    (void)shared::BuildCarChannelTable(folder, table, car, tagIds, {});
    return 0;
}
