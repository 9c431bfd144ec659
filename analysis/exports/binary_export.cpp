// The binary export file: a 1,023-byte file header, then per shown channel a 256-byte
// channel header and the channel's own samples over the zoom window.

#include <vector>

#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_file.h"
#include "analysis/exports/export_selection.h"
#include "platform/core/byte_io.h"

namespace analysis::exports {

// Writes each shown channel at its own rate, with no common time base. All sample ranges are
// fetched before the file is created, so a channel that fails leaves the target untouched by this
// export.
platform::Status ExportBinaryData(const core::FolderRecord& folder, std::int16_t slot,
                                  const std::string& path) {
    auto found = ExportOuting(folder, slot);
    if (!found) return found.error();
    const core::OutingRecord& outing = **found;
    const std::int16_t lap = outing.CurrentLap;
    const std::vector<std::int16_t> channels = SelectedChannels(outing, lap);
    const std::int32_t z0 = folder.TimeZoomRange.Start;
    const std::int32_t z1 = folder.TimeZoomRange.End;

    // The channel pointer and the sample span borrow from the folder's records, which must stay
    // unchanged until the last block is written.
    struct Block {
        const core::ChannelRecord* channel;
        std::int64_t first;
        std::int64_t last;
        std::span<const float> samples;
    };
    std::vector<Block> blocks;
    for (std::int16_t c : channels) {
        const core::ChannelRecord& channel = outing.Channels[static_cast<std::size_t>(c)];
        // At a rate of 0.1 a zoom from 0 to 10000 covers samples 0 to 1000.
        const std::int64_t first = NearestSampleIndex(channel.SampleRate, z0);
        const std::int64_t last = NearestSampleIndex(channel.SampleRate, z1);
        auto samples = ExportSamples(outing, lap, c, first, last);
        if (!samples) return samples.error();
        blocks.push_back({&channel, first, last, *samples});
    }

    auto file = ExportFile::create(path);
    if (!file) return file.error();
    std::vector<std::uint8_t> bytes;
    platform::ByteWriter out(bytes);
    out.chars(outing.Driver);
    out.chars(outing.Track);
    out.chars(outing.Comment1);
    out.chars(outing.Comment2);
    out.i16(outing.OutingNumber);
    out.i16(outing.SessionNumber);
    out.i16(outing.LapNumber);
    out.i16(lap);
    out.i32(z0);
    out.i32(z1);
    out.i16(static_cast<std::int16_t>(blocks.size()));
    file->append(bytes);
    // Moves to the fixed header size whatever length the fields above took, so the first block
    // starts at a known offset.
    file->seek(kBinaryHeaderSize);

    for (const Block& block : blocks) {
        const std::uint64_t start = file->position();
        // The buffer is reused: emptying it and setting the writer back to 0 belong together, so
        // that the next part starts at its first byte.
        bytes.clear();
        out.seek(0);
        out.chars(block.channel->ChannelName);
        out.chars(block.channel->Units);
        out.f32(block.channel->SampleRate);
        out.zeros(12);
        out.f32(static_cast<float>(block.last - block.first));
        file->append(bytes);
        // Counted from this block's own start, since the blocks before it vary in length with
        // their sample counts.
        file->seek(start + kBinaryBlockHeaderSize);
        bytes.clear();
        out.seek(0);
        for (float value : block.samples) out.f32(value);
        file->append(bytes);
    }
    return file->commit();
}

}  // namespace analysis::exports
