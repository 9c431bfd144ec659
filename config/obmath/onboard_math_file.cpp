/*
 * Reads and writes the on-board math definitions and a car's constants, both text files with a
 * heading line followed by items. One shared reader checks the heading and splits the rest, and
 * the two public readers turn the items into channels or constants. What the reader found is
 * handed back as a state, which the caller passes in again when saving, so that the shared writer
 * can decide whether the file may be replaced. Reading keeps what it could get even when it
 * reports a failure.
 */
#include "config/obmath/onboard_math_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "shared/math/math_text.h"
#include "config/obmath/onboard_math_compiler.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/folder_paths.h"
#include "shared/input_items.h"

namespace config {

namespace {

// Counted in CP1252, where a character is one byte.
constexpr std::size_t kNameLength = 32;

std::string_view rightTrimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Cutting the UTF-8 text itself could split a character. Forty "é" are 80 bytes in UTF-8 but 40 in
// CP1252; they are cut to 32 and come back as 64 bytes.
std::string CutDefinitionName(std::string_view name) {
    std::string cp = platform::fromUtf8(name);
    if (cp.size() > kNameLength) cp.resize(kNameLength);
    return platform::toUtf8(cp);
}

std::vector<std::string> splitDefinitionItems(std::string_view text) { return shared::SplitInputItems(text); }

namespace {

// A definition file: a heading line that must hold `headingMark`, then items.
struct DefinitionFile {
    std::vector<std::string> items;
    platform::FileState state;
    platform::Status status = platform::Status::success();
};

// An absent file is a success without items. A failed status can still come with items, so callers
// have to look at the status and not at the item count.
DefinitionFile readDefinitionFile(const std::string& path, std::string_view headingMark,
                                  std::string_view invalidText, std::string_view errorText) {
    DefinitionFile file;
    shared::math::DefinitionText read = shared::math::ReadDefinitionText(path);
    file.state = std::move(read.State);
    if (file.state.isAbsent()) return file;
    const std::string& text = read.Text;
    const std::size_t lineEnd = text.find_first_of("\r\n");
    const bool headed = std::string_view(text).substr(0, lineEnd).find(headingMark) != std::string_view::npos;
    // Tested before the missing heading, so a read failure is reported as such and not as an
    // invalid file.
    if (file.state.isUnusable()) {
        // Could not be read whole: the whole lines of a file cut short are taken.
        file.status = platform::Status::fail(platform::ErrorCode::BadFormat,
                                             shared::math::UnusableFileMessage(errorText, file.state));
        if (!headed) return file;
    } else if (!headed) {
        // A file with a foreign heading was read well, but its state is made unusable so that a
        // later save sees it and does not take it for an ordinary definition file.
        file.state = platform::FileState::unusable(
            path, "its first line does not hold \"" + std::string(headingMark) + "\"");
        file.status = platform::Status::fail(platform::ErrorCode::BadFormat,
                                             shared::math::UnusableFileMessage(invalidText, file.state));
        return file;
    }
    if (lineEnd == std::string::npos) return file;
    std::size_t rest = lineEnd + 1;
    // "\r\n" is one line end. With "[Onboard Math]\r\nA" the "\r" is at 14, so the items start at
    // 16; a lone "\r" or "\n" ends the heading too.
    if (text[lineEnd] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
    file.items = splitDefinitionItems(std::string_view(text).substr(rest));
    return file;
}

}  // namespace

// "Fuel Used[003] = ..." gives "Fuel Used". A line without a "[", or with nothing before it, still
// needs a name and gets "Undefined".
std::string definitionName(std::string_view line) {
    const std::size_t bracket = line.find('[');
    if (bracket == std::string_view::npos || bracket == 0) return "Undefined";
    return CutDefinitionName(line.substr(0, bracket));
}

OnboardMathRead ReadMathFile(std::string_view mathDirectory) {
    OnboardMathRead read;
    const DefinitionFile file =
        readDefinitionFile(shared::FolderFile(mathDirectory, kOnboardMathFile), "Onboard Math",
                           "Invalid Math definitions file", "Error loading math definitions");
    read.status = file.status;
    read.state = file.state;
    for (const std::string& item : file.items) {
        // Blank items are skipped without using up a position. The position comes from the order
        // of the kept lines; the number in the brackets is not read, so a first line marked [007]
        // is still position 0.
        if (read.definitions.lines.size() == kOnboardMathChannels) break;
        const std::string_view line = rightTrimmed(item);
        if (line.empty()) continue;
        read.definitions.lines.emplace_back(line);
        read.definitions.names.push_back(definitionName(line));
    }
    return read;
}

std::string carConstantsPath(std::string_view mathDirectory, int car) {
    return shared::FolderFile(mathDirectory, "OBCONST" + std::to_string(car) + ".DEF");
}

CarConstantsRead ReadCarConstants(std::string_view mathDirectory, int car) {
    CarConstantsRead read;
    const std::string path = carConstantsPath(mathDirectory, car);
    const DefinitionFile file = readDefinitionFile(
        path, "Onboard Constant", "Invalid Constant definitions file", "Error loading constant definitions");
    read.status = file.status;
    read.state = file.state;
    // At most 63 items after the heading; those without a name and a value count as well.
    const std::size_t items = std::min(file.items.size(), kCarConstants - 1);
    for (std::size_t i = 0; i < items; ++i) {
        const std::string& item = file.items[i];
        const std::size_t equals = item.find('=');
        // The first "=" divides the item, so a value may hold further ones. "Gain = 2.5" gives the
        // value "2.5" and the name with its blank, which is trimmed when written.
        if (equals == std::string::npos || equals == 0) continue;
        std::string_view value = std::string_view(item).substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        read.constants.push_back(
            {CutDefinitionName(std::string_view(item).substr(0, equals)), std::string(value)});
    }
    return read;
}

// The trim also takes off the blank that stands before a leading function name, so it is put back
// here. A line without "=" is taken whole as the math string.
std::string mathStringOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    std::string math(platform::trimLeft(equals == std::string_view::npos ? line : line.substr(equals + 1)));
    for (std::size_t i = 0; i < kFirstOnboardOperator; ++i) {
        const std::string_view name = kOnboardMathFunctions[i];
        if (math.compare(0, name.size(), name) != 0) continue;
        const char next = math.size() > name.size() ? platform::upperCp1252(math[name.size()]) : ' ';
        // A letter or "_" right behind the match means a longer word. The search goes on, since a
        // later, longer function name may still fit.
        if ((next >= 'A' && next <= 'Z') || next == '_') continue;
        return " " + math;
    }
    return math;
}

// Position 7 of "Fuel" starts "Fuel[007] = ". The name is trimmed so that the bracket follows it
// directly, as definitionName cuts there.
std::string definitionLine(std::string_view name, std::size_t position, std::string_view mathString) {
    char number[8];
    std::snprintf(number, sizeof number, "%03zu", position);
    return std::string(rightTrimmed(name)) + "[" + number + "] = " + std::string(mathString);
}

namespace {

platform::Status writeDefinitionFile(std::string_view directory, const std::string& path,
                                     std::vector<std::string> lines, const platform::FileState& read,
                                     platform::WriteIntent intent) {
    // Checked before the directory is created, so a refused save leaves the disk as it was.
    if (auto allowed = platform::mayWriteOver(read, intent); !allowed) return allowed;
    std::error_code ec;
    // The error code is not looked at: without the directory the write below fails and reports it.
    std::filesystem::create_directories(std::string(directory), ec);
    auto st = shared::math::WriteTextLines(path, lines);
    if (!st) return platform::Status::fail(st.code(), "Unable to write file " + path + "\n" + st.message());
    return st;
}

}  // namespace

platform::Status WriteMathFile(std::string_view mathDirectory, const std::vector<std::string>& lines,
                               const platform::FileState& read, platform::WriteIntent intent) {
    // The heading must contain the "Onboard Math" that ReadMathFile looks for, or the saved file
    // would be rejected at the next read.
    std::vector<std::string> all{"[Onboard Math Definitions]"};
    all.insert(all.end(), lines.begin(), lines.end());
    return writeDefinitionFile(mathDirectory, shared::FolderFile(mathDirectory, kOnboardMathFile),
                               std::move(all), read, intent);
}

platform::Status WriteCarConstants(std::string_view mathDirectory, int car,
                                   const std::vector<OnboardConstant>& constants,
                                   const platform::FileState& read, platform::WriteIntent intent) {
    // Likewise bound to the "Onboard Constant" mark of ReadCarConstants.
    std::vector<std::string> all{"[Onboard Constant Definitions]"};
    for (const OnboardConstant& c : constants)
        all.push_back(std::string(rightTrimmed(c.name)) + " = " + c.value);
    return writeDefinitionFile(mathDirectory, carConstantsPath(mathDirectory, car), std::move(all), read,
                               intent);
}

}  // namespace config
