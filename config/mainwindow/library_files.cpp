/*
 * Reads, writes, creates and lists the two kinds of library file. Reading loads the whole file,
 * checks size and magic before any entry or record is decoded, and keeps a FileState of the bytes
 * read. Writing builds the complete file in memory and passes it to writeWhole with that
 * FileState, so a changed library goes only over the file it came from; a new library is written
 * without one. The fromBytes and writeTo pairs define the layout and must name the same fields in
 * the same order. Failures come back as a Status or Result whose message starts with the path.
 */
#include "config/mainwindow/library_files.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/car_field_io.h"

namespace config::mainwindow {

using platform::ErrorCode;
using platform::Result;
using platform::Status;

namespace {

// Puts the path in front of the reason, so callers that pass the message on, such as
// listLibraries, need not add it again.
platform::Error failure(ErrorCode code, const std::filesystem::path& path, const std::string& reason) {
    return platform::Error{code, path.string() + ": " + reason};
}

bool endsWithLib(const std::string& name) {
    // The length is unsigned, so without this test size() - 4 would wrap round for a name such as
    // "A".
    if (name.size() < 4) return false;
    return platform::upperCase(name.substr(name.size() - 4)) == ".LIB";
}

}  // namespace

std::string_view libraryMagic(LibraryKind kind) {
    return kind == LibraryKind::Calibration ? kCalLibraryMagic : kSetupLibraryMagic;
}

// Reserved stays all zero. Only an empty comment is replaced by the default; one made of blanks is
// stored as given.
LibraryHeader LibraryHeader::make(LibraryKind kind, std::string_view version, std::string_view comment) {
    LibraryHeader header;
    platform::storeText(header.Magic, libraryMagic(kind));
    platform::storeText(header.Version, version);
    platform::storeText(header.Comment, comment.empty() ? kDefaultNewComment : comment);
    return header;
}

// The reading order is the file layout: magic at byte 0, version at 32, comment at 40, reserved at
// 72, 128 bytes in all. Callers check the length first.
LibraryHeader LibraryHeader::fromBytes(std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    LibraryHeader header;
    header.Magic = in.chars<32>();
    header.Version = in.chars<8>();
    header.Comment = in.chars<32>();
    header.Reserved = in.bytes<56>();
    return header;
}

void LibraryHeader::writeTo(std::vector<std::uint8_t>& out) const {
    // Starting the writer at out.size() appends the header; a start at 0 would overwrite what the
    // vector already holds.
    platform::ByteWriter w(out, out.size());
    w.chars(Magic);
    w.chars(Version);
    w.chars(Comment);
    w.bytes(Reserved);
}

bool LibraryHeader::isKind(LibraryKind kind) const {
    // The view takes its length from the array because the field has no terminating NUL to stop
    // at.
    const std::string_view field(Magic.data(), Magic.size());
    return field.find(libraryMagic(kind)) != std::string_view::npos;
}

std::string LibraryHeader::comment() const { return platform::fetchText(Comment); }

// Goes through the record's file form, not its memory layout, so padding and byte order in the
// struct do not matter; the first 98 bytes of that form are the shared part.
CalibrationBytes calibrationBytesOf(const shared::AnalogCalibration& cal) {
    std::vector<std::uint8_t> all;
    shared::writeRecord(all, 0, cal);
    CalibrationBytes bytes{};
    std::copy_n(all.begin(), kCalibrationBytes, bytes.begin());
    return bytes;
}

// Writes the record out, lays the 98 bytes over its start and reads it back. Bytes from 98 on come
// from the old record, which is how its final text survives.
void setCalibrationBytes(shared::AnalogCalibration& cal, const CalibrationBytes& bytes) {
    std::vector<std::uint8_t> all;
    shared::writeRecord(all, 0, cal);
    std::copy(bytes.begin(), bytes.end(), all.begin());
    cal = shared::readRecord<shared::AnalogCalibration>(all);
}

// Layout: name at byte 0, calibration at 32, channel number at 130, reserved at 132, which adds up
// to the 244 bytes of kCalEntrySize.
CalLibraryEntry CalLibraryEntry::fromBytes(std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    CalLibraryEntry entry;
    entry.Name = in.chars<32>();
    entry.Calibration = in.bytes<kCalibrationBytes>();
    entry.ChannelNumber = in.i16();
    entry.Reserved = in.bytes<112>();
    return entry;
}

void CalLibraryEntry::writeTo(std::vector<std::uint8_t>& out) const {
    platform::ByteWriter w(out, out.size());
    w.chars(Name);
    w.bytes(Calibration);
    w.i16(ChannelNumber);
    w.bytes(Reserved);
}

std::string CalLibraryEntry::name() const { return platform::fetchText(Name); }

// Only -1 counts as held; any other flag value, or an item outside 0 to 63, gives false. The range
// test must come before the index is used.
bool SetupLibrary::holdsItem(int item) const {
    return item >= 0 && item < static_cast<int>(kSetupIndexFlags) &&
           ItemIndex[static_cast<std::size_t>(item)] == -1;
}

std::uint64_t calEntryCount(std::uint64_t fileLength) {
    // Also keeps the unsigned subtraction below from wrapping for a file shorter than the header.
    if (fileLength <= kLibraryHeaderSize) return 0;
    // Adding half an entry before dividing rounds to the nearest count. 400 bytes: (272 + 122) /
    // 244 = 1 entry, with 28 bytes over. 516 bytes: (388 + 122) / 244 = 2 entries, although the
    // second is incomplete.
    return (fileLength - kLibraryHeaderSize + kCalEntrySize / 2) / kCalEntrySize;
}

// With k equal to the number of entries this is also the end of the last entry, and so the length
// of a library: two entries give 128 + 488 = 616.
std::uint64_t calEntryOffset(std::uint64_t k) { return kLibraryHeaderSize + kCalEntrySize * k; }

Result<CalLibrary> readCalLibrary(const std::filesystem::path& path) {
    auto bytes = platform::readFile(path.string());
    if (!bytes) return failure(bytes.code(), path, bytes.message());
    const auto& data = bytes.value();
    if (data.size() < kLibraryHeaderSize) {
        return failure(ErrorCode::BadFormat, path, "shorter than a library header");
    }
    CalLibrary library;
    library.Header = LibraryHeader::fromBytes(std::span(data).first(kLibraryHeaderSize));
    if (!library.Header.isKind(LibraryKind::Calibration)) {
        return failure(ErrorCode::BadFormat, path, "not a calibration library");
    }
    const std::uint64_t count = calEntryCount(data.size());
    // The count may have been rounded up, so the end of the last entry is compared with the real
    // length: 516 bytes count as 2 entries, which need 616, and are refused. After a rounding down
    // the bytes left over are ignored. This check keeps each subspan below inside the data.
    if (calEntryOffset(count) > data.size()) {
        return failure(ErrorCode::BadFormat, path, "the last calibration entry is cut short");
    }
    library.Entries.reserve(count);
    for (std::uint64_t k = 0; k < count; ++k) {
        library.Entries.push_back(
            CalLibraryEntry::fromBytes(std::span(data).subspan(calEntryOffset(k), kCalEntrySize)));
    }
    // Taken from the same bytes that were decoded, so that writeCalLibrary can tell which file
    // content this library stands for.
    library.Read = platform::FileState::read(path.string(), data);
    return library;
}

Result<SetupLibrary> readSetupLibrary(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return failure(ErrorCode::NotFound, path, ec.message());
    // The size is asked for first, so a file of the wrong length is refused without being loaded.
    if (size != kSetupLibrarySize) {
        return failure(ErrorCode::BadFormat, path,
                       "a setup library is " + std::to_string(kSetupLibrarySize) + " bytes, this file " +
                           std::to_string(size));
    }
    auto bytes = platform::readFile(path.string());
    if (!bytes) return failure(bytes.code(), path, bytes.message());
    const auto& data = bytes.value();
    // The file may have changed between the size query and the read, and the fixed offsets below
    // rely on the exact length.
    if (data.size() != kSetupLibrarySize) return failure(ErrorCode::BadFormat, path, "changed while read");
    SetupLibrary library;
    library.Header = LibraryHeader::fromBytes(std::span(data).first(kLibraryHeaderSize));
    if (!library.Header.isKind(LibraryKind::Setup))
        return failure(ErrorCode::BadFormat, path, "not a setup library");
    platform::ByteReader in(data, kLibraryHeaderSize);
    // The 64 flags fill bytes 128 to 255; the car record starts at 256.
    for (auto& flag : library.ItemIndex) flag = in.i16();
    auto record =
        shared::CarConfig::fromBytes(std::span(data).subspan(kLibraryHeaderSize + 2 * kSetupIndexFlags));
    if (!record) return failure(record.code(), path, record.message());
    library.Record = record.value();
    library.Read = platform::FileState::read(path.string(), data);
    if (auto count = library.Record.checkedLoggingTableCount(); !count) {
        return failure(ErrorCode::BadFormat, path,
                       "logging table count " + std::to_string(library.Record.LoggingTableCount) +
                           " lies outside 0 to 128");
    }
    return library;
}

namespace {

// Over the file as `read` (none: a file the user picked in a save dialog, whatever it holds).
Status writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                  const platform::FileState* read) {
    // A library read from another path (or made anew) stands for nothing there.
    auto written = !read ? platform::replaceAsAsked(path.string(), bytes)
                   : read->path == path.string()
                       ? platform::replaceFile(*read, bytes)
                       : platform::replaceFile(platform::FileState::absent(path.string()), bytes);
    if (!written) return failure(written.code(), path, written.error().message);
    return {};
}

std::vector<std::uint8_t> setupLibraryBytes(const SetupLibrary& library) {
    std::vector<std::uint8_t> out;
    out.reserve(kSetupLibrarySize);
    library.Header.writeTo(out);
    // Starts at byte 128, behind the header. The record is then inserted at the end of the vector,
    // so the flags must all be written before it.
    platform::ByteWriter w(out, out.size());
    for (auto flag : library.ItemIndex) w.i16(flag);
    const auto record = library.Record.toBytes();
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

}  // namespace

// The library is const, so its Read still describes the file from before this write; read the
// library again before writing it a second time.
Status writeCalLibrary(const std::filesystem::path& path, const CalLibrary& library) {
    std::vector<std::uint8_t> out;
    out.reserve(calEntryOffset(library.Entries.size()));
    library.Header.writeTo(out);
    for (const auto& entry : library.Entries) entry.writeTo(out);
    return writeWhole(path, out, &library.Read);
}

Status writeSetupLibrary(const std::filesystem::path& path, const SetupLibrary& library) {
    return writeWhole(path, setupLibraryBytes(library), &library.Read);
}

Status createLibrary(const std::filesystem::path& path, LibraryKind kind, std::string_view version,
                     std::string_view comment) {
    // The library's file is one the user picked in a save dialog.
    const auto header = LibraryHeader::make(kind, version, comment);
    if (kind == LibraryKind::Calibration) {
        std::vector<std::uint8_t> out;
        header.writeTo(out);
        // No FileState is passed, so a file already at this path is replaced whatever it holds.
        return writeWhole(path, out, nullptr);
    }
    SetupLibrary library;
    library.Header = header;
    // A buffer of exactly kSize zero bytes is decoded to get the blank record. The ItemIndex flags
    // are zero by default, so holdsItem is false for each item of a new library.
    auto zero = shared::CarConfig::fromBytes(std::vector<std::uint8_t>(shared::CarConfig::kSize, 0));
    library.Record = zero.value();
    return writeWhole(path, setupLibraryBytes(library), nullptr);
}

// Does not check the kind; callers test isKind themselves. A short file must give BadFormat,
// because listLibraries skips a file on that code and stops on others.
Result<LibraryHeader> readLibraryHeader(const std::filesystem::path& path) {
    auto bytes = platform::readFile(path.string());
    if (!bytes) return failure(bytes.code(), path, bytes.message());
    if (bytes->size() < kLibraryHeaderSize)
        return failure(ErrorCode::BadFormat, path, "shorter than a library header");
    return LibraryHeader::fromBytes(std::span(bytes.value()).first(kLibraryHeaderSize));
}

Status editLibraryComment(const std::filesystem::path& path, std::string_view comment) {
    auto bytes = platform::readFile(path.string());
    if (!bytes) return failure(bytes.code(), path, bytes.message());
    // The state has to be taken before the move on the next line, which takes the bytes out of the
    // result.
    const platform::FileState read = platform::FileState::read(path.string(), *bytes);
    auto data = std::move(bytes.value());
    if (data.size() < kLibraryHeaderSize)
        return failure(ErrorCode::BadFormat, path, "shorter than a library header");
    auto header = LibraryHeader::fromBytes(std::span(data).first(kLibraryHeaderSize));
    if (!comment.empty()) platform::storeText(header.Comment, comment);
    std::vector<std::uint8_t> head;
    header.writeTo(head);
    // Only the first 128 bytes are replaced, so entries or record behind them pass through
    // undecoded. The magic is not checked here.
    std::copy(head.begin(), head.end(), data.begin());
    return writeWhole(path, data, &read);
}

LibraryListing listLibraries(const std::filesystem::path& folder, LibraryKind kind) {
    LibraryListing listing;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    if (ec) {
        listing.Error = folder.string() + ": " + ec.message();
        return listing;
    }
    // Directory iteration has no set order, so the names are sorted. The comparison is by
    // character code: "B.LIB" comes before "a.lib".
    std::sort(names.begin(), names.end());
    std::erase_if(names, [](const std::string& n) { return !endsWithLib(n); });
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto header = readLibraryHeader(folder / names[i]);
        if (!header) {
            if (header.code() == ErrorCode::BadFormat) continue;  // too short to be a library
            listing.Error = header.message();
            return listing;
        }
        if (!header->isKind(kind)) continue;
        // Position counts all names ending in .LIB, also those skipped above. With a setup library
        // A.LIB and a calibration library B.LIB, a calibration listing holds B.LIB alone, at
        // position 1.
        listing.Libraries.push_back({names[i], names[i] + " - " + header->comment(), static_cast<int>(i)});
    }
    return listing;
}

std::filesystem::path libraryPath(std::string_view folder, std::string_view fileName) {
    // Only blanks at the end go; those inside the folder name stay. "/libs  " with "A.LIB" gives
    // "/libs/A.LIB", and a folder of nothing but blanks becomes empty, which leaves the bare file
    // name.
    const auto end = folder.find_last_not_of(' ');
    const std::string trimmed(folder.substr(0, end == std::string_view::npos ? 0 : end + 1));
    return std::filesystem::path(trimmed) / std::string(fileName);
}

}  // namespace config::mainwindow
