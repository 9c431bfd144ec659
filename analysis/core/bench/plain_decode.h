#pragma once
// The plain decode beside the sample path's: 16-bit little-endian samples to float(b x + c).

#include <cstdint>
#include <vector>

namespace bench {

/// values.size() samples of `bytes` decoded and calibrated, built for the same machines as the
/// path's conversion loops.
void plainDecode(const std::uint8_t* bytes, double b, double c, std::vector<float>& values);

}  // namespace bench
