#pragma once
// What the connected logger reports about itself, as the LCU Configuration dialog shows it.

#include <optional>
#include <string>

#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"

namespace logpull {

struct LcuConfigTexts {
    std::string configId;
    std::string version;
    std::string checksum;
    std::string firmware;
    std::string serial;
    std::string clock;
    std::string memory;
    std::string gltn;
};

/// Reads the configuration texts and the checksum word; the rest comes from the state block
/// of the last poll. Nothing when off line or a read failed (after its message).
std::optional<LcuConfigTexts> ReadLcuConfiguration(CUsbDevice& device, UserPrompts& prompts);

}  // namespace logpull
