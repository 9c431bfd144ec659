#include "analysis/laps/qualifying_file.h"

#include <cstdint>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace analysis::laps {

std::string qualifyingModeText(std::string_view comment, const SectionTable& table) {
    std::string text = kQualifyingModeHeading;
    text += "\r\n";
    text += platform::fromUtf8(comment);
    text += "\r\n";
    // The digit patterns print with a point whatever the process's locale.
    for (int k = 0; k < table.SplitCount && k < kMaxSections; ++k) {
        const SplitRecord& s = table.SplitData[static_cast<std::size_t>(k)];
        text +=
            platform::Format(s.SectionTime, "0.000") + ", " + platform::Format(s.EndDistance, "0.0") + "\r\n";
    }
    return text;
}

platform::Status WriteQualifyingModeFile(const std::string& path, std::string_view comment,
                                         const SectionTable& table) {
    const std::string text = qualifyingModeText(comment, table);
    return platform::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace analysis::laps
