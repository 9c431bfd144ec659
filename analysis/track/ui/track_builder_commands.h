#pragma once
// The track maps' commands of the main window's Track menu: "Set &Current Track",
// "Create New &Map" (the track builder), "&Unload Track Map" and "&Track Data", and the loading
// of a folder's track file that the start-up and the folder switch call.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <QObject>

#include "analysis/core/followed_file.h"
#include "analysis/track/track_header.h"

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::track::ui {

class frmTrackNew;

/// The dialogs the commands show, replaceable by tests.
class TrackCommands : public QObject {
    Q_OBJECT
public:
    explicit TrackCommands(mainwindow::ui::MainWindowServices& main);

    /// The "Load Track" file dialog in a folder; the path chosen, none when cancelled.
    std::function<std::optional<std::string>(const std::string& folder)> ChooseTrackFile;
    /// The track data dialog over the values; true when it closed with OK, which `accept` (when
    /// given) may refuse, keeping the dialog open.
    std::function<bool(TrackDataValues& values, bool metric, const TrackDataAccept& accept)> ShowTrackData;
    /// Called with the builder window before it is shown (tests drive it from here).
    std::function<void(frmTrackNew& builder)> BuilderOpened;

    void SetCurrentTrack();
    void NewMap();
    void UnloadTrack();
    void EditTrackData();
    /// Loads folder `folder`'s track file into the loaded track, showing its message. A file
    /// that failed to load is said once, not again at each later load of the same file (the
    /// start-up loads each folder's track, then the current folder's once more) until it loads.
    void LoadFolderTrack(int folder);
    /// At the main window's follow: the loaded track reads its map file again where its stamp, as
    /// `looks` found it, changed; true when it took another program's save.
    bool FollowTrack(platform::StampLooks& looks);

private:
    void closeTrackWindows();
    void clearReportSegments();
    mainwindow::ui::MainWindowServices& m_main;
    std::set<std::string> m_saidFailures;  // track files whose failure to load has been said
    core::FollowedFile m_trackFile;        // the loaded track's map file as last read
    // Whether the track data dialog shows the loaded track's values, which follow its file.
    bool m_trackDataFollows = false;
};

/// Binds the commands into the main window's action table and sets its track loader.
TrackCommands* registerTrackBuilder(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::track::ui
