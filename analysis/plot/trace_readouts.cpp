#include "analysis/plot/trace_graph.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::plot {

namespace {

// The value of a trace at a time, interpolated between the samples around it; none when the
// time lies before the first sample or at the last one or beyond. The time graph interpolates
// in double precision; the distance graph in 32-bit floats, the step rounded before the sample
// is added.
std::optional<float> valueAt(const core::SampleArray& samples, float rate, double timeMs, XAxisKind axis) {
    const double p = timeMs * rate;
    const double i = std::floor(p);
    if (i < 0 || i >= samples.upperBound()) return std::nullopt;
    const auto k = static_cast<std::size_t>(i);
    if (axis == XAxisKind::Distance) {
        const auto fraction = static_cast<float>(p - i);
        const float step = (samples[k + 1] - samples[k]) * fraction;
        return step + samples[k];
    }
    return static_cast<float>(samples[k] + (static_cast<double>(samples[k + 1]) - samples[k]) * (p - i));
}

constexpr double kReadOutLeft = 1250;
constexpr double kReadOutNarrowLeft = 120;
constexpr double kReadOutRightMargin = 120;

struct FittedReadOut {
    double Left = kReadOutLeft;
    std::optional<std::string> Text;  // nothing: the read-out as it stands
};

// The read-out as it fits across a narrow picture: from nearer the left edge, its items closer
// together and without the last ones that do not fit, so no item is cut at the edge. The items
// are separated by four blanks; the measure's "(dX ... dY ...)" is one item.
FittedReadOut fitReadOut(const platform::ui::DrawSurface& picture, const std::string& text) {
    const double width = picture.Width();
    if (picture.TextWidth(text) <= width - kReadOutLeft - kReadOutRightMargin) return {};
    const double room = width - kReadOutNarrowLeft - kReadOutRightMargin;
    const std::string_view gap = "    ";
    const std::size_t measure = text.find('(');
    std::vector<std::string_view> items;
    const std::string_view all(text);
    std::size_t from = 0;
    for (std::size_t at; (at = all.find(gap, from)) != std::string_view::npos && at < measure;
         from = at + gap.size())
        items.push_back(all.substr(from, at - from));
    items.push_back(all.substr(from));
    FittedReadOut fitted{kReadOutNarrowLeft, std::string(items.front())};
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::string longer = *fitted.Text + "  ";
        longer.append(items[i]);
        if (picture.TextWidth(longer) > room) break;
        *fitted.Text = std::move(longer);
    }
    return fitted;
}

}  // namespace

std::string TraceGraph::travelledText(const core::FolderRecord& folder) const {
    const double travelled = static_cast<double>(cursorPositionOf(folder, m_axis)) - DatumPointX;
    if (m_axis == XAxisKind::Distance) return platform::Format(static_cast<float>(travelled), "0");
    return shared::FormatMinutesSeconds(static_cast<std::int32_t>(platform::roundHalfEven(travelled)));
}

void TraceGraph::UpdateCursorValues() {
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = m_context.session.CurrentOuting;
    core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return;
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t channel = folder.CurrentChannel;
    core::LapChannelRecord* record = lapChannelOf(m_context, slot, lap, channel);
    core::LapRecord* lapRecord = core::lapAt(*outing, lap);
    core::LapRecord* nextLap = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
    if (!record || !lapRecord || !nextLap || record->SamplesValid == 0) return;
    const core::ChannelRecord& channelRecord = outing->Channels[static_cast<std::size_t>(channel)];
    const float rate = channelRecord.SampleRate;
    const std::optional<float> value = valueAt(record->Samples, rate, folder.CursorTime, m_axis);
    if (value) {
        const std::string lapTime =
            FormatLapTimeOrSpeed(loadedLapDisplay(m_context), nextLap->BeaconTime - lapRecord->BeaconTime);
        folder.CursorValue = *value;
        // Built piece by piece into a string that keeps its storage, so a move allocates nothing.
        std::string& text = m_nextReadOut;
        text.clear();
        const char* gap = "    ";
        if (m_context.globals.MeasureCursor != 0) {
            const auto dy = static_cast<float>(static_cast<double>(*value) - DatumPointValue);
            text.append("Lap Time : ").append(lapTime).append(gap);
            text.append("(dX : ").append(std::string(platform::trimLeft(travelledText(folder)))).append(gap);
            text.append("dY : ").append(
                std::string(platform::trimLeft(FormatChannelValue(m_context, slot, channel, dy))));
            text.append(")");
        } else if (m_context.options.ShowStatistics != 0) {
            const core::RangeStatistics& s =
                axis() == XAxisKind::Distance ? record->DistanceStatistics : record->TimeStatistics;
            text.append("Lap Time : ").append(lapTime).append(gap);
            const std::pair<const char*, float> statistics[] = {{"Min : ", s.Minimum},
                                                                {"Max : ", s.Maximum},
                                                                {"Avg : ", s.Average},
                                                                {"Dev : ", s.StandardDeviation}};
            for (const auto& [label, v] : statistics) {
                text.append(label).append(FormatChannelValue(m_context, slot, channel, v)).append(gap);
            }
            text.append("Filter : ").append(shared::GetFilterName(channelRecord.FilterType)).append(gap);
            text.append("Rate : ")
                .append(platform::Format(static_cast<double>(rate) * 1000, "0"))
                .append(" Hz");
        }
        const platform::ui::ColorValue colour = GetTraceColor(m_context, slot, lap, channel);
        // The strip is written again only when it would change: the same text in the same colour
        // over a strip nothing has drawn on since (a cursor tick above the plot lies on it) is
        // what is already there.
        const bool unchanged =
            m_readOutShown && text == m_readOut && colour == m_readOutColour && LastTickY >= kPlotTop;
        std::swap(m_readOut, m_nextReadOut);
        if (!unchanged) {
            m_picture.Box(0, 0, m_picture.Width(), 315, m_picture.BackColor(), true);
            m_picture.setForeColor(colour);
            const FittedReadOut fitted = fitReadOut(m_picture, m_readOut);
            m_picture.setCurrentX(fitted.Left);
            m_picture.setCurrentY(100);
            m_picture.Print(fitted.Text ? *fitted.Text : m_readOut);
            m_readOutShown = true;
            m_readOutColour = colour;
        }
    }
    DrawNumerics();
}

void TraceGraph::redrawTitles() {
    DrawGraphTitles(m_context, m_picture,
                    m_axis == XAxisKind::Distance ? GraphKind::Distance : GraphKind::Time, m_titles);
}

void TraceGraph::LoadDataLabels() {
    m_numerics.TileHeadings.assign(
        static_cast<std::size_t>(std::max<std::int16_t>(m_context.globals.TileCount, 0)), std::string());
    m_numerics.TileFirstRow.clear();
    m_numerics.Rows.clear();
    for (std::size_t t = 0; t < m_numerics.TileHeadings.size(); ++t) {
        m_numerics.TileFirstRow.push_back(m_numerics.Rows.size());
        const std::int16_t fill = t < m_context.globals.TileFill.size() ? m_context.globals.TileFill[t] : 0;
        for (int j = 0; j <= fill; ++j)
            m_numerics.Rows.push_back({"", platform::ui::systemColor(8), m_context.globals.GraphBackColor});
    }
}

void TraceGraph::DrawNumerics() {
    core::FolderRecord& folder = m_context.folder();
    m_numerics.CursorText =
        m_axis == XAxisKind::Distance
            ? shared::FormatValue(folder.CursorDistance)
            : std::string(platform::trimLeft(shared::FormatMinutesSeconds(
                  static_cast<std::int32_t>(platform::roundHalfEven(folder.CursorTime)))));
    const std::int16_t currentSlot = m_context.session.CurrentOuting;
    // On the distance axis each lap reaches the cursor distance at its own time.
    std::int16_t timedSlot = -1;
    std::int16_t timedLap = -1;
    float t = folder.CursorTime;
    forEachShownTrace(folder, kDrawnTraces, [&](const ShownTrace& trace) {
        const auto tile = static_cast<std::size_t>(trace.Record.TileNumber);
        if (tile >= m_numerics.TileFirstRow.size()) return false;
        const std::size_t row =
            m_numerics.TileFirstRow[tile] + static_cast<std::size_t>(trace.Record.TileField);
        if (row >= m_numerics.Rows.size()) return false;
        if (m_axis == XAxisKind::Distance && (trace.Slot != timedSlot || trace.Lap != timedLap)) {
            timedSlot = trace.Slot;
            timedLap = trace.Lap;
            t = core::GetTimeAtDistance(folder, trace.Slot, trace.Lap, folder.CursorDistance);
        }
        const std::optional<float> value =
            valueAt(trace.Record.Samples,
                    trace.Outing.Channels[static_cast<std::size_t>(trace.Channel)].SampleRate, t, m_axis);
        NumericRow& target = m_numerics.Rows[row];
        // A trace without a sample under the cursor reads 0.
        target.Caption = FormatChannelValue(m_context, trace.Slot, trace.Channel, value.value_or(0.0f));
        target.TextColor = GetTraceColor(m_context, trace.Slot, trace.Lap, trace.Channel);
        const bool current = trace.Slot == currentSlot && trace.Lap == trace.Outing.CurrentLap &&
                             trace.Channel == folder.CurrentChannel;
        target.BackColor = current ? platform::ui::kButtonFace : m_context.globals.GraphBackColor;
        return true;
    });
}

}  // namespace analysis::plot
