// Firmware hex files as the download program reads them before an upload.
#include <cstdint>
#include <string>

#include "logpull/maintenance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = logpull::ParseHexFile(std::string(reinterpret_cast<const char*>(data), size));
    if (image && image->empty()) __builtin_trap();  // an accepted file always gives the image
    return 0;
}
