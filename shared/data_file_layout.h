#pragma once
// Where a logger data file keeps its samples: the 16,384-byte data file header, then one sample
// block per logging-table entry in table order, back to back. Positions are 1-based file
// positions, as the outing data core's channel table keeps them: the first block starts at
// 16,385. The outing data core reads the blocks by this layout; the download program judges by it
// whether a file a download left holds the whole outing.

#include <cstdint>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"

namespace shared {

inline constexpr std::int32_t kFirstBlockPosition = 16385;

/// Where one logging-table entry's samples lie in the file.
struct SampleBlock {
    std::int32_t Position = 0;  // 1-based
    std::int32_t Length = 0;    // bytes
};

/// The blocks of entries 0 .. count - 1 and the position behind the last one. A wrapped
/// file's block runs over the whole memory region, up to the start of the next entry (the
/// closing entry for the last). Fails for a logging table count outside 0..128 and for a
/// block whose length is negative or whose end lies beyond 32-bit positions.
struct BlockLayout {
    std::vector<SampleBlock> Blocks;
    std::int32_t SampleDataEnd = kFirstBlockPosition;
};
platform::Result<BlockLayout> ComputeBlockLayout(const CarConfig& header);

/// Whether a file of `fileSize` bytes whose header is `header` holds a whole downloaded outing:
/// a logger's header with logged time, and exactly the sample blocks its logging table lays out
/// (a download writes no constants block).
bool holdsWholeDownload(const CarConfig& header, std::uint64_t fileSize);

}  // namespace shared
