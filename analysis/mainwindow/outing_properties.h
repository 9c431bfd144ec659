#pragma once
// The outing properties window's values: the file's name and folder from the path it is
// given, and the date, size, driver, car, track, session, laps, comments and logger of the
// outing that the file holds.

#include <optional>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/outing_records.h"
#include "analysis/plot/value_text.h"

namespace analysis::mainwindow {

/// The window's value labels.
inline constexpr int kPropertyFields = 12;

/// The value labels' texts in the window's order. Filling stops at the first value that
/// cannot be made (a path shorter than 13 characters, no outing, an outing with fewer than
/// two lap records): the texts before it are returned, the labels after it stay empty.
std::vector<std::string> OutingPropertyTexts(const std::string& path, const core::OutingRecord* outing,
                                             const plot::LapDisplay& display);

/// The outing the window shows for the file at `path`: the current outing of the current
/// folder when it holds that file, else the outing that the file's own header describes,
/// made in `ofFile`. Null when the file's header cannot be read. The file calls are made off the
/// caller's thread with a bound: nothing when the file's share did not answer in time.
std::optional<const core::OutingRecord*> PropertiesOutingFor(const core::AnalysisSession& session,
                                                             const std::string& path,
                                                             core::OutingRecord& ofFile);

}  // namespace analysis::mainwindow
