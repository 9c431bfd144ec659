#pragma once
// What the main window's tick followed of another program's saves, and the windows that show it.
//
// At each tick, while every window open over the main window follows (FileFollow::mayFollow), the
// program's copies of the files it shows are read again where their stamp changed (the channel
// descriptor file, each open outing's data file, the loaded track's map file), and the windows open
// on settings values read the store again. Then the program's one follow (FolderHost::fileFollow)
// raises `followed`: a window connects to it (FollowedControls::followWith), or implements
// FileFollower, which the main window tells at that same signal. Either shows the copies anew
// where the user has not touched a value.

#include <vector>

#include "analysis/plot/descriptor_updates.h"

namespace analysis::mainwindow {

/// What one follow took.
struct FollowedFiles {
    /// The session's descriptor table and channel records hold the descriptor file as it stands.
    bool descriptors = false;
    /// The descriptors of the outings' channels another program renamed in that save.
    std::vector<plot::RenamedDescriptor> renamed;
    /// An open outing's record holds its data file's header as it stands.
    bool outings = false;
    /// The loaded track holds its map file as it stands.
    bool track = false;
    /// The settings values a window shows are read anew (at each tick while a window stands open).
    bool settings = false;
};

class FileFollower {
public:
    /// The program's copies took another program's save (`followed` says which): the window shows
    /// them where the user has not touched a value.
    virtual void filesFollowed(const FollowedFiles& followed) = 0;

protected:
    ~FileFollower() = default;
};

}  // namespace analysis::mainwindow
