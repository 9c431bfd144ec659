#include "platform/core/journal_layout.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/byte_io.h"
#include "platform/core/file_state.h"

namespace platform::internal {

namespace {

// Layout of a journal:
// 0x00 char[16] magic "QUORVANE-JOURNAL"
// 0x10 uint32 layout, 2 (the first layout kept the journal's length here, never below 0x44)
// 0x14 uint32 range count
// 0x18 uint64 the journal's own length, every byte of it
// 0x20 uint64 device of the file when the save began
// 0x28 uint64 inode of the file then
// 0x30 uint64 the file's length before the save
// 0x38 uint64 the file's length after it
// 0x40 uint64 FNV-1a hash of the bytes before it (the head)
// 0x48 per range: uint64 offset, uint64 old length, uint64 new length, the old bytes, the new bytes
// end  uint64 FNV-1a hash of every byte before it
//
// The first layout, still read so that a journal an earlier version left is known for one:
// 0x10 uint64 the journal's own length
// 0x18 uint64 device, 0x20 uint64 inode, 0x28 uint64 the file's length before the save
// 0x30 uint32 range count
// 0x34 uint64 FNV-1a hash of the head
// 0x3C per range: uint64 offset, uint64 length, the old bytes
// end  uint64 FNV-1a hash of every byte before it
constexpr std::array<char, 16> kMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                      '-', 'J', 'O', 'U', 'R', 'N', 'A', 'L'};
constexpr std::uint32_t kLayout = 2;
constexpr std::size_t kHeadSize = 0x40;
constexpr std::size_t kRangeHead = 24;
constexpr std::size_t kFirstHeadSize = 0x34;
constexpr std::size_t kFirstRangeHead = 16;

constexpr ParsedJournal kNeverBegun{ParsedJournal::Kind::NeverBegun, {}};
constexpr ParsedJournal kDamaged{ParsedJournal::Kind::Damaged, {}};

// The checked body of a journal whose head (of `headSize` bytes, its hash after it) gives the
// journal's length at `lengthAt`: the bytes before its last hash; or what the journal is when
// it is not whole.
struct Body {
    std::span<const std::uint8_t> bytes;
    ParsedJournal::Kind kind = ParsedJournal::Kind::Whole;
};

Body checkedBody(std::span<const std::uint8_t> bytes, std::size_t headSize, std::size_t lengthAt,
                 std::size_t smallest) {
    if (bytes.size() < headSize + 8) return {{}, ParsedJournal::Kind::NeverBegun};
    if (contentHashOf(bytes.first(headSize)) != loadLittle<std::uint64_t>(bytes.data() + headSize))
        return {{}, ParsedJournal::Kind::Damaged};
    const auto length = loadLittle<std::uint64_t>(bytes.data() + lengthAt);
    if (length < smallest || length > kLargestJournal || length < bytes.size())
        return {{}, ParsedJournal::Kind::Damaged};
    if (length > bytes.size()) return {{}, ParsedJournal::Kind::NeverBegun};
    const auto body = bytes.first(bytes.size() - 8);
    if (contentHashOf(body) != loadLittle<std::uint64_t>(bytes.data() + body.size()))
        return {{}, ParsedJournal::Kind::Damaged};
    return {body};
}

// A save this suite makes: each range starts within the old file (or at its end), its old bytes
// are all the file held of it, and the new length is where the last range ends, or the old.
bool told(const JournalOfSave& journal) {
    if (journal.oldSize >= std::uint64_t{1} << 62) return false;  // no file is as long
    std::uint64_t end = journal.oldSize;
    for (const auto& range : journal.ranges) {
        if (range.offset > journal.oldSize || range.newBytes.size() > kLargestJournal) return false;
        const std::uint64_t held =
            std::min<std::uint64_t>(journal.oldSize - range.offset, range.newBytes.size());
        if (range.oldBytes.size() != held) return false;
        end = std::max<std::uint64_t>(end, range.offset + range.newBytes.size());
    }
    return end == journal.newSize;
}

ParsedJournal parseFirstLayout(std::span<const std::uint8_t> bytes) {
    const Body body = checkedBody(bytes, kFirstHeadSize, 0x10, kFirstHeadSize + 8 + 8);
    if (body.kind != ParsedJournal::Kind::Whole) return {body.kind, {}};
    ByteReader in(body.bytes, 0x18);
    ParsedJournal parsed{ParsedJournal::Kind::Whole, {}};
    JournalOfSave& journal = parsed.journal;
    journal.earlierLayout = true;
    journal.device = in.u64();
    journal.inode = in.u64();
    journal.oldSize = in.u64();
    const auto count = in.u32();
    in.skip(8);  // the head's hash
    if (count > in.remaining() / kFirstRangeHead) return kDamaged;
    for (std::uint32_t k = 0; k < count; ++k) {
        JournalOfSave::Range range;
        range.offset = in.u64();
        const auto length = in.u64();
        if (length > in.remaining()) return kDamaged;
        range.oldBytes.resize(static_cast<std::size_t>(length));
        in.bytes(range.oldBytes);
        journal.ranges.push_back(std::move(range));
    }
    if (in.overrun() || in.remaining() != 0) return kDamaged;
    journal.newSize = journal.oldSize;  // not kept: never compared
    return parsed;
}

}  // namespace

std::vector<std::uint8_t> journalBytes(std::uint64_t device, std::uint64_t inode, std::uint64_t oldSize,
                                       std::uint64_t newSize, std::span<const JournalRangeView> ranges) {
    std::uint64_t length = kHeadSize + 8 + 8;
    for (const auto& range : ranges) length += kRangeHead + range.oldBytes.size() + range.newBytes.size();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(length));
    ByteWriter out(bytes);
    out.chars(kMagic);
    out.u32(kLayout);
    out.u32(static_cast<std::uint32_t>(ranges.size()));
    out.u64(length);
    out.u64(device);
    out.u64(inode);
    out.u64(oldSize);
    out.u64(newSize);
    out.u64(contentHashOf(bytes));
    for (const auto& range : ranges) {
        out.u64(range.offset);
        out.u64(range.oldBytes.size());
        out.u64(range.newBytes.size());
        out.bytes(range.oldBytes);
        out.bytes(range.newBytes);
    }
    out.u64(contentHashOf(bytes));
    return bytes;
}

ParsedJournal parseJournal(std::span<const std::uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return kNeverBegun;
    const std::size_t magic = std::min(bytes.size(), kMagic.size());
    if (!std::equal(kMagic.begin(), kMagic.begin() + static_cast<std::ptrdiff_t>(magic), bytes.begin()))
        return kDamaged;
    if (bytes.size() < kMagic.size() + 4) return kNeverBegun;
    if (loadLittle<std::uint32_t>(bytes.data() + kMagic.size()) != kLayout) return parseFirstLayout(bytes);
    const Body body = checkedBody(bytes, kHeadSize, 0x18, kHeadSize + 8 + 8);
    if (body.kind != ParsedJournal::Kind::Whole) return {body.kind, {}};
    ByteReader in(body.bytes, 0x14);
    ParsedJournal parsed{ParsedJournal::Kind::Whole, {}};
    JournalOfSave& journal = parsed.journal;
    const auto count = in.u32();
    in.skip(8);  // the journal's length, checked
    journal.device = in.u64();
    journal.inode = in.u64();
    journal.oldSize = in.u64();
    journal.newSize = in.u64();
    in.skip(8);  // the head's hash
    // Each range takes its head at least: a count beyond the bytes is no journal this suite wrote.
    if (count > in.remaining() / kRangeHead) return kDamaged;
    for (std::uint32_t k = 0; k < count; ++k) {
        JournalOfSave::Range range;
        range.offset = in.u64();
        const auto oldLength = in.u64();
        const auto newLength = in.u64();
        if (oldLength > in.remaining() || newLength > in.remaining() - oldLength) return kDamaged;
        range.oldBytes.resize(static_cast<std::size_t>(oldLength));
        range.newBytes.resize(static_cast<std::size_t>(newLength));
        in.bytes(range.oldBytes);
        in.bytes(range.newBytes);
        journal.ranges.push_back(std::move(range));
    }
    if (in.overrun() || in.remaining() != 0 || !told(journal)) return kDamaged;
    return parsed;
}

}  // namespace platform::internal
