#include "analysis/dialogs/data_file_header.h"

#include "analysis/core/data_file_header.h"

namespace analysis::dialogs {
namespace {

using core::HeaderFault;
using platform::ErrorCode;

/// The dialogs' own words for why a header could not be read or written.
platform::Error dialogError(const core::HeaderProblem& problem) {
    switch (problem.Fault) {
    case HeaderFault::Unreadable:
        return {problem.Error.code,
                problem.Error.code == ErrorCode::NotFound ? "Unable to open file" : "Unable to read file"};
    case HeaderFault::Short: return {ErrorCode::BadFormat, "The file is shorter than its header"};
    case HeaderFault::WrongMagic: return {ErrorCode::BadFormat, "The file is not the outing's data file"};
    case HeaderFault::Garbled:
    case HeaderFault::OlderLayout: return {ErrorCode::Refused, "The data file has the older layout"};
    case HeaderFault::WriteFailed:
    case HeaderFault::None: break;
    }
    return {ErrorCode::Io, "Unable to write file"};
}

platform::Result<shared::CarConfig> readHeader(const std::string& path,
                                               const std::optional<std::array<char, 16>>& magic) {
    auto read = core::ReadDataFileHeader(path, magic, core::HeaderLayout::Any);
    if (!read.ok()) return dialogError(read.Problem);
    return read.Header;
}

}  // namespace

platform::Result<shared::CarConfig> readDataFileHeader(const std::string& path) {
    return readHeader(path, std::nullopt);
}

platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing) {
    return readHeader(outing.DataFilePath, outing.HeaderMagic);
}

platform::Status writeDataFileHeader(const std::string& path, const shared::CarConfig& header) {
    if (auto problem = core::WriteDataFileHeader(path, header)) return dialogError(problem);
    return {};
}

}  // namespace analysis::dialogs
