#pragma once
// The logger data file: the 16,384-byte data file header (a car configuration record), then
// one sample block per logging-table entry in table order, back to back, then optionally
// the outing constants block. Positions here are 1-based file positions, as the channel
// table keeps them: the first block starts at 16,385.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/data_file_layout.h"

namespace analysis::core {

using shared::BlockLayout;
using shared::ComputeBlockLayout;
using shared::kFirstBlockPosition;
using shared::SampleBlock;

/// Bytes of a block at a 1-based position that a file of `fileSize` bytes really holds: a
/// truncated file holds its block only as far as the file goes.
std::int64_t HeldBlockLength(std::int32_t position, std::int32_t length, std::uint64_t fileSize);

/// How a channel's raw samples are stored.
enum class SampleEncoding { UInt8, Int16, Int32, Float32, Float64, None };

/// The encoding of a channel by its bytes per sample and id; every 4-byte channel of a
/// converted data file is a float.
SampleEncoding EncodingOf(std::int16_t bytesPerSample, std::int16_t channelId, bool convertedFile);
/// Bytes of one sample of an encoding (0 for None).
std::size_t EncodingSize(SampleEncoding encoding);
/// Decodes raw little-endian samples into doubles (every raw type is exact in a double).
void DecodeSamples(SampleEncoding encoding, std::span<const std::uint8_t> bytes, std::span<double> out);

}  // namespace analysis::core

namespace analysis::core {

inline constexpr const char* kUnableToOpenFileText = "Unable to open file";
inline constexpr const char* kUnableToWriteFileText = "Unable to write file";

/// Writes the beacon count and table of an outing's data file header in place: entry i
/// becomes lapStarts[i] plus the file's beacon offset (for a wrapped file, the logged time less
/// the wrapped span over the wrap flag, both as the header holds them), entries beyond keep
/// what they hold. Only the count and the table are written, over the header as it was read
/// (`headerRead`, read now when empty; the header written once written), and only where the
/// file still holds them as read: changed meanwhile gives ErrorCode::Changed naming the file
/// and the field, and nothing is written (an intent confirming them writes over them as the box showed them).
/// Every other field stays as the file holds it. The file must be the outing's own, as `mark` marks it, in
/// the current layout. Fails with kUnableToOpenFileText for a missing, unreadable, short or
/// foreign file (nothing is created or changed) and with kUnableToWriteFileText when the write
/// failed.
platform::Status WriteBeaconTable(const std::string& path, const DataFileMark& mark,
                                  std::vector<std::uint8_t>& headerRead,
                                  std::span<const std::int32_t> lapStarts,
                                  platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::core
