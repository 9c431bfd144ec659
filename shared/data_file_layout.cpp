/*
 * Walks the header's logging table once, turning each entry into a file position and length, and
 * compares the resulting end with a file size. The file itself is not read.
 */
#include "shared/data_file_layout.h"

#include <limits>
#include <string>

#include "shared/logger_memory.h"

namespace shared {

platform::Result<BlockLayout> ComputeBlockLayout(const CarConfig& header) {
    auto count = header.checkedLoggingTableCount();
    if (!count) return count.error();
    const std::uint32_t pageSize = memoryPageSize(header);
    const bool wrapped = header.WrapCount != 0;
    BlockLayout layout;
    layout.Blocks.reserve(*count);
    std::int64_t p = kFirstBlockPosition;
    for (std::size_t k = 0; k < *count; ++k) {
        auto entry = header.loggingEntry(k);
        if (!entry) return entry.error();
        std::int64_t length = 0;
        if (wrapped) {
            // On the last pass k + 1 lies one past the counted entries, so a wrapped header needs
            // its closing entry.
            auto next = header.loggingEntry(k + 1);
            if (!next) return next.error();
            length = bytesBetween({entry->StartOffset, entry->StartPage},
                                  {next->StartOffset, next->StartPage}, pageSize);
        } else {
            length = regionByteLength(*entry, pageSize);
        }
        // Checked in 64 bits, before the casts below narrow position and length to 32.
        if (length < 0 || p + length > std::numeric_limits<std::int32_t>::max()) {
            return platform::Result<BlockLayout>::fail(platform::ErrorCode::BadFormat,
                                                       "sample block " + std::to_string(k) + " out of range");
        }
        layout.Blocks.push_back({static_cast<std::int32_t>(p), static_cast<std::int32_t>(length)});
        p += length;
    }
    layout.SampleDataEnd = static_cast<std::int32_t>(p);
    return layout;
}

bool holdsWholeDownload(const CarConfig& header, std::uint64_t fileSize) {
    if (!hasLoggerMagic(header) || header.LoggedTime == 0) return false;
    const auto layout = ComputeBlockLayout(header);
    // SampleDataEnd is the 1-based position behind the last byte, hence the 1: without blocks,
    // 16,385 means a file of 16,384 bytes.
    return layout && fileSize == static_cast<std::uint64_t>(layout->SampleDataEnd) - 1;
}

}  // namespace shared
