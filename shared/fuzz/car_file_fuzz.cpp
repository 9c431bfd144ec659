// Car files and setup files as the programs read them: the bytes parsed (an older layout
// converted), written back and parsed again, and the file loaded as the current car.
#include <cstdint>
#include <span>

#include "shared/car_files.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto record = shared::parseCarFile(bytes)) {
        const auto again = shared::parseCarFile(record->toBytes());
        if (!again) __builtin_trap();  // a record the reader accepted must read back
    }
    (void)fuzzing::writeScratchFile("@LCU1.Cal", bytes);
    shared::CarStore store("8.1.0");
    (void)store.LoadCarFile(fuzzing::scratchFolder(), 1);
    return 0;
}
