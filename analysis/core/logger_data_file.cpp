/*
 * Interprets raw sample blocks and writes edited lap starts back to a data file's beacon table.
 * For reading, HeldBlockLength limits a block to the bytes the file has, EncodingOf picks the
 * storage type and DecodeSamples widens the samples to doubles. WriteBeaconTable first checks the
 * file against its mark, then changes the beacon fields on a copy of the header and hands both the
 * earlier bytes and the copy to WriteDataFileHeader.
 */
#include "analysis/core/logger_data_file.h"

#include "analysis/core/data_file_header.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace analysis::core {
namespace {

template <typename T>
void decodeAs(std::span<const std::uint8_t> bytes, std::span<double> out) {
    // The shorter side sets the count: 10 bytes of a 4-byte type give 2 samples, the odd 2 bytes
    // are ignored, and entries of `out` past the count keep their values.
    const std::size_t n = std::min(out.size(), bytes.size() / sizeof(T));
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(platform::loadLittle<T>(bytes.data() + i * sizeof(T)));
}

}  // namespace

std::int64_t HeldBlockLength(std::int32_t position, std::int32_t length, std::uint64_t fileSize) {
    const auto size = static_cast<std::int64_t>(std::min<std::uint64_t>(fileSize, INT64_MAX));
    // Widened before the subtraction, so even the lowest position cannot overflow.
    const std::int64_t offset = static_cast<std::int64_t>(position) - 1;
    if (offset < 0 || length <= 0) return 0;
    // Position 16385 with length 1000 in a file of 17000 bytes holds 616 bytes; a block that
    // begins past the end holds 0.
    return std::clamp<std::int64_t>(size - offset, 0, length);
}

SampleEncoding EncodingOf(std::int16_t bytesPerSample, std::int16_t channelId, bool convertedFile) {
    switch (bytesPerSample) {
    case 1: return SampleEncoding::UInt8;
    case 2: return SampleEncoding::Int16;
    case 4: {
        const bool ecuFloat = channelId >= 128 && channelId <= 224 && channelId != 158;
        return convertedFile || ecuFloat ? SampleEncoding::Float32 : SampleEncoding::Int32;
    }
    case 8: return SampleEncoding::Float64;
    default: return SampleEncoding::None;
    }
}

std::size_t EncodingSize(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::UInt8: return 1;
    case SampleEncoding::Int16: return 2;
    case SampleEncoding::Int32:
    case SampleEncoding::Float32: return 4;
    case SampleEncoding::Float64: return 8;
    case SampleEncoding::None: return 0;
    }
    return 0;
}

void DecodeSamples(SampleEncoding encoding, std::span<const std::uint8_t> bytes, std::span<double> out) {
    switch (encoding) {
    case SampleEncoding::UInt8: decodeAs<std::uint8_t>(bytes, out); break;
    case SampleEncoding::Int16: decodeAs<std::int16_t>(bytes, out); break;
    case SampleEncoding::Int32: decodeAs<std::int32_t>(bytes, out); break;
    case SampleEncoding::Float32: decodeAs<float>(bytes, out); break;
    case SampleEncoding::Float64: decodeAs<double>(bytes, out); break;
    case SampleEncoding::None: break;
    }
}

}  // namespace analysis::core

namespace analysis::core {

platform::Status WriteBeaconTable(const std::string& path, const DataFileMark& mark,
                                  std::vector<std::uint8_t>& headerRead,
                                  std::span<const std::int32_t> lapStarts, platform::WriteIntent intent) {
    using platform::ErrorCode;
    using platform::Status;
    // Refused before the file is touched, since the loop below would run past the fixed table.
    if (lapStarts.size() > shared::CarConfig::kBeaconTimes) {
        return Status::fail(ErrorCode::OutOfRange, kUnableToWriteFileText);
    }
    // Another file put in its place, or one whose older layout keeps other fields where the
    // beacon table lies, is left as it is.
    // The program's words, then the file and the reason.
    const auto failed = [](const platform::Error& error, const char* words) {
        return Status::fail(error.code,
                            error.message.empty() ? std::string(words) : words + ("\n" + error.message));
    };
    auto read = ReadOutingHeader(path, mark);
    if (!read.ok()) return failed(read.Problem.Error, kUnableToOpenFileText);
    // The beacons go onto the header as it was read, so only they are written.
    if (headerRead.size() != shared::CarConfig::kSize) headerRead = read.Header.toBytes();
    auto base = shared::CarConfig::fromBytes(headerRead);
    if (!base) return Status::fail(ErrorCode::Internal, kUnableToWriteFileText);
    // Edited as a copy, so headerRead still has the bytes as read when the two are passed on
    // together.
    shared::CarConfig header = *base;
    std::int64_t offset = 0;
    // Puts back the shift that LapStartsFromBeacons takes off: logged time 100000, wrap time
    // 180000 and flag 2 give an offset of 10000, so a lap start of 15000 is stored as 25000.
    if (const std::int16_t wrapFlag = header.WrapCount; wrapFlag > 0) {
        offset = static_cast<std::int64_t>(
            platform::roundHalfEven(header.LoggedTime - static_cast<double>(header.WrapTime) / wrapFlag));
    }
    header.BeaconCount = static_cast<std::int16_t>(lapStarts.size());
    for (std::size_t i = 0; i < lapStarts.size(); ++i) {
        header.BeaconTimes[i] = static_cast<std::int32_t>(lapStarts[i] + offset);
    }
    if (auto problem = WriteDataFileHeader(path, mark, headerRead, header, intent)) {
        // Passed on as it is, so the caller can still tell this case by its code and message; the
        // other faults get the program's words in front.
        if (problem.Fault == HeaderFault::Changed) return problem.Error;
        const bool replaced = problem.Fault != HeaderFault::WriteFailed;
        return failed(problem.Error, replaced ? kUnableToOpenFileText : kUnableToWriteFileText);
    }
    // Updated only after a successful write, so the next call starts from the beacons stored here
    // and does not take them for someone else's change.
    headerRead = header.toBytes();
    return {};
}

}  // namespace analysis::core
