// The frequency window's cursor: its line, the axis trace's value and title line at it, and the
// numerics panel with every trace's spectrum value at the cursor frequency.

#include "analysis/core/record_access.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "analysis/spectrum/frequency_graph.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::spectrum {

namespace {

using plot::kPlotBottomMargin;
using plot::kPlotTop;

// The element of a spectrum at the cursor (half-hertz units) for samples taken at `rate` per ms,
// when it is one that holds data.
std::optional<std::size_t> elementAtCursor(const std::vector<float>& spectrum, float cursor, float rate) {
    const std::int32_t length = lengthOfSpectrum(spectrum);
    const std::int64_t k = spectrumElementAt(cursor, length, static_cast<double>(rate) * 1000);
    if (k < 0 || k >= length / 2) return std::nullopt;
    return static_cast<std::size_t>(k);
}

}  // namespace

std::int32_t FrequencyGraph::MoveFreqCursor(std::int32_t x, std::int32_t previousX, std::int32_t) {
    if (m_context.options.VerticalCursor == 0) return 0;
    const double bottom = m_picture.Height() - kPlotBottomMargin;
    m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
    if (previousX >= 1) m_picture.Line(previousX, bottom, previousX, kPlotTop, platform::ui::kWhite);
    m_picture.Line(x, bottom, x, kPlotTop, platform::ui::kWhite);
    m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    return 0;
}

void FrequencyGraph::UpdateCursorValues() {
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = m_context.session.CurrentOuting;
    core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return;
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t channel = folder.CurrentChannel;
    const core::LapChannelRecord* record = plot::lapChannelOf(m_context, slot, lap, channel);
    const core::ChannelRecord* channelRecord = plot::channelOf(m_context, slot, channel);
    if (!record || !channelRecord || record->SamplesValid == 0) return;
    // A spectrum never computed, or no rate to place it by: nothing to read.
    if (record->Spectrum.size() < 2 || !(channelRecord->SampleRate > 0)) return;
    if (const auto k = elementAtCursor(record->Spectrum, folder.CursorTime, channelRecord->SampleRate)) {
        folder.CursorValue = record->Spectrum[*k];
        std::string title;
        if (m_context.options.ShowStatistics != 0) {
            const core::LapRecord* lapRecord = core::lapAt(*outing, lap);
            const core::LapRecord* nextLap = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
            if (!lapRecord || !nextLap) return;
            title = "Lap Time : " +
                    plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(m_context),
                                               nextLap->BeaconTime - lapRecord->BeaconTime) +
                    "    Filter : " + shared::GetFilterName(channelRecord->FilterType) + "    Rate : " +
                    platform::Format(static_cast<double>(channelRecord->SampleRate) * 1000, "0") + " Hz";
        }
        m_picture.Box(0, 0, m_picture.Width(), 315, m_picture.BackColor(), true);
        m_picture.setForeColor(plot::GetTraceColor(m_context, slot, lap, channel));
        m_picture.setCurrentX(1250);
        m_picture.setCurrentY(100);
        m_picture.Print(title);
        m_title = std::move(title);
    }
    DrawNumerics();
}

void FrequencyGraph::DrawNumerics() {
    const core::FolderRecord& folder = m_context.folder();
    const float cursor = folder.CursorTime;
    m_numerics.CursorText = platform::Format(static_cast<double>(cursor) / 2, "0.00");
    const std::int16_t axisSlot = m_context.session.CurrentOuting;
    plot::forEachShownTrace(m_context.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        const core::ChannelRecord* channelRecord = core::channelAt(t.Outing, t.Channel);
        const std::vector<float>& spectrum = t.Record.Spectrum;
        // The panel laid out for other tiles, a spectrum not computed or no rate: the rows
        // written so far keep their new texts, the others what they showed.
        if (!channelRecord || spectrum.size() < 2 || !(channelRecord->SampleRate > 0)) return false;
        const auto tile = static_cast<std::size_t>(t.Record.TileNumber);
        if (tile >= m_numerics.TileFirstRow.size()) return false;
        const std::size_t row = m_numerics.TileFirstRow[tile] + static_cast<std::size_t>(t.Record.TileField);
        if (row >= m_numerics.Rows.size()) return false;
        const auto k = elementAtCursor(spectrum, cursor, channelRecord->SampleRate);
        const float value = k ? spectrum[*k] : 0.0f;
        plot::NumericRow& r = m_numerics.Rows[row];
        r.Caption = plot::FormatFftValue(m_context, t.Slot, t.Channel, value);
        r.TextColor = plot::GetTraceColor(m_context, t.Slot, t.Lap, t.Channel);
        const bool axisTrace =
            t.Slot == axisSlot && t.Lap == t.Outing.CurrentLap && t.Channel == folder.CurrentChannel;
        r.BackColor = axisTrace ? platform::ui::kButtonFace : m_context.globals.GraphBackColor;
        return true;
    });
}

}  // namespace analysis::spectrum
