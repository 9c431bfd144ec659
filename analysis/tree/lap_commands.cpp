// Which laps of the current outing are shown: adding the neighbour or chosen laps, replacing,
// stepping and hiding the current lap, the datum lap and the outing colour's undo.

#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/tree/outing_tree.h"

namespace analysis::tree {

using core::kFalse;
using core::kTrue;

namespace {

constexpr const char* kEntireAdd = "Cannot add lap when 'Entire Outing' is selected";
constexpr const char* kEntireAddLaps = "Cannot add a lap when 'Entire Outing' is selected";
// The step commands use this text too, since stepping counts as replacing the lap.
constexpr const char* kEntireReplace = "Cannot replace lap when 'Entire Outing' is selected";
constexpr const char* kEntireDelete = "Cannot delete lap when 'Entire Outing' is selected";

// Both laps exist with a lap channel record for every channel.
bool lapsExist(core::OutingRecord& o, std::int16_t a, std::int16_t b) {
    // Once this holds, callers use lapAt for both laps without a null test.
    return o.Loaded && core::lapAt(o, a) && core::lapAt(o, b);
}

// Lap `to` takes the channel selection and colours of lap `from`, which shows nothing after.
void moveLapChannels(core::OutingRecord& o, std::int16_t from, std::int16_t to) {
    // The two laps must differ: with the same lap as both, clearing src after the copy would hide
    // every channel. Colour indexes stay behind in the lap left, so with 19 moved from lap 3 to
    // lap 1 both hold 19.
    for (std::int16_t ch = 0; ch < o.ChannelCount; ++ch) {
        core::LapChannelRecord* src = core::lapChannelAt(o, from, ch);
        core::LapChannelRecord* dst = core::lapChannelAt(o, to, ch);
        if (!src || !dst) continue;
        dst->Shown = src->Shown;
        src->Shown = kFalse;
        dst->ColourIndex = src->ColourIndex;
    }
    core::lapAt(o, from)->Shown = kFalse;
    core::lapAt(o, to)->Shown = kTrue;
    o.CurrentLap = to;
}

}  // namespace

// The source lap keeps its selection, so both laps show once the caller sets the target lap's
// Shown flag. What the target showed before is overwritten. With stepColours each index moves one
// palette step, for example 19 to 0 at the end of the palette.
void OutingTree::copyLapChannels(core::OutingRecord& o, std::int16_t from, std::int16_t to,
                                 bool stepColours) {
    for (std::int16_t c = 0; c < o.ChannelCount; ++c) {
        core::LapChannelRecord* src = core::lapChannelAt(o, from, c);
        core::LapChannelRecord* dst = core::lapChannelAt(o, to, c);
        if (!src || !dst) continue;
        dst->Shown = src->Shown;
        dst->ColourIndex = stepColours ? plot::NextPaletteIndex(static_cast<std::int16_t>(src->ColourIndex))
                                       : src->ColourIndex;
    }
}

void OutingTree::AddNextLap() { addNeighbourLap(true); }
void OutingTree::AddPreviousLap() { addNeighbourLap(false); }

void OutingTree::addNeighbourLap(bool next) {
    if (folder().LapsDisplayed == core::kEntireOuting) {
        if (m_services.Message) m_services.Message(kEntireAdd, "Add Laps");
        return;
    }
    core::OutingRecord* o = currentOutingRecord();
    if (!o) return;
    const std::int16_t c = o->CurrentLap;
    // Both ends stop without a refresh: with six laps the last index is 5, so adding after lap 5
    // or before lap 0 returns here.
    if (next ? c >= o->LapCount - 1 : c < 1) return;
    const auto t = static_cast<std::int16_t>(next ? c + 1 : c - 1);
    if (!lapsExist(*o, c, t)) return;
    copyLapChannels(*o, c, t, true);
    core::lapAt(*o, t)->Shown = kTrue;
    // The added lap becomes current, so a repeated command goes on from it and its colours step
    // again.
    o->CurrentLap = t;
    LoadTreeData();
}

void OutingTree::AddAnotherLap() {
    if (!core::IsOutingLoaded(folder())) {
        if (m_services.Message) m_services.Message(core::kNoOutingLoadedText, "Add Laps");
        return;
    }
    if (folder().LapsDisplayed == core::kEntireOuting) {
        if (m_services.Message) m_services.Message(kEntireAddLaps, "Add Laps");
        return;
    }
    if (!m_services.PickLaps) return;
    // No value means the dialog was cancelled and nothing changes; an empty list still runs
    // through to the refresh at the end.
    const auto laps = m_services.PickLaps("Add Lap(s) To Outing");
    if (!laps) return;
    core::OutingRecord* o = currentOutingRecord();
    if (o && o->Loaded) {
        // Each lap copies from the one added before it, since CurrentLap moves along. From colour
        // 19 the picks 1, 5 and 2 get 0, 1 and 2. A lap that does not exist is skipped, and the
        // next one copies from the last lap that did.
        for (std::int16_t l : *laps) {
            if (!lapsExist(*o, o->CurrentLap, l)) continue;
            copyLapChannels(*o, o->CurrentLap, l, true);
            core::lapAt(*o, l)->Shown = kTrue;
            o->CurrentLap = l;
        }
    }
    LoadTreeData();
}

void OutingTree::ReplaceCurrentLap() {
    if (folder().LapsDisplayed == core::kEntireOuting) {
        if (m_services.Message) m_services.Message(kEntireReplace, "Replace Lap");
        return;
    }
    if (!m_services.PickLaps) return;
    const auto laps = m_services.PickLaps("Replace Lap in Outing");
    if (!laps) return;
    // A pick confirmed with no lap chosen replaces nothing; its lap colours still show.
    core::OutingRecord* o = currentOutingRecord();
    if (o && !laps->empty()) {
        const std::int16_t n = laps->front();
        // Picking the current lap must not reach the move, which would hide all its channels.
        if (lapsExist(*o, o->CurrentLap, n) && n != o->CurrentLap) moveLapChannels(*o, o->CurrentLap, n);
    }
    LoadTreeData();
}

void OutingTree::DeleteCurrentLap() {
    if (folder().LapsDisplayed == core::kEntireOuting) {
        if (m_services.Message) m_services.Message(kEntireDelete, "Delete Lap");
        return;
    }
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded) return;
    const std::int16_t c = o->CurrentLap;
    for (std::int16_t ch = 0; ch < o->ChannelCount; ++ch) {
        if (core::LapChannelRecord* lc = core::lapChannelAt(*o, c, ch)) lc->Shown = kFalse;
    }
    if (core::LapRecord* lap = core::lapAt(*o, c)) lap->Shown = kFalse;
    // FindCurrentLap makes another shown lap current, the lowest one, and answers false when none
    // is left. The outing then goes too, and DeleteCurrentOuting does its own tree refresh.
    if (FindCurrentLap(session().CurrentOuting))
        LoadTreeData();
    else
        DeleteCurrentOuting(session().CurrentOuting);
}

// Unlike adding a neighbour, the lap left is hidden and the colours move across without a palette
// step.
void OutingTree::stepLap(bool next) {
    if (folder().LapsDisplayed == core::kEntireOuting) {
        if (m_services.Message) m_services.Message(kEntireReplace, "Replace Lap");
        return;
    }
    core::OutingRecord* o = currentOutingRecord();
    if (!o) return;
    const std::int16_t c = o->CurrentLap;
    if (next ? c >= o->LapCount - 1 : c <= 0) return;
    const auto t = static_cast<std::int16_t>(next ? c + 1 : c - 1);
    // An unloaded slot keeps its counts but not its lap records: nothing to step.
    if (!lapsExist(*o, c, t)) return;
    moveLapChannels(*o, c, t);
    LoadTreeData();
}

void OutingTree::ReplaceWithNextLap() { stepLap(true); }
void OutingTree::ReplaceWithPrevious() { stepLap(false); }

void OutingTree::ReplaceDatumLap() {
    core::FolderRecord& f = folder();
    if (f.DatumOuting < 0 || f.DatumOuting >= core::kOutingSlots) return;
    // The datum outing is made current while the picker and the refresh run. The folder's value is
    // put back into both selection fields after that, on a cancel as well.
    const std::int16_t before = f.CurrentOuting;
    session().CurrentOuting = f.DatumOuting;
    f.CurrentOuting = f.DatumOuting;
    if (m_services.PickLaps) {
        if (const auto laps = m_services.PickLaps("Select Datum Lap")) {
            // Confirmed with no lap chosen: the datum lap stays, the lap colours show.
            if (!laps->empty()) {
                ResetDeltaMathChannels();
                f.DatumLap = laps->front();
            }
            LoadTreeData();
        }
    }
    session().CurrentOuting = before;
    f.CurrentOuting = before;
}

// Only the lap colour is reset; the ColourIndex of each lap channel is untouched. OutingColorSet
// answers -1 afterwards.
void OutingTree::UndoOutingColor() {
    if (core::OutingRecord* o = currentOutingRecord()) {
        for (std::int16_t l = 0; l < o->LapCount; ++l) {
            if (core::LapRecord* lap = core::lapAt(*o, l)) lap->LapColourIndex = core::kOwnChannelColours;
        }
    }
    LoadTreeData();
}

}  // namespace analysis::tree
