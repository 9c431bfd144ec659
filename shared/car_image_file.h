#pragma once
// Reading a car configuration image inside a file, apart from the record itself so
// that the many users of the record do not all parse <filesystem>.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace shared {

/// Reads the image at a 1-based byte position of a file (a car file, a setup file, the header of
/// a logger data file), and nothing behind it; a file ending before its end is refused.
platform::Result<CarConfig> readCarImage(const std::filesystem::path& path, std::uint64_t position = 1);
/// As above, from a file already open for reading; `path` names it in errors.
platform::Result<CarConfig> readCarImage(const platform::UniqueFd& file, const std::string& path,
                                         std::uint64_t position = 1);

/// A car image as read: the record and the bytes it was read from, which the record keeps
/// whole (its image is these bytes).
struct CarImageRead {
    CarConfig record;
    std::vector<std::uint8_t> bytes;
};
/// As readCarImage, keeping the bytes read beside the record, for a caller that keeps both.
platform::Result<CarImageRead> readCarImageWithBytes(const platform::UniqueFd& file, const std::string& path,
                                                     std::uint64_t position = 1);

}  // namespace shared
