#pragma once
// The report-view lists of the logger feature windows: columns sized in twips, a small icon
// per channel class, sorting by the clicked column (every heading click turns the direction
// over, whichever heading it is), the tag of the item clicked or moved to with the keyboard as
// the current entry, double click and Enter to edit, and for the channel rate lists several items selectable,
// the right mouse button to edit and typing to filter.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QTreeWidget>

class QLabel;
class QStatusBar;

namespace config::features::ui {

struct ListColumn {
    const char* Caption;
    int WidthTwips;
};

struct ListRow {
    int Tag = 0;
    int IconClass = 0;  // the channel class, 0 no icon
    std::vector<std::string> Texts;
};

class FeatureList : public QTreeWidget {
    Q_OBJECT
public:
    FeatureList(const char* objectName, const std::vector<ListColumn>& columns, bool multiSelect,
                QWidget* parent);

    /// Replaces the rows; the item of `currentTag` is selected and scrolled into view.
    void setRows(const std::vector<ListRow>& rows, int currentTag);
    /// The tags of the selected items, in list order.
    std::vector<int> selectedTags() const;
    /// The tag of the highlighted item (the current one, moved to by a click or a key, Ctrl+arrow
    /// too), `none` where no item is.
    int currentTag(int none) const;
    /// The entries a command of the list acts on: the selected ones where the highlighted entry is
    /// among them, else the highlighted entry alone (moved to with Ctrl+arrow past the selection).
    std::vector<int> actedOn() const;
    /// The tag of an item (its row as listed).
    int tagOf(int row) const;
    void selectTag(int tag);

    /// Double click, Enter (and, for rate lists, the right mouse button released).
    std::function<void()> editCurrent;
    /// An item made the current one, by a click or a keyboard move: its tag.
    std::function<void(int tag)> tagChosen;
    /// Other keys: the rate lists' filter typing; true when used.
    std::function<bool(int key, Qt::KeyboardModifiers)> typed;
    bool editOnRightButton = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_rebuilding = false;  // setRows: the items come and go, the current entry stays
};

/// A pair of status bar panes "Filter :" and the filter text ("(None)" shown as "None").
struct FilterBar {
    QStatusBar* Bar = nullptr;
    QLabel* Caption = nullptr;
    QLabel* Text = nullptr;
    void show(const std::string& filter);
};
FilterBar makeFilterBar(QWidget* parent);

/// The window's caption: the title and the car number in parentheses.
QString featureCaption(const char* title, int car);
/// The caption of a one-entry editor, naming the entry it edits and the car plainly:
/// "Edit Logbook : RPM - car 1".
QString entryCaption(const char* title, const std::string& entry, int car);

/// Shows a refusal under its title.
void showRefusal(const std::string& title, const std::string& text);

/// The key of a channel's rate among a rate list's followed values (shared::ui::FollowedControls).
inline std::string rateKey(std::size_t id) { return "rate " + std::to_string(id); }
inline std::size_t rateKeyId(const std::string& key) { return std::stoul(key.substr(5)); }
/// A rate as a box over the car file words it ("50 Hz", "Off").
inline std::string rateWords(const std::string& shown) { return shown == "Off" ? shown : shown + " Hz"; }

}  // namespace config::features::ui
