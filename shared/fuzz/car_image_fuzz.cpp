// Car images read at a position of a file, as the header of a logger data file and a library
// entry are read: only the image's bytes are taken, a file ending before its end is refused,
// and an image read gives back exactly the bytes it was read from.
#include <algorithm>
#include <cstdint>
#include <span>

#include "shared/car_config.h"
#include "shared/car_image_file.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto path = fuzzing::writeScratchFile("RUN.DAT", bytes);
    // The first position, one inside the file, and one past its end.
    for (const std::uint64_t position :
         {std::uint64_t{1}, std::uint64_t{1 + size % 97}, std::uint64_t{size + 2}}) {
        const auto image = shared::readCarImage(path, position);
        const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(position - 1, size));
        const bool whole = size - start >= shared::CarConfig::kSize;
        if (image.ok() != whole) __builtin_trap();
        if (image.ok() &&
            !std::ranges::equal(image->toBytes(), bytes.subspan(start, shared::CarConfig::kSize)))
            __builtin_trap();
    }
    return 0;
}
