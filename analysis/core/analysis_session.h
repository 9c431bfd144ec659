#pragma once
// The analysis program's session model: everything the program holds in memory between its
// windows. Qt-free; the windows and the engines read and change it, outing open fills it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/core/options.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"
#include "platform/core/read_queue.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/descriptor_name_index.h"

namespace analysis::core {

/// The analysis program's state: the folders with their outings, the current folder and outing
/// slot, the loaded data file header, descriptors and track, and the user's options.
struct AnalysisSession {
    std::vector<FolderRecord> Folders = std::vector<FolderRecord>(kFolderCount);
    std::int16_t CurrentFolder = 0;
    std::int16_t CurrentOuting = 0;
    /// The data file header last read by outing open, as converted and limited.
    shared::CarConfig LoadedHeader;
    std::string SetupDirectory;
    shared::ChannelDescriptorTable Descriptors;
    /// The descriptor file as outing open last read it, and the name keys of its table as of
    /// the parse they were made for.
    shared::ChannelDescriptorCache DescriptorCache;
    shared::DescriptorNameIndex DescriptorNames;
    std::uint64_t DescriptorNamesParse = 0;
    /// Reads many small pieces of a data file at once for every outing's sample store.
    std::shared_ptr<platform::ReadQueue> SampleReads = std::make_shared<platform::ReadQueue>();
    std::vector<std::string> MathDefinitionNames;
    std::vector<OutingConstant> GlobalConstants;
    TrackState Track;
    bool AlwaysConvert = false;
    bool ProcessBeacon = true;
    std::string ProgramVersion = "8.1.0";
    /// The remembered options other than the two above.
    UserOptions Options;
    /// The code a pop-up menu entry hands back to the window that showed the menu; -1 none.
    std::int16_t PopupChoice = -1;

    FolderRecord& currentFolder() { return Folders[static_cast<std::size_t>(CurrentFolder)]; }
    const FolderRecord& currentFolder() const { return Folders[static_cast<std::size_t>(CurrentFolder)]; }
};

}  // namespace analysis::core
