#pragma once
// The outing tree: the navigator of the current folder (its outings, their shown laps and
// each lap's shown channels), the current selection every window works on, and the commands
// that add, reload, replace and remove outings, laps, channels and folders, choose colours
// and open the channel dialogs. No Qt: the form frmChlTree shows the node list built here
// and runs these commands; dialogs and windows are reached through TreeServices.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/value_text.h"
#include "analysis/tree/tree_services.h"

namespace analysis::tree {

/// Node kinds: the length of a node's tag.
enum NodeKind : std::int16_t {
    kSupportNode = 0,
    kFolderNode = 3,
    kSupportItem = 4,
    kDatumNode = 5,
    kOutingNode = 7,
    kLapNode = 11,
    kChannelNode = 15,
};

/// The tile tables hold this many entries; names beyond them share the last tile.
inline constexpr std::size_t kTileTableSize = 1024;

/// One node of the tree, in the order the refresh adds them.
struct TreeNode {
    std::string Tag;
    std::string Text;
    int Picture = 0;
    int ExpandedPicture = 0;
    bool Expanded = false;
    int Parent = -1;  // index of the parent node; -1 for the root
};

/// The page under the tree.
enum class TreePage : std::int16_t { Details = 0, Channels = 1, Properties = 2 };

/// The tree picture of a channel by its id.
int channelPicture(std::int16_t channelId);
/// A number with at least three digits, zero-filled.
std::string threeDigits(int value);
/// A fixed-length text field as UTF-8, trailing blanks removed.
std::string trimmedField(const char* data, std::size_t size);
template <std::size_t N>
std::string trimmedField(const std::array<char, N>& field) {
    return trimmedField(field.data(), N);
}

class OutingTree {
public:
    OutingTree(plot::PlotContext context, TreeServices services);

    core::AnalysisSession& session() const { return m_context.session; }
    core::FolderRecord& folder() const { return m_context.folder(); }
    TreeServices& services() { return m_services; }
    const shared::Palette& palette() const { return m_context.palette; }
    /// How lap times read in the tree: by the loaded track's lap display.
    plot::LapDisplay lapDisplay() const { return plot::loadedLapDisplay(m_context); }

    // The tree and the current selection.
    void LoadTreeData();
    void ShowCurrentNode();
    bool FindCurrentChannel(std::int16_t outing, std::int16_t lap);
    bool FindCurrentLap(std::int16_t outing);
    bool FindCurrentOuting();
    bool FindCurrentFolder();
    bool ChannelDisplayed(std::int16_t outing, std::int16_t lap) const;
    std::int16_t NextAvailableCID(std::int16_t folder) const;
    bool OutingNotLoaded(const std::string& path) const;
    std::int16_t NewChannelIndex() const;
    void AddReplaceOuting();
    void AddReplaceLap();
    void AddReplaceChannel();
    void AddReplaceDatum();

    const std::vector<TreeNode>& nodes() const { return m_nodes; }
    /// The node the last ShowCurrentNode selected; -1 when it found none.
    int selectedNode() const { return m_selectedNode; }
    std::int16_t SelectedNodeKind = 0;
    std::string SelectedNodeTag;
    TreePage Page = TreePage::Details;
    /// Channel nodes of the last rebuild of each folder.
    std::int16_t traceCount(int folder) const { return m_traceCount[static_cast<std::size_t>(folder)]; }

    /// A click on a node: the current selection from its tag, then the axis labels and page.
    void NodeClick(const std::string& tag);
    /// Enter and Delete on the selected node.
    void KeyEnter();
    void KeyDelete();

    // Tiles, event lanes and the datum.
    void GetTileCount();
    void GetEventCount();
    void ResetDeltaMathChannels();
    void DeleteDatum();

    // Outings.
    void AddAnotherOuting();
    void AddGlobalOuting();
    void DeleteCurrentOuting(std::int16_t outing);
    void CloseOpenWindows();
    /// Reloads the current outing slot from a file keeping its shown channels and colours;
    /// false when the file could not be opened (the slot is then as it was).
    bool LoadNewOuting(const std::string& path);
    void ReplaceCurrentOuting();
    void ReplaceAllOutings();
    void ReplaceGlobalOuting();
    std::int16_t OutingColorSet(std::int16_t outing) const;

    // Laps.
    void AddNextLap();
    void AddPreviousLap();
    void AddAnotherLap();
    void ReplaceCurrentLap();
    void DeleteCurrentLap();
    void ReplaceWithNextLap();
    void ReplaceWithPrevious();
    void ReplaceDatumLap();
    void UndoOutingColor();

    // Channels.
    void AddAnotherChannel();
    void ReplaceCurrentChannel();
    void AddGlobalChannels();
    void ReplaceAllChannels();
    void ReplaceGlobalChannel();
    void DeleteCurrentChannel();
    void DeleteGlobalChannel();
    /// Shows a channel of the available-channel list in the current lap.
    void ShowAvailableChannel(std::int16_t channel);

    // Folders.
    void AddAnotherFolder();
    void DeleteCurrentFolder();

    // Colours and channel dialogs.
    void ChangeChannelColor();
    void ChangeLapColor();
    void UndoLapColor();
    void ChangeOutingColor();
    void GraphScalings();
    void FFTGraphScalings();
    void GraphEvents();

private:
    core::OutingRecord* currentOutingRecord() const;
    void addNode(int parent, std::string tag, std::string text, int picture, int expandedPicture,
                 bool expanded);
    std::string lapText(const core::OutingRecord& outing, std::int16_t lap) const;
    std::string datumText() const;
    void fitZoomWindows();
    void stepLap(bool next);
    void addNeighbourLap(bool next);
    void copyLapChannels(core::OutingRecord& outing, std::int16_t from, std::int16_t to, bool stepColours);
    void removeOutingRecords(std::int16_t slot);
    /// A data file read for a command that loads it into many slots, each load then reading that
    /// one reading (an OpenedDataFileScope), so the outings it makes share one copy of the file;
    /// nothing when its share did not answer (said).
    std::optional<core::DataFileOpening> readOnce(const std::string& path);
    /// Shows channels picked by name in the current lap, the last found becoming current.
    void showInCurrentLap(const std::vector<std::string>& names);

    plot::PlotContext m_context;
    TreeServices m_services;
    std::vector<TreeNode> m_nodes;
    int m_selectedNode = -1;
    std::array<std::int16_t, core::kFolderCount> m_traceCount{};
};

}  // namespace analysis::tree
