// The MATLAB export file: one level-4 MAT matrix of doubles per shown channel, each channel's
// own samples over the window of the graph last under the mouse.

#include <cmath>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_file.h"
#include "analysis/exports/export_selection.h"
#include "platform/core/byte_io.h"
#include "shared/format_helpers.h"

namespace analysis::exports {

platform::Status ExportMatlabData(core::FolderRecord& folder, std::int16_t slot,
                                  std::int16_t activeWindowType, const std::string& path) {
    auto found = ExportOuting(folder, slot);
    if (!found) return found.error();
    const core::OutingRecord& outing = **found;
    const std::int16_t lap = outing.CurrentLap;

    float start = static_cast<float>(folder.TimeZoomRange.Start);
    float end = static_cast<float>(folder.TimeZoomRange.End);
    if (activeWindowType == kDistanceGraphType) {
        start = core::GetTimeAtDistance(folder, slot, lap, folder.DistanceZoomRange.Start);
        end = core::GetTimeAtDistance(folder, slot, lap, folder.DistanceZoomRange.End);
    }

    struct Matrix {
        std::string name;
        std::span<const float> samples;
    };
    std::vector<Matrix> matrices;
    for (std::int16_t c : SelectedChannels(outing, lap)) {
        const core::ChannelRecord& channel = outing.Channels[static_cast<std::size_t>(c)];
        const double rate = channel.SampleRate;
        // The start is multiplied in double precision, the end in single precision: a rate
        // stored a little below its value (0.02) can end a row later than the exact product.
        const auto first = static_cast<std::int64_t>(std::floor(static_cast<double>(start) * rate));
        const auto last =
            static_cast<std::int64_t>(std::floor(static_cast<float>(static_cast<double>(end) * rate)));
        // A window that ends before it starts has no rows: the channel is left out rather than
        // written with a negative row count.
        if (last < first) continue;
        auto samples = ExportSamples(outing, lap, c, first, last);
        if (!samples) return samples.error();
        matrices.push_back({shared::ReplaceSpaces(TrimmedField(channel.ChannelName)), *samples});
    }

    auto file = ExportFile::create(path);
    if (!file) return file.error();
    std::vector<std::uint8_t> bytes;
    for (const Matrix& matrix : matrices) {
        bytes.clear();
        platform::ByteWriter out(bytes);
        out.i32(0);  // full numeric matrix of little-endian doubles
        out.i32(static_cast<std::int32_t>(matrix.samples.size()));
        out.i32(1);
        out.i32(0);
        out.i32(static_cast<std::int32_t>(matrix.name.size() + 1));
        for (char ch : matrix.name) out.u8(static_cast<std::uint8_t>(ch));
        out.u8(0);
        for (float value : matrix.samples) out.f64(static_cast<double>(value));
        file->append(bytes);
    }
    return file->commit();
}

}  // namespace analysis::exports
