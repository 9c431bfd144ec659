#pragma once
// What the outing open dialog shows of a logger data file without loading it: the summary
// of its list columns and the details of its property grid, both read from the data file
// header at the start of the file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/plot/value_text.h"

namespace analysis::dialogs {

/// The list columns of one file. `Readable` is false when its header could not be read; the
/// session text is then " --- " and the other texts are empty.
struct FileSummary {
    bool Readable = false;
    std::string Session;
    std::string Driver;  // trailing blanks removed
    std::string Car;     // trailing blanks removed
    std::string Size;
    std::string Date;
};

/// The summary of the data file at the path.
FileSummary SessionInfo(const std::string& path);
/// The summary of a file whose header could not be read.
FileSummary unreadableSummary();

struct DetailRow {
    std::string Label;
    std::string Value;
    bool Heading = false;
};

inline constexpr int kDetailRows = 22;
using FileDetails = std::array<DetailRow, kDetailRows>;

/// The property grid of the data file at the path; nullopt when its header cannot be read.
/// A lap counts for the fast lap only when it lasts longer than `minimumLapTimeS` seconds.
std::optional<FileDetails> ListFileDetails(const std::string& path, std::int32_t minimumLapTimeS,
                                           const plot::LapDisplay& lapDisplay);

/// The rows a click on a heading of the property grid folds or unfolds; empty for other rows.
std::vector<int> detailSectionRows(int headingRow);

}  // namespace analysis::dialogs
