#pragma once
// The analysis program's title and version text, shown by the splash and the caption; the
// version is also written into the track map and report definition files.

#include <string>

namespace analysis::mainwindow::ui {

/// The program's title, and the caption's beginning in the basic edition.
inline constexpr const char* kProgramTitle = "Data Analysis";
inline constexpr const char* kBasicCaption = "Vantrel 2 - Analysis - ";

/// Major, minor and revision joined with ".", 8 characters, blank-padded.
std::string VersionText();

}  // namespace analysis::mainwindow::ui
