// Logger data files as the analysis program opens them: the header read alone, the outing
// opened into a slot, then the samples of every channel of the first laps and the closing lap
// record asked for, with the laps shown one at a time and the whole outing at once.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "analysis/core/channel_data.h"
#include "analysis/core/data_file_header.h"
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
    (void)ReadDataFileHeader(path.string(), std::nullopt, HeaderLayout::Any);
    OutingOpenServices services;
    const auto opened = OpenOutingFile(session, path.string(), services);
    if (!opened.Opened) return 0;
    FolderRecord& folder = session.Folders[0];
    // A file that holds less than its header lays out opens with what it holds, and says so.
    const auto laidOut = static_cast<std::size_t>(std::max(folder.Outings[0].SampleDataEnd - 1, 0));
    const bool said = std::any_of(opened.Messages.begin(), opened.Messages.end(), [](const UserMessage& m) {
        return m.Text.find(" is cut short: ") != std::string::npos;
    });
    if ((size < laidOut) != said) __builtin_trap();
    for (const std::int16_t shown : {std::int16_t{1}, kEntireOuting}) {
        folder.LapsDisplayed = shown;
        const OutingRecord& outing = folder.Outings[0];
        // The first laps and the closing record: every further lap is read the same way, and
        // a header of 255 beacons would make each input take seconds.
        const auto next = [&](std::int16_t lap) {
            return static_cast<std::int16_t>(lap < 3 ? lap + 1 : std::max(lap + 1, int{outing.LapCount}));
        };
        for (std::int16_t lap = 0; lap <= outing.LapCount; lap = next(lap)) {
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
