#pragma once
// The split editor ("Create/Edit Splits"), modal: the loaded track with a movable cursor, the
// commands that add, edit, delete, clear and restore splits, and Save, which writes the list
// into the header of the folder's track map file, or Cancel, which puts the list back. Closing
// the window otherwise acts as Cancel.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/track/split_editor_view.h"
#include "analysis/track/track_header.h"
#include "platform/ui/surface_view.h"
#include "shared/ui/followed_controls.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace analysis::track::ui {

class frmTrackSplits : public QDialog {
public:
    frmTrackSplits(core::AnalysisSession& session, QWidget* parent = nullptr);

    void AddNewSplit();
    void ClearAllSplits();
    void RestoreAllSplits();
    void ReloadTempSplits();
    void SaveAllSplits();
    void EnableButtons();
    void DrawSplitTrack();
    void DrawAllSplits();
    void DrawSplitCursor(std::int32_t point);
    /// The pop-up's Edit and Delete of the picked split.
    void EditPickedSplit();
    void DeletePickedSplit();
    /// A mouse button released on the map at (x, y) twips: 1 left, 2 right.
    void pick(int button, double x, double y);
    void cursorKey(int key, int shift);

    void reject() override;  // Cancel, Exit, Escape and the close box

    /// Shows the loaded track's splits anew at each follow of `follow` (the track follows another
    /// program's save of its map file) while the user has not changed the list; a list the user
    /// changed stays, and its save is merged over the file as it stands.
    void followWith(shared::ui::FileFollow* follow);
    /// The split list the window shows: entry 0 the start, then the split points and the end.
    std::vector<std::int32_t> shownSplits() const;

    platform::ui::SurfaceView* picTrackSplits;
    QLabel* lblData;
    QLabel* lblLat;
    QLabel* lblLong;
    QPushButton* cmdAdd;
    QPushButton* cmdClear;
    QPushButton* cmdRestore;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QMenu* mnuSplits;
    /// File menu's "Print Set&up" and "&Print": disabled until the print commands are bound.
    QAction* mnuPrintSetup;
    QAction* mnuPrint;

    std::int32_t SplitCursorPoint = 250;
    std::int16_t SelectedSplit = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showCursorTexts(const std::optional<SplitCursorTexts>& texts);
    double askDistance(bool& accepted);
    void redrawAll();
    /// After an edit of the list: the list is the user's from now on.
    void edited();
    /// The track took another program's save of its file.
    void showFollowed();

    core::AnalysisSession& m_session;
    SplitEditorView m_view;
    std::vector<std::int32_t> SavedSplits;
    // The split fields as the window opened on them, which its save merges against: its own, so
    // that nothing refreshing the loaded track's header while it is open (another window's write,
    // a re-read) makes another program's change look like the user's.
    TrackHeaderBytes m_opened{};
    // The list as the user changed it; none while the user has not changed it.
    std::optional<std::vector<std::int32_t>> m_mine;
    shared::ui::FollowedControls m_followed;
    QMenuBar* m_menu;
};

}  // namespace analysis::track::ui
