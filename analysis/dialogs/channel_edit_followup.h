#pragma once
// What follows a confirmed edit in the channel table: the edited settings reach every folder in
// use, so the event lanes are numbered again and every outing's samples are made again, and each
// channel's trace in an outing's current lap takes the channel's colour.

#include "analysis/plot/plot_context.h"

namespace analysis::dialogs {

/// Renumbers the current folder's event lanes, then in every folder in use clears the samples of
/// every channel of each loaded outing and copies each channel's colour into its lap channel
/// record of the outing's current lap. The current folder and outing slot are left as they were.
void FollowChannelEdits(const plot::PlotContext& context);

}  // namespace analysis::dialogs
