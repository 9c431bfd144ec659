#include "shared/math/math_constants.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"
#include "shared/input_items.h"
#include "shared/math/math_text.h"

namespace shared::math {

std::string ConstantFilePath(std::string_view setupDirectory) {
    return shared::FolderFile(setupDirectory, kConstantFile);
}

ConstantsLoad LoadGlobalConstants(std::string_view setupDirectory) {
    ConstantsLoad load;
    DefinitionText read = ReadDefinitionText(ConstantFilePath(setupDirectory));
    load.State = std::move(read.State);
    if (load.State.isUnusable()) {
        load.Messages.push_back({std::string(kLoadConstantsTitle),
                                 UnusableFileMessage("Error loading constant definitions", load.State)});
    }
    for (const std::string& item : shared::SplitInputItems(read.Text)) {
        if (item.find("ZAQ Global Constants") != std::string::npos) continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        if (load.Constants.size() == kMaxConstants) {
            load.CutShort = true;
            break;
        }
        load.Constants.push_back(
            {FieldName(item.substr(0, equals)),
             std::string(platform::trimLeft(std::string_view(item).substr(equals + 1)))});
    }
    if (load.CutShort) {
        load.Messages.push_back({std::string(kLoadConstantsTitle),
                                 "The constant file holds more than " + std::to_string(kMaxConstants) +
                                     " constants. Only the first " + std::to_string(kMaxConstants) +
                                     " were loaded, and the file will not be saved over."});
    }
    return load;
}

platform::Status SaveGlobalConstants(std::string_view setupDirectory,
                                     const std::vector<ConstantRecord>& constants,
                                     const platform::FileState& read, platform::WriteIntent intent) {
    if (auto allowed = platform::mayWriteOver(read, intent); !allowed) return allowed;
    std::vector<std::string> lines{std::string(kConstantHeading)};
    for (const auto& c : constants)
        lines.push_back(std::string(platform::trimRight(c.Name)) + " = " + c.Value);
    return WriteTextLines(ConstantFilePath(setupDirectory), lines);
}

bool IsLinkValue(std::string_view value) {
    const std::size_t bang = value.find('!');
    return bang != std::string_view::npos && bang > 0;
}

std::string ConstantLinkResolver::Fetch(std::string_view, std::string_view) { return "0.0"; }

std::string ConstantLinks::ResolveConstantLink(std::string_view value) const {
    if (!IsLinkValue(value)) return std::string(value);
    const std::size_t bang = value.find('!');
    ConstantLinkResolver fallback;
    ConstantLinkResolver& source = m_resolver ? *m_resolver : fallback;
    return source.Fetch(platform::trimLeft(value.substr(0, bang)), value.substr(bang + 1));
}

}  // namespace shared::math
