#pragma once
// The on-board math files, as the configuration program reads them when it starts and loads a
// car, and the download program when it sends a car's configuration: the definition lines of
// the up to 32 on-board math channels in "OBMATH.DEF" (definition j is channel id 192 + j) with
// the name of each, and a car's constants in "OBCONST<car>.DEF". The math itself is compiled
// elsewhere.
//
//   [Onboard Math Definitions]        [Onboard Constant Definitions]
//   Boost[002] = Map * 1.5            Gain = 2

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/math/constant_file.h"
#include "shared/math/math_constants.h"

namespace shared::math {

inline constexpr std::size_t kOnboardMathChannels = 32;
/// The channel id of the math channel at position 0; position j is id 192 + j.
inline constexpr std::size_t kFirstOnboardMathId = 192;
inline constexpr std::string_view kOnboardMathFile = "OBMATH.DEF";
inline constexpr std::string_view kLoadMathTitle = "Load Math";

/// A math channel or constant name as its field holds it: at most 32 characters of the file's
/// code page.
std::string CutDefinitionName(std::string_view name);

struct OnboardMathDefinitions {
    std::vector<std::string> lines;  // UTF-8, right-trimmed, position order
    std::vector<std::string> names;  // the name of each line, at most 32 characters
};

/// The definitions read, and the failure to report (title kLoadMathTitle) when the file was
/// not a math definition file ("Invalid Math definitions file") or could not be read ("Error
/// loading math definitions"), each followed by the file and why; nothing is read then. A
/// missing file gives no definitions and no failure.
struct OnboardMathRead {
    OnboardMathDefinitions definitions;
    platform::Status status = platform::Status::success();
    /// Unusable whenever status failed; otherwise the version read, and what the 32 channels
    /// could not keep (said once by the caller: state.describePartial()). Such a file is never
    /// written over unasked.
    platform::FileState state;
};
OnboardMathRead ReadMathFile(std::string_view mathDirectory);

inline constexpr std::size_t kCarConstants = 64;
/// The car constant file as a constant file: its heading and what its first line holds.
inline constexpr shared::math::ConstantFileKind kCarConstantFile{
    "[Onboard Constant Definitions]", "Onboard Constant", {}};

struct OnboardConstant {
    std::string name;   // at most 32 characters
    std::string value;  // the value text as written
};

/// The constants read, and the failure to report (title shared::math::kLoadConstantsTitle) when the file
/// was not a constant file ("Invalid Constant definitions file", nothing read) or could not
/// be read ("Error loading constant definitions"). A missing file gives no constants and no
/// failure.
struct CarConstantsRead {
    std::vector<OnboardConstant> constants;
    platform::Status status = platform::Status::success();
    /// As OnboardMathRead::state.
    platform::FileState state;
    /// The file's lines besides the constants, which a save puts back.
    shared::math::ConstantFileLayout layout;
};
/// Reads the car constant file "OBCONST" + car + ".DEF" of the math folder: after the heading,
/// each item "name = value" with its "=" after the first character, up to the 64 a car holds.
CarConstantsRead ReadCarConstants(std::string_view mathDirectory, int car);

/// The math string of a definition line: the text after its first "=", left-trimmed (the
/// whole line without one), with a blank put in front when it begins with a function name
/// that is not the start of a longer name, as the compiler expects.
std::string mathStringOf(std::string_view line);
/// The line written for the definition at `position`: name, "[", the position in three
/// digits, "] = " and the math string.
std::string definitionLine(std::string_view name, std::size_t position, std::string_view mathString);

/// Writes the math channels a window changed into "OBMATH.DEF" of the math folder (created when
/// missing), merged at the field into the file as it stands (shared::math::MergeDefinitionFile):
/// `opened` the definitions the window opened on, `definitions` its own now; a channel is known by
/// its name, as its position moves whenever one before it is deleted. A channel changed both there
/// and here is refused (Changed) naming it and both math strings; a file `read` found read only in
/// part is written into only with an intent confirming that. A file `read` found unusable is
/// replaced whole by the heading and the lines, and only with an intent confirming that. A failure
/// names the file and leaves the file whole; once written, `read` is the file as it stands.
platform::Status WriteMathFile(std::string_view mathDirectory, const OnboardMathDefinitions& opened,
                               const OnboardMathDefinitions& definitions, platform::FileState& read,
                               platform::WriteIntent intent);
/// As above, for a write whose state the caller does not keep.
platform::Status WriteMathFile(std::string_view mathDirectory, const OnboardMathDefinitions& opened,
                               const OnboardMathDefinitions& definitions, const platform::FileState& read,
                               platform::WriteIntent intent);
/// Writes the car constant file "OBCONST" + car + ".DEF" of the math folder. Over a file read as
/// one (`layout` the layout read, the list the window opened on) the constants the window changed
/// are merged by name into the file as it stands (shared::math::SaveConstantFile); any other is
/// written the same way as above: the heading, then "name = value" lines.
platform::Status WriteCarConstants(std::string_view mathDirectory, int car,
                                   const std::vector<OnboardConstant>& constants,
                                   const shared::math::ConstantFileLayout& layout, platform::FileState& read,
                                   platform::WriteIntent intent);
/// The records of onboard constants, and back.
std::vector<shared::math::ConstantRecord> constantRecords(const std::vector<OnboardConstant>& constants);
std::vector<OnboardConstant> onboardConstants(const std::vector<shared::math::ConstantRecord>& records);
/// The car constant file of a car in the math folder.
std::string carConstantsPath(std::string_view mathDirectory, int car);

/// The items of a definition file after its heading line: separated by line ends and commas,
/// leading blanks dropped, an item that starts with a double quote running to the next one.
std::vector<std::string> splitDefinitionItems(std::string_view text);

/// Whether a line of the definition file is a definition: a name, "[" with the position and
/// "]", then "=" and the math string. Other lines (one cut off inside its name) are no channel.
bool isDefinitionLine(std::string_view line);

/// The name of a definition line: the text before its "[" when that stands at the second
/// character or later, cut to 32 characters; "Undefined" otherwise.
std::string definitionName(std::string_view line);

}  // namespace shared::math
