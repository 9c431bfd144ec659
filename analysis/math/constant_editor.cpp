/*
 * Keeps working copies of the global constants and of the current outing's own constants, edits
 * them and writes them back. Open fills both lists and remembers the version each was read from;
 * the editing methods then change the list in view and set Changes. SaveChanges writes the
 * outing's list first and the global list second, each only if changed, and then has the math
 * compiled again. After a successful write the remembered version becomes the one just written, so
 * that the next save is judged against it.
 */
#include "analysis/math/constant_editor.h"

#include <algorithm>
#include <cctype>

#include "analysis/core/outing_constants_block.h"
#include "platform/core/file_util.h"
#include "analysis/math/math_definitions.h"
#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"
#include "shared/input_items.h"
#include "shared/share_answer.h"
#include "shared/type_ahead.h"

namespace analysis::math {
namespace {

core::UserMessage fullMessage(std::string_view title = kConstantsTitle) {
    return {std::string(title),
            "No more than " + std::to_string(shared::math::kMaxConstants) + " constants can be defined"};
}

}  // namespace

// Each row carries its index in the unfiltered list, so a row picked while a filter is on still
// names the right constant: if only entries 0 and 4 match TypeAhead, the rows carry 0 and 4.
std::vector<ConstantEditor::Row> ConstantEditor::ShowConstants(const shared::math::ConstantLinks& links) {
    std::vector<Row> rows;
    const auto& list = Shown();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string name(platform::trimRight(list[i].Name));
        if (!shared::matchesFilter(name, TypeAhead)) continue;
        std::string value = list[i].Value;
        // A link in the global list is shown with its present value in brackets after it. That
        // text is for display only; the stored value stays the bare link.
        if (!OutingMode && shared::math::IsLinkValue(value)) {
            value += " - (" + platform::cstr(platform::Val(links.ResolveConstantLink(value))) + ")";
        }
        rows.push_back({name, value, static_cast<std::int16_t>(i)});
    }
    return rows;
}

std::optional<core::UserMessage> ConstantEditor::Full() {
    if (Shown().size() < shared::math::kMaxConstants) return std::nullopt;
    return fullMessage();
}

// A full list gives its message and leaves both the list and Changes alone. Names are stored
// through FieldName, and the searches in this class trim the stored name before they compare it.
std::optional<core::UserMessage> ConstantEditor::AddConstant(std::string_view name, std::string_view value) {
    auto& list = Shown();
    if (auto full = Full()) return full;
    list.push_back(
        {shared::math::FieldName(platform::trimRight(name)), std::string(platform::trimRight(value))});
    Changes = true;
    return std::nullopt;
}

// An index outside the list is ignored without setting Changes.
void ConstantEditor::EditConstant(std::int16_t index, std::string_view name, std::string_view value) {
    auto& list = Shown();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    list[static_cast<std::size_t>(index)] = {shared::math::FieldName(platform::trimRight(name)),
                                             std::string(platform::trimRight(value))};
    Changes = true;
}

void ConstantEditor::DeleteConstant(std::int16_t index) {
    auto& list = Shown();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    // The entries behind the deleted one move down by one, so indexes a caller took earlier are
    // out of date from here on.
    list.erase(list.begin() + index);
    if (list.empty()) Selected = -1;
    Changes = true;
}

// Writes each constant as name, tab, value and CR LF, the form Paste takes back, such as
// "Mass\t720\r\n". A link is copied as the link itself, without the resolved value ShowConstants
// adds.
std::string ConstantEditor::CopyText(const std::vector<std::int16_t>& indexes) const {
    const auto& list = OutingMode ? Outing : Global;
    std::string text;
    for (std::int16_t i : indexes) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) continue;
        const auto& c = list[static_cast<std::size_t>(i)];
        text += std::string(platform::trimRight(c.Name)) + "\t" + c.Value + "\r\n";
    }
    return text;
}

void ConstantEditor::DeleteSelected(std::vector<std::int16_t> indexes) {
    // Deleting from the highest index down keeps the remaining indexes right: for 1 and 3, entry 3
    // goes first and entry 1 has not moved. In rising order, index 3 would by then mean the former
    // entry 4.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    // An index given twice would also delete the entry that moved into its place. std::unique
    // drops only neighbouring repeats, so it relies on the sort before it.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    const std::int16_t keep = Selected;
    for (std::int16_t i : indexes) DeleteConstant(i);
    if (!Shown().empty()) Selected = keep;
}

// Takes name and value pairs from text, updating constants that exist and adding the others. Pairs
// are applied as they are read, so whatever ends the loop, the earlier ones stay.
ConstantEditor::PasteOutcome ConstantEditor::Paste(std::string_view text) {
    PasteOutcome outcome;
    // One tab anywhere makes the whole text tab-separated with lines ended by CR; without a tab,
    // commas both separate and end the values.
    const bool tabs = text.find('\t') != std::string_view::npos;
    const char separator = tabs ? '\t' : ',';
    const char terminator = tabs ? '\r' : ',';
    std::size_t pos = 0;
    auto& list = Shown();
    while (true) {
        const std::size_t sep = text.find(separator, pos);
        if (sep == std::string_view::npos) break;
        const std::size_t end = text.find(terminator, sep + 1);
        if (end == std::string_view::npos) break;  // the pairs taken so far stay
        const std::string name(platform::trimRight(text.substr(pos, sep - pos)));
        const std::string value(platform::trimRight(text.substr(sep + 1, end - sep - 1)));
        bool found = false;
        // The search goes on after a match, so if a name is in the list more than once, each of
        // its entries gets the value.
        for (auto& c : list) {
            if (platform::trimRight(c.Name) == name) {
                c.Value = value;
                found = true;
            }
        }
        if (!found) {
            // The limit matters only for a new name; pairs that update existing constants are
            // still taken when the list is full.
            if (list.size() >= shared::math::kMaxConstants) {
                outcome.Message = fullMessage();
                break;
            }
            list.push_back({shared::math::FieldName(name), value});
        }
        outcome.Rebuild = true;
        // Steps over the terminator and the character after it. In "A\t1\r\nB\t2\r\n" the first CR
        // is at 3, so the next name starts at 5, on the B.
        pos = end + 2;
        // A text that ends on the CR with no LF puts pos one past its size. With the LF there pos
        // equals the size, and the next search for a separator ends the loop.
        if (pos > text.size()) break;
    }
    if (outcome.Rebuild) Changes = true;
    return outcome;
}

// Replaces the outing's whole list, names included. A link is not carried over: its constant
// arrives with the value "0".
void ConstantEditor::CopyToOuting() {
    Outing.clear();
    for (const auto& c : Global)
        Outing.push_back({c.Name, shared::math::IsLinkValue(c.Value) ? "0" : c.Value});
    Changes = true;
}

// Works by name and only on constants the global list already has; the outing's other constants
// are not added. A global link of the same name is replaced by the outing's plain value.
void ConstantEditor::CopyToGlobal() {
    for (const auto& o : Outing) {
        for (auto& g : Global) {
            if (platform::trimRight(g.Name) == platform::trimRight(o.Name)) g.Value = o.Value;
        }
    }
    Changes = true;
}

// Gives the heading line and then "name = value" for each index within the list, such as "Mass =
// 720". With no valid index the heading stands alone.
std::vector<std::string> ConstantEditor::ExportLines(const std::vector<std::int16_t>& indexes) {
    std::vector<std::string> lines{"[Export Constants]"};
    const auto& list = Shown();
    for (std::int16_t i : indexes) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) continue;
        lines.push_back(std::string(platform::trimRight(list[static_cast<std::size_t>(i)].Name)) + " = " +
                        list[static_cast<std::size_t>(i)].Value);
    }
    return lines;
}

std::string ConstantEditor::ExportText(const std::vector<std::int16_t>& indexes) {
    std::string text;
    for (const auto& line : ExportLines(indexes)) text += line + "\r\n";
    return text;
}

// Brings the chosen pairs into the list in view; chosen holds indexes into pairs. For a name
// already there overwrite decides, so it must be callable, and a no keeps the old value. The first
// new name that finds the list full ends the import, and the pairs before it stay.
std::optional<core::UserMessage> ConstantEditor::ImportConstants(
    const std::vector<shared::math::ConstantRecord>& pairs, const std::vector<int>& chosen,
    const std::function<bool(const std::string& name)>& overwrite) {
    std::optional<core::UserMessage> refused;
    auto& list = Shown();
    for (int c : chosen) {
        if (c < 0 || static_cast<std::size_t>(c) >= pairs.size()) continue;
        const auto& pair = pairs[static_cast<std::size_t>(c)];
        auto same = std::find_if(list.begin(), list.end(), [&](const shared::math::ConstantRecord& r) {
            // Only the list's name is trimmed, so the names in pairs must come without trailing
            // blanks to match.
            return platform::trimRight(r.Name) == pair.Name;
        });
        if (same != list.end()) {
            if (overwrite(pair.Name)) same->Value = pair.Value;
        } else if (list.size() >= shared::math::kMaxConstants) {
            refused = fullMessage(kImportConstantTitle);
            break;
        } else {
            list.push_back({shared::math::FieldName(pair.Name), pair.Value});
        }
    }
    Changes = true;
    return refused;
}

std::optional<core::UserMessage> ConstantEditor::Open(const core::AnalysisSession& session,
                                                      const MathChannels& math) {
    // The list, its state and its layout are copied together, because SaveGlobal hands all three
    // to the write as the version it goes over.
    Global = session.GlobalConstants;
    GlobalRead = Global;
    GlobalState = math.ConstantsState;
    GlobalLayout = math.ConstantsLayout;
    // Emptied before the read, so that an outing whose block cannot be read opens with an empty
    // list and not with the constants of the outing opened before.
    Outing.clear();
    OutingEntries.clear();
    const auto& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    const auto& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    std::optional<core::UserMessage> message;
    // The block is the version a save goes over: only it is read, not the whole data file. The
    // file calls are made off the caller's thread; the worker owns what it uses.
    struct BlockRead {
        // Has three outcomes: an error when the read failed, no value when the file has no
        // constants block, and otherwise the entries.
        platform::Result<std::optional<std::vector<core::OutingConstantEntry>>> Block;
        std::vector<std::uint8_t> Bytes;
        platform::FileState State;
    };
    const std::string path = outing.DataFilePath;
    auto read = shared::askWithin(path, [path, end = outing.SampleDataEnd] {
        std::vector<std::uint8_t> bytes;
        auto block = core::ReadOutingConstantsBlock(path, end, &bytes);
        auto state = block ? platform::FileState::readInRecords(path)
                           : platform::FileState::failedRead(path, block.error());
        return BlockRead{std::move(block), std::move(bytes), std::move(state)};
    });
    OutingBlockRead.clear();
    // No answer came within the wait. The state is marked unusable, and SaveOuting passes that
    // state to mayWriteOver before it writes anything.
    if (!read) {
        OutingState = platform::FileState::unusable(path, shared::notAnsweringWords(path));
        message = core::UserMessage{
            "Edit Constants", "The outing's own constants cannot be read.\n" + OutingState.describe() + "."};
    } else if (!read->Block) {
        OutingBlockRead = std::move(read->Bytes);
        OutingState = std::move(read->State);
        // A failed read does not have to leave the state unusable; when it does not, the window
        // opens with an empty outing list and no message.
        if (OutingState.isUnusable()) {
            message = core::UserMessage{"Edit Constants", "The outing's own constants cannot be read.\n" +
                                                              OutingState.describe() + "."};
        }
    } else {
        OutingBlockRead = std::move(read->Bytes);
        OutingState = std::move(read->State);
        auto& block = read->Block;
        if (*block) OutingEntries = std::move(**block);
        // Entries past the limit are cut from the end and the state is marked as partly kept. With
        // three entries too many, the text speaks of the last 3; it is built before the resize
        // because it counts from the full size.
        if (OutingEntries.size() > shared::math::kMaxConstants) {
            OutingState.keptOnlyPart("the last " +
                                     std::to_string(OutingEntries.size() - shared::math::kMaxConstants) +
                                     " of the " + std::to_string(OutingEntries.size()) +
                                     " outing constants of its constants block (the list holds " +
                                     std::to_string(shared::math::kMaxConstants) + ")");
            OutingEntries.resize(shared::math::kMaxConstants);
            message = core::UserMessage{"Edit Constants", OutingState.describePartial() + "."};
        }
        for (const auto& e : OutingEntries) Outing.push_back({e.Name, platform::cstr(e.Value)});
    }
    // Copied after any cut, so it equals the outing's list as the window first holds it.
    OutingRead = Outing;
    Selected = -1;
    Changes = false;
    TypeAhead.clear();
    OutingMode = false;
    return message;
}

// Writes the outing's list over the block read earlier. On any failure the remembered state, bytes
// and entries stay as they were, so another try is judged against the same version.
platform::Status ConstantEditor::SaveOuting(const core::AnalysisSession& session,
                                            platform::WriteIntent intent) {
    const auto& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    const auto& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    // Asked before the worker is started, so a refused write never touches the file.
    if (auto allowed = platform::mayWriteOver(OutingState, intent); !allowed) return allowed;
    // The write, off the caller's thread: the worker owns copies of all it uses.
    auto answer = shared::writeWithin(outing.DataFilePath, [outing, list = Outing, entries = OutingEntries,
                                                            blockRead = OutingBlockRead, intent] {
        return SaveOutingConstants(outing, list, entries, blockRead, intent);
    });
    if (!answer.answer)
        return platform::Error{
            platform::ErrorCode::Timeout,
            shared::cannotBeReached("The file", outing.DataFilePath,
                                    shared::notAnsweringWords(outing.DataFilePath)) +
                (answer.mayYetBeMade ? " The outing constants were not saved; the file may yet be "
                                       "written once the share answers."
                                     : " The outing constants were not saved.")};
    auto& written = *answer.answer;
    if (!written) return written.error();
    // The block as written is the version the next save goes over: not a read made after the
    // write, which could hold another program's change made since and take it as seen.
    OutingState = platform::FileState::readInRecords(outing.DataFilePath);
    // The bytes are encoded from the written entries before the next statement moves those entries
    // away.
    OutingBlockRead = core::EncodeOutingConstantsBlock(*written);
    OutingEntries = std::move(*written);
    OutingRead = Outing;
    return platform::Status::success();
}

platform::Status ConstantEditor::SaveGlobal(core::AnalysisSession& session, MathChannels& math,
                                            platform::WriteIntent intent) {
    if (auto st = shared::math::SaveGlobalConstants(session.SetupDirectory, Global, GlobalLayout, GlobalState,
                                                    intent);
        !st)
        return st;
    // The list was merged into the file as it stood: the window, the session and the math then
    // hold the file as written, another program's constants included, and the next save goes
    // over that.
    if (auto again = shared::math::LoadGlobalConstants(session.SetupDirectory);
        again.State.isLoaded() && !again.State.isPartial()) {
        // Taken over only when the file was read back whole. Otherwise the window keeps its own
        // list with the earlier layout and state, and the session and the math are given those.
        Global = std::move(again.Constants);
        GlobalLayout = std::move(again.Layout);
        GlobalState = std::move(again.State);
    }
    session.GlobalConstants = Global;
    GlobalRead = Global;
    math.ConstantsState = GlobalState;
    math.ConstantsLayout = GlobalLayout;
    return platform::Status::success();
}

// Takes in values that changed in the file for constants left untouched here, and returns their
// indexes in Global. Read as 5, still shown as 5 and now 7 in the file, a constant becomes 7; had
// the user made it 6, it would stay 6.
std::vector<std::size_t> ConstantEditor::FollowGlobal(const shared::math::ConstantFileLayout& now) {
    using Entry = shared::math::ConstantFileLayout::Entry;
    // Finds the first entry of that name, trailing blanks aside. The iterator belongs to the
    // vector passed in, so it may be compared only with that vector's end.
    const auto named = [](std::vector<Entry>& entries, std::string_view name) {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return platform::trimRight(e.Read.Name) == platform::trimRight(name);
        });
    };
    std::vector<Entry> there = now.Entries;
    std::vector<std::size_t> followed;
    for (std::size_t k = 0; k < Global.size(); ++k) {
        shared::math::ConstantRecord& shown = Global[k];
        // One added or changed here is the user's; one the file no longer holds stays for the save.
        const auto read = named(GlobalLayout.Entries, shown.Name);
        if (read == GlobalLayout.Entries.end() || read->Read != shown) continue;
        const auto saved = named(there, shown.Name);
        if (saved == there.end() || saved->Read.Value == shown.Value) continue;
        // Searched while shown still has its old value, which is why shown is changed last. Moving
        // the copy as well keeps the followed value from looking like a difference between
        // GlobalRead and Global.
        const auto asRead = std::find(GlobalRead.begin(), GlobalRead.end(), shown);
        if (asRead != GlobalRead.end()) asRead->Value = saved->Read.Value;
        // The layout entry takes the line as the file now has it together with the value, so a
        // later call compares against this newer version.
        read->Line = saved->Line;
        read->WholeLine = saved->WholeLine;
        read->Read.Value = saved->Read.Value;
        shown.Value = saved->Read.Value;
        followed.push_back(k);
    }
    return followed;
}

// Compiles the outings again, whether or not the save succeeded, and gives a message for files
// that could not be reached. Changes is cleared only when saved is true, whatever messages come
// from here.
std::vector<core::UserMessage> ConstantEditor::FinishSave(core::AnalysisSession& session, MathChannels& math,
                                                          bool saved, const std::string& said) {
    // Every OK compiles the folder's outings again, so linked values are read afresh.
    std::vector<std::string> shares;
    // The share of a file already reported by the failed outing save counts as told, so it is not
    // reported a second time.
    if (!said.empty()) shares.push_back(shared::shareKeyOf(said));
    std::vector<core::UserMessage> messages;
    for (const std::string& path : math.RecompileConstants(session)) {
        std::string share = shared::shareKeyOf(path);
        // One message stands for a whole share: two files on the same silent share give only the
        // first one's message.
        if (std::find(shares.begin(), shares.end(), share) != shares.end()) continue;
        shares.push_back(std::move(share));
        messages.push_back({std::string(kSaveConstantsTitle),
                            shared::cannotBeReached("The file", path, shared::notAnsweringWords(path)) +
                                " Its outing keeps the constants it had."});
    }
    if (saved) Changes = false;
    return messages;
}

// Gives a path only for a timeout, the case in which FinishSave would otherwise report the same
// share again.
std::string ConstantEditor::SilentOutingFile(const platform::Error& error) const {
    return error.code == platform::ErrorCode::Timeout ? OutingState.path : std::string();
}

core::UserMessage ConstantEditor::OutingSaveMessage(const platform::Error& error) const {
    std::string text = "Error saving outing constants";
    // A removed file gets wording of its own with its path; other errors add their own message, if
    // they have one, after the general line.
    if (error.code == platform::ErrorCode::NotFound) {
        text += "\n\nThe data file " + OutingState.path +
                " was not written over: it was removed since it was read.";
    } else if (!error.message.empty()) {
        text += "\n\n" + error.message;
    }
    return {std::string(kSaveConstantsTitle), text};
}

core::UserMessage ConstantEditor::GlobalSaveMessage(const platform::Error& error) {
    // These two errors are shown in their own words alone; the others get the general line in
    // front.
    const bool refused =
        error.code == platform::ErrorCode::Refused || error.code == platform::ErrorCode::Changed;
    return {std::string(kSaveConstantsTitle),
            refused ? error.message : "Error saving constant definitions\n" + error.message};
}

// The two saves are independent: a failed outing save does not keep the global list from being
// written, and each failure adds its own message.
ConstantEditor::SaveOutcome ConstantEditor::SaveChanges(core::AnalysisSession& session, MathChannels& math,
                                                        platform::WriteIntent outingIntent,
                                                        platform::WriteIntent globalIntent) {
    SaveOutcome outcome;
    std::string said;
    if (OutingChanged()) {
        if (auto st = SaveOuting(session, outingIntent); !st) {
            outcome.Messages.push_back(OutingSaveMessage(st.error()));
            said = SilentOutingFile(st.error());
        }
    }
    if (GlobalChanged()) {
        if (auto st = SaveGlobal(session, math, globalIntent); !st)
            outcome.Messages.push_back(GlobalSaveMessage(st.error()));
    }
    // Settled before FinishSave adds its messages, so an outing that could not be compiled again
    // does not turn a completed save into a failed one.
    outcome.Saved = outcome.Messages.empty();
    for (auto& kept : FinishSave(session, math, outcome.Saved, said))
        outcome.Messages.push_back(std::move(kept));
    return outcome;
}

}  // namespace analysis::math
