/*
 * Prints the track report of the current outing's current lap on one page. The frame, grid and
 * track come first, then the title, the band legend, the row legend below the frame and the data
 * labels, because later items cover earlier ones. A single page fit places both the track and the
 * labels, which keeps each leader on its track point. The lap and the fit are checked along the
 * way, so a failure leaves what was already drawn on the page. The legend and label printers can
 * be called on their own and set their own pen.
 */
#include "analysis/print/maps/track_report_printout.h"

#include <algorithm>
#include <optional>

#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/value_text.h"
#include "analysis/print/maps/map_page.h"
#include "analysis/track/banding.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/text_page.h"
#include "shared/format_helpers.h"

namespace analysis::print::maps {

using platform::ui::DrawStyle;
using platform::ui::kBlack;

namespace {

// Takes the length from the array, not from a terminating null, so a field filled to its last
// character is read correctly. The result is a copy that doesn't depend on the record.
template <std::size_t N>
std::string trimmed(const std::array<char, N>& field) {
    return std::string(platform::trimRight(std::string_view(field.data(), field.size())));
}

// An index outside 0 to 19 gives black instead of reading past the palette, so a legend row with
// such a channel still prints.
platform::ui::ColorValue paletteColour(const plot::PlotContext& context, std::int32_t index) {
    return index >= 0 && index < 20 ? context.palette[static_cast<std::size_t>(index)] : kBlack;
}

}  // namespace

// How much is on the page after a failure depends on the check: without a loaded outing or a lap
// record there is only the frame, without a fit there are frame, grid and title.
platform::Status PrintTrackReport(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                                  const TrackReportWindow& window) {
    core::AnalysisSession& session = context.session;
    core::TrackState& track = session.Track;
    const core::UserOptions& options = session.Options;
    const core::FolderOptions& folderOptions = context.folder().Options;
    const PageArea area = pageArea(page, options);
    printFrame(page, area);

    core::OutingRecord* outing = context.currentOuting();
    if (!outing || outing->Loaded == 0)
        return platform::Status::fail(platform::ErrorCode::NotFound, core::kNoOutingLoadedText);
    const std::int16_t lap = outing->CurrentLap;
    const core::LapRecord* opening = core::lapAt(*outing, lap);
    const core::LapRecord* closing = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
    if (!opening || !closing)
        return platform::Status::fail(platform::ErrorCode::OutOfRange, "The current lap has no lap time");
    // A lap runs from its own record's beacon to the next record's: beacons at 12000 and 95000
    // give 83000. The last record therefore only closes a lap and can't be printed as one.
    const std::int32_t lapTime = closing->BeaconTime - opening->BeaconTime;
    printGrid(page, area);
    // Kept as a lambda because two paths need it at different moments: straight after the grid
    // when there is no fit, otherwise after the track.
    const auto printTitle = [&] {
        // The title over the grid and the track, on paper of its own: no line runs through it.
        page.setForeColor(kBlack);
        // The lap number counts on from the outing's CountedLaps: 12 counted laps and current lap
        // 3 print as "Lap (015)".
        track::printOnClearGround(page, area.Left + 100, area.Top + 100,
                                  window.Definition.name() + " : " + outing->OutingLabel + " - " +
                                      trimmed(outing->Driver) + " - " + trimmed(outing->Track) + " - " +
                                      std::string(platform::trimRight(outing->DateText)) + " : Lap (" +
                                      platform::Format(outing->CountedLaps + lap, "000") + ")" +
                                      (track.TrackLapTimeOption != 0 ? " - Speed " : " - Time ") +
                                      plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(context), lapTime),
                                  platform::ui::kWhite);
    };
    const auto fit = track.Loaded != 0 ? fitTrackToPage(track, area) : std::nullopt;
    if (!fit) {
        printTitle();
        return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                      "The track map has no extent to print");
    }

    // The track as the window draws it, one line; the heading mark stands at its last place.
    std::optional<track::SurfacePoint> last;
    if (folderOptions.DoBanding == 0) {
        track::drawTrackOutline(page, track, *fit, kPrintedTrackWidth,
                                {options.ColorOfTurns, options.ColorOfStraights});
        // The point array may hold more entries than TrackPointCount, or fewer, so the smaller
        // number decides: a count of 81 with 82 entries takes index 80.
        const std::int32_t count = std::min<std::int32_t>(
            track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
        if (count > 0)
            last = track::surfacePoint(*fit, track.TrackPoints[static_cast<std::size_t>(count - 1)]);
    } else {
        // If the outing lacks the band channel, no track line is drawn and last stays empty, so
        // the heading mark is left out too. Turn numbers, legends and labels still print.
        const std::int16_t channel = plot::FindChannel(session, session.CurrentFolder, session.CurrentOuting,
                                                       folderOptions.BandChannel);
        if (channel >= 0)
            (void)track::drawBandedLine(page, track, *fit, context.folder(), session.CurrentOuting, channel,
                                        options, kPrintedTrackWidth, &last);
    }
    page.setForeColor(kBlack);
    track::drawTurnNumbers(page, track, *fit, track.TrackSegmentCount - 1, kTurnNumberClearance);
    page.setDrawWidth(2);
    if (last) track::drawStartLine(page, track, last->X, last->Y);
    printTitle();

    if (folderOptions.DoBanding != 0) {
        const double x0 = area.Left + 100;
        double y = area.Top + 400;
        // Five bands need six limits, since band k runs from BandData[k] to BandData[k + 1].
        // Swatches are 150 high at steps of 200, which leaves 50 between them; the tops run from
        // 400 to 1200 below the area's top.
        for (std::size_t k = 0; k < 5; ++k, y += 200) {
            page.Box(x0, y, x0 + 150, y + 150, options.BandColor[k], true);
            page.Box(x0, y, x0 + 150, y + 150, kBlack, false);
            page.setForeColor(kBlack);
            page.setCurrentX(x0 + 250);
            page.setCurrentY(y);
            page.Print(shared::FormatValue(options.BandData[k]) + " - " +
                       shared::FormatValue(options.BandData[k + 1]));
        }
    }
    PrintTrackReportLegend(page, context, window);
    PrintTrackReportLabels(page, window, track, *fit);
    return platform::Status::success();
}

void PrintTrackReportLegend(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                            const TrackReportWindow& window) {
    // On a page 11000 high with PrintBottomLegend 3000, bottom is 8000 and the text starts at
    // 8600.
    const double bottom = page.Height() - context.session.Options.PrintBottomLegend;
    page.setForeColor(kBlack);
    platform::ui::TextPage lines(page, bottom + 600, nullptr);
    lines.at(5, window.Caption);
    lines.endLine();
    core::OutingRecord* outing = context.currentOuting();
    // The caption is already printed here, so without an outing only the rows are missing.
    if (!outing) return;
    int column = 5;
    for (const reports::ChannelEntry& row : window.Definition.graphicReportRows()) {
        if (row.isUnused()) continue;
        const std::int16_t c = plot::FindChannel(*outing, row.channelName());
        const core::ChannelRecord* channel = c >= 0 ? core::channelAt(*outing, c) : nullptr;
        if (!channel) continue;
        page.setForeColor(paletteColour(context, channel->ColourIndex));
        lines.at(column, track::legendText(*channel, row));
        // Advances only for a printed row, so unused rows and absent channels leave no gap. The
        // columns go 5, 45, 85; the next, 125, is over 120 and returns to 5.
        column += 40;
        if (column > 120) column = 5;
    }
}

// Works in two stages: first every shown label gets its final box, then leaders and boxes are
// drawn from that list. Drawing while placing would let a later leader run over an earlier box.
void PrintTrackReportLabels(platform::ui::DrawSurface& page, const TrackReportWindow& window,
                            const core::TrackState& track, const track::TrackFit& fit) {
    const auto& positions = window.Labels.LabelPos;
    const auto& labels = window.Labels.Labels;
    const auto pageX = [&](std::int32_t units) {
        return units * static_cast<double>(fit.Scale) + fit.OffsetX + kTrackRoom;
    };
    // Same mapping as pageX but rounded to whole twips, halves to the even neighbour: 2.5 becomes
    // 2 and 3.5 becomes 4.
    const auto pageY = [&](std::int32_t units) {
        return platform::roundHalfEven(units * static_cast<double>(fit.Scale) + fit.OffsetY + kTrackRoom);
    };
    // The labels the report placed stand clear of the printed track and of each other at the
    // page's scale; the places the user gave stay.
    const auto outline = track::trackOutline(track, fit);
    const double middleX =
        fit.Scale * ((static_cast<double>(track.TrackMaxX) + track.TrackMinX) / 2) + fit.OffsetX + kTrackRoom;
    const double middleY =
        fit.Scale * ((static_cast<double>(track.TrackMaxY) + track.TrackMinY) / 2) + fit.OffsetY + kTrackRoom;
    struct PlacedLabel {
        track::LabelBox Box;
        double AnchorX;
        double AnchorY;
        double TextWidth;
        std::string Caption;
        platform::ui::ColorValue Colour;
    };
    std::vector<PlacedLabel> shown;
    std::vector<track::LabelBox> placed;
    // Labels and positions are matched by index, and the shorter list ends the loop. A hidden
    // label takes no room from the others.
    for (std::size_t i = 0; i < labels.size() && i < positions.size(); ++i) {
        const track::LabelPosition& pos = positions[i];
        if (pos.Hidden) continue;
        const track::ReportLabel& label = labels[i];
        std::string caption(platform::trimRight(label.Caption));
        // Looked up by the label's own index, hidden ones counted, so LabelSizes must keep the
        // order of the labels.
        const LabelSize size = i < window.LabelSizes.size()
                                   ? window.LabelSizes[i]
                                   : LabelSize{page.TextWidth(caption), page.TextHeight(caption)};
        // The box is a tenth wider than the text: 600 becomes 660. TextWidth below keeps the 600.
        track::LabelBox box{pageX(pos.LabelX), pageY(pos.LabelY), 1.1 * size.Width, size.Height};
        if (!pos.Kept) {
            // The room of the printed line more around the box.
            const track::LabelBox wide{box.Left - kTrackRoom, box.Top - kTrackRoom,
                                       box.Width + 2 * kTrackRoom, box.Height + 2 * kTrackRoom};
            // Tested against the boxes placed so far, so the order of the labels decides which one
            // gives way. The margin is taken off again afterwards; keeping it in the stored box
            // would count it twice between two labels.
            const track::LabelBox clear = track::clearOfTrack(wide, middleX, middleY, outline, placed);
            box.Left = clear.Left + kTrackRoom;
            box.Top = clear.Top + kTrackRoom;
        }
        placed.push_back(box);
        shown.push_back(
            {box, pageX(pos.AnchorX), pageY(pos.AnchorY), size.Width, std::move(caption), label.Colour});
    }
    // Every leader first, then the boxes on paper of their own over them: a leader that crosses
    // another label, or the grid under it, never runs through its figures.
    page.setDrawStyle(DrawStyle::Dot);
    page.setDrawWidth(1);
    for (const PlacedLabel& l : shown) {
        // The leader meets the label's right edge when the label lies left of its point, and its
        // bottom edge when it lies above.
        const double lx = l.Box.Left;
        const double ly = l.Box.Top;
        // With a label at 1000, text 600 wide and its point at 3000, the leader ends at 1600,
        // inside the box that reaches 1660; the white fill drawn later covers that end. A label at
        // 4000 is met at its left edge, 4000.
        page.Line(l.AnchorX, l.AnchorY, lx < l.AnchorX ? lx + l.TextWidth : lx,
                  ly < l.AnchorY ? ly + l.Box.Height : ly, l.Colour);
    }
    page.setDrawStyle(DrawStyle::Solid);
    page.setDrawWidth(2);
    for (const PlacedLabel& l : shown) {
        const double right = l.Box.Left + l.Box.Width;
        const double bottom = l.Box.Top + l.Box.Height;
        // The fill has to come before the outline and the text, or it would wipe them out.
        page.Box(l.Box.Left, l.Box.Top, right, bottom, platform::ui::kWhite, true);
        page.Box(l.Box.Left, l.Box.Top, right, bottom, l.Colour, false);
        page.setForeColor(l.Colour);
        page.setCurrentX(l.Box.Left);
        page.setCurrentY(l.Box.Top);
        page.Print(l.Caption);
    }
}

}  // namespace analysis::print::maps
