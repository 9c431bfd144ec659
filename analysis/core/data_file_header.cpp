/*
 * Reads, checks and rewrites the fixed-size header at the start of a data file, and decides
 * whether a file on disk is still the one an outing came from. Identity rests on a DataFileMark:
 * magic, logger serial, download time and the used part of the logging table; the bytes held are
 * compared with the file's size separately. Header reads go through checkHeader, which turns each
 * failure into a HeaderFault. An ordinary write compares marks first and then passes writeRecords
 * a shape check that repeats the tests on the file; the layout conversion checks the magic but not
 * the mark.
 */
#include "analysis/core/data_file_header.h"

#include <algorithm>
#include <filesystem>

#include "analysis/core/header_fields.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/car_convert.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
using platform::InPlaceFile;

HeaderProblem problem(HeaderFault fault, platform::ErrorCode code, std::string message) {
    return {fault, platform::Error{code, std::move(message)}};
}

// The header of a file already read, checked for the magic and the layout asked for.
HeaderRead checkHeader(const std::string& path, platform::Result<std::vector<std::uint8_t>> whole,
                       const std::optional<std::array<char, 16>>& magic, HeaderLayout layout) {
    // The tests run from the most basic to the most specific, and Header is filled in only when
    // they have passed, so callers must look at the problem before using it.
    HeaderRead read;
    if (!whole) {
        // A read that fails with BadFormat is taken to mean fewer bytes than a header; other codes
        // mean the file could not be read.
        const bool isShort = whole.error().code == ErrorCode::BadFormat;
        read.Problem = problem(isShort ? HeaderFault::Short : HeaderFault::Unreadable, whole.error().code,
                               whole.message());
        return read;
    }
    auto header = shared::CarConfig::fromBytes(*whole);
    if (!header) {
        read.Problem = problem(HeaderFault::Garbled, ErrorCode::BadFormat, header.message());
        return read;
    }
    // Without a magic from the caller, whatever the file carries is accepted.
    if (magic && header->FileMagic != *magic) {
        read.Problem = problem(HeaderFault::WrongMagic, ErrorCode::BadFormat,
                               path + " does not carry the expected magic");
        return read;
    }
    if (layout == HeaderLayout::Current && shared::isOldLayout(*header)) {
        read.Problem = problem(HeaderFault::OlderLayout, ErrorCode::Refused, path + " has the older layout");
        return read;
    }
    read.Header = *header;
    return read;
}

// True when two marks name the same file, whatever bytes each says it held.
bool sameFile(DataFileMark a, const DataFileMark& b) {
    // The mark is taken by value, so overwriting its length leaves the caller's alone. Marks that
    // differ only in holding 0 and 80000 bytes compare equal.
    a.HeldLength = b.HeldLength;
    return a == b;
}

HeaderProblem notTheOuting(const std::string& path, const std::string& why) {
    return problem(HeaderFault::NotTheOuting, ErrorCode::BadFormat,
                   path + " is not the outing's data file: " + why);
}

// The problem of a header write through the write layer, by its fault.
HeaderProblem writeProblem(const platform::Status& written) {
    // An empty problem stands for success here and in the write functions below.
    if (written) return {};
    // The error goes up whole: what a refusal found is what its box shows and a Yes confirms.
    switch (written.code()) {
    case ErrorCode::Changed: return {HeaderFault::Changed, written.error()};
    case ErrorCode::Refused: return {HeaderFault::NotTheOuting, written.error()};
    case ErrorCode::NotFound: return {HeaderFault::Unreadable, written.error()};
    default: return {HeaderFault::WriteFailed, written.error()};
    }
}

HeaderProblem openProblem(const platform::Error& error) {
    return problem(HeaderFault::Unreadable, error.code, error.message);
}

// Checks, through the open file, that it is the outing's own.
OutingFileOpen checkOutingFile(const std::string& path, InPlaceFile file, const DataFileMark& mark) {
    // File is set only at the very end; on an earlier return it stays empty and Problem says why.
    OutingFileOpen opened;
    auto read = checkHeader(path, file.read(0, shared::CarConfig::kSize), mark.Magic, HeaderLayout::Current);
    if (!read.ok()) {
        opened.Problem = read.Problem;
        return opened;
    }
    // The length given here is 0 because sameFile ignores it; the real size is tested further
    // down.
    if (!sameFile(MarkOf(read.Header, 0), mark)) {
        opened.Problem = notTheOuting(path, "another logger, download or logging table");
        return opened;
    }
    auto size = file.size();
    if (!size) {
        opened.Problem = openProblem(size.error());
        return opened;
    }
    // A longer file passes: with 80000 bytes held, a size of 80000 or more is accepted and 79999
    // is refused.
    if (*size < mark.HeldLength) {
        opened.Problem = notTheOuting(path, "it holds fewer bytes than the outing's samples");
        return opened;
    }
    // The checked file itself is handed on with its header, so the caller goes on with the same
    // open file rather than opening the path again.
    opened.File = OutingFile{std::move(file), read.Header};
    return opened;
}

}  // namespace

// Packs the tests of checkOutingFile for the write layer, which supplies the first bytes and the
// size. The function returns a reason to refuse, or nullopt to accept, and holds copies of path
// and mark so that it can outlive the arguments.
platform::ShapeCheck OutingDataFileShape(const std::string& path, const DataFileMark& mark) {
    return {
        shared::CarConfig::kSize,
        [path, mark](std::span<const std::uint8_t> head, std::uint64_t size) -> std::optional<std::string> {
            if (head.size() < shared::CarConfig::kSize) return "it is shorter than a data file header";
            auto read = checkHeader(path, std::vector<std::uint8_t>(head.begin(), head.end()), mark.Magic,
                                    HeaderLayout::Current);
            if (!read.ok()) return read.Problem.Error.message;
            if (!sameFile(MarkOf(read.Header, 0), mark))
                return "it is not the outing's data file: another logger, download or logging table";
            if (size < mark.HeldLength) return "it holds fewer bytes than the outing's samples";
            return std::nullopt;
        }};
}

DataFileMark MarkOf(const shared::CarConfig& header, std::uint64_t heldLength) {
    DataFileMark mark;
    mark.Magic = header.FileMagic;
    mark.LoggerSerial = header.LoggerSerial;
    mark.DownloadTime = header.DownloadTime;
    // Keeps the copied range inside the table whatever the header says: a count of -3 gives no
    // entries, and one beyond the table gives the whole table. Entries past the count stay out of
    // the mark, so leftovers there do not make two files differ.
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(header.LoggingTableCount, 0, static_cast<int>(header.LoggingTable.size())));
    mark.LoggingTable.assign(header.LoggingTable.begin(),
                             header.LoggingTable.begin() + static_cast<long>(count));
    mark.HeldLength = heldLength;
    return mark;
}

// Marks are compared in the current layout, so an older header is converted first. The result is
// empty when that conversion fails.
std::optional<DataFileMark> OutingMarkOf(const shared::CarConfig& asRead, std::uint64_t heldLength) {
    if (!shared::isOldLayout(asRead)) return MarkOf(asRead, heldLength);
    auto converted = shared::ConvertOldCarFile(asRead.toBytes());
    if (!converted) return std::nullopt;
    // The magic is put back as it was read, so the mark carries the one that stands in the file.
    converted->FileMagic = asRead.FileMagic;
    return MarkOf(*converted, heldLength);
}

// Works from a header the caller has already read, and accepts the older layout, which
// OpenOutingDataFile refuses. Only the file's size is looked up on disk.
HeaderProblem CheckOutingMark(const std::string& path, const shared::CarConfig& header,
                              const DataFileMark& mark) {
    const auto marked = OutingMarkOf(header, 0);
    if (!marked || !sameFile(*marked, mark))
        return notTheOuting(path, "another logger, download or logging table");
    // With an error_code, a failed size query comes back as a problem instead of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return problem(HeaderFault::Unreadable, ErrorCode::Io, "Cannot read " + path + ": " + ec.message());
    if (size < mark.HeldLength) return notTheOuting(path, "it holds fewer bytes than the outing's samples");
    return {};
}

HeaderRead ReadDataFileHeader(const std::string& path, const std::optional<std::array<char, 16>>& magic,
                              HeaderLayout layout) {
    return checkHeader(path, platform::readFileAt(path, 0, shared::CarConfig::kSize), magic, layout);
}

HeaderRead ReadDataFileHeader(const platform::UniqueFd& file, const std::string& path,
                              const std::optional<std::array<char, 16>>& magic, HeaderLayout layout) {
    return checkHeader(path, platform::readFileAt(file, path, 0, shared::CarConfig::kSize), magic, layout);
}

OutingFileOpen OpenOutingDataFile(const std::string& path, const DataFileMark& mark,
                                  InPlaceFile::Access access) {
    auto file = InPlaceFile::open(path, access);
    if (!file) {
        OutingFileOpen failed;
        failed.Problem = openProblem(file.error());
        return failed;
    }
    return checkOutingFile(path, std::move(*file), mark);
}

// The file is closed again on return and only the header is kept, so the file may change
// afterwards; WriteDataFileHeader therefore checks it anew.
HeaderRead ReadOutingHeader(const std::string& path, const DataFileMark& mark) {
    HeaderRead read;
    auto opened = OpenOutingDataFile(path, mark, InPlaceFile::Access::Read);
    if (!opened.File) {
        read.Problem = opened.Problem;
        return read;
    }
    read.Header = opened.File->Header;
    return read;
}

HeaderProblem WriteDataFileHeader(const std::string& path, const DataFileMark& mark,
                                  std::span<const std::uint8_t> asRead, const shared::CarConfig& header,
                                  platform::WriteIntent intent) {
    // A header with another serial, download time or logging table would make the next open with
    // this mark refuse the file, so it is turned away before the disk is touched.
    if (!sameFile(MarkOf(header, 0), mark)) {
        const auto fault =
            header.FileMagic != mark.Magic ? HeaderFault::WrongMagic : HeaderFault::NotTheOuting;
        return problem(fault, ErrorCode::Refused,
                       "The header written would not mark " + path + " as the same file");
    }
    // The bytes as read are the base the changed fields are found against, so they must be exactly
    // one header long.
    if (asRead.size() != shared::CarConfig::kSize)
        return problem(HeaderFault::Garbled, ErrorCode::Internal, "No header was read of " + path);
    // Said by its fault first; the write checks the file again at the moment of writing.
    {
        // The inner scope closes this file before writeRecords opens the path for itself.
        auto opened = OpenOutingDataFile(path, mark, InPlaceFile::Access::Read);
        if (!opened.File) return opened.Problem;
    }
    // One record merged at the field: only the fields changed since `asRead` are written.
    const platform::RecordWrite record{
        "the header", 0, {asRead.begin(), asRead.end()}, header.toBytes(), HeaderFieldLayout()};
    // Nothing changed means nothing to write. This comes after the check above, so a file that is
    // gone or is another one is reported even then.
    if (record.asRead == record.replacement) return {};
    auto written = platform::writeRecords(path, std::span(&record, 1), platform::RecordWriteMode::InPlace,
                                          intent, OutingDataFileShape(path, mark));
    return writeProblem(written);
}

// Takes the mark from the header being written, with a held length of 0. The first mark comparison
// and the size test therefore cannot fail, but the file on disk must still match the header's
// magic, serial, download time and logging table.
HeaderProblem WriteDataFileHeader(const std::string& path, std::span<const std::uint8_t> asRead,
                                  const shared::CarConfig& header) {
    return WriteDataFileHeader(path, MarkOf(header, 0), asRead, header);
}

HeaderProblem ConvertDataFileHeader(const std::string& path, const shared::CarConfig& asRead,
                                    const shared::CarConfig& converted, const std::atomic<bool>* givenUp) {
    // The whole header is one record here: the conversion changes its layout.
    const platform::RecordWrite header{"the header", 0, asRead.toBytes(), converted.toBytes()};
    // The lambda refers to this call's arguments, so the shape must not be kept beyond it.
    const platform::ShapeCheck shape{
        shared::CarConfig::kSize,
        [&](std::span<const std::uint8_t> head, std::uint64_t) -> std::optional<std::string> {
            // Looked at when the shape is checked, so a flag raised before then stops the write. A
            // null pointer means the conversion cannot be given up.
            if (givenUp && givenUp->load())
                return "the conversion was given up: the file did not answer in time";
            // Any layout is let through because the file being converted still has the older one,
            // which Current would refuse.
            auto read = checkHeader(path, std::vector<std::uint8_t>(head.begin(), head.end()),
                                    asRead.FileMagic, HeaderLayout::Any);
            if (!read.ok()) return read.Problem.Error.message;
            return std::nullopt;
        }};
    auto written = platform::writeRecords(path, std::span(&header, 1), platform::RecordWriteMode::InPlace,
                                          platform::WriteIntent::Own, shape);
    return writeProblem(written);
}

}  // namespace analysis::core
