#pragma once
// A window that stays open on descriptor values while the main window's timer follows another
// program's save of the descriptor file: the follow runs while it is the modal window (a box it
// asks holds the follow back), and it is told after the session took the file.

#include <vector>

#include "analysis/plot/descriptor_updates.h"

namespace analysis::mainwindow {

class DescriptorFollower {
public:
    /// The session's descriptor table and channel records hold the file as it stands now: the
    /// window shows it where the user has not touched a value, and says the descriptors of its
    /// channels another program renamed in this save (`renamed`).
    virtual void descriptorFileFollowed(const std::vector<plot::RenamedDescriptor>& renamed) = 0;
    /// At each tick while it is the modal window: the settings values it shows are read anew and
    /// shown where the user has not touched them.
    virtual void settingsFollowed() {}

protected:
    ~DescriptorFollower() = default;
};

}  // namespace analysis::mainwindow
