/*
 * Composes the export text in memory first and then hands its bytes to one replacing write, whose
 * error, if there is one, becomes the returned status.
 */
#include "analysis/laps/qualifying_file.h"

#include <cstdint>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"

namespace analysis::laps {

std::string qualifyingModeText(std::string_view comment, const SectionTable& table) {
    std::string text = kQualifyingModeHeading;
    text += "\r\n";
    // Only the comment needs converting from UTF-8; the heading and the number lines are plain
    // ASCII.
    text += platform::fromUtf8(comment);
    text += "\r\n";
    // The digit patterns print with a point whatever the process's locale.
    for (int k = 0; k < table.SplitCount && k < kMaxSections; ++k) {
        // A section of 31.25 s ending at 1200 gives "31.250, 1200.0".
        const SplitRecord& s = table.SplitData[static_cast<std::size_t>(k)];
        text +=
            platform::Format(s.SectionTime, "0.000") + ", " + platform::Format(s.EndDistance, "0.0") + "\r\n";
    }
    return text;
}

platform::Status WriteQualifyingModeFile(const std::string& path, std::string_view comment,
                                         const SectionTable& table) {
    const std::string text = qualifyingModeText(comment, table);
    auto written = platform::replaceAsAsked(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) return written.error();
    return platform::Status::success();
}

}  // namespace analysis::laps
