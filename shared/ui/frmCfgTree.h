#pragma once
// "Setup Folder": the car list, the tree of the current car's setup items with the "Support"
// branch, and the details grid of the current car file, split by a movable bar. Also the
// car management the main window's menus call.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include <QIcon>
#include <QWidget>

#include "shared/car_tree_logic.h"
#include "shared/car_tree_settings.h"
#include "shared/setup_clipboard.h"
#include "shared/ui/car_list_follow.h"

class QComboBox;
class QFrame;
class QStatusBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shared::ui {

class CarTreeHost;

class frmCfgTree : public QWidget {
    Q_OBJECT
public:
    explicit frmCfgTree(CarTreeHost& host, QWidget* parent = nullptr);

    void LoadCarData();
    void AddNewCar();
    void DeleteCurrentCar();
    std::int16_t NextAvailableCar() const;
    std::int16_t GetCurrentCar() const;
    void LoadSetupNames();
    void LoadTreeData();
    void UpdateDetails();
    void OpenSelectedSetup();
    void OpenSupportSetup();
    void CopyThisSetup();
    void PasteThisSetup();

    /// Follows cars another program added, removed or renamed: the car list takes them as their
    /// files stand, and the current car stays selected and loaded as it is. Only reads, and only
    /// the files that changed; a car whose save runs now is not waited for (CarListFollow).
    void followCarList();
    /// The same at the program's tick, from the stamps `looks` found: what it looks at is added
    /// by wantCarList, with the other files the tick follows.
    void followCarList(platform::StampLooks& looks);
    void wantCarList(platform::StampLooks& looks) const;
    /// Selects entry `position` of the car list, which makes that car current and loads it.
    void selectCarEntry(int position);
    /// Which car files exist.
    CarPresence carPresence() const;

    /// Places the window (its MDI frame when it has one) from the remembered values.
    void applyPlacement();
    /// Takes the window's placement into the remembered values (in memory).
    void notePlacement();
    /// Takes the window's placement into the remembered values and writes them to the settings:
    /// the main window's unload, which writes only what this run changed.
    void storePlacement();

    /// A click on the node with this tag, as the tree reports it.
    void nodeClick(const std::string& tag);
    /// The action of "Setups" on the selected item: 0 open, 1 copy, 2 paste.
    void runMenuChoice(int menuChoice);
    /// Releasing the right mouse button over the tree.
    void rightButtonUp(const QPoint& globalPos);

    std::int16_t selectedItemType() const { return SelectedItemType; }
    const SetupClipboard& clipboard() const { return m_clipboard; }
    double vDivider() const { return m_placement.vDivider; }
    void setDivider(double divider);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboCar_Click(int position);
    void tvwChannels_DblClick();
    void grdDetails_Click(int row);
    void layoutControls();
    void endSplitDrag(int releaseY);

    // The image of the tree's kind `image` (1 root, 2 car, 3 and 4 "Support", 5.. the items).
    const QIcon& image(int image) const;

    CarTreeHost& m_host;
    CarTreePlacement m_placement;
    /// The placement as read, and as the window took it at its opening: a close writes only what
    /// differs from it.
    CarTreePlacementRead m_read;
    CarTreePlacement m_opened;
    // The tree's images, made once: an icon made anew at each build of the tree is a new entry of
    // the pixmap cache each time it is drawn.
    std::array<QIcon, 5> m_images;
    // The car files the list has named as unusable, each with its reason: said once while it stays so.
    std::set<std::string> m_namedUnusable;
    SetupClipboard m_clipboard;
    CarListFollow m_follow;
    // The car whose items the tree shows (0: none yet): a tree built again for it keeps its highlight.
    int m_treeCar = 0;
    std::string SelectedNodeTag;
    std::int16_t SelectedItemType = -1;
    std::array<std::string, kSetupItemCount> SetupItemNames;
    int m_dragStartY = 2147483647;  // no drag in progress

    QComboBox* cboCar;
    QTreeWidget* tvwChannels;
    QTableWidget* grdDetails;
    QFrame* picSplit;
    QStatusBar* stbFiles;
};

}  // namespace shared::ui
