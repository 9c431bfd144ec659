#pragma once
// Setup and calibration library files (".LIB"). Both start with a 128-byte header: magic (32),
// version of the creating program (8), comment (32), reserved (56). A calibration library
// follows with 244-byte entries up to the end of the file; a setup library is exactly 16,640
// bytes: header, 64 signed 16-bit setup item flags (-1 held, 0 not held) and one car
// configuration record. Texts are blank-padded; numbers little-endian.
//
// Libraries are exchanged between teams, so every size and count is checked before use, and
// every change is written to a temporary file that is renamed over the library.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace config::mainwindow {

enum class LibraryKind { Calibration, Setup };

inline constexpr std::string_view kCalLibraryMagic = "ZAQ V6.0 Cal Library";
inline constexpr std::string_view kSetupLibraryMagic = "ZAQ V6.0 Setup Library";
inline constexpr std::size_t kLibraryHeaderSize = 128;
inline constexpr std::size_t kCalEntrySize = 244;
inline constexpr std::size_t kSetupIndexFlags = 64;
inline constexpr std::size_t kSetupLibrarySize =
    kLibraryHeaderSize + 2 * kSetupIndexFlags + shared::CarConfig::kSize;
/// The comment a new library gets when none is typed.
inline constexpr std::string_view kDefaultNewComment = "New library";

std::string_view libraryMagic(LibraryKind kind);

struct LibraryHeader {
    std::array<char, 32> Magic{};
    std::array<char, 8> Version{};
    std::array<char, 32> Comment{};
    std::array<std::uint8_t, 56> Reserved{};

    static LibraryHeader make(LibraryKind kind, std::string_view version, std::string_view comment);
    static LibraryHeader fromBytes(std::span<const std::uint8_t> bytes);
    void writeTo(std::vector<std::uint8_t>& out) const;
    /// The magic field contains the kind's magic text (anywhere in its 32 characters).
    bool isKind(LibraryKind kind) const;
    std::string comment() const;
};

/// The calibration fields a library entry shares with an analog calibration record: the
/// record's bytes 0..97, everything but its final 2-character text.
inline constexpr std::size_t kCalibrationBytes = 98;
using CalibrationBytes = std::array<std::uint8_t, kCalibrationBytes>;

CalibrationBytes calibrationBytesOf(const shared::AnalogCalibration& cal);
/// Puts the bytes into a record, keeping its final text.
void setCalibrationBytes(shared::AnalogCalibration& cal, const CalibrationBytes& bytes);

struct CalLibraryEntry {
    std::array<char, 32> Name{};
    CalibrationBytes Calibration{};
    std::int16_t ChannelNumber = 0;
    std::array<std::uint8_t, 112> Reserved{};

    static CalLibraryEntry fromBytes(std::span<const std::uint8_t> bytes);
    void writeTo(std::vector<std::uint8_t>& out) const;
    std::string name() const;
};

struct CalLibrary {
    LibraryHeader Header;
    std::vector<CalLibraryEntry> Entries;
    /// The file as read (a library made anew: nothing there); a write goes only over it.
    platform::FileState Read;
};

struct SetupLibrary {
    LibraryHeader Header;
    std::array<std::int16_t, kSetupIndexFlags> ItemIndex{};
    shared::CarConfig Record{};
    /// The file as read (a library made anew: nothing there); a write goes only over it.
    platform::FileState Read;

    bool holdsItem(int item) const;
};

/// The number of entries a calibration library of `fileLength` bytes holds: (length - 128)
/// / 244 rounded to the nearest whole number.
std::uint64_t calEntryCount(std::uint64_t fileLength);
/// The byte offset of entry k (from 0), in 64 bits.
std::uint64_t calEntryOffset(std::uint64_t k);

/// Reads a calibration library whole. A file shorter than the header, with the wrong magic,
/// or whose last entry is cut short is refused with a message naming the file.
platform::Result<CalLibrary> readCalLibrary(const std::filesystem::path& path);
/// Reads a setup library: a file of any size but 16,640 bytes, the wrong magic, or a logging
/// table count outside 0..128 is refused with a message naming the file.
platform::Result<SetupLibrary> readSetupLibrary(const std::filesystem::path& path);

/// Writes a library whole through a temporary file renamed over it, only over the file as the
/// library was read (a library made anew: only where nothing is); a failure names the file and
/// the reason and leaves the old file as it was.
platform::Status writeCalLibrary(const std::filesystem::path& path, const CalLibrary& library);
platform::Status writeSetupLibrary(const std::filesystem::path& path, const SetupLibrary& library);

/// Creates a new library of a kind: the header alone (calibration) or header, an all-zero
/// index and an all-zero record (setup). An empty comment gives "New library".
platform::Status createLibrary(const std::filesystem::path& path, LibraryKind kind, std::string_view version,
                               std::string_view comment);

/// Reads the header of any library file (the first 128 bytes).
platform::Result<LibraryHeader> readLibraryHeader(const std::filesystem::path& path);
/// Replaces a library's comment (cut to 32 characters) when `comment` is not empty; the rest
/// of the header and the file stay as they were. The header is rewritten either way.
platform::Status editLibraryComment(const std::filesystem::path& path, std::string_view comment);

/// One listed library: its file name, the line shown and its position in the folder's list.
struct ListedLibrary {
    std::string FileName;
    std::string Line;  // file name + " - " + comment
    int Position = 0;
};

struct LibraryListing {
    std::vector<ListedLibrary> Libraries;
    /// Empty when every file could be read; else why the listing stopped early.
    std::string Error;
};

/// The libraries of a kind in a folder: files ending ".LIB" (any letter case) in alphabetical
/// order, kept when their magic field contains the kind's magic. A file that cannot be read
/// ends the listing there, with the reason.
LibraryListing listLibraries(const std::filesystem::path& folder, LibraryKind kind);

/// The path of a listed library: the folder with trailing blanks removed and the file name.
std::filesystem::path libraryPath(std::string_view folder, std::string_view fileName);

}  // namespace config::mainwindow
