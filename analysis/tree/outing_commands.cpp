// Adding, removing, reloading and replacing outings. Files are opened through the outing
// data core, which builds the outing in a fresh record: a failed open leaves the slot as it
// was, and the commands here then change nothing of it either.

#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/tree/outing_tree.h"
#include "platform/core/cp1252.h"

namespace analysis::tree {

using core::kFalse;
using core::kTrue;

namespace {

// Channel 0 stands in when the outing has no system speed channel, so callers get an index that is
// not negative.
std::int16_t speedChannelOf(const core::OutingRecord& o) {
    const std::int16_t speed = o.specialChannel(core::ChannelType::SystemSpeed);
    return speed < 0 ? 0 : speed;
}

// The copy rule: the new outing shows, in its current lap, the channels of the same name that
// the model shows in its current lap, each one palette step on.
void copyFromModel(core::AnalysisSession& session, core::FolderRecord& folder, std::int16_t model,
                   std::int16_t slot) {
    core::OutingRecord* m = core::outingAt(folder, model);
    core::OutingRecord* s = core::outingAt(folder, slot);
    if (!m || !s) return;
    // The count and the vector are both tested, since ChannelCount can exceed the records held, as
    // in an outing whose vectors were cleared.
    for (std::int16_t c = 0; c < m->ChannelCount && static_cast<std::size_t>(c) < m->Channels.size(); ++c) {
        const std::string name(m->Channels[static_cast<std::size_t>(c)].ShortName.data(), 16);
        // Channels are matched by the 16-character short name, as the same channel may sit at
        // another index in another file.
        const std::int16_t i = plot::FindChannel(*s, name);
        if (i < 0) continue;
        const core::LapChannelRecord* from = core::lapChannelAt(*m, m->CurrentLap, c);
        core::LapChannelRecord* to = core::lapChannelAt(*s, s->CurrentLap, i);
        if (!from || !to) continue;
        // A channel hidden in the model is hidden here too but still gets its colour. Colour 19 in
        // the model gives 0 here. The last shown match ends up as the folder's current channel.
        to->Shown = from->Shown;
        to->ColourIndex = plot::NextPaletteIndex(static_cast<std::int16_t>(from->ColourIndex));
        if (to->Shown) folder.CurrentChannel = i;
    }
    (void)session;
}

// Shows the outing's current lap (its fast lap).
void showFastLap(core::OutingRecord& o) {
    o.CurrentLap = o.FastLap;
    if (core::LapRecord* lap = core::lapAt(o, o.CurrentLap)) lap->Shown = kTrue;
}

}  // namespace

void OutingTree::AddAnotherOuting() {
    if (!m_services.PickFiles) return;
    const auto files = m_services.PickFiles("Add New Outing(s)");
    if (!files) return;
    core::FolderRecord& f = folder();
    // The outing current at the start is the model for every picked file, so colours do not chain:
    // with 7 in the model each new outing gets 8.
    const std::int16_t model = session().CurrentOuting;
    for (const std::string& path : *files) {
        if (!OutingNotLoaded(path)) continue;
        // Asked before the open, because afterwards the folder holds at least this outing.
        const bool held = core::IsOutingLoaded(f);
        const std::int16_t slot = NextAvailableCID(session().CurrentFolder);
        // OpenOutingFile takes only a path and loads into the session's current outing, so the
        // slot is set first and the model is set back when the open fails.
        session().CurrentOuting = slot;
        if (!m_services.OpenOutingFile || !m_services.OpenOutingFile(path)) {
            session().CurrentOuting = model;
            continue;
        }
        core::OutingRecord& o = f.Outings[static_cast<std::size_t>(slot)];
        showFastLap(o);
        if (held) {
            copyFromModel(session(), f, model, slot);
        } else {
            // The first outing of a folder has no model to copy from, so its speed channel is
            // shown instead.
            f.CurrentChannel = speedChannelOf(o);
            if (auto* lc = core::lapChannelAt(o, o.CurrentLap, f.CurrentChannel)) lc->Shown = kTrue;
        }
    }
    LoadTreeData();
}

void OutingTree::AddGlobalOuting() {
    if (!m_services.PickFiles) return;
    const auto files = m_services.PickFiles("Add Outing(s) to all Folders");
    if (!files) return;
    // Each folder in use takes the files; the tree and the windows stay with the folder on
    // screen, whose current outing becomes the one added last.
    const std::int16_t shown = session().CurrentFolder;
    std::int16_t shownOuting = session().CurrentOuting;
    for (const std::string& path : *files) {
        // Read once for every folder, whose outings then share the one copy of it.
        const auto opened = readOnce(path);
        if (!opened) continue;
        // The scope must stay alive across the folder loop, since each OpenOutingFile in it reads
        // through this one reading.
        const core::OpenedDataFileScope readFrom(path, *opened);
        for (std::int16_t fi = 0; fi < core::kFolderCount; ++fi) {
            core::FolderRecord& f = session().Folders[static_cast<std::size_t>(fi)];
            if (!f.InUse) continue;
            session().CurrentFolder = fi;
            // The folder's own current outing is the model, and it moves on with each file. A
            // second file therefore copies from the first one's outing: colour 19 becomes 0 in the
            // first and 1 in the second.
            const std::int16_t model = f.CurrentOuting;
            const std::int16_t slot = NextAvailableCID(fi);
            session().CurrentOuting = slot;
            if (!m_services.OpenOutingFile || !m_services.OpenOutingFile(path)) {
                session().CurrentOuting = f.CurrentOuting;
                continue;
            }
            f.CurrentOuting = slot;
            if (fi == shown) shownOuting = slot;
            showFastLap(f.Outings[static_cast<std::size_t>(slot)]);
            copyFromModel(session(), f, model, slot);
        }
    }
    // The loop can leave the session on another folder, so the one on screen must be put back
    // before the refresh.
    session().CurrentFolder = shown;
    session().CurrentOuting = shownOuting;
    LoadTreeData();
}

// LapCount and ChannelCount keep their values while the vectors become empty, so loops over the
// counts must test what lapAt and lapChannelAt return. The datum, the current selection and the
// tree are left to the caller.
void OutingTree::removeOutingRecords(std::int16_t slot) {
    core::OutingRecord* o = core::outingAt(folder(), slot);
    if (!o) return;
    o->Loaded = kFalse;
    for (core::LapRecord& lap : o->Laps) {
        lap.Shown = kFalse;
        for (core::LapChannelRecord& lc : lap.Channels) lc.Shown = kFalse;
    }
    o->Channels.clear();
    o->Laps.clear();
    o->CompiledMath.clear();
    o->Constants.clear();
    o->SampleStore.reset();
}

void OutingTree::DeleteCurrentOuting(std::int16_t slot) {
    core::FolderRecord& f = folder();
    if (!core::outingAt(f, slot)) return;
    f.ReportsOutOfDate = kTrue;
    if (slot == f.DatumOuting) f.DatumOuting = -1;
    removeOutingRecords(slot);
    // Runs after the removal so that the search sees the slot as unloaded.
    FindCurrentOuting();
    if (!core::IsOutingLoaded(f)) CloseOpenWindows();
    LoadTreeData();
}

void OutingTree::CloseOpenWindows() {
    if (m_services.CloseOpenWindows) m_services.CloseOpenWindows();
}

// Without the service the file is opened directly, and that path always yields a value, with a
// refusal carried inside it. Only the service can answer nothing.
std::optional<core::DataFileOpening> OutingTree::readOnce(const std::string& path) {
    return m_services.ReadDataFile ? m_services.ReadDataFile(path)
                                   : std::optional<core::DataFileOpening>(core::OpenDataFile(path));
}

// Callers set the session's folder and outing first, as these name the slot to load, and they
// refresh the tree after.
bool OutingTree::LoadNewOuting(const std::string& path) {
    // The file is read once, and the open below reads through that reading; nothing changes
    // when its share does not answer in time (said), nor when no file is there to open.
    const auto opened = readOnce(path);
    if (!opened) return false;
    const core::OpenedDataFileScope readFrom(path, *opened);
    if (const auto& refusal = opened->Refusal) {
        if (m_services.Message) m_services.Message(refusal->Text, refusal->Title);
        return false;
    }
    core::FolderRecord& f = folder();
    // Copied out by value because the open replaces the outing's records. Names are kept, not
    // indexes, since the new file may order its channels differently.
    struct Kept {
        std::string Name;
        std::int16_t Shown;
        std::int32_t Colour;
    };
    std::vector<Kept> kept;
    if (core::OutingRecord* old = currentOutingRecord(); old && old->Loaded) {
        for (std::int16_t c = 0; c < old->ChannelCount && static_cast<std::size_t>(c) < old->Channels.size();
             ++c) {
            const core::LapChannelRecord* lc = core::lapChannelAt(*old, old->CurrentLap, c);
            if (!lc) continue;
            kept.push_back({std::string(old->Channels[static_cast<std::size_t>(c)].ShortName.data(), 16),
                            lc->Shown, lc->ColourIndex});
        }
    }
    if (!m_services.OpenOutingFile || !m_services.OpenOutingFile(path)) return false;
    core::OutingRecord& o = *currentOutingRecord();
    if (f.LapsDisplayed == core::kEntireOuting) {
        // In the entire-outing display lap 0 is the current lap and the fast lap is only
        // remembered.
        o.CurrentLap = 0;
        o.RememberedLap = o.FastLap;
    } else {
        o.CurrentLap = o.FastLap;
        o.RememberedLap = o.FastLap;
    }
    if (core::LapRecord* lap = core::lapAt(o, o.CurrentLap)) lap->Shown = kTrue;
    // Unlike the copy for an added outing, colours come back unchanged: 19 stays 19. Names the new
    // file lacks are dropped.
    for (const Kept& k : kept) {
        const std::int16_t i = plot::FindChannel(o, k.Name);
        core::LapChannelRecord* lc = i < 0 ? nullptr : core::lapChannelAt(o, o.CurrentLap, i);
        if (!lc) continue;
        lc->Shown = k.Shown;
        lc->ColourIndex = k.Colour;
        if (k.Shown) f.CurrentChannel = i;
    }
    // The new file may have none of the channels that were shown; the speed channel keeps the lap
    // from being empty.
    if (!ChannelDisplayed(session().CurrentOuting, o.CurrentLap)) {
        f.CurrentChannel = speedChannelOf(o);
        if (auto* lc = core::lapChannelAt(o, o.CurrentLap, f.CurrentChannel)) lc->Shown = kTrue;
    }
    // The datum lap belonged to the replaced data, so the datum goes and the delta math channels
    // are reset with it.
    if (session().CurrentOuting == f.DatumOuting) {
        f.DatumOuting = -1;
        f.DatumLap = 0;
        ResetDeltaMathChannels();
    }
    if (m_services.RefreshLogbook) m_services.RefreshLogbook();
    return true;
}

namespace {

// A colour of -1, the answer for an outing without one, becomes 65535 in the unsigned field.
void colourLaps(core::OutingRecord& o, std::int16_t colour) {
    for (std::int16_t l = 0; l < o.LapCount; ++l) {
        if (core::LapRecord* lap = core::lapAt(o, l))
            lap->LapColourIndex = static_cast<std::uint16_t>(colour);
    }
}

}  // namespace

void OutingTree::ReplaceCurrentOuting() {
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded) {
        if (m_services.Message) m_services.Message("No Outings to replace", "Replace Outing");
        return;
    }
    if (!m_services.PickFiles) return;
    const auto files = m_services.PickFiles("Replace Outing");
    if (!files) return;
    if (!files->empty()) {
        const std::string& path = files->front();
        // Read before the load, which replaces the laps that hold the colour.
        const std::int16_t colour = OutingColorSet(session().CurrentOuting);
        if (OutingNotLoaded(path) && LoadNewOuting(path)) colourLaps(*currentOutingRecord(), colour);
    }
    LoadTreeData();
}

void OutingTree::ReplaceAllOutings() {
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded) {
        if (m_services.Message) m_services.Message("No Outings to replace", "Replace All Outings");
        return;
    }
    if (!m_services.PickFiles) return;
    const auto files = m_services.PickFiles("Replace All Outings");
    if (!files || files->empty()) return;
    // The colour is read before the load replaces the laps. The path is not screened by
    // OutingNotLoaded here: the chosen file may already be in another slot, which is emptied
    // below.
    const std::int16_t colour = OutingColorSet(session().CurrentOuting);
    // The other outings go only once the chosen file has taken the current slot.
    if (!LoadNewOuting(files->front())) return;
    colourLaps(*currentOutingRecord(), colour);
    core::FolderRecord& f = folder();
    f.ReportsOutOfDate = kTrue;
    f.DatumOuting = -1;
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        if (s != session().CurrentOuting && f.Outings[static_cast<std::size_t>(s)].Loaded)
            removeOutingRecords(s);
    }
    LoadTreeData();
}

void OutingTree::ReplaceGlobalOuting() {
    const core::OutingRecord* current = currentOutingRecord();
    // Copied as a string, because the current outing is itself replaced in the loop and its record
    // would then give the new path.
    const std::string old = current ? current->DataFilePath : std::string();
    if (!m_services.PickFiles) return;
    const auto files = m_services.PickFiles("Replace Outing in All Folders");
    if (!files) return;
    // Every folder's outings of the current file are replaced; the tree and the windows stay
    // with the folder on screen.
    const std::int16_t shown = session().CurrentFolder;
    std::int16_t shownOuting = session().CurrentOuting;
    if (!files->empty()) {
        const std::string& path = files->front();
        // Read once, where a slot first takes it: every slot's load reads that reading.
        std::optional<core::DataFileOpening> opened;
        // Declared after opened so that it is destroyed first, as it is built on that value.
        std::optional<core::OpenedDataFileScope> readFrom;
        bool unanswered = false;
        for (std::int16_t fi = 0; fi < core::kFolderCount && !unanswered; ++fi) {
            core::FolderRecord& f = session().Folders[static_cast<std::size_t>(fi)];
            if (!f.InUse) continue;
            for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
                const core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
                if (!o.Loaded || platform::trimRight(o.DataFilePath) != platform::trimRight(old)) continue;
                session().CurrentFolder = fi;
                session().CurrentOuting = s;
                f.CurrentOuting = s;
                if (fi == shown) shownOuting = s;
                if (!OutingNotLoaded(path)) continue;
                if (!readFrom) {
                    opened = readOnce(path);
                    if (!opened) {
                        // The break leaves only the slot loop; the flag ends the folder loop too.
                        unanswered = true;
                        break;
                    }
                    readFrom.emplace(path, *opened);
                }
                LoadNewOuting(path);
            }
        }
    }
    session().CurrentFolder = shown;
    session().CurrentOuting = shownOuting;
    LoadTreeData();
}

// Tells only that every lap has a lap colour, not that they agree: laps with 8 and 6 give 8, the
// first lap's. One lap on its own channel colours, or one without a record, gives -1.
std::int16_t OutingTree::OutingColorSet(std::int16_t slot) const {
    core::OutingRecord* o = core::outingAt(folder(), slot);
    if (!o || o->Laps.empty()) return -1;
    const auto first = static_cast<std::int16_t>(o->Laps[0].LapColourIndex);
    for (std::int16_t l = 0; l < o->LapCount; ++l) {
        const core::LapRecord* lap = core::lapAt(*o, l);
        if (!lap || lap->LapColourIndex == core::kOwnChannelColours) return -1;
    }
    return first;
}

}  // namespace analysis::tree
