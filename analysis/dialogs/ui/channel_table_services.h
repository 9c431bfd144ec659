#pragma once
// The channel table window's neighbours in this program: the channel definition chooser and
// the group names dialog, the same windows the configuration program shows, over the
// session's channel descriptor table.

#include "analysis/core/outing_open.h"
#include "analysis/dialogs/ui/frmChlData.h"

namespace analysis::dialogs::ui {

/// New group names are stored in the descriptor file's header first, as the configuration
/// program stores them (shared::ui::saveGroupNames); the session takes the names the file then
/// holds, and a failed write leaves the names in memory as they were.
ChannelTableServices channelTableServices(core::AnalysisSession& session);

}  // namespace analysis::dialogs::ui
