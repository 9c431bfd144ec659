#include "tools/helpfile/help_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <stdexcept>

#include "platform/core/byte_io.h"

namespace suitehelp {
namespace {

constexpr std::size_t kItsfSize = 0x60;
constexpr std::size_t kSection0Size = 0x18;
constexpr std::size_t kItspSize = 0x54;
constexpr std::size_t kChunkSize = 0x1000;
constexpr std::uint32_t kLanguage = 0x0409;  // English (United States)

using platform::ByteWriter;

void text(ByteWriter& w, const std::string& s) {
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

// A GUID as stored: the first three fields little-endian, the last eight bytes as they stand.
void guid(ByteWriter& w, std::uint32_t a, std::uint16_t b, std::uint16_t c, std::array<std::uint8_t, 8> d) {
    w.u32(a);
    w.u16(b);
    w.u16(c);
    w.bytes(d);
}

// The variable-length whole number of the directory: 7 bits a byte, most significant first,
// the high bit set on every byte but the last.
void encint(ByteWriter& w, std::uint64_t v) {
    std::array<std::uint8_t, 10> digits{};
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1) w.u8(static_cast<std::uint8_t>(digits[--n] | 0x80));
    w.u8(digits[0]);
}

// "#SYSTEM": version 3, then records of code, length and data: the contents file (0), the
// default topic (2) and the title (3), each ending in a NUL.
std::string systemFile(const std::string& contentsFile, const std::string& defaultTopic,
                       const std::string& title) {
    std::vector<std::uint8_t> out;
    ByteWriter b(out);
    b.u32(3);
    const std::pair<std::uint16_t, std::string> records[] = {
        {0, contentsFile}, {2, defaultTopic}, {3, title}};
    for (const auto& [code, value] : records) {
        b.u16(code);
        b.u16(static_cast<std::uint16_t>(value.size() + 1));
        text(b, value);
        b.u8(0);
    }
    return {out.begin(), out.end()};
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::uint8_t> BuildHelpFile(const std::vector<HelpPage>& pages, const std::string& defaultTopic,
                                        const std::string& title, const std::string& contentsFile) {
    std::vector<HelpPage> files = pages;
    files.push_back({"/#SYSTEM", systemFile(contentsFile, defaultTopic, title)});
    std::sort(files.begin(), files.end(),
              [](const HelpPage& a, const HelpPage& b) { return lower(a.path) < lower(b.path); });

    // The directory entries: name, content section, offset in it and length of each file.
    std::vector<std::uint8_t> entries;
    ByteWriter e(entries);
    std::uint64_t offset = 0;
    for (const auto& f : files) {
        encint(e, f.path.size());
        text(e, f.path);
        encint(e, 0);  // content section 0, uncompressed
        encint(e, offset);
        encint(e, f.text.size());
        offset += f.text.size();
    }
    constexpr std::size_t kChunkHead = 0x14;
    if (kChunkHead + entries.size() + 2 > kChunkSize) throw std::length_error("too many help pages");

    const std::uint64_t directoryOffset = kItsfSize + kSection0Size;
    const std::uint64_t directoryLength = kItspSize + kChunkSize;
    const std::uint64_t contentOffset = directoryOffset + directoryLength;
    const std::uint64_t fileSize = contentOffset + offset;

    std::vector<std::uint8_t> out;
    ByteWriter file(out);
    text(file, "ITSF");
    file.u32(3);
    file.u32(kItsfSize);
    file.u32(1);
    file.u32(0);  // time stamp
    file.u32(kLanguage);
    guid(file, 0x7C01FD10, 0x7BAA, 0x11D0, {0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    guid(file, 0x7C01FD11, 0x7BAA, 0x11D0, {0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    file.u64(kItsfSize);
    file.u64(kSection0Size);
    file.u64(directoryOffset);
    file.u64(directoryLength);
    file.u64(contentOffset);

    file.u32(0x01FE);
    file.u32(0);
    file.u64(fileSize);
    file.u32(0);
    file.u32(0);

    text(file, "ITSP");
    file.u32(1);
    file.u32(kItspSize);
    file.u32(0x0A);
    file.u32(kChunkSize);
    file.u32(2);   // quick reference density
    file.u32(1);   // index depth: no index chunks
    file.i32(-1);  // no root index chunk
    file.u32(0);   // first listing chunk
    file.u32(0);   // last listing chunk
    file.i32(-1);
    file.u32(1);  // chunks in the directory
    file.u32(kLanguage);
    guid(file, 0x5D02926A, 0x212E, 0x11D0, {0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    file.u32(kItspSize);
    file.i32(-1);
    file.i32(-1);
    file.i32(-1);
    // The listing chunk: the entries, free space, and at its end the entry count (fewer
    // entries than the quick reference density spaces need no quick reference offsets).
    text(file, "PMGL");
    file.u32(static_cast<std::uint32_t>(kChunkSize - kChunkHead - entries.size()));
    file.u32(0);
    file.i32(-1);  // no previous chunk
    file.i32(-1);  // no next chunk
    file.bytes(entries);
    file.zeros(kChunkSize - kChunkHead - entries.size() - 2);
    file.u16(static_cast<std::uint16_t>(files.size()));

    for (const auto& f : files) text(file, f.text);
    return out;
}

}  // namespace suitehelp
