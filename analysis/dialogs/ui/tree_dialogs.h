#pragma once
// The channel dialogs as the outing tree's commands reach them: the hooks of its services
// that pick channels and colours and edit a channel's scalings and event marker.

#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/folder_host.h"
#include "analysis/tree/tree_services.h"

class QWidget;

namespace analysis::dialogs::ui {

/// Sets PickChannels, PickChannelColor, EditScale, EditFft and EditEvents of the tree's services
/// to show the channel pick dialog, the colour picker, the scaling, FFT scaling and event
/// dialogs over `parent`. The host and the groups must outlive the services.
void setChannelDialogServices(tree::TreeServices& services, mainwindow::FolderHost& host,
                              mainwindow::ChannelGroupTable& groups, QWidget* parent);

}  // namespace analysis::dialogs::ui
