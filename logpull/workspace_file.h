#pragma once
// The monitor workspace file: the main window's placement and up to 32 monitor windows with
// their channels, names, fonts and column widths. 42,172 bytes, little-endian, packed:
//   0     u32 format version (2 when written)
//   4     33 reserved
//   37    u32 window record count (0..32)
//   41    100 reserved
//   141   u8  program setting byte
//   142   2 reserved
//   144   44  main window placement
//   188   32 x 1,312 window records
// Reserved bytes are written as they were read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace logpull {

inline constexpr std::size_t kWorkspaceSize = 42172;
inline constexpr std::size_t kWorkspaceWindows = 32;
inline constexpr std::size_t kWorkspaceChannels = 512;

/// The 44-byte window placement record.
struct WindowPlacement {
    std::uint32_t length = 44;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 1;
    std::int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowPlacement&) const = default;
};

/// The 60-byte font description (height, width, escapement, orientation, weight, six style
/// bytes, quality, pitch and family, 32-character face name).
struct FontDescription {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::array<char, 32> faceName{};
    bool operator==(const FontDescription&) const = default;
};

/// One monitor window, 1,312 bytes.
struct WindowRecord {
    WindowPlacement placement;                                 // 0
    std::array<std::uint16_t, kWorkspaceChannels> channels{};  // 44
    std::uint32_t channelCount = 0;                            // 1068
    std::uint8_t active = 0;                                   // 1072
    std::array<char, 109> name{};                              // 1073 NUL-terminated
    std::array<std::uint16_t, 5> columnWidths{};               // 1182
    std::array<std::uint8_t, 60> columnReserved{};             // 1192
    FontDescription font;                                      // 1252
    bool operator==(const WindowRecord&) const = default;
};

struct WorkspaceFile {
    std::uint32_t version = 2;
    std::array<std::uint8_t, 33> reserved4{};
    std::uint32_t recordCount = 0;
    std::array<std::uint8_t, 100> reserved41{};
    std::uint8_t settingByte = 0;
    std::array<std::uint8_t, 2> reserved142{};
    WindowPlacement mainPlacement;
    std::array<WindowRecord, kWorkspaceWindows> windows{};

    std::vector<std::uint8_t> toBytes() const;
    /// Reads a file's bytes over the image held: a shorter file leaves the rest as it was.
    void readOver(std::span<const std::uint8_t> bytes);
    /// The records to restore: the count limited to 0..32.
    std::size_t usableRecords() const;

    bool operator==(const WorkspaceFile&) const = default;
};

inline constexpr std::uint32_t kMostWindowChannels = 1024;
inline constexpr std::uint16_t kLastChannelId = 1023;
/// The highest show command of a window placement (the Windows SW_ values run 0..11).
inline constexpr std::uint32_t kLastShowCommand = 11;

/// Why the bytes read from the start of a file (at most a workspace's size) are no workspace:
/// none, fewer than a workspace holds, a format version this program never wrote, or a body
/// that no program wrote (a show state, active flag, channel count or channel id out of its
/// range, a window name or font face that does not end). Nothing when they are one.
std::optional<std::string> workspaceFault(std::span<const std::uint8_t> bytes);

/// A window name cut to the 79 characters the record keeps.
std::array<char, 109> storedWindowName(const std::string& name);
std::string windowName(const std::array<char, 109>& stored);

}  // namespace logpull
