/*
 * Builds a smaller logger data file from an outing's own file. Group names are first turned into
 * ascending channel indexes; those indexes then drive both the rebuilt logging table and the
 * copying of sample blocks, so table and blocks keep one order. The source is checked and the new
 * header completed before the destination is begun, and the result appears under its final name
 * only at the commit. System errors are turned into the dialog's texts on the way out.
 */
#include "analysis/dialogs/subset_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "analysis/core/data_file_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "shared/logger_memory.h"

namespace analysis::dialogs {
namespace {

// Sorts errno values into three outcomes: no space or quota left, a path or device that is not
// there, and all others under the system's own text.
platform::Status failure(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return platform::Status::fail(platform::ErrorCode::Io, kDiskFullText);
    if (error == ENOENT || error == ENOTDIR || error == ENODEV || error == ENXIO)
        return platform::Status::fail(platform::ErrorCode::NotFound, kDriveNotReadyText);
    return platform::Status::fail(platform::ErrorCode::Io, std::strerror(error));
}

/// The subset's header from the source's.
platform::Result<shared::CarConfig> subsetHeader(shared::CarConfig h, const core::OutingRecord& outing,
                                                 const std::vector<std::int16_t>& channels,
                                                 bool keepLogbook) {
    using R = platform::Result<shared::CarConfig>;
    // The header came in by value, so clearing the log book here touches neither the source file
    // nor its loaded header.
    if (!keepLogbook) {
        h.EngineLogbookTotals.fill(0);
        h.EngineLogbookWord = 0;
        for (auto& entry : h.EngineLogbookCounters) entry.fill(0);
    }
    const std::uint32_t pageSize = shared::memoryPageSize(h);
    // Taken as a copy because the loop overwrites h.LoggingTable from slot 0 while still reading
    // source entries, including the one after the chosen channel. With channels 0 and 2, entry 2
    // lands in slot 1.
    const auto source = h.LoggingTable;
    std::size_t k = 0;
    for (std::int16_t i : channels) {
        if (i < 0 || static_cast<std::size_t>(i) >= source.size())
            return R::fail(platform::ErrorCode::OutOfRange, "Invalid logging table entry");
        shared::LoggingTableEntry e = source[static_cast<std::size_t>(i)];
        if (outing.WrapFlag != 0) {
            // A wrapped channel's region runs up to the next entry's start; the last entry of a
            // full table runs up to the end of the logger's memory.
            shared::MemoryPosition end;
            // The end comes from the neighbour in the source table, not from the next chosen
            // channel: for channels 0 and 2, entry 0 ends where source entry 1 starts.
            if (static_cast<std::size_t>(i) + 1 < source.size()) {
                end = {source[static_cast<std::size_t>(i) + 1].StartOffset,
                       source[static_cast<std::size_t>(i) + 1].StartPage};
            } else {
                end = shared::encodeMemoryPosition(
                    static_cast<std::uint32_t>(h.MemorySizeCode) * shared::kMemoryUnit, pageSize);
            }
            e.EndOffset = end.Offset;
            e.EndPage = end.Page;
        }
        h.LoggingTable[k++] = e;
    }
    // Slots from k on still hold source entries, so the count must be set to tell how many belong
    // to the subset.
    h.LoggingTableCount = static_cast<std::int16_t>(k);
    if (outing.WrapFlag >= 1) {
        // Halves go to the even number: a WrapTime of 10001 with a WrapFlag of 2 gives 5000.5,
        // which becomes 5000.
        const std::int32_t unwrapped = static_cast<std::int32_t>(
            platform::roundHalfEven(static_cast<double>(h.WrapTime) / outing.WrapFlag));
        // Must be worked out before LoggedTime is replaced. With a LoggedTime of 12000 and an
        // unwrapped time of 5000 the shift is 7000, and a beacon at 8000 moves to 1000.
        const std::int32_t shift = h.LoggedTime - unwrapped;
        h.LoggedTime = unwrapped;
        // A beacon count that fails its check ends the build with that error, before a beacon time
        // is indexed.
        auto count = h.checkedBeaconCount();
        if (!count) return count.error();
        for (std::size_t b = 0; b < *count; ++b) h.BeaconTimes[b] -= shift;
        h.WrapCount = 0;
    }
    return h;
}

/// A failed write in the dialog's words: a full disk or a missing drive by name, any other
/// failure by its own text.
platform::Status failure(const platform::FileReplacement& file, const platform::Status& st) {
    const int error = file.systemError();
    // These are the codes the errno overload has a dialog text for. Keep the two lists in step: a
    // code missing here returns the write's own status instead.
    if (error == ENOSPC || error == EDQUOT || error == ENOENT || error == ENOTDIR || error == ENODEV ||
        error == ENXIO)
        return failure(error);
    return st;
}

}  // namespace

std::vector<std::int16_t> chooseSubsetChannels(const core::OutingRecord& outing,
                                               const mainwindow::ChannelGroupTable& groups,
                                               const std::vector<int>& selectedGroups, bool keepEcu) {
    // The count is raised to at least 0 before the cast, since a negative one would become an
    // enormous vector size.
    std::vector<bool> chosen(static_cast<std::size_t>(std::max<std::int16_t>(outing.LoggedChannelCount, 0)),
                             false);
    for (int g : selectedGroups) {
        if (g < 0 || static_cast<std::size_t>(g) >= groups.Groups.size()) continue;
        for (const auto& name : groups.Groups[static_cast<std::size_t>(g)].Channels) {
            const std::string wanted = std::string(platform::trimRight(name));
            for (std::size_t i = 0; i < chosen.size() && i < outing.Channels.size(); ++i) {
                const core::ChannelRecord& r = outing.Channels[i];
                if (platform::fetchText(r.ShortName) != wanted) continue;
                if (!keepEcu && r.ChannelId >= 128) continue;
                // The loop goes on after a match, so every logged channel of that name is marked,
                // not just the first.
                chosen[i] = true;
            }
        }
    }
    // Collecting from the flags gives ascending indexes without repeats, even when two selected
    // groups name the same channel.
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) out.push_back(static_cast<std::int16_t>(i));
    return out;
}

std::string subsetPath(const core::OutingRecord& outing, const std::string& folder) {
    return (std::filesystem::path(folder) / std::filesystem::path(outing.DataFilePath).filename()).string();
}

platform::Status CreateSubset(const core::OutingRecord& outing, const std::vector<std::int16_t>& channels,
                              bool keepLogbook, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that is missing, or is no directory, is reported with the drive-not-ready text.
    if (!fs::is_directory(folder, ec)) return failure(ENOENT);
    const std::string target = subsetPath(outing, folder);
    // Compares the files themselves rather than the path texts, so a link or another spelling of
    // the source's folder is also refused. A target that does not exist yet cannot be the source
    // and skips the comparison.
    if (fs::exists(target, ec) && fs::equivalent(target, outing.DataFilePath, ec))
        return platform::Status::fail(platform::ErrorCode::Refused, kSubsetOverSourceText);

    // The source is checked to be the outing's own file, and its samples are read through the
    // same open file: a subset is never made of another file put at the outing's path.
    auto source =
        core::OpenOutingDataFile(outing.DataFilePath, outing.FileMark, platform::InPlaceFile::Access::Read);
    if (!source.File) {
        // Only an unreadable file keeps its own message; the other faults are worded as not being
        // the outing's file. The error code is passed on in both cases.
        const bool unreadable = source.Problem.Fault == core::HeaderFault::Unreadable;
        return platform::Status::fail(source.Problem.Error.code,
                                      unreadable ? source.Problem.Error.message : kSubsetSourceNotOutingText);
    }
    // Built before the replacement is begun, so an invalid channel index or beacon count fails
    // without touching the destination.
    auto subset = subsetHeader(source.File->Header, outing, channels, keepLogbook);
    if (!subset) return platform::Status::fail(subset.code(), subset.error().message);

    auto file = platform::FileReplacement::beginAsAsked(target);
    if (!file) return platform::Status(file.error());
    if (auto written = file->write(subset->toBytes()); !written) return failure(*file, written);
    for (std::int16_t k : channels) {
        const core::ChannelRecord& r = outing.Channels.at(static_cast<std::size_t>(k));
        // An empty block is written as nothing: the entry still stands in the table.
        if (r.SampleBlockLength <= 0) continue;
        // Block positions count from 1, so position 1 is byte offset 0 of the file.
        auto block = source.File->File.read(static_cast<std::uint64_t>(r.SampleBlockPosition) - 1,
                                            static_cast<std::size_t>(r.SampleBlockLength));
        // EIO is none of the named cases, so a failed read shows the system's text for an I/O
        // error.
        if (!block) return failure(EIO);
        if (auto written = file->write(*block); !written) return failure(*file, written);
    }
    if (auto committed = file->commit(); !committed) return failure(*file, committed.error());
    return {};
}

}  // namespace analysis::dialogs
