#pragma once
// The data file header as a set of fields, each merged on its own: a window that changes the
// driver writes the driver's 16 bytes, and asks only where the file holds another driver than
// the one it read, so another program's change to any other field stays. Every byte of the header lies in
// exactly one field; arrays of records (calibrations, tag ids, logging table entries, alarms)
// are one field per entry, and a record whose fields the car file names (a calibration, a logging
// table entry, the setup conditions) one field per field of it ("the calibration of channel 128,
// offset"), shown as the car file shows it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/field_merge.h"
#include "shared/car_file_fields.h"

namespace analysis::core {

struct HeaderField {
    std::string Name;  // names the field in messages ("the driver", "the calibration of channel 130")
    std::size_t Offset = 0;
    std::size_t Size = 0;
    std::optional<shared::CarFieldKind> Kind;  // a record's field: how it is shown
};

/// The fields of the 16,384-byte header in stored order.
const std::vector<HeaderField>& HeaderFields();

/// The name of the field that begins at `offset` ("the first comment", "the calibration of channel
/// 128, scale"), as a box about a write names it; the field that holds the byte where none begins
/// there.
std::string HeaderFieldName(std::size_t offset);

/// The header as one record of these fields, which a write merges at the field: a box shows a
/// record's field as the car file does, another text field as its text and a two-byte field as
/// its number.
std::shared_ptr<const platform::RecordLayout> HeaderFieldLayout();

}  // namespace analysis::core
