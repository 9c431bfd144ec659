/*
 * Loads the on-board math definitions from a text file into parallel lists of lines and names.
 * ReadMathFile checks the heading line, hands the text after it to splitDefinitionItems, trims
 * each item and derives its name through definitionName. A file that is not there gives an empty
 * result with no failure set, while a file that cannot be read or has the wrong heading sets the
 * status.
 */
#include "config/mainwindow/onboard_math_file.h"

#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/folder_paths.h"

namespace config {

namespace {

constexpr std::size_t kNameLength = 32;

std::string_view rightTrimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Commas and line ends both part items, so a,,b gives three items with an empty one in the middle,
// while a delimiter at the very end adds none.
std::vector<std::string> splitDefinitionItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            // A quoted item may hold commas and line breaks; without a closing quote it runs to
            // the end of the text.
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            item = text.substr(i + 1, end - i - 1);
            // What follows the closing quote up to the delimiter is not part of the item.
            i = end < text.size() ? end + 1 : end;
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
            item = text.substr(start, i - start);
        }
        items.push_back(std::move(item));
        // CR LF counts as one delimiter: this steps onto the LF and the next line passes it, or
        // each such line end would add an empty item.
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (i < text.size()) ++i;
    }
    return items;
}

std::string definitionName(std::string_view line) {
    const std::size_t bracket = line.find('[');
    if (bracket == std::string_view::npos || bracket == 0) return "Undefined";
    std::string name(line.substr(0, bracket));
    // The field holds 32 characters of the file's code page.
    std::string cp = platform::fromUtf8(name);
    // Cut in the code page, where a character is one byte; cutting the UTF-8 form at 32 bytes
    // could split a character.
    if (cp.size() > kNameLength) cp.resize(kNameLength);
    return platform::toUtf8(cp);
}

OnboardMathRead ReadMathFile(std::string_view mathDirectory) {
    OnboardMathRead read;
    const std::string path = shared::FolderFile(mathDirectory, kOnboardMathFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return read;
    auto bytes = platform::readFile(path);
    if (!bytes) {
        read.status = platform::Status::fail(platform::ErrorCode::Io, "Error loading math definitions");
        return read;
    }
    const std::string text = platform::toUtf8(std::string(bytes->begin(), bytes->end()));
    const std::size_t lineEnd = text.find_first_of("\r\n");
    const std::string_view heading = std::string_view(text).substr(0, lineEnd);
    if (heading.find("Onboard Math") == std::string_view::npos) {
        read.status = platform::Status::fail(platform::ErrorCode::BadFormat, "Invalid Math definitions file");
        return read;
    }
    if (lineEnd == std::string::npos) return read;
    std::size_t rest = lineEnd + 1;
    if (text[lineEnd] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
    for (const std::string& item : splitDefinitionItems(std::string_view(text).substr(rest))) {
        // Blank items are skipped below and take no place in this limit.
        if (read.definitions.lines.size() == kOnboardMathChannels) break;
        const std::string_view line = rightTrimmed(item);
        if (line.empty()) continue;
        read.definitions.lines.emplace_back(line);
        read.definitions.names.push_back(definitionName(line));
    }
    return read;
}

}  // namespace config
