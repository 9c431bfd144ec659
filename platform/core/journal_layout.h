#pragma once
// The bytes of a rollback journal (write_journal.h): made by the writer of an in-place save,
// read by whichever program finds the journal left behind. Internal to the write layer; the
// fuzz target of the journal makes whole journals through it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::internal {

/// Where a journal's name ends: ".<name of the file>.quorvane-journal" beside the file.
inline constexpr std::string_view kJournalMark = ".quorvane-journal";
/// A journal keeps the bytes of header records, never of a whole outing: one longer is no
/// journal of the suite.
inline constexpr std::uint64_t kLargestJournal = 256u << 20;

/// One range of the file a save changes: the bytes there before it (fewer than the new ones
/// where the save grows the file) and the bytes it writes.
struct JournalRangeView {
    std::uint64_t offset;
    std::span<const std::uint8_t> oldBytes;
    std::span<const std::uint8_t> newBytes;
};

/// What a journal tells of its save.
struct JournalOfSave {
    /// The file's identity when the save began: kept for whoever looks at a journal set aside,
    /// never compared (a disk may come back under another device number, and a FAT stick numbers
    /// its files anew at each mount).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    struct Range {
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> oldBytes;
        std::vector<std::uint8_t> newBytes;
    };
    std::vector<Range> ranges;
    /// Of the first layout, which kept no new bytes and no new length: what the file holds
    /// cannot show whether it is the file the journal was written for.
    bool earlierLayout = false;
};

/// The bytes of the journal of a save from `oldSize` to `newSize` bytes changing `ranges`.
std::vector<std::uint8_t> journalBytes(std::uint64_t device, std::uint64_t inode, std::uint64_t oldSize,
                                       std::uint64_t newSize, std::span<const JournalRangeView> ranges);

/// What the bytes under a journal's name are. A journal is written whole and flushed before the
/// first byte of its file changes, so one that a kill or a power cut cut short while it was being
/// written (shorter than the length its head gives, or than any journal; or holding no byte yet:
/// a file system may keep the length of a file cut off by a power cut but not its bytes, which
/// read as zeros) is of a save that never began: the file is as it was. One that has its whole
/// length but does not check, or tells of no save this suite makes, may have been whole and
/// damaged since, while its file was changing: Damaged.
struct ParsedJournal {
    enum class Kind { Whole, NeverBegun, Damaged } kind;
    JournalOfSave journal;
};
ParsedJournal parseJournal(std::span<const std::uint8_t> bytes);

}  // namespace platform::internal
