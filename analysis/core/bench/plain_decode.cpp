/*
 * Converts as many 16-bit samples as values already holds, computing in double and rounding once
 * to float; bytes must supply two per value.
 */
#include "analysis/core/bench/plain_decode.h"

#include "platform/core/byte_io.h"
#include "platform/core/vector_clones.h"

namespace bench {

QUORVANE_VECTOR_CLONES
void plainDecode(const std::uint8_t* bytes, double b, double c, std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(b * platform::loadLittle<std::int16_t>(bytes + 2 * i) + c);
    }
}

}  // namespace bench
