/*
 * Works out and stores new zero offsets for channels of the current outing from the samples under
 * the folder's time cursor. One reader of the value at the cursor serves both the list of offered
 * channels and the computing of offsets. Computing changes no offset and hands back a list;
 * applying takes that list to the file first, then to the channel records, and last drops the
 * cached samples. The cursor and the current outing must therefore stay the same between computing
 * and applying.
 */
#include "analysis/dialogs/zero_offsets.h"

#include <cmath>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/data_file_header.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::dialogs {
namespace {

platform::Status offsetsFailed() {
    return platform::Status::fail(platform::ErrorCode::Io, kUpdateOffsetsFailedText);
}

}  // namespace

std::optional<float> valueAtCursor(const plot::PlotContext& context, std::int16_t slot,
                                   std::int16_t channel) {
    core::FolderRecord& folder = context.folder();
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return std::nullopt;
    // Checked before the samples are asked for, so that no fetch is started for a channel or lap
    // the outing does not have.
    if (!core::channelAt(*outing, channel) || !core::lapChannelAt(*outing, outing->CurrentLap, channel))
        return std::nullopt;
    core::GetChannelData(folder, slot, outing->CurrentLap, channel);
    // Looked up after the samples are made: making them may move the records.
    const core::ChannelRecord* c = core::channelAt(*outing, channel);
    const core::LapChannelRecord* lc = core::lapChannelAt(*outing, outing->CurrentLap, channel);
    if (!c || !lc || !lc->SamplesValid) return std::nullopt;
    // The cursor time times the sample rate is the sample index, a half going to the even
    // neighbour: at rate 0.5, time 5 gives 2.5 and so sample 2, time 7 gives 3.5 and so sample 4.
    const double k = platform::roundHalfEven(static_cast<double>(c->SampleRate * folder.CursorTime));
    // Written as a negated comparison so that a NaN index is refused too; both bounds are tested
    // before the cast, which is undefined for a value that does not fit.
    if (!(k >= 0) || k >= static_cast<double>(lc->Samples.size())) return std::nullopt;
    return lc->Samples[static_cast<std::size_t>(k)];
}

std::vector<ZeroLine> zeroChannelLines(const plot::PlotContext& context) {
    std::vector<ZeroLine> lines;
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    if (!outing) return lines;
    for (std::int16_t c = 0; c < outing->LoggedChannelCount; ++c) {
        const core::ChannelRecord* r = core::channelAt(*outing, c);
        const core::LapChannelRecord* lc = core::lapChannelAt(*outing, outing->CurrentLap, c);
        if (!r || !lc || r->ChannelId < 0 || r->ChannelId >= 63 || !lc->Shown) continue;
        const auto value = valueAtCursor(context, slot, c);
        if (!value) continue;
        std::string name = platform::fetchText(r->ChannelName);
        // Pads a short name with blanks and cuts a long one, so that the name column is 24
        // characters in each line.
        name.resize(24, ' ');
        lines.push_back(
            {c,
             name + "\t" +
                 std::string(platform::trimLeft(plot::FormatChannelValue(context, slot, c, *value))) + "\t" +
                 std::string(platform::trimLeft(plot::FormatChannelValue(context, slot, c, r->ZeroOffset)))});
    }
    return lines;
}

platform::Result<std::vector<ZeroOffset>> zeroOffsetsAt(const plot::PlotContext& context,
                                                        const std::vector<std::int16_t>& channels,
                                                        float zeroValue) {
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    // An infinite or NaN target is refused here, before it can enter any offset.
    if (!outing || !std::isfinite(zeroValue)) return offsetsFailed().error();
    // Every offset first: a channel without a value at the cursor stops the whole change.
    std::vector<ZeroOffset> offsets;
    for (std::int16_t c : channels) {
        const core::ChannelRecord* r = core::channelAt(*outing, c);
        const auto value = valueAtCursor(context, slot, c);
        if (!r || !value || r->ChannelId < 0 || r->ChannelId >= 64) return offsetsFailed().error();
        // The reading already contains the present offset, so that is added back: a channel
        // reading 3.5 with offset 1.0 and a target of 0 gets 0 - 3.5 + 1.0 = -2.5, which takes the
        // 2.5 beneath the old offset to 0.
        const float offset = zeroValue - *value + r->ZeroOffset;
        if (!std::isfinite(offset)) return offsetsFailed().error();
        offsets.push_back({c, offset});
    }
    return offsets;
}

platform::Status applyZeroOffsets(const plot::PlotContext& context, const std::vector<ZeroOffset>& offsets,
                                  const platform::WriteIntent& intent) {
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    if (!outing) return offsetsFailed();
    auto header = outingHeaderAsRead(*outing);
    if (!header) return offsetsFailed();
    for (const ZeroOffset& z : offsets) {
        const core::ChannelRecord* r = core::channelAt(*outing, z.Channel);
        // The id indexes the calibration table, so it is checked before use. The same pass proves
        // that each channel has a record, which the loop after the write relies on when it
        // dereferences without a test.
        if (!r || r->ChannelId < 0 || r->ChannelId >= 64) return offsetsFailed();
        header->AnalogCalibrations[static_cast<std::size_t>(r->ChannelId)].ZeroOffset = z.Offset;
    }
    // A change made meanwhile is asked about; anything else is said with its reason.
    if (auto written = mergeOutingHeader(*outing, *header, intent); !written) {
        if (written.code() == platform::ErrorCode::Changed) return written;
        return platform::Status::fail(written.code(),
                                      std::string(kUpdateOffsetsFailedText) + "\n\n" + written.message());
    }
    // Reached only once the merge has succeeded, so the records never hold an offset the file
    // refused.
    for (const ZeroOffset& z : offsets) core::channelAt(*outing, z.Channel)->ZeroOffset = z.Offset;
    // The cached samples were made with the old offsets; kept, they would go on showing the old
    // values and a second zeroing would start from them.
    core::ClearOutingCache(context.folder(), slot);
    return {};
}

}  // namespace analysis::dialogs
