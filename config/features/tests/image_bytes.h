#pragma once
// Fields read straight from a car file image, so the tests check the stored layout itself.

#include <cstdint>
#include <vector>

#include "platform/core/byte_io.h"

namespace config::features::test {

inline std::int16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return platform::ByteReader(bytes, offset).i16();
}
inline float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return platform::ByteReader(bytes, offset).f32();
}

}  // namespace config::features::test
