// A Tesmar ASCII data file as the conversion reads it: the input is written as the file and
// converted with a map that knows its usual columns; every other column is skipped.
#include <cstdint>
#include <memory>
#include <span>

#include "config/obmath/ascii_conversion.h"
#include "config/obmath/convert_map.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

shared::ChannelDescriptorTable descriptorTable() {
    shared::ChannelDescriptorTable table;
    for (const char* name : {"Elapsed Time", "Speed", "Lap Distance", "Distance"}) {
        shared::ChannelDescriptor d{};
        platform::storeText(d.ChannelName, name);
        table.Descriptors.push_back(d);
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<platform::SettingsStore> settings = [] {
        auto store = platform::SettingsStore::open((fuzzing::scratchFolder() / "settings.db").string());
        if (!store) __builtin_trap();
        (void)config::WriteConvertEntry(**store, "Time", "Elapsed Time", 0.01f);
        (void)config::WriteConvertEntry(**store, "Speed", "Speed", 0.05f);
        (void)config::WriteConvertEntry(**store, "Dist", "Distance", 0.1f);
        return std::move(store.value());
    }();
    const auto path = fuzzing::writeScratchFile("INPUT.ASC", std::span(data, size));
    shared::ChannelDescriptorTable table = descriptorTable();
    config::ConversionServices services{
        *settings,
        table,
        fuzzing::scratchFolder().string(),
        "8.1.0",
        [](const std::string&) { return config::ColumnChoice{config::ColumnChoice::Kind::Skip}; },
        {},
        {}};
    const auto outcome = config::ConvertAsciiFile(path.string(), services);
    // A written file comes with at most two notes: channels left out, and the line that ended
    // the rows.
    if (outcome.written && outcome.messages.size() > 2) __builtin_trap();
    if (!outcome.written && outcome.messages.size() != 1) __builtin_trap();
    return 0;
}
