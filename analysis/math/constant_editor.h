#pragma once
// What the constants editor does, apart from its window: the global and the outing list,
// the rows shown, creating, editing, deleting, the clipboard text, copying between the two
// lists, export and import text, and saving both lists.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "analysis/math/math_constants.h"
#include "analysis/math/math_engine.h"

namespace analysis::math {

inline constexpr std::string_view kConstantsTitle = "Constants";
inline constexpr std::string_view kSaveConstantsTitle = "Save Constants";
inline constexpr std::string_view kImportConstantTitle = "Import Constant";

class ConstantEditor {
public:
    std::vector<shared::math::ConstantRecord> Global;
    std::vector<shared::math::ConstantRecord> Outing;
    bool OutingMode = false;
    std::int16_t Selected = -1;
    bool Changes = false;
    std::string TypeAhead;
    /// What reading the constant file and the outing's data file (its constants block) found,
    /// with the versions read: a save goes only over those versions unless the user confirmed it.
    platform::FileState GlobalState;
    platform::FileState OutingState;
    /// The outing constants block's bytes as read (empty: the data file ended where it would
    /// start): the version a save of the outing list goes over, so the data file itself is
    /// neither read nor hashed whole.
    std::vector<std::uint8_t> OutingBlockRead;
    /// The two lists as read (or last written), to tell what changed, and the constant file's
    /// other lines and the block's entries as read, which a save keeps.
    std::vector<shared::math::ConstantRecord> GlobalRead;
    std::vector<shared::math::ConstantRecord> OutingRead;
    shared::math::ConstantFileLayout GlobalLayout;
    std::vector<core::OutingConstantEntry> OutingEntries;

    bool GlobalChanged() const { return Global != GlobalRead; }
    bool OutingChanged() const { return Outing != OutingRead; }

    struct Row {
        std::string Name;
        std::string Value;
        std::int16_t Tag = 0;  // index in the shown list
        bool operator==(const Row&) const = default;
    };

    std::vector<shared::math::ConstantRecord>& Shown() { return OutingMode ? Outing : Global; }

    /// The rows of the shown list that the type-ahead text lets through; a global link shows
    /// its value, " - (", the number it resolves to, ")".
    std::vector<Row> ShowConstants(const shared::math::ConstantLinks& links);

    /// The refusal of a further constant in the shown list when it is full.
    std::optional<core::UserMessage> Full();
    /// Appends a constant; refused with a message when the list is full.
    std::optional<core::UserMessage> AddConstant(std::string_view name, std::string_view value);
    void EditConstant(std::int16_t index, std::string_view name, std::string_view value);
    void DeleteConstant(std::int16_t index);

    /// "name TAB value CR LF" for each index.
    std::string CopyText(const std::vector<std::int16_t>& indexes) const;
    /// Deletes the constants at the indexes (any order).
    void DeleteSelected(std::vector<std::int16_t> indexes);

    struct PasteOutcome {
        bool Rebuild = false;  // the rows must be shown again
        std::optional<core::UserMessage> Message;
    };
    /// Pastes tab-separated (name TAB value CR LF) or comma-separated pairs: a namesake takes
    /// the value, any other pair is appended. Pairs taken before an unterminated one stay,
    /// and count as a change.
    PasteOutcome Paste(std::string_view text);

    void CopyToOuting();
    /// After the user confirmed: every global namesake of an outing constant takes its value.
    void CopyToGlobal();

    /// Export text of the constants at the indexes.
    std::string ExportText(const std::vector<std::int16_t>& indexes);
    /// The lines of a constant export file of the constants at the indexes.
    std::vector<std::string> ExportLines(const std::vector<std::int16_t>& indexes);
    /// Merges the chosen pairs of an export file into the shown list in the chosen order: the
    /// first constant of the same name (exact) takes the value when `overwrite(name)` agrees,
    /// any other pair is appended. Once the list is full the rest is refused with a message.
    std::optional<core::UserMessage> ImportConstants(
        const std::vector<shared::math::ConstantRecord>& pairs, const std::vector<int>& chosen,
        const std::function<bool(const std::string& name)>& overwrite);

    struct SaveOutcome {
        bool Saved = false;
        std::vector<core::UserMessage> Messages;
    };
    /// Writes what changed: the outing list into the current outing's data file, the global
    /// list into the constant file (nothing changed writes nothing); then rebuilds and
    /// recompiles the folder's outings. A file the intent may not write over (read in part, or
    /// changed since it was read) and any failure is reported, and leaves the saved flag unset
    /// and the changes kept.
    SaveOutcome SaveChanges(core::AnalysisSession& session, MathChannels& math,
                            platform::WriteIntent outingIntent = platform::WriteIntent::Own,
                            platform::WriteIntent globalIntent = platform::WriteIntent::Own);

    /// Writes the outing list into the current outing's constants block, only over the block
    /// as read unless `intent` is Confirmed (changed meanwhile: ErrorCode::Changed, naming the
    /// file and the block, nothing written); once written, the block written is the one read.
    /// The file calls are made off the caller's thread within the bound of a file call on a
    /// share: past it, ErrorCode::Timeout naming the share, and the editor is left as it was.
    platform::Status SaveOuting(const core::AnalysisSession& session, platform::WriteIntent intent);
    /// Writes the global list into the constant file, only over the version read unless
    /// `intent` is Confirmed; once written, the session's global constants are the list.
    platform::Status SaveGlobal(core::AnalysisSession& session, MathChannels& math,
                                platform::WriteIntent intent);
    /// Another program's save of the constant file while the window stands (`now`, the file as it
    /// stands, read whole): each global constant the window opened on and has not changed (its name
    /// and value as read) that the file holds under its name with another value takes the file's,
    /// in the window and as read, so that a later change of the user's is weighed against it. A
    /// constant the user changed, added or removed keeps the version read, so that a value changed
    /// on both sides is still asked at the save. Gives the positions in Global that took the file's.
    std::vector<std::size_t> FollowGlobal(const shared::math::ConstantFileLayout& now);
    /// Rebuilds and recompiles the folder's outings after a save; with `saved`, the changes are
    /// cleared. An outing whose file's share did not answer in time keeps what it held: gives the
    /// messages saying so, one per share, but none for the share of `said` (a file whose share
    /// the window said already).
    std::vector<core::UserMessage> FinishSave(core::AnalysisSession& session, MathChannels& math, bool saved,
                                              const std::string& said = {});
    /// The message of a failed SaveOuting (naming the outing's data file) or SaveGlobal.
    core::UserMessage OutingSaveMessage(const platform::Error& error) const;
    static core::UserMessage GlobalSaveMessage(const platform::Error& error);
    /// The path of the outing's data file when the error (of SaveOuting) is its share's that did
    /// not answer in time; else empty.
    std::string SilentOutingFile(const platform::Error& error) const;

    /// Fills both lists for the current outing of the session. The message when the outing's
    /// constants block is there but cannot be used, or holds more than the list takes, or when the
    /// share holding the outing's file did not answer the read (made off the caller's thread,
    /// bounded) in time: the outing list is then empty and its file taken as unusable.
    std::optional<core::UserMessage> Open(const core::AnalysisSession& session, const MathChannels& math);
};

}  // namespace analysis::math
