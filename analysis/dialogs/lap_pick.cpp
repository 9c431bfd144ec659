/*
 * Builds the lap pick dialog's opening state and its rows from an outing, and writes the colours
 * back. The colours are held in a copy taken on opening, and the outing itself changes only in
 * storeLapColors. Opening, listing and storing share the bound from listedLaps, so a lap count
 * larger than the record list does no harm.
 */
#include "analysis/dialogs/lap_pick.h"

#include <cstdlib>

#include "analysis/plot/value_text.h"

namespace analysis::dialogs {

namespace {

// Laps the list can show: those below the lap count that have a record.
int listedLaps(const core::OutingRecord& outing) {
    // A zero or negative lap count gives a bound the callers' loops never enter.
    const int records = static_cast<int>(outing.Laps.size());
    return outing.LapCount < records ? outing.LapCount : records;
}

std::int32_t lapTimeMs(const core::OutingRecord& outing, int lap) {
    // A lap runs from its own beacon to the next record's, so the last record has no end and gives
    // 0: beacons at 0, 95000 and 183000 give 95000, 88000 and 0.
    const auto next = static_cast<std::size_t>(lap) + 1;
    if (next >= outing.Laps.size()) return 0;
    return outing.Laps[next].BeaconTime - outing.Laps[next - 1].BeaconTime;
}

std::string infoText(const core::OutingRecord& outing, int lap) {
    // The order decides where marks coincide: lap 0 reads Out even when it is the fast lap, and a
    // fast last lap reads Fast, not In.
    if (lap == 0) return "Out";
    if (lap == outing.FastLap) return "Fast";
    if (lap == outing.LapCount - 1) return "In";
    return {};
}

}  // namespace

LapPickState openLapPick(const core::OutingRecord& outing, const plot::LapDisplay& display,
                         bool showFastLap) {
    LapPickState s;
    s.TimeHeading = display.AvgSpeedDisplay ? "Speed" : "Time";
    // One entry more than the lap count: 5 laps give 6 entries, -1 wherever the loop below has no
    // record to read.
    s.LapColors.assign(static_cast<std::size_t>(outing.LapCount > 0 ? outing.LapCount + 1 : 1), -1);
    const int laps = listedLaps(outing);
    for (int i = 0; i < laps; ++i) {
        // 65535, no lap colour, reads as -1.
        s.LapColors[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(outing.Laps[static_cast<std::size_t>(i)].LapColourIndex);
    }
    s.SelectedLap = showFastLap ? outing.FastLap : outing.CurrentLap;
    return s;
}

std::string lapNumberText(int number) {
    // The digits are padded without their sign: 7 gives a blank and 007, -12 gives -012, and 1234
    // keeps its four digits.
    std::string digits = std::to_string(std::abs(number));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (number < 0 ? "-" : " ") + digits;
}

std::vector<LapPickRow> lapPickRows(const core::OutingRecord& outing, const plot::LapDisplay& display,
                                    std::span<const std::int16_t> lapColors, const shared::Palette& palette) {
    std::vector<LapPickRow> rows;
    const int laps = listedLaps(outing);
    for (int i = 0; i < laps; ++i) {
        LapPickRow r;
        r.Lap = static_cast<std::int16_t>(i);
        r.Texts[0] = lapNumberText(outing.CountedLaps + i);
        r.Texts[1] = plot::FormatLapTimeOrSpeed(display, lapTimeMs(outing, i));
        r.Texts[2] = infoText(outing, i);
        // A lap beyond the colours given, or an index outside the palette, leaves the colour text
        // empty.
        const std::int16_t colour = static_cast<std::size_t>(i) < lapColors.size() ? lapColors[i] : -1;
        if (colour >= 0 && static_cast<std::size_t>(colour) < palette.size())
            r.Texts[3] = shared::GetColorName(palette[static_cast<std::size_t>(colour)]);
        rows.push_back(std::move(r));
    }
    return rows;
}

void storeLapColors(core::OutingRecord& outing, std::span<const std::int16_t> lapColors) {
    const int laps = listedLaps(outing);
    // The unsigned cast turns -1 back into 65535, the record's mark for no colour.
    for (int i = 0; i < laps && static_cast<std::size_t>(i) < lapColors.size(); ++i)
        outing.Laps[static_cast<std::size_t>(i)].LapColourIndex = static_cast<std::uint16_t>(lapColors[i]);
}

}  // namespace analysis::dialogs
