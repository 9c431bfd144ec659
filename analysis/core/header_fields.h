#pragma once
// The data file header as a set of fields, each versioned on its own: a window that changes
// the driver writes the driver's 16 bytes, and only where the file still holds the driver it
// read, so another program's change to any other field stays. Every byte of the header lies in
// exactly one field; arrays of records (calibrations, tag ids, logging table entries, alarms)
// are one field per entry.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/versioned_write.h"

namespace analysis::core {

struct HeaderField {
    std::string Name;  // names the field in messages ("the driver", "the calibration of channel 130")
    std::size_t Offset = 0;
    std::size_t Size = 0;
};

/// The fields of the 16,384-byte header in stored order.
const std::vector<HeaderField>& HeaderFields();

/// One record write per field whose bytes in `now` differ from `asRead` (both whole headers),
/// carrying the field's bytes as read and as they are now.
std::vector<platform::RecordWrite> ChangedHeaderFields(std::span<const std::uint8_t> asRead,
                                                       std::span<const std::uint8_t> now);

}  // namespace analysis::core
