#include "shared/workbook/compound_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/byte_io.h"

namespace shared::workbook {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kNameFieldSize = 64;

}  // namespace

bool possibleCompoundFile(std::span<const std::uint8_t> file) {
    if (file.size() < 512 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) return false;
    platform::ByteReader header(file, 0x1A);
    const std::uint16_t majorVersion = header.u16();  // 0x1A 3 or 4
    const std::uint16_t byteOrder = header.u16();     // 0x1C 0xFFFE
    const std::uint16_t sectorShift = header.u16();   // 0x1E 9 in version 3, 12 in version 4
    const std::uint16_t miniShift = header.u16();     // 0x20 6
    header.skip(6);
    const std::uint32_t directorySectors = header.u32();  // 0x28 0 in version 3
    const std::uint32_t fatSectors = header.u32();        // 0x2C
    const std::uint32_t firstDirectory = header.u32();    // 0x30
    header.skip(4);
    const std::uint32_t miniStreamCutoff = header.u32();  // 0x38 4096
    const std::uint32_t firstMiniFat = header.u32();      // 0x3C
    const std::uint32_t miniFatSectors = header.u32();    // 0x40
    std::uint32_t nextDifat = header.u32();               // 0x44
    const std::uint32_t difatSectors = header.u32();      // 0x48
    // 0x4C the first 109 FAT sectors; the DIFAT sectors list the rest.

    const bool version3 = majorVersion == 3 && sectorShift == 9 && directorySectors == 0;
    const bool version4 = majorVersion == 4 && sectorShift == 12;
    if (!(version3 || version4) || byteOrder != 0xFFFE || miniShift != 6 || miniStreamCutoff != 4096)
        return false;
    // The header takes the whole first sector.
    const std::size_t sectorSize = std::size_t{1} << sectorShift;
    if (file.size() < sectorSize || file.size() % sectorSize != 0) return false;
    const std::size_t sectors = file.size() / sectorSize - 1;
    const auto inside = [&](std::uint32_t s) { return s < sectors; };
    const auto sector = [&](std::uint32_t s) {
        return file.subspan((s + std::size_t{1}) * sectorSize, sectorSize);
    };
    // An empty chain starts at a mark; one that is not starts inside the file.
    const auto chainStart = [&](std::uint32_t first, std::uint32_t count) {
        return count == 0 ? first == kEndOfChain || first == kFreeSector : inside(first) && count <= sectors;
    };
    if (fatSectors == 0 || fatSectors > sectors || !inside(firstDirectory) ||
        !chainStart(firstMiniFat, miniFatSectors) || !chainStart(nextDifat, difatSectors))
        return false;

    // The FAT's sectors: from the header, then from each DIFAT sector in turn (its last entry
    // names the next).
    std::vector<std::uint32_t> fatList;
    for (std::size_t k = 0; k < kHeaderFatEntries; ++k) {
        const std::uint32_t s = header.u32();
        if (k < fatSectors ? !inside(s) : s != kFreeSector) return false;
        if (k < fatSectors) fatList.push_back(s);
    }
    const std::size_t perDifatSector = sectorSize / 4 - 1;
    for (std::uint32_t d = 0; d < difatSectors && fatList.size() < fatSectors; ++d) {
        if (!inside(nextDifat)) return false;
        platform::ByteReader entries(sector(nextDifat));
        for (std::size_t k = 0; k < perDifatSector && fatList.size() < fatSectors; ++k) {
            const std::uint32_t s = entries.u32();
            if (!inside(s)) return false;
            fatList.push_back(s);
        }
        entries.seek(sectorSize - 4);
        nextDifat = entries.u32();
    }
    if (fatList.size() != fatSectors) return false;
    const auto next = [&](std::uint32_t s) {
        const std::size_t perFatSector = sectorSize / 4;
        const std::size_t k = s / perFatSector;
        if (k >= fatList.size()) return kFreeSector;
        return platform::ByteReader(sector(fatList[k]), (s % perFatSector) * 4).u32();
    };

    // The directory: a chain that stays inside the file and ends, of entries whose names fit.
    std::uint32_t s = firstDirectory;
    for (std::size_t steps = 0; s != kEndOfChain; ++steps) {
        if (!inside(s) || steps >= sectors) return false;
        const auto entries = sector(s);
        for (std::size_t e = 0; e < sectorSize; e += kDirectoryEntrySize) {
            const std::uint16_t nameBytes = platform::ByteReader(entries, e + kNameFieldSize).u16();
            if (nameBytes > kNameFieldSize || nameBytes % 2 != 0) return false;
        }
        s = next(s);
    }
    return true;
}

}  // namespace shared::workbook
