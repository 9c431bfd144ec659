#pragma once
// The numeric display's listing: the samples of every shown trace of the current folder over
// its time zoom as lines of text (a heading of the channels' whole names and units, each led by
// its lap ("Lap 12 ") where the columns are of several laps and by its outing's label where they
// are of several outings, then one line per sample step of the fastest listed channel, at most
// 201), and the line the time cursor falls on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/plot/plot_context.h"

namespace analysis::dash {

/// The window state the listing leaves: the reference channel (the fastest listed) and the
/// sample numbers of the listing's ends.
struct NumericReference {
    std::int16_t ReferenceOuting = 0;
    std::int16_t ReferenceChannel = 0;
    std::int32_t FirstSample = 0;
    std::int32_t LastSample = 0;
};

/// Most lines after the first one a listing holds (the line count's cap).
inline constexpr std::int32_t kNumericLineCap = 200;

struct NumericListing {
    NumericReference Reference;
    /// The heading, then the data lines; columns end in a tab.
    std::vector<std::string> Lines;
};

/// DoDataDisplay's listing of the current folder. None when it fails before the list would be
/// cleared (the previous list then stays); a column without a sample at its index ends the
/// listing there, keeping the lines before it.
std::optional<NumericListing> ListNumericData(const plot::PlotContext& context);

/// DoDataCursor: the list line (1 onwards) of the current folder's time cursor, from the
/// reference the last listing left; none when the line lies outside the list's `lineCount`
/// lines or the reference channel is gone.
std::optional<int> numericCursorLine(const core::AnalysisSession& session, const NumericReference& reference,
                                     int lineCount);

}  // namespace analysis::dash
