// Car files and setup files as the programs read them: the bytes parsed (an older layout
// converted), written back and parsed again, and the file loaded as the current car. The logging
// table as a save merges it: its records laid over the image read back as the same records.
#include <algorithm>
#include <cstdint>
#include <vector>
#include <span>

#include "shared/car_files.h"
#include "shared/logging_table_records.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto record = shared::parseCarFile(bytes)) {
        const auto again = shared::parseCarFile(record->toBytes());
        if (!again) __builtin_trap();  // a record the reader accepted must read back
    }
    std::vector<std::uint8_t> image(bytes.begin(), bytes.begin() + std::min(size, shared::CarConfig::kSize));
    image.resize(shared::CarConfig::kSize, 0);
    const auto table = shared::loggingTableRecords(image);
    shared::layLoggingTableRecords(table, image);
    if (shared::loggingTableRecords(image) != table) __builtin_trap();
    (void)fuzzing::writeScratchFile("@LCU1.Cal", bytes);
    shared::CarStore store("8.1.0");
    (void)store.LoadCarFile(fuzzing::scratchFolder(), 1);
    return 0;
}
