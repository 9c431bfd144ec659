// The ASCII export file: eight header lines, the heading line and one line per time step of
// the fastest shown channel, every other channel taking its sample nearest in index.

#include <algorithm>

#include "analysis/core/record_access.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_file.h"
#include "analysis/exports/export_selection.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"
#include "shared/format_helpers.h"

namespace analysis::exports {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string quotedItem(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Beacon time of a lap record, or an error where the index has no record. lapLine also asks for
// the lap after the last one shown, so an index past the end can occur even when the current lap
// is valid.
platform::Result<std::int32_t> beaconTime(const core::OutingRecord& outing, std::int32_t lap) {
    if (lap < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size())
        return platform::Error{
            platform::ErrorCode::OutOfRange,
            "The outing has no lap record " + std::to_string(lap) + "; nothing was exported."};
    return outing.Laps[static_cast<std::size_t>(lap)].BeaconTime;
}

// Text of the header's lap line. The time is the difference between the beacon of the current lap
// and that of the end lap.
platform::Result<std::string> lapLine(const core::OutingRecord& outing, std::int16_t lapsDisplayed) {
    const std::int32_t lap = outing.CurrentLap;
    // Lap numbers as the tree shows them: the pace laps are not counted.
    const std::int32_t base = outing.CountedLaps;
    std::int32_t end = lap + 1;
    // The end stops at LapCount: from lap 3 with 4 laps displayed and a LapCount of 5, it is 5 and
    // not 7.
    if (lapsDisplayed >= 2) end = std::min<std::int32_t>(lap + lapsDisplayed, outing.LapCount);
    auto from = beaconTime(outing, lap);
    if (!from) return from.error();
    auto to = beaconTime(outing, end);
    if (!to) return to.error();
    const std::string time(platform::trimLeft(shared::FormatMinutesSeconds(*to - *from)));
    std::string line = "Lap(s) : " + platform::Format(lap + base, "000");
    if (lapsDisplayed >= 2) return line + " - " + platform::Format(end + base, "000") + "  (" + time + ")";
    return line + " - (" + time + ")";
}

}  // namespace

// Writes the shown channels over the time zoom as text. The selection, lap line, time base and
// sample ranges are all settled first, so an error in any of them returns before the file is
// created.
platform::Status ExportAsciiData(const core::FolderRecord& folder, std::int16_t slot,
                                 const std::string& path) {
    auto found = ExportOuting(folder, slot);
    if (!found) return found.error();
    const core::OutingRecord& outing = **found;
    const std::int16_t lap = outing.CurrentLap;
    const std::vector<std::int16_t> channels = SelectedChannels(outing, lap);
    const std::int32_t z0 = folder.TimeZoomRange.Start;
    const std::int32_t z1 = folder.TimeZoomRange.End;

    auto lapText = lapLine(outing, folder.LapsDisplayed);
    if (!lapText) return lapText.error();

    const std::int16_t fastest = plot::FindFastestChannel(outing, lap);
    // A negative index becomes a huge one in the cast and fails the size test. The negated
    // comparison also turns away a NaN rate, and what passes can be divided by below.
    if (static_cast<std::size_t>(fastest) >= outing.Channels.size() ||
        !(outing.Channels[static_cast<std::size_t>(fastest)].SampleRate > 0.0f))
        return platform::Error{platform::ErrorCode::OutOfRange,
                               "The time base channel has no sample rate; nothing was exported."};
    const float baseRate = outing.Channels[static_cast<std::size_t>(fastest)].SampleRate;
    // Rows are sample numbers of the time base channel, and both ends of the zoom are included.
    const std::int64_t firstRow = NearestSampleIndex(baseRate, z0);
    const std::int64_t lastRow = NearestSampleIndex(baseRate, z1);

    // Each channel's samples over the rows, checked before anything is written.
    struct Column {
        // Samples of this channel per row of the time base.
        float ratio;
        std::span<const float> samples;
        // Sample index that samples[0] stands for; it is subtracted from an index before the span
        // is read.
        std::int64_t first;
    };
    std::vector<Column> columns;
    for (std::int16_t c : channels) {
        // With a base rate of 0.1 and a channel rate of 0.05 the ratio is 0.5: row 1 gives 0.5 and
        // takes sample 0, row 3 gives 1.5 and takes sample 2, as halves go to the even number.
        const float ratio = outing.Channels[static_cast<std::size_t>(c)].SampleRate / baseRate;
        auto nearest = [&](std::int64_t row) {
            return static_cast<std::int64_t>(
                platform::roundHalfEven(static_cast<double>(ratio) * static_cast<double>(row)));
        };
        // This empty range stays when the zoom ends before it starts; the row loop then writes no
        // rows.
        std::int64_t first = 0;
        std::int64_t last = -1;
        if (lastRow >= firstRow) {
            // The rounded index moves in one direction as the rows go up, so the two end rows
            // bound every index read in between.
            first = std::min(nearest(firstRow), nearest(lastRow));
            last = std::max(nearest(firstRow), nearest(lastRow));
        }
        auto samples = ExportSamples(outing, lap, c, first, last);
        if (!samples) return samples.error();
        columns.push_back({ratio, *samples, first});
    }

    auto file = ExportFile::create(path);
    if (!file) return file.error();
    auto line = [&](const std::string& text) {
        file->append(text);
        file->append(kLineEnd);
    };
    line(quotedItem(platform::fromUtf8(shared::StripPath(outing.DataFilePath))));
    line(quotedItem("Driver : " + TrimmedField(outing.Driver)));
    line(quotedItem("Track : " + TrimmedField(outing.Track)));
    line(quotedItem(TrimmedField(outing.Comment1)));
    line(quotedItem(TrimmedField(outing.Comment2)));
    line(quotedItem("Outing : " + platform::Format(outing.OutingNumber, "000")));
    line(quotedItem("Session : " + platform::Format(outing.SessionNumber, "000")));
    line(quotedItem(*lapText));

    // The heading follows the order of the columns, and like each row it ends with a comma after
    // its last item.
    std::string text = quotedItem("Time") + ",";
    for (std::int16_t c : channels)
        text += quotedItem(TrimmedField(outing.Channels[static_cast<std::size_t>(c)].ChannelName)) + ",";
    line(text);

    // Each row's text is made in one string kept from row to row.
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        // Rates are in samples per millisecond, so the division by 1000 gives seconds: row 1500 at
        // rate 1 is 1.5. The sum is done in double and narrowed once at the end.
        const auto time =
            static_cast<float>(static_cast<double>(row) / static_cast<double>(baseRate) / 1000.0);
        text.clear();
        platform::appendCstr(text, time);
        text += ',';
        for (const Column& column : columns) {
            // A channel at the time base's rate takes the row's own sample: ratio times row is the
            // row, which rounds to itself.
            const auto index = column.ratio == 1.0f
                                   ? row
                                   : static_cast<std::int64_t>(platform::roundHalfEven(
                                         static_cast<double>(column.ratio) * static_cast<double>(row)));
            // The index must be rounded exactly as in nearest above, or it could fall outside the
            // span fetched for this column.
            platform::appendCstr(text, column.samples[static_cast<std::size_t>(index - column.first)]);
            text += ',';
        }
        text += kLineEnd;
        file->append(text);
    }
    return file->commit();
}

}  // namespace analysis::exports
