/*
 * Builds the numeric table of the shown traces as tab-separated text, a heading and then one line
 * per sample of a reference channel, and finds the line that belongs to the time cursor.
 * ListNumericData collects the traces as columns, takes the fastest one as reference, and steps
 * through its samples while the other columns are read at proportionate positions. The reference
 * it returns in the listing is what numericCursorLine needs to turn a cursor time back into a line
 * number.
 */
#include "analysis/dash/numeric_listing.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::dash {

namespace {

// One shown trace. Record points into the folder's own channel data and is only borrowed while the
// listing is built.
struct Column {
    std::int16_t Slot;
    std::int16_t Lap;
    std::int16_t Channel;
    const core::ChannelRecord* Record;
};

// The slowest rate the time column works with: one sample a second, which never becomes the
// reference itself.
constexpr float kSlowestRate = 0.001f;

// A fractional sample number as a whole one, halves to even; none when it does not fit.
std::optional<std::int32_t> wholeSample(double value) {
    auto whole = platform::clng(value);
    if (!whole) return std::nullopt;
    return *whole;
}

std::optional<std::int32_t> floorSample(double value) {
    // Infinity and NaN, as a zero divisor or a bad rate could give, are turned away before
    // rounding.
    if (!std::isfinite(value)) return std::nullopt;
    return wholeSample(std::floor(value));
}

// A column's heading: the channel's whole name and, when it has units, the units in brackets.
std::string numericHeading(const core::ChannelRecord& record) {
    std::string heading = platform::fetchText(record.ChannelName);
    const std::string units = platform::fetchText(record.Units);
    if (!units.empty()) heading += " (" + units + ")";
    return heading;
}

}  // namespace

std::optional<NumericListing> ListNumericData(const plot::PlotContext& context) {
    core::FolderRecord& folder = context.session.currentFolder();
    std::vector<Column> columns;
    bool complete = true;
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        const core::ChannelRecord* record = core::channelAt(t.Outing, t.Channel);
        // Stores the flag and returns it to the walk in one step; a single trace without a channel
        // record leaves no listing at all.
        if (!record) return complete = false;
        columns.push_back({t.Slot, t.Lap, t.Channel, record});
        return true;
    });
    if (!complete) return std::nullopt;

    NumericListing listing;
    NumericReference& ref = listing.Reference;
    float fastest = kSlowestRate;
    for (const Column& c : columns) {
        const float rate = c.Record->SampleRate;
        // The strict comparison keeps the first of equally fast columns: rates 0.25, 0.5, 0.5 make
        // the second column the reference.
        if (rate > fastest) {
            fastest = rate;
            ref.ReferenceOuting = c.Slot;
            ref.ReferenceChannel = c.Channel;
        }
    }

    // The table runs 1000 ms past the zoomed range, but not beyond the reference lap's time.
    float endTime = static_cast<float>(folder.TimeZoomRange.End + 1000);
    const float referenceLapTime = core::GetReferenceLapTime(folder);
    if (referenceLapTime < endTime) endTime = referenceLapTime;

    core::OutingRecord& refOuting = folder.Outings[static_cast<std::size_t>(ref.ReferenceOuting)];
    const core::ChannelRecord* refChannel = core::channelAt(refOuting, ref.ReferenceChannel);
    if (!refChannel) return std::nullopt;
    const float rate = refChannel->SampleRate;
    // Both ends become sample numbers of the reference channel: at 0.5 samples per ms, 1000 to
    // 3000 ms gives samples 500 to 1500.
    const auto first = floorSample(static_cast<double>(rate) * folder.TimeZoomRange.Start);
    const auto last = floorSample(static_cast<double>(endTime) * rate);
    if (!first || !last) return std::nullopt;
    ref.FirstSample = *first;
    ref.LastSample = *last;
    // The difference is taken in 64 bits so that it cannot overflow. The loop below includes its
    // upper end, so a count of 1000 gives 1001 data lines; a negative count gives the heading
    // alone.
    const std::int64_t lineCount = std::min<std::int64_t>(std::int64_t{*last} - *first, kNumericLineCap);

    // Columns of several laps (or outings) say whose they are: each heading starts with its
    // lap's number as the outing tree shows it, and its outing's label when several are listed.
    const auto sameLap = [&](const Column& c) {
        return c.Slot == columns.front().Slot && c.Lap == columns.front().Lap;
    };
    const auto sameOuting = [&](const Column& c) { return c.Slot == columns.front().Slot; };
    // With no columns all_of is true without calling the lambda, so front() is not reached on an
    // empty vector.
    const bool severalLaps = !std::all_of(columns.begin(), columns.end(), sameLap);
    const bool severalOutings = !std::all_of(columns.begin(), columns.end(), sameOuting);
    std::string heading = "   Time\t\t";
    for (const Column& c : columns) {
        if (severalLaps) {
            const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(c.Slot)];
            if (severalOutings) heading += outing.OutingLabel + " ";
            heading += "Lap " + std::to_string(outing.CountedLaps + c.Lap) + " ";
        }
        heading += numericHeading(*c.Record);
        heading += '\t';
    }
    listing.Lines.push_back(std::move(heading));

    for (std::int64_t s = *first; s <= *first + lineCount; ++s) {
        // Sample number back to time: sample 125 at 0.125 samples per ms is 1000 ms.
        const auto timeMs = wholeSample(static_cast<double>(s) / fastest);
        if (!timeMs) return listing;
        std::string line = shared::FormatMinutesSeconds(*timeMs) + '\t';
        for (const Column& c : columns) {
            const float ratio = c.Record->SampleRate / rate;
            core::GetChannelData(folder, c.Slot, c.Lap, c.Channel);
            const core::LapChannelRecord* record =
                core::lapChannelAt(folder.Outings[static_cast<std::size_t>(c.Slot)], c.Lap, c.Channel);
            // Scales the reference's sample number to this column's rate. A column at 0.25 beside
            // a reference at 0.5 has ratio 0.5, so samples 3 and 5 give 1.5 and 2.5, and both read
            // sample 2.
            const auto index = wholeSample(static_cast<double>(s) * ratio);
            // The first column to run out of samples ends the table: the unfinished line is
            // dropped and the lines before it are kept.
            if (!record || !index || *index < 0 || static_cast<std::size_t>(*index) >= record->Samples.size())
                return listing;
            line += plot::FormatChannelValue(context, c.Slot, c.Channel,
                                             record->Samples[static_cast<std::size_t>(*index)]);
            line += '\t';
        }
        listing.Lines.push_back(std::move(line));
    }
    return listing;
}

std::optional<int> numericCursorLine(const core::AnalysisSession& session, const NumericReference& reference,
                                     int lineCount) {
    const core::FolderRecord& folder = session.currentFolder();
    // The reference comes from the caller, so both its indices are checked against the current
    // folder before use.
    if (reference.ReferenceOuting < 0 || reference.ReferenceOuting >= core::kOutingSlots) return std::nullopt;
    const auto& channels = folder.Outings[static_cast<std::size_t>(reference.ReferenceOuting)].Channels;
    if (reference.ReferenceChannel < 0 ||
        static_cast<std::size_t>(reference.ReferenceChannel) >= channels.size())
        return std::nullopt;
    const float rate = channels[static_cast<std::size_t>(reference.ReferenceChannel)].SampleRate;
    const auto offset =
        wholeSample((static_cast<double>(folder.CursorTime) - folder.TimeZoomRange.Start) * rate);
    if (!offset || *offset < 0 || std::int64_t{*offset} + 1 >= lineCount) return std::nullopt;
    return *offset + 1;
}

}  // namespace analysis::dash
