#pragma once
// The analysis program's version text, shown by the splash and the caption and written into
// the track map and report definition files.

#include <string>

namespace analysis::mainwindow::ui {

/// Major, minor and revision joined with ".", 8 characters, blank-padded.
std::string VersionText();

}  // namespace analysis::mainwindow::ui
