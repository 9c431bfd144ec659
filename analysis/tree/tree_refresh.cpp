// The tree refresh, the current selection and its rules, the node dispatchers, and the tile
// and event-lane numbering every refresh brings up to date.

#include <cmath>

#include "analysis/core/channel_caches.h"
#include "analysis/core/laps.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/core/reference_lap.h"
#include "analysis/mainwindow/folder_view.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/tree/outing_tree.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace analysis::tree {

using core::kFalse;
using core::kTrue;

// Looks up the picture by channel class, which also serves as the table index: class 6 gives 20
// and class 7 gives 21. A class outside 1..7 gets 10, so an unknown id still has a valid picture
// and never indexes past the table.
int channelPicture(std::int16_t id) {
    // The pictures of the channel classes 1..7; class 5 (on-board math, expansion, calculated
    // and math channels) shares one.
    static constexpr std::array<int, 8> kPictures = {10, 6, 7, 8, 9, 10, 20, 21};
    const std::int16_t channelClass = shared::ChannelClass(id);
    return channelClass >= 1 && channelClass <= 7 ? kPictures[static_cast<std::size_t>(channelClass)] : 10;
}

// Pads to at least three digits and keeps the sign in front: 7 gives "007", -5 gives "-005", 1234
// stays "1234". Node tags are built from these fields and NodeClick cuts them at fixed positions,
// so the padding must not change on its own.
std::string threeDigits(int value) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

std::string trimmedField(const char* data, std::size_t size) {
    return platform::fetchText(std::span<const char>(data, size));
}

OutingTree::OutingTree(plot::PlotContext context, TreeServices services)
    : m_context(context), m_services(std::move(services)) {}

core::OutingRecord* OutingTree::currentOutingRecord() const {
    return core::outingAt(folder(), session().CurrentOuting);
}

// The parent is an index into m_nodes, so a parent has to be added before its children, and nodes
// may only be appended while the tree is being built.
void OutingTree::addNode(int parent, std::string tag, std::string text, int picture, int expandedPicture,
                         bool expanded) {
    m_nodes.push_back({std::move(tag), std::move(text), picture, expandedPicture, expanded, parent});
}

// With fewer than two laps displayed the label holds one lap and its time or speed; otherwise it
// holds the range of laps displayed together and their total time. Numbers are offset by the
// outing's CountedLaps.
std::string OutingTree::lapText(const core::OutingRecord& outing, std::int16_t lap) const {
    const int base = outing.CountedLaps;
    const std::int16_t shown = folder().LapsDisplayed;
    if (shown < 2) {
        return threeDigits(base + lap) + " - (" +
               std::string(platform::trimLeft(
                   plot::FormatLapTimeOrSpeed(lapDisplay(), core::LapTimeMs(outing, lap)))) +
               ")";
    }
    // last is one past the final lap of the range. With CountedLaps 10, lap 2 and three laps
    // displayed, last is 5: the label reads "012 - 014" and the span is beacon 5 minus beacon 2.
    // Near the end last is held to LapCount, and the span stays 0 if Laps has no entry there.
    int last = lap + shown;
    if (last > outing.LapCount) last = outing.LapCount;
    std::int32_t span = 0;
    if (static_cast<std::size_t>(last) < outing.Laps.size() && lap >= 0)
        span = outing.Laps[static_cast<std::size_t>(last)].BeaconTime -
               outing.Laps[static_cast<std::size_t>(lap)].BeaconTime;
    return threeDigits(base + lap) + " - " + threeDigits(base + last - 1) + "  (" +
           std::string(platform::trimLeft(shared::FormatMinutesSeconds(span))) + ")";
}

// The datum node is present even without a datum; it then reads "(None)", so it can still be
// selected to choose one.
std::string OutingTree::datumText() const {
    core::FolderRecord& f = folder();
    const core::OutingRecord* datum = core::outingAt(f, f.DatumOuting);
    if (!datum) return "Datum - (None)";
    return "Datum - " + datum->OutingLabel + " - " + threeDigits(datum->CountedLaps + f.DatumLap) + "  (" +
           std::string(platform::trimLeft(
               plot::FormatLapTimeOrSpeed(lapDisplay(), core::LapTimeMs(*datum, f.DatumLap)))) +
           ")";
}

void OutingTree::fitZoomWindows() { mainwindow::FitZoomsToReferenceLap(folder()); }

// Rebuilds the whole node list from the current folder's Shown flags. Selection is dropped first
// because it is an index into the old list. Counts and redraws come next, and the form is told
// last, once the nodes and the selection are complete.
void OutingTree::LoadTreeData() {
    core::FolderRecord& f = folder();
    m_nodes.clear();
    m_selectedNode = -1;
    SelectedNodeKind = 0;
    std::int16_t traces = 0;
    addNode(
        -1, "000",
        "Folder - " +
            [&] {
                // The name is cut or padded to exactly 16 characters, so "Test" is followed by 12
                // blanks.
                std::string name = f.FolderName.substr(0, 16);
                name.resize(16, ' ');
                return name;
            }(),
        1, 1, true);
    // The length of a tag tells the node kind: 3 for the folder, 5 for the datum, 7 for an outing,
    // 11 for a lap and 15 for a channel. Changing a tag's format therefore changes how clicks and
    // keys are dispatched.
    addNode(0, "000:D", datumText(), 5, 5, true);
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        const core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
        if (!o.Loaded) continue;
        const std::string outingTag = "000:" + threeDigits(s);
        addNode(0, outingTag, o.OutingLabel + " - " + trimmedField(o.Driver) + " - " + trimmedField(o.Track),
                13, 13, true);
        const int outingNode = static_cast<int>(m_nodes.size()) - 1;
        for (std::int16_t j = 0; j < o.LapCount && static_cast<std::size_t>(j) < o.Laps.size(); ++j) {
            const core::LapRecord& lap = o.Laps[static_cast<std::size_t>(j)];
            if (!lap.Shown) continue;
            const std::string lapTag = outingTag + ":" + threeDigits(j);
            addNode(outingNode, lapTag, lapText(o, j), 5, 5, false);
            const int lapNode = static_cast<int>(m_nodes.size()) - 1;
            for (std::int16_t c = 0; c < o.ChannelCount; ++c) {
                // The channel count can exceed either list. Since c only grows, no later channel
                // could fit once one is out of range, so the loop ends.
                if (static_cast<std::size_t>(c) >= lap.Channels.size() ||
                    static_cast<std::size_t>(c) >= o.Channels.size())
                    break;
                if (!lap.Channels[static_cast<std::size_t>(c)].Shown) continue;
                const core::ChannelRecord& ch = o.Channels[static_cast<std::size_t>(c)];
                addNode(lapNode, lapTag + ":" + threeDigits(c), trimmedField(ch.ChannelName),
                        channelPicture(ch.ChannelId), channelPicture(ch.ChannelId), false);
                // A lap starts folded and is opened only once it has a shown channel below it.
                m_nodes[static_cast<std::size_t>(lapNode)].Expanded = true;
                ++traces;
            }
        }
    }
    // The trace count is kept per folder and is stored even when no outing is loaded, so an
    // emptied folder goes back to 0.
    m_traceCount[static_cast<std::size_t>(session().CurrentFolder)] = traces;
    if (core::IsOutingLoaded(f)) {
        fitZoomWindows();
        // The margin and both counts are set before the redraw hook runs, so the windows are drawn
        // with the values of this refresh.
        m_context.globals.GraphRightMargin = f.StackedBands ? 150 : 750;
        GetEventCount();
        GetTileCount();
        if (m_services.RedrawFolderWindows) m_services.RedrawFolderWindows();
    }
    // The channel nodes it searches exist by now. The support nodes added below are appended, so
    // the index it stores stays valid.
    ShowCurrentNode();
    addNode(0, "", "Support", 3, 4, true);
    const int support = static_cast<int>(m_nodes.size()) - 1;
    const core::TrackState& loaded = session().Track;
    const std::string track = f.TrackFile.empty() ? std::string("(Empty)")
                                                  : trimmedField(loaded.TrackName) + " - " +
                                                        platform::cstr(loaded.TrackLengthDisplay);
    addNode(support, "TRAK", track, 19, 19, false);
    addNode(support, "CDEF", "Def : " + trimmedField(session().Descriptors.DscVersion), 11, 11, false);
    addNode(support, "MATH", "Math Channels", 10, 10, false);
    addNode(support, "CNST", "Constants", 12, 12, false);
    if (m_services.TreeRebuilt) m_services.TreeRebuilt();
    if (m_services.RefreshPage) m_services.RefreshPage();
}

// Only a channel node can match: the tag is made from the current outing, lap and channel, as in
// "000:002:014:007". If that channel is not shown, nothing is selected and SelectedNodeKind keeps
// its earlier value, which is 0 during LoadTreeData.
void OutingTree::ShowCurrentNode() {
    m_selectedNode = -1;
    const core::OutingRecord* o = currentOutingRecord();
    if (!o) return;
    const std::string tag = "000:" + threeDigits(session().CurrentOuting) + ":" + threeDigits(o->CurrentLap) +
                            ":" + threeDigits(folder().CurrentChannel);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].Tag == tag) {
            m_selectedNode = static_cast<int>(i);
            SelectedNodeKind = static_cast<std::int16_t>(tag.size());
            return;
        }
    }
}

// Makes the lap's first shown channel current. When none is shown it returns false and leaves
// CurrentChannel as it was.
bool OutingTree::FindCurrentChannel(std::int16_t outing, std::int16_t lap) {
    core::OutingRecord* o = core::outingAt(folder(), outing);
    if (!o) return false;
    for (std::int16_t c = 0; c < o->ChannelCount; ++c) {
        const core::LapChannelRecord* lc = core::lapChannelAt(*o, lap, c);
        if (lc && lc->Shown) {
            folder().CurrentChannel = c;
            return true;
        }
    }
    return false;
}

// Makes the outing's first shown lap current. The result speaks for the lap alone: it is true even
// if that lap shows no channel, in which case CurrentChannel is unchanged.
bool OutingTree::FindCurrentLap(std::int16_t outing) {
    core::OutingRecord* o = core::outingAt(folder(), outing);
    if (!o) return false;
    for (std::int16_t j = 0; j < o->LapCount; ++j) {
        const core::LapRecord* lap = core::lapAt(*o, j);
        if (lap && lap->Shown) {
            o->CurrentLap = j;
            FindCurrentChannel(outing, j);
            return true;
        }
    }
    return false;
}

// Prefers the first loaded outing with a shown lap, and returns true if any outing is loaded. With
// slots 1 and 3 loaded and a lap shown only in 3, slot 3 becomes current; with no lap shown in
// either, the last one visited, again 3, stays current.
bool OutingTree::FindCurrentOuting() {
    bool found = false;
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        if (!folder().Outings[static_cast<std::size_t>(s)].Loaded) continue;
        found = true;
        session().CurrentOuting = s;
        folder().CurrentOuting = s;
        if (FindCurrentLap(s)) {
            FindCurrentChannel(s, folder().Outings[static_cast<std::size_t>(s)].CurrentLap);
            break;
        }
    }
    return found;
}

bool OutingTree::FindCurrentFolder() {
    bool found = false;
    for (std::int16_t f = 0; f < core::kFolderCount; ++f) {
        if (!session().Folders[static_cast<std::size_t>(f)].InUse) continue;
        found = true;
        // Set before the call because FindCurrentOuting searches the current folder. If no folder
        // in use has a loaded outing, the last one in use stays current and the result is still
        // true.
        session().CurrentFolder = f;
        if (FindCurrentOuting()) break;
    }
    return found;
}

// Asks the same question as FindCurrentChannel but changes no selection.
bool OutingTree::ChannelDisplayed(std::int16_t outing, std::int16_t lap) const {
    core::OutingRecord* o = core::outingAt(folder(), outing);
    if (!o) return false;
    for (std::int16_t c = 0; c < o->ChannelCount; ++c) {
        const core::LapChannelRecord* lc = core::lapChannelAt(*o, lap, c);
        if (lc && lc->Shown) return true;
    }
    return false;
}

// Gives the first free outing slot. The result is 0 both when slot 0 is free and when every slot
// is loaded, and folderIndex must be a valid folder index.
std::int16_t OutingTree::NextAvailableCID(std::int16_t folderIndex) const {
    const core::FolderRecord& f = session().Folders[static_cast<std::size_t>(folderIndex)];
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        if (!f.Outings[static_cast<std::size_t>(s)].Loaded) return s;
    }
    return 0;
}

// Compares paths character by character within the current folder only, so two spellings of the
// same path count as different files.
bool OutingTree::OutingNotLoaded(const std::string& path) const {
    for (const core::OutingRecord& o : folder().Outings) {
        if (o.Loaded && o.DataFilePath == path) return false;
    }
    return true;
}

// Returns the first shown channel of the current outing's current lap, or 0 when there is no
// outing or no shown channel. It reads CurrentLap, so callers set the lap first.
std::int16_t OutingTree::NewChannelIndex() const {
    core::OutingRecord* o = currentOutingRecord();
    if (!o) return 0;
    for (std::int16_t c = 0; c < o->ChannelCount; ++c) {
        const core::LapChannelRecord* lc = core::lapChannelAt(*o, o->CurrentLap, c);
        if (lc && lc->Shown) return c;
    }
    return 0;
}

void OutingTree::AddReplaceOuting() {
    if (SelectedNodeKind == kOutingNode)
        ReplaceCurrentOuting();
    else
        AddAnotherOuting();
}

void OutingTree::AddReplaceLap() {
    switch (SelectedNodeKind) {
    // Kind 0 is what a rebuild leaves when no channel node matched; the command then adds rather
    // than replaces.
    case 0:
    case kFolderNode:
    case kOutingNode: AddAnotherLap(); break;
    case kDatumNode: ReplaceDatumLap(); break;
    case kLapNode:
    case kChannelNode: ReplaceCurrentLap(); break;
    default: break;
    }
}

void OutingTree::AddReplaceChannel() {
    switch (SelectedNodeKind) {
    case 0:
    case 1:
    case kFolderNode:
    case kDatumNode:
    case kOutingNode:
    case kLapNode: AddAnotherChannel(); break;
    case kChannelNode: ReplaceCurrentChannel(); break;
    default: break;
    }
}

// Nothing changes unless the dialog set a datum. The caches are cleared before the rebuild because
// the rebuild redraws the windows.
void OutingTree::AddReplaceDatum() {
    if (!m_services.PickDatumOuting || !m_services.PickDatumOuting()) return;
    ResetDeltaMathChannels();
    LoadTreeData();
}

void OutingTree::NodeClick(const std::string& tag) {
    SelectedNodeKind = static_cast<std::int16_t>(tag.size());
    SelectedNodeTag = tag;
    core::FolderRecord& f = folder();
    // Reads the three digits at a position: in "000:002:014:007", position 4 gives outing 2,
    // position 8 lap 14 and position 12 channel 7.
    auto field = [&](std::size_t at) {
        return static_cast<std::int16_t>(std::atoi(tag.substr(at, 3).c_str()));
    };
    switch (SelectedNodeKind) {
    // The datum belongs to no outing slot, so the session goes back to the folder's own current
    // outing.
    case kDatumNode: session().CurrentOuting = f.CurrentOuting; break;
    case kOutingNode:
    case kLapNode:
    case kChannelNode: {
        const std::int16_t slot = field(4);
        if (slot < 0 || slot >= core::kOutingSlots) break;
        session().CurrentOuting = slot;
        f.CurrentOuting = slot;
        core::OutingRecord& o = f.Outings[static_cast<std::size_t>(slot)];
        // The lap is stored before the channel is chosen, since NewChannelIndex looks in the
        // current lap. A click on an outing keeps the lap that outing last had.
        if (SelectedNodeKind >= kLapNode) o.CurrentLap = field(8);
        f.CurrentChannel = SelectedNodeKind == kChannelNode ? field(12) : NewChannelIndex();
        break;
    }
    default: break;
    }
    if (m_services.RedrawAxisLabels) m_services.RedrawAxisLabels();
    // The combined histogram sums the axis channel: its bars follow the new one.
    if (m_context.options.HistoTotal != 0 && m_services.RedrawHistogram) m_services.RedrawHistogram();
    if (m_services.RefreshPage) m_services.RefreshPage();
}

void OutingTree::KeyEnter() {
    switch (SelectedNodeKind) {
    case kFolderNode: AddAnotherFolder(); break;
    case kDatumNode: AddReplaceDatum(); break;
    case kOutingNode: AddReplaceOuting(); break;
    case kLapNode: AddReplaceLap(); break;
    case kChannelNode: AddReplaceChannel(); break;
    default: break;
    }
}

// The folder node has no entry here, so the delete key does nothing on it.
void OutingTree::KeyDelete() {
    switch (SelectedNodeKind) {
    case kDatumNode: DeleteDatum(); break;
    case kOutingNode: DeleteCurrentOuting(session().CurrentOuting); break;
    case kLapNode: DeleteCurrentLap(); break;
    case kChannelNode: DeleteCurrentChannel(); break;
    default: break;
    }
}

void OutingTree::GetTileCount() { plot::GetTileCount(m_context); }

void OutingTree::GetEventCount() { plot::GetEventCount(m_context); }

// Math channels using the Delta operator depend on the datum, so their cached values are dropped
// in every loaded outing of the current folder whenever the datum changes.
void OutingTree::ResetDeltaMathChannels() {
    core::FolderRecord& f = folder();
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        const core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
        if (!o.Loaded) continue;
        for (std::size_t m = 0; m < o.CompiledMath.size(); ++m) {
            for (const core::PostfixToken& t : o.CompiledMath[m].Tokens) {
                // Math channels are numbered after the logged ones with an offset of 3: with 40
                // logged channels, math entry 2 is channel 45.
                if (t.Kind == core::kTokenOperator && t.Text == "Delta")
                    core::ClearChannelCache(f, s, static_cast<std::int16_t>(o.LoggedChannelCount + 3 + m));
            }
        }
    }
}

// The datum is cleared first, so that the rebuilt datum text and the recalculated channels no
// longer use it.
void OutingTree::DeleteDatum() {
    folder().DatumOuting = -1;
    folder().DatumLap = 0;
    ResetDeltaMathChannels();
    LoadTreeData();
}

}  // namespace analysis::tree
