#include "analysis/dialogs/data_file_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/core/file_util.h"

namespace analysis::dialogs {
namespace {

platform::Result<std::vector<std::uint8_t>> readHeaderBytes(const std::string& path) {
    using R = platform::Result<std::vector<std::uint8_t>>;
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return R::fail(platform::ErrorCode::NotFound, "Unable to open file");
    std::vector<std::uint8_t> bytes(shared::CarConfig::kSize);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) return R::fail(platform::ErrorCode::Io, "Unable to read file");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < bytes.size())
        return R::fail(platform::ErrorCode::BadFormat, "The file is shorter than its header");
    return bytes;
}

}  // namespace

platform::Result<shared::CarConfig> readDataFileHeader(const std::string& path) {
    auto bytes = readHeaderBytes(path);
    if (!bytes) return bytes.error();
    return shared::CarConfig::fromBytes(*bytes);
}

platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing) {
    auto header = readDataFileHeader(outing.DataFilePath);
    if (!header) return header.error();
    if (header->FileMagic != outing.HeaderMagic)
        return platform::Error{platform::ErrorCode::BadFormat, "The file is not the outing's data file"};
    return header;
}

platform::Status writeDataFileHeader(const std::string& path, const shared::CarConfig& header) {
    {
        // Only an existing file that may be written is rewritten.
        platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (!fd) return platform::Status::fail(platform::ErrorCode::Io, "Unable to open file");
    }
    auto before = readHeaderBytes(path);
    if (!before) return before.error();
    // A header of the older layout keeps other fields at these offsets: it is only rewritten
    // once the file has been converted.
    const auto stored = shared::CarConfig::fromBytes(*before);
    if (!stored || stored->FileVersion[0] < '8' || stored->FileVersion[0] > '9')
        return platform::Status::fail(platform::ErrorCode::Refused, "The data file has the older layout");
    const std::vector<std::uint8_t> bytes = header.toBytes();
    auto st = platform::writeFileAt(path, 0, bytes);
    auto back = readHeaderBytes(path);
    if (st && back && *back == bytes) return {};
    // The file keeps the header it had rather than a part of the new one.
    (void)platform::writeFileAt(path, 0, *before);
    return platform::Status::fail(platform::ErrorCode::Io, "Unable to write file");
}

}  // namespace analysis::dialogs
