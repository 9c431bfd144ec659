#pragma once
// Conversion of a car configuration image written in the older layout (FileVersion with a
// major number below 8, 16,264 bytes) into the current layout.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/result.h"
#include "shared/car_config.h"

namespace shared {

/// Length of an image in the older layout.
inline constexpr std::size_t kOldCarImageSize = 16264;

/// The current record for an image in the older layout. Only the first kOldCarImageSize bytes
/// are used, so a data file header (16,384 bytes) converts the same way. A shorter image, or
/// one whose logging table count lies outside 0..128, is refused.
platform::Result<CarConfig> ConvertOldCarFile(std::span<const std::uint8_t> oldImage);

}  // namespace shared
