#pragma once
// The engine log book of an outing as the texts of its window: the engine's name and number,
// when the log book started and the outing ended, eight channel entries (limit, maximum,
// longest and total time over the limit), and how long and how far the engine has run.
// The values are those the outing data core copied from the data file header.

#include <array>
#include <cstdint>
#include <string>

#include "analysis/core/analysis_session.h"

namespace analysis::logbook {

inline constexpr std::size_t kLogbookEntries = 8;

/// One channel entry's row.
struct LogbookRow {
    std::string Channel;
    std::string Limit;
    std::string Maximum;
    std::string Longest;
    std::string Total;
};

/// Every label of the window, in the order they are filled.
struct LogbookTexts {
    std::string Caption;
    std::string Name;
    std::string Start;
    std::string End;
    std::array<LogbookRow, kLogbookEntries> Rows;
    std::string Time;
    std::string Distance;
};

/// Hours (no leading blank), ":", minutes "00", ":", seconds "00.00"; the sign is dropped.
/// Empty from 32,768 hours on. Takes 64 bits, so run times in seconds x 1000 fit whole.
std::string ConvertTime(std::int64_t milliseconds);

/// The texts of the current outing of the current folder. A channel entry naming no
/// descriptor of the table shows an empty channel name.
LogbookTexts DisplayTexts(const core::AnalysisSession& session);

}  // namespace analysis::logbook
