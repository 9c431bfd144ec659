#pragma once
// The math definition file "MATHCHL.DEF" of the setup folder and the table it is read into:
// one definition line per math channel, "Name[id] = expression", after the heading line
// "[ZAQ Math Channels]". Definition k is the math channel with channel id 1027 + k.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/channel_table.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::math {

/// The most definitions the table, the editor and the file hold: positions 0 to 256.
inline constexpr std::size_t kMaxMathDefinitions = 257;
inline constexpr std::string_view kMathDefinitionFile = "MATHCHL.DEF";
inline constexpr std::string_view kMathHeading = "[ZAQ Math Channels]";
inline constexpr std::string_view kLoadMathTitle = "Load math channels";

struct MathDefinition {
    std::string Name;  // at most 32 characters, trailing blanks removed; "Undefined" without one
    std::int16_t Id = 0;
    std::string DefinitionLine;
    std::string Expression;
    bool operator==(const MathDefinition&) const = default;
};

struct MathDefinitionTable {
    std::vector<MathDefinition> Records;
    /// What reading the file found, with the version read and what the table could not keep:
    /// a file that could not be used, was read in part or changed since is never written over
    /// or deleted of the program's own doing, and only after the user agreed on a save.
    platform::FileState State;
};

struct MathLoad {
    MathDefinitionTable Table;
    std::vector<core::UserMessage> Messages;
};

/// Reads the definition lines; a missing file gives an empty table without a message. A file
/// that cannot be used (no heading line "[ZAQ Math Channels]", not text, ...) gives none and
/// is said once ("Error loading math definitions", the file and why); one that holds more than
/// the table keeps is said once too.
MathLoad LoadMathChannels(std::string_view setupDirectory);

/// Splits every definition line into name, id and expression. On a line it cannot split it
/// stops with "Error processing math definitions": that record has its new name only.
std::optional<core::UserMessage> ParseMathChannels(MathDefinitionTable& table);

/// Writes the definitions a window changed into the definition file as it stands, merged at the
/// field (shared::math::MergeDefinitionFile): `opened` the definitions the window opened on,
/// `table` its definitions now and what reading the file found when it opened (State). A
/// definition is known by its name, as its position moves whenever one before it is deleted: one
/// the window opened on still holds the line it was read from, by which it stays that definition
/// under any name the window gives it; one the window added holds none. A definition changed both
/// there and here is refused (Changed), naming it and both values; a file read in part is written
/// into only with an intent confirming that. A file that could not be used is replaced whole, and
/// only with an intent confirming that. Once written, the table is the file as it stands.
platform::Status SaveMathChannels(const std::vector<MathDefinition>& opened, MathDefinitionTable& table,
                                  std::string_view setupDirectory, platform::WriteIntent intent);

/// "Name[012] = expression" for the definition at `position`.
std::string BuildDefinitionLine(std::string_view name, std::size_t position, std::string_view expression);

/// The path of the math definition file.
std::string MathDefinitionPath(std::string_view setupDirectory);

}  // namespace analysis::math
