#pragma once
// An open outing follows another program's save of its logger data file's header (the outing
// information, the setup sheet, the calibrations): its record takes the values it copies from the
// header, and its header as read is the file's, so that the next write of a window goes over the
// file as it stands. Following only reads.

#include <cstdint>
#include <optional>

#include "analysis/core/data_file_header.h"
#include "analysis/core/outing_records.h"
#include "platform/core/file_stamp.h"

namespace analysis::core {

/// Reads the header of the outing in `slot` again: where the file (still the outing's own) holds
/// another header than the one the outing read, the record takes its names, comments, numbers,
/// tell-tales and calibrations (the cached samples of a calibration changed are dropped), and its
/// header as read becomes the file's. The beacons stay as the outing read them, with the laps
/// built from them; the file's, where they are others, become the record's BeaconsFollowed.
/// Nothing where the file cannot be read now or is not the outing's own (the record stays as it
/// is); else whether the record changed.
std::optional<bool> FollowOutingFile(FolderRecord& folder, std::int16_t slot);

/// A look at an outing's data file: its stamp now and, where that is not the stamp known for the
/// outing's copy, its header read again.
struct OutingFileLook {
    std::optional<platform::FileStamp> Stamp;
    std::optional<HeaderRead> Read;
};
/// Looks at the outing's file at `path`, marked `mark`, waiting for no other program's save. Makes
/// file calls alone, so a window makes it on a worker (its file may stand on a share).
OutingFileLook LookAtOutingFile(const std::string& path, const DataFileMark& mark,
                                const std::optional<platform::FileStamp>& known);
/// FollowOutingFile over a look made before: nothing where it read no header.
std::optional<bool> FollowOutingFile(FolderRecord& folder, std::int16_t slot, const OutingFileLook& look);

}  // namespace analysis::core
