/*
 * Loads and saves the onboard math definitions and the onboard constants of a car as text files in
 * the math folder. A read returns the entries together with a platform::FileState, which records
 * the version seen and whatever was not taken. That state must be handed to the matching write,
 * which uses it to tell whether the file may be replaced. Saves normally merge by name into the
 * file as it stands; a file that could not be used is rewritten whole, subject to the write
 * intent. Lines are parsed and built by the same few helpers on both sides, so what is written
 * reads back the same.
 */
#include "shared/math/onboard_math_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "shared/math/definition_merge.h"
#include "shared/math/math_text.h"
#include "shared/math/onboard_math_compiler.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/lasting_create.h"
#include "shared/folder_paths.h"
#include "shared/input_items.h"

namespace shared::math {

namespace {

// Counted in characters of the 8-bit code page, not in UTF-8 bytes.
constexpr std::size_t kNameLength = 32;

std::string_view rightTrimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Shortens the 8-bit form, because cutting the UTF-8 text at 32 bytes could split a character and
// would shorten accented names too early.
std::string CutDefinitionName(std::string_view name) {
    std::string cp = platform::fromUtf8(name);
    if (cp.size() > kNameLength) cp.resize(kNameLength);
    return platform::toUtf8(cp);
}

std::vector<std::string> splitDefinitionItems(std::string_view text) { return shared::SplitInputItems(text); }

namespace {

// A definition file: a heading line that must hold `headingMark`, then its text.
struct DefinitionFile {
    std::string text;  // behind the heading line
    std::string heading;
    platform::FileState state;
    platform::Status status = platform::Status::success();
};

// An absent file is no error: the status stays a success and the text empty. An unusable one gives
// BadFormat, with `errorText` when it could not be read as text and `invalidText` when only its
// heading is wrong.
DefinitionFile readDefinitionFile(const std::string& path, std::string_view headingMark,
                                  std::string_view invalidText, std::string_view errorText) {
    DefinitionFile file;
    // Read without a heading mark on purpose: the heading is tested below, so that a wrong one
    // gets its own message.
    shared::math::DefinitionText read = shared::math::ReadDefinitionText(path);
    file.state = std::move(read.State);
    if (file.state.isAbsent()) return file;
    if (file.state.isUnusable()) {
        file.status = platform::Status::fail(platform::ErrorCode::BadFormat,
                                             shared::math::UnusableFileMessage(errorText, file.state));
        return file;
    }
    const auto [heading, rest] = shared::math::SplitFirstLine(read.Text);
    if (heading.find(headingMark) == std::string_view::npos) {
        // The loaded state is replaced as well as the status, so a later save treats this file as
        // unusable and does not merge into it.
        file.state = platform::FileState::unusable(
            path, "its first line does not hold \"" + std::string(headingMark) + "\"");
        file.status = platform::Status::fail(platform::ErrorCode::BadFormat,
                                             shared::math::UnusableFileMessage(invalidText, file.state));
        return file;
    }
    file.heading = std::string(heading);
    file.text = std::string(rest);
    return file;
}

}  // namespace

// A line cut off or written by hand names no channel: taken as a definition it would give a math
// channel the name "Undefined" and rename its descriptor; so does a name of blanks alone, which a
// save writes as none. Nor does a line whose first "=" stands in its name or number: its math
// string (what follows the first "=") would hold them, and the line a save writes of it would be
// read as another.
bool isDefinitionLine(std::string_view line) {
    const std::size_t bracket = line.find('[');
    if (bracket == std::string_view::npos || rightTrimmed(line.substr(0, bracket)).empty()) return false;
    const std::size_t close = line.find(']', bracket);
    const std::size_t equals = line.find('=');
    // "Slip[003] = Speed * 2" has "[" at 4, "]" at 8 and "=" at 10 and passes. "A=B[001] = 2" has
    // its first "=" at 1, ahead of the "]" at 7, and does not.
    return close != std::string_view::npos && equals != std::string_view::npos && equals > close;
}

// The name comes back cut to 32 characters but with its trailing blanks; callers that compare
// names trim it themselves. The number in the brackets is not looked at.
std::string definitionName(std::string_view line) {
    const std::size_t bracket = line.find('[');
    if (bracket == std::string_view::npos || bracket == 0) return "Undefined";
    return CutDefinitionName(line.substr(0, bracket));
}

// Keeps the first 32 definitions in file order and notes on the state everything a save could not
// reproduce: surplus definitions, lines that are no definitions and names that are too long. After
// an absent or unusable file the definitions stay empty.
OnboardMathRead ReadMathFile(std::string_view mathDirectory) {
    OnboardMathRead read;
    const DefinitionFile file =
        readDefinitionFile(shared::FolderFile(mathDirectory, kOnboardMathFile), "Onboard Math",
                           "Invalid Math definitions file", "Error loading math definitions");
    read.status = file.status;
    read.state = file.state;
    std::size_t found = 0;
    std::string longName;
    shared::math::UnreadLines notDefinitions;
    for (const shared::NumberedInputItem& item : shared::SplitNumberedInputItems(file.text)) {
        const std::string_view line = rightTrimmed(item.Text);
        if (line.empty()) continue;
        if (!isDefinitionLine(line)) {
            // The heading is the file's line 1.
            notDefinitions.add(item.Line + 1, line);
            continue;
        }
        ++found;
        // Surplus definitions are still counted, for the message below: 35 found means the last 3
        // of its 35 are not kept.
        if (read.definitions.lines.size() == kOnboardMathChannels) continue;
        read.definitions.lines.emplace_back(line);
        read.definitions.names.push_back(definitionName(line));
        // A save writes each line anew from the name its field holds.
        if (const std::size_t bracket = line.find('[');
            longName.empty() && bracket != std::string_view::npos &&
            platform::fromUtf8(line.substr(0, bracket)).size() > kNameLength)
            longName = std::string(line.substr(0, bracket));
    }
    if (found > kOnboardMathChannels) {
        read.state.keptOnlyPart("the last " + std::to_string(found - kOnboardMathChannels) + " of its " +
                                std::to_string(found) + " definitions (a car has " +
                                std::to_string(kOnboardMathChannels) + " math channels)");
    }
    if (notDefinitions.Count > 0) {
        read.state.keptOnlyPart(notDefinitions.said("is no definition of the form name[nnn] = math",
                                                    "are no definitions of the form name[nnn] = math"));
    }
    if (!longName.empty())
        read.state.keptOnlyPart("the whole names of definitions longer than 32 characters (" + longName +
                                ")");
    return read;
}

std::string carConstantsPath(std::string_view mathDirectory, int car) {
    return shared::FolderFile(mathDirectory, "OBCONST" + std::to_string(car) + ".DEF");
}

std::vector<shared::math::ConstantRecord> constantRecords(const std::vector<OnboardConstant>& constants) {
    std::vector<shared::math::ConstantRecord> records;
    for (const auto& c : constants) records.push_back({std::string(rightTrimmed(c.name)), c.value});
    return records;
}

// The names are passed on as the records hold them, while constantRecords trims trailing blanks on
// the way to the file.
std::vector<OnboardConstant> onboardConstants(const std::vector<shared::math::ConstantRecord>& records) {
    std::vector<OnboardConstant> constants;
    for (const auto& r : records) constants.push_back({r.Name, r.Value});
    return constants;
}

CarConstantsRead ReadCarConstants(std::string_view mathDirectory, int car) {
    CarConstantsRead read;
    const std::string path = carConstantsPath(mathDirectory, car);
    const DefinitionFile file =
        readDefinitionFile(path, kCarConstantFile.HeadingMark, "Invalid Constant definitions file",
                           "Error loading constant definitions");
    read.status = file.status;
    read.state = file.state;
    // Absent and unusable both end here with no constants and an empty layout; the status tells
    // them apart.
    if (!read.state.isLoaded()) return read;
    // The heading was split off for checking and is joined on again, because the constant reader
    // is given the whole text and its layout keeps the heading.
    shared::math::ConstantFileRead constants =
        shared::math::ReadConstantFileText(file.heading + "\r\n" + file.text, kCarConstants);
    read.constants = onboardConstants(constants.Constants);
    read.layout = std::move(constants.Layout);
    read.state.keptOnlyPart(constants.NotKept);
    return read;
}

// Gives back the blank in front of a leading function name, which the trim removes but the
// compiler needs to recognise a word. "A[000] = Sqrt (Speed)" yields " Sqrt (Speed)". A line
// without "=" is taken whole as the math.
std::string mathStringOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    std::string math(platform::trimLeft(equals == std::string_view::npos ? line : line.substr(equals + 1)));
    // Stops before the operators: only the functions, positions 0 to 16, are tried.
    for (std::size_t i = 0; i < kFirstOnboardOperator; ++i) {
        const std::string_view name = kOnboardMathFunctions[i];
        if (math.compare(0, name.size(), name) != 0) continue;
        const char next = math.size() > name.size() ? platform::upperCp1252(math[name.size()]) : ' ';
        // A letter or underscore behind the match means a longer name: "Maximum + 1" begins with
        // "Max" but continues with "i", so it gets no blank.
        if ((next >= 'A' && next <= 'Z') || next == '_') continue;
        return " " + math;
    }
    return math;
}

// The inverse of definitionName and mathStringOf: "Slip", 3 and "Speed * 2" give "Slip[003] =
// Speed * 2". A math string that starts with a blank leaves two after the "=", and reading
// restores the one it needs.
std::string definitionLine(std::string_view name, std::size_t position, std::string_view mathString) {
    char number[8];
    std::snprintf(number, sizeof number, "%03zu", position);
    return std::string(rightTrimmed(name)) + "[" + number + "] = " + std::string(mathString);
}

namespace {

// Replaces the whole file with `lines`, with no merging. On success `read` becomes the version
// written, so the caller can save again with it.
platform::Status writeDefinitionFile(std::string_view directory, const std::string& path,
                                     const std::vector<std::string>& lines, platform::FileState& read,
                                     platform::WriteIntent intent) {
    // A file that cannot be written over is refused before its folder is made.
    if (read.isUnusable() || read.isPartial()) {
        if (auto allowed = platform::mayWriteOver(read, intent); !allowed) return allowed;
    }
    (void)platform::makeFolderLastingly(std::string(directory));
    // A state that came from no file has no path yet, and the write takes its target from the
    // state.
    if (read.path.empty()) read.path = path;
    auto st = shared::math::WriteDefinitionLines(read, lines, intent);
    if (!st) return platform::prefixed(st.error(), "Unable to write file " + path + "\n");
    return st;
}

}  // namespace

namespace {

constexpr std::string_view kOnboardMathHeading = "[Onboard Math Definitions]";

// "OBMATH.DEF" as a save merges it: the channels ReadMathFile takes, each by its name.
const shared::math::DefinitionFileKind& onboardMathFile() {
    // Built once and shared by all saves. Its reading function accepts the same lines as
    // ReadMathFile and trims the names, so that the merge matches channels exactly as they were
    // loaded.
    static const shared::math::DefinitionFileKind kind{
        kOnboardMathHeading,
        "Onboard Math",
        false,
        kOnboardMathChannels,
        [](std::string_view item) -> std::optional<shared::math::MathDefinitionRecord> {
            const std::string_view line = rightTrimmed(item);
            if (line.empty() || !isDefinitionLine(line)) return std::nullopt;
            return shared::math::MathDefinitionRecord{std::string(rightTrimmed(definitionName(line))),
                                                      mathStringOf(line)};
        },
        [](const shared::math::MathDefinitionRecord& channel, std::size_t position) {
            // The number in the brackets comes from the position given here, not from the number
            // the line had before.
            return definitionLine(channel.Name, position, channel.Expression);
        },
        "math string"};
    return kind;
}

// Brings lines and names into the form the merge compares. Trailing blanks go, since a name read
// with them would otherwise match no channel of the file.
std::vector<shared::math::MathDefinitionRecord> channelsOf(const OnboardMathDefinitions& definitions) {
    std::vector<shared::math::MathDefinitionRecord> channels;
    for (std::size_t j = 0; j < definitions.lines.size(); ++j) {
        // `names` may be shorter than `lines`; the missing ones are taken from the line itself.
        const std::string name =
            j < definitions.names.size() ? definitions.names[j] : definitionName(definitions.lines[j]);
        channels.push_back({std::string(rightTrimmed(name)), mathStringOf(definitions.lines[j])});
    }
    return channels;
}

}  // namespace

// Three versions meet here: `opened` is what the window started from, `definitions` what it holds
// now, and the file may have changed since. `opened` therefore has to be the untouched result of
// the read, or edits would be taken for the starting point.
platform::Status WriteMathFile(std::string_view mathDirectory, const OnboardMathDefinitions& opened,
                               const OnboardMathDefinitions& definitions, platform::FileState& read,
                               platform::WriteIntent intent) {
    const std::string path = shared::FolderFile(mathDirectory, kOnboardMathFile);
    if (read.isUnusable()) {
        // Nothing could be read of it: replaced whole once the user agreed.
        std::vector<std::string> all{std::string(kOnboardMathHeading)};
        all.insert(all.end(), definitions.lines.begin(), definitions.lines.end());
        return writeDefinitionFile(mathDirectory, path, all, read, intent);
    }
    if (read.path.empty()) read.path = path;
    // The window cannot rename a channel: each of its channels is the one of that name it opened on.
    const std::vector<shared::math::MathDefinitionRecord> before = channelsOf(opened);
    std::vector<shared::math::MathDefinitionRecord> after = channelsOf(definitions);
    // Links each channel to its place in `before`. One whose name is not there keeps Opened unset
    // and so counts as new.
    for (auto& channel : after) {
        const auto same =
            std::find_if(before.begin(), before.end(), [&](const auto& c) { return c.Name == channel.Name; });
        if (same != before.end()) channel.Opened = static_cast<std::size_t>(same - before.begin());
    }
    (void)platform::makeFolderLastingly(std::string(mathDirectory));
    auto st = shared::math::MergeDefinitionFile(path, onboardMathFile(), before, after, read, intent);
    // Changed and Refused go back as they are, being answers to the save rather than write errors;
    // any other error gets the path in front.
    if (!st && st.code() != platform::ErrorCode::Changed && st.code() != platform::ErrorCode::Refused)
        return platform::prefixed(st.error(), "Unable to write file " + path + "\n");
    // Read back because the merged file can differ from `definitions`; the state then describes
    // what is on disk, with its parts not taken.
    if (st) read = ReadMathFile(mathDirectory).state;
    return st;
}

platform::Status WriteMathFile(std::string_view mathDirectory, const OnboardMathDefinitions& opened,
                               const OnboardMathDefinitions& definitions, const platform::FileState& read,
                               platform::WriteIntent intent) {
    // Works on a copy, so the caller's state still names the version from before the write. Use
    // the other overload where a further save may follow without a new read.
    platform::FileState state = read;
    return WriteMathFile(mathDirectory, opened, definitions, state, intent);
}

// Merges when there is no file yet or it was read with its heading; any other state, such as an
// unusable file, leads to a full rewrite from `constants`.
platform::Status WriteCarConstants(std::string_view mathDirectory, int car,
                                   const std::vector<OnboardConstant>& constants,
                                   const shared::math::ConstantFileLayout& layout, platform::FileState& read,
                                   platform::WriteIntent intent) {
    const std::string path = carConstantsPath(mathDirectory, car);
    if (read.isAbsent() || (read.isLoaded() && !layout.Heading.empty())) {
        // Read as a car constant file, or not there: merged by name into the file as it stands.
        if (read.path.empty()) read.path = path;
        auto st = shared::math::SaveConstantFile(read, kCarConstantFile, layout, constantRecords(constants),
                                                 intent);
        // Same rule as in WriteMathFile: Changed and Refused are passed on without the prefix.
        if (!st && st.code() != platform::ErrorCode::Changed && st.code() != platform::ErrorCode::Refused)
            return platform::prefixed(st.error(), "Unable to write file " + path + "\n");
        return st;
    }
    // The lines are built from the layout and the records alone, so nothing else of the old file
    // survives; writeDefinitionFile first asks whether the intent allows that.
    return writeDefinitionFile(
        mathDirectory, path,
        shared::math::ConstantFileLines(layout, kCarConstantFile.Heading, constantRecords(constants)), read,
        intent);
}

}  // namespace shared::math
