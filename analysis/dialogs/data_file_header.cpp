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
    case HeaderFault::WrongMagic:
    case HeaderFault::NotTheOuting: return {ErrorCode::BadFormat, "The file is not the outing's data file"};
    case HeaderFault::Garbled:
    case HeaderFault::OlderLayout: return {ErrorCode::Refused, "The data file has the older layout"};
    case HeaderFault::WriteFailed:
    case HeaderFault::None: break;
    }
    return {ErrorCode::Io, "Unable to write file"};
}

}  // namespace

platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing) {
    auto read = core::ReadOutingHeader(outing.DataFilePath, outing.FileMark);
    if (!read.ok()) return dialogError(read.Problem);
    return read.Header;
}

platform::Status writeOutingHeader(const core::OutingRecord& outing, const shared::CarConfig& header) {
    if (auto problem = core::WriteDataFileHeader(outing.DataFilePath, outing.FileMark, header))
        return dialogError(problem);
    return {};
}

}  // namespace analysis::dialogs
