// A journal an in-place write left behind beside its file, as the next program to open the file
// meets it. The first byte chooses the form:
// 0: the rest is the journal's bytes as they stand.
// 1: the rest tells a save into the scratch file and how far it got, and the journal of that save
//    is made as its writer makes it: a count byte (8 ranges at most), then per range a uint16
//    offset (taken within the file), a length byte, a byte of how many of its new bytes reached
//    the file (past its length: all), and its new bytes.
// 2: as 1, and the bytes left after the save are then laid over the file's start: another file
//    at the name.
// 3: the rest is a journal from its range count on (0x14), over which the magic, the layout, the
//    journal's length and both checks are laid, so that the journal's own checks are what is met.
// Whatever the journal and the file, the file is put back as the journal says or left exactly as
// it stood.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/journal_layout.h"
#include "platform/core/write_journal.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes original() {
    Bytes bytes(4096);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    return bytes;
}

// The journal of a save told by `in`, and the file as the save left it.
void madeBySave(platform::ByteReader& in, const Bytes& before, Bytes& journal, Bytes& file) {
    struct Range {
        std::uint64_t offset;
        Bytes newBytes;
        std::size_t written;
    };
    std::vector<Range> told;
    const std::size_t count = std::min<std::size_t>(in.u8(), 8);
    for (std::size_t k = 0; k < count && in.remaining() >= 4; ++k) {
        Range range;
        range.offset = in.u16() % (before.size() + 1);
        const std::size_t length = in.u8();
        range.written = in.u8();
        range.newBytes.resize(std::min(length, in.remaining()));
        in.bytes(range.newBytes);
        told.push_back(std::move(range));
    }
    std::uint64_t newSize = before.size();
    std::vector<platform::internal::JournalRangeView> ranges;
    for (const Range& range : told) {
        newSize = std::max<std::uint64_t>(newSize, range.offset + range.newBytes.size());
        const auto offset = static_cast<std::size_t>(range.offset);
        ranges.push_back(
            {range.offset,
             std::span(before).subspan(offset, std::min(range.newBytes.size(), before.size() - offset)),
             range.newBytes});
    }
    journal = platform::internal::journalBytes(0, 0, before.size(), newSize, ranges);
    file = before;
    // The room is reserved before the first piece; the pieces go in turn, the last one reached
    // in part.
    if (std::any_of(told.begin(), told.end(), [](const Range& r) { return r.written > 0; }))
        file.resize(static_cast<std::size_t>(newSize), 0);
    for (const Range& range : told) {
        const std::size_t reached = std::min(range.written, range.newBytes.size());
        std::copy_n(range.newBytes.begin(), reached,
                    file.begin() + static_cast<std::ptrdiff_t>(range.offset));
        if (reached < range.newBytes.size()) break;
    }
}

// The journal of form 3: its body from the range count on, with its head made whole.
Bytes laidOver(std::span<const std::uint8_t> body) {
    const char magic[] = "QUORVANE-JOURNAL";
    Bytes journal(magic, magic + 16);
    platform::ByteWriter out(journal, 16);
    out.u32(2);
    const auto head = body.first(std::min<std::size_t>(body.size(), 4 + 32));
    Bytes fields(head.begin(), head.end());
    fields.resize(36, 0);
    out.bytes(std::span(fields).first(4));
    out.u64(0x48 + 8 + (body.size() - head.size()) + 8);
    out.bytes(std::span(fields).subspan(4));
    out.u64(platform::contentHashOf(journal));
    out.bytes(body.subspan(head.size()));
    out.u64(platform::contentHashOf(journal));
    return journal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const Bytes kOriginal = original();
    const auto rest = std::span(data + 1, size - 1);
    Bytes journal;
    Bytes file = kOriginal;
    if (data[0] == 0) {
        journal.assign(rest.begin(), rest.end());
    } else if (data[0] == 3) {
        journal = laidOver(rest);
    } else {
        platform::ByteReader in(rest);
        madeBySave(in, kOriginal, journal, file);
        if (data[0] == 2) {
            const std::size_t laid = std::min(in.remaining(), file.size());
            in.bytes(std::span(file).first(laid));
        }
    }
    const std::string path = fuzzing::writeScratchFile("RUN.DAT", file).string();
    const std::string journalName = std::filesystem::path(platform::journalPathOf(path)).filename().string();
    const std::string journalPath = fuzzing::writeScratchFile(journalName.c_str(), journal).string();
    std::filesystem::remove(journalPath + "-set-aside");
    const auto back = platform::putBackLeftWrite(path);
    Bytes expected = file;
    if (!back) {
        // Refused, naming the file; the journal stays for the user to see.
        if (back.error().message.find(path) == std::string::npos) __builtin_trap();
        if (!std::filesystem::exists(journalPath)) __builtin_trap();
        std::filesystem::remove(journalPath);
    } else {
        // Played back, set aside, or of a save that never reached the file: the journal is gone
        // from its name. Played back, the file holds the old bytes of every range, and nothing
        // else of it changed but its length, cut to the old.
        if (std::filesystem::exists(journalPath)) __builtin_trap();
        if (back->has_value() && (*back)->find(" was put back ") != std::string::npos) {
            const auto parsed = platform::internal::parseJournal(journal);
            if (parsed.kind != platform::internal::ParsedJournal::Kind::Whole) __builtin_trap();
            for (const auto& range : parsed.journal.ranges) {
                if (range.offset + range.oldBytes.size() > expected.size()) __builtin_trap();
                std::copy(range.oldBytes.begin(), range.oldBytes.end(),
                          expected.begin() + static_cast<std::ptrdiff_t>(range.offset));
            }
            expected.resize(static_cast<std::size_t>(parsed.journal.oldSize));
        }
    }
    const auto now = platform::readFile(path);
    if (!now || *now != expected) __builtin_trap();
    return 0;
}
