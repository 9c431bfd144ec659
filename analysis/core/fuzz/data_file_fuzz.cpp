// Logger data files as the analysis program opens them: the outing opened into a slot, then
// the samples of every channel of every lap asked for, with the laps shown one at a time
// and the whole outing at once.
#include <cstdint>
#include <span>
#include <string>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "tools/fuzzing/scratch_folder.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace {

// The setup folder's descriptor file names every channel id a logger can log.
const std::string& setupFolder() {
    static const std::string folder = [] {
        (void)testdata::DescriptorFileWriter().fillTo(1027).write(fuzzing::scratchFolder() / "CHANNEL.DSC");
        return fuzzing::scratchFolder().string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::core;
    AnalysisSession session;
    session.SetupDirectory = setupFolder();
    const auto path = fuzzing::writeScratchFile("RUN.DAT", std::span(data, size));
    OutingOpenServices services;
    if (!OpenOutingFile(session, path.string(), services).Opened) return 0;
    FolderRecord& folder = session.Folders[0];
    for (const std::int16_t shown : {std::int16_t{1}, kEntireOuting}) {
        folder.LapsDisplayed = shown;
        const OutingRecord& outing = folder.Outings[0];
        for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
            for (std::int16_t channel = 0; channel <= outing.ChannelCount; ++channel) {
                GetChannelData(folder, 0, lap, channel);
                auto& record = folder.Outings[0].Laps[static_cast<std::size_t>(lap)];
                if (static_cast<std::size_t>(channel) < record.Channels.size())
                    record.Channels[static_cast<std::size_t>(channel)].SamplesValid = kFalse;
            }
            (void)GetTimeAtDistance(folder, 0, lap, 100.0f);
        }
    }
    return 0;
}
