#include "analysis/core/data_file_header.h"

#include "platform/core/file_util.h"

namespace analysis::core {
namespace {

HeaderProblem problem(HeaderFault fault, platform::ErrorCode code, std::string message) {
    return {fault, platform::Error{code, std::move(message)}};
}

}  // namespace

HeaderRead ReadDataFileHeader(const std::string& path, const std::optional<std::array<char, 16>>& magic,
                              HeaderLayout layout) {
    using platform::ErrorCode;
    HeaderRead read;
    auto whole = platform::readFileAt(path, 0, shared::CarConfig::kSize);
    if (!whole) {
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

HeaderProblem WriteDataFileHeader(const std::string& path, const shared::CarConfig& header) {
    const auto before = ReadDataFileHeader(path, header.FileMagic, HeaderLayout::Current);
    if (!before.ok()) return before.Problem;
    const auto written = platform::rewriteFileAt(path, 0, header.toBytes());
    if (written) return {};
    // The file keeps the header it had rather than a part of the new one.
    (void)platform::rewriteFileAt(path, 0, before.Header.toBytes());
    return problem(HeaderFault::WriteFailed, written.error().code, written.message());
}

}  // namespace analysis::core
