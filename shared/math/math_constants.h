#pragma once
// Constants of math expressions. Global constants live in the constant file "CONSTANT.DEF"
// of the setup folder ("[ZAQ Global Constants]", then "Name = value" lines); an outing's own
// values in the outing constants block of its logger data file (the analysis program's). A value is a number
// as text or a link to another program's value, "source!item".
//
// A link is resolved afresh whenever its value is needed, through one resolver: the program's
// reads the linked cell of a workbook file (constant_links.h), the default answers "0.0".

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/math/constant_file.h"
#include "shared/math/constant_record.h"
#include "shared/user_message.h"

namespace shared::math {

/// The most constants the table, the editor and the file hold: positions 0 to 512.
inline constexpr std::size_t kMaxConstants = 513;
inline constexpr std::string_view kConstantFile = "CONSTANT.DEF";
inline constexpr std::string_view kConstantHeading = "[ZAQ Global Constants]";
/// What the first line of a constant file holds.
inline constexpr std::string_view kConstantHeadingMark = "ZAQ Global Constants";
inline constexpr std::string_view kLoadConstantsTitle = "Load Constants";

struct ConstantsLoad {
    std::vector<ConstantRecord> Constants;
    /// The file's other lines, which a save puts back.
    ConstantFileLayout Layout;
    /// Loaded with the version read (and what the table could not keep), absent, or unusable;
    /// unusable or read in part is said once in Messages. The program never writes over such a
    /// file, or one changed since, of its own doing, and asks before a save the user asked for.
    platform::FileState State;
    std::vector<UserMessage> Messages;
    /// Not read now: another program's save was running (platform::couldNotReadNow).
    bool NotReadNow = false;
};

/// Reads the global constants; a missing file gives none and no message, nor does one that
/// cannot be used (no heading line "[ZAQ Global Constants]", not text, ...) give any.
ConstantsLoad LoadGlobalConstants(std::string_view setupDirectory);

/// Writes the constant file. Over a file read as one (`layout` the layout read: the list the
/// window opened on), the constants the window changed are merged by name into the file as it
/// stands (MergeConstantFile), unless `read` was read only in part and `intent` does not waive
/// that; a file that was not there when read is merged so over an empty list, whether or not
/// another program made it meanwhile; any other file is written whole through a temporary file, unless `read`
/// (what reading it found) forbids that write to `intent` (platform::mayWriteOver). Once written, `read` is
/// the state of the file as written.
platform::Status SaveGlobalConstants(std::string_view setupDirectory,
                                     const std::vector<ConstantRecord>& constants,
                                     const ConstantFileLayout& layout, platform::FileState& read,
                                     platform::WriteIntent intent);
/// As above, for a file of no other lines whose state the caller does not keep.
platform::Status SaveGlobalConstants(std::string_view setupDirectory,
                                     const std::vector<ConstantRecord>& constants,
                                     const platform::FileState& read, platform::WriteIntent intent);

/// SaveGlobalConstants of a constant file of any kind (the global or a car's), `read.path` naming it.
platform::Status SaveConstantFile(platform::FileState& read, const ConstantFileKind& kind,
                                  const ConstantFileLayout& layout,
                                  const std::vector<ConstantRecord>& constants, platform::WriteIntent intent);

std::string ConstantFilePath(std::string_view setupDirectory);

/// True for a value holding "!" at its second character or later.
bool IsLinkValue(std::string_view value);

/// Where linked values come from. The default knows no program and answers "0.0".
class ConstantLinkResolver {
public:
    virtual ~ConstantLinkResolver() = default;
    /// The current text of `item` under `topic` ("application|topic"); "0.0" when it fails.
    virtual std::string Fetch(std::string_view topic, std::string_view item);
};

/// Resolves the values of constants, for compiling and for showing them.
class ConstantLinks {
public:
    explicit ConstantLinks(std::shared_ptr<ConstantLinkResolver> resolver = nullptr)
        : m_resolver(std::move(resolver)) {}

    /// The text whose number a value stands for: a link's current answer, asked of the
    /// resolver on every call ("0.0" without one); any other value unchanged.
    std::string ResolveConstantLink(std::string_view value) const;

private:
    std::shared_ptr<ConstantLinkResolver> m_resolver;
};

}  // namespace shared::math
