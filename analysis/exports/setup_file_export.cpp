/*
 * Splits the setup export around the choice of a path. ReadSetupForExport checks the current
 * outing, makes the libraries folder and returns the header of the outing's data file as bytes;
 * WriteSetupFile later puts those bytes at the chosen path. The two share no state, so the caller
 * must carry the bytes from one to the other.
 */
#include "analysis/exports/setup_file_export.h"

#include <filesystem>
#include <system_error>

#include "analysis/core/data_file_header.h"
#include "analysis/exports/export_selection.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/core/lasting_create.h"
#include "shared/car_config.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace analysis::exports {

std::string CreatedMessage(std::string_view path) { return std::string(path) + " has been created"; }

// The cut counts characters of the whole name, extension included, so a name of eight characters
// or fewer is kept as it is.
std::string SetupFileInitialName(std::string_view dataFilePath) {
    return shared::StripPath(dataFilePath).substr(0, 8);
}

platform::Result<std::vector<std::uint8_t>> ReadSetupForExport(core::AnalysisSession& session,
                                                               const std::string& libsDirectory) {
    auto found = ExportOuting(session.currentFolder(), session.CurrentOuting);
    if (!found) return found.error();
    const core::OutingRecord& outing = **found;
    if (outing.LoggerSerial == core::kConvertedSerial)
        return platform::Error{platform::ErrorCode::Refused, std::string(kConvertedSetupText)};

    if (libsDirectory.empty())
        return platform::Error{platform::ErrorCode::NotFound, "No libraries folder is set."};
    // Done only once the outing has been accepted, so a refused export creates no folder.
    if (auto made = platform::makeFolderLastingly(libsDirectory); !made)
        return platform::Error{platform::ErrorCode::Io,
                               "Cannot create the folder " + libsDirectory + ": " + made.message()};

    // Any magic and either layout: the setup is the header the outing was recorded with. Read off
    // the caller's thread, bounded: the worker owns the path it reads.
    const auto read = shared::askWithin(outing.DataFilePath, [path = outing.DataFilePath] {
        return core::ReadDataFileHeader(path, std::nullopt, core::HeaderLayout::Any);
    });
    // No result means the wait ran out; a result that is not ok means the read finished but gave
    // no usable header.
    if (!read)
        return platform::Error{platform::ErrorCode::Timeout,
                               shared::cannotBeReached("The file", outing.DataFilePath,
                                                       shared::notAnsweringWords(outing.DataFilePath))};
    if (!read->ok()) return read->Problem.Error;
    // Set only after both checks, so a failed read leaves the header the session held before.
    session.LoadedHeader = read->Header;
    return read->Header.toBytes();
}

platform::Status WriteSetupFile(std::span<const std::uint8_t> header, const std::string& path) {
    // Checked before the replacement starts, so bytes of the wrong length leave an existing setup
    // file untouched.
    if (header.size() != shared::CarConfig::kSize)
        return platform::Status::fail(platform::ErrorCode::BadFormat, "A setup holds 16384 bytes.");
    if (auto written = platform::replaceAsAsked(path, header); !written) return written.error();
    return platform::Status::success();
}

}  // namespace analysis::exports
