#pragma once
// How the analysis program's windows name the settings they set, for the box that asks about a
// value another program changed too: each stored value by the window that shows it, its caption
// there, and the value as the window shows it ("Options, Top Margin: the file now holds 1440,
// this window 1000"). Per-folder values name their folder ("Track Data (folder 2)").

#include "platform/core/settings_merge.h"

namespace analysis::mainwindow {

/// The words of the analysis program's settings; nothing for a value no window names.
platform::SettingsWording analysisSettingsWords();

}  // namespace analysis::mainwindow
