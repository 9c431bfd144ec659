#pragma once
// What a window walk checks of a window that writes nothing of its own (test support): what a
// run of the program changed below its install folder and in its settings store, the install put
// back after each run, and the steps that must leave both as the run with the window cancelled
// leaves them: Tab through every control and OK, OK over settings no control can show, another
// program's save while the window stands. And, for a window that writes, the input controls whose
// edit alone its OK must write or say.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/window_walk.h"

class QWidget;

namespace test_support {

/// The byte ranges in which a file's two versions differ (" 0x1bc-0x1bd(00>01)"), for a readable
/// failure.
std::string changedRanges(const std::string& before, const std::string& after);

/// The install folder and the settings store as they stand.
struct InstallState {
    FolderSnapshot files;
    std::vector<std::string> rows;
    std::vector<std::uint8_t> settings;  // the store's bytes
};
InstallState installState(const std::filesystem::path& home, const std::string& settings);
/// Puts the install folder's files and the store back as they were; files added since are removed.
void putBack(const std::filesystem::path& home, const std::string& settings, const InstallState& state);

/// What a run changed: the files that differ, the settings rows no longer there as they were and
/// those there now that were not; and the install as the run left it.
struct RunEffect {
    std::string files;
    std::vector<std::string> gone;
    std::vector<std::string> made;
    InstallState after;
};
/// The rows of `rows` that `in` does not hold, in their order.
std::vector<std::string> missingFrom(const std::vector<std::string>& rows,
                                     const std::vector<std::string>& in);
RunEffect changeBetween(const InstallState& before, InstallState after);
/// Runs `run` and gives what it changed.
RunEffect effectOfRun(const std::filesystem::path& home, const std::string& settings,
                      const std::function<void()>& run);
/// How two runs' effects differ, empty where they do not.
std::string effectDifference(const RunEffect& e, const RunEffect& own);

/// A value of a settings store: section, name and text.
using StoredValue = std::tuple<std::string, std::string, std::string>;
/// Every value of the store whose section starts with `prefix`.
std::vector<StoredValue> storedValues(const std::string& settings, const std::string& prefix = "");
/// Stores `to(text)` in each value given, but those whose row `own` changed (a row the program's
/// own run writes stays out of another program's save).
void storeInEvery(const std::string& settings, const std::vector<StoredValue>& values,
                  const std::function<std::string(const std::string&)>& to, const RunEffect& own = {});
/// A stored text no control can show for `text`'s kind: no Boolean, no number, a text longer than
/// any box of the suite holds (a path or a list stays as it is).
std::string unshowable(const std::string& text);
/// Another stored text of the same kind as `text`.
std::string anotherValue(const std::string& text);
/// Another program's save of every value of the store, text too (anotherValue), but the rows the
/// program's own run writes (`own`) and the sections that start with one of `kept`.
void anotherProgramSavesEveryValue(const std::string& settings, const RunEffect& own,
                                   const std::vector<std::string>& kept = {});

/// The input controls of a writing window that choose what the window shows or does and hold no
/// value of a file or a setting, or whose value the window deliberately leaves unwritten: no edit of
/// them alone is written. `when`, where given, says which openings of the window they are.
struct ChoosingControls {
    std::set<std::string> places;
    std::function<bool(QWidget&)> when = {};
};
/// By the window's name.
using ChoosingControlsTable = std::map<std::string, ChoosingControls>;
/// The enabled input controls of `window` no FollowedControls watches, but its choosing controls.
std::vector<std::string> unwatchedControls(QWidget& window, const ChoosingControlsTable& choosing,
                                           const std::string& name);

/// The checks of a window that writes nothing, made on a program by its hooks: each runs the
/// program afresh on the install as it stood and puts the install back after.
struct WindowChecks {
    /// Reaches the window by the way (boxes answered quietly), runs `act` on it and leaves the
    /// windows on the way with `leave`: whether the way reached it.
    std::function<bool(const std::vector<WalkStep>& way, const WindowAct& act, const WindowAct& leave)> reach;
    /// Reaches the window by the way, runs the act on it (the windows on the way left with OK).
    std::function<RunEffect(const std::vector<WalkStep>& way, const WindowAct& act)> through;
    WindowAct tabThroughThenOk;
    WindowAct pressOk;
    /// How the run each step is compared with leaves the window: cancelled where none is given; a
    /// window whose OK gives the command the user chose there (adds the laps picked) is compared
    /// with its plain OK.
    WindowAct baseline = {};
    /// The install folder, the settings store, and the start of the sections whose values are made
    /// unshowable.
    std::filesystem::path home;
    std::string settings;
    std::string sections;
    /// Whether the boxes the cancelled run shows are faults (a command that asks before its window
    /// opens shows them in every run); the boxes a step shows beyond them are faults always, but
    /// where the window's OK untouched is refused with a box that says why.
    bool boxesOfTheCancelledRunAreFaults = true;
    /// A section whose rows are notices to another program, written as the user asked them (a
    /// live value asked for): left out of the check that a run writing nothing of its own writes
    /// nothing over settings it could not read.
    std::string noticeSection;
    bool okUntouchedIsRefused = false;
    /// Another program's save while the window stands, given what the cancelled run changed:
    /// the install as it left it.
    std::function<InstallState(const RunEffect& own)> anotherProgramSaves;

    /// What the window did wrong, empty where nothing: the first of its ways that reaches it is
    /// taken; each step is compared with the run where the window is cancelled, and every box a
    /// step shows is said.
    std::string check(const WalkedWindow& found) const;
    /// What the edits of a window's input controls did: each control on every page that no
    /// FollowedControls watches (none carries its mark), but its choosing controls, edited alone
    /// as the user does, then OK, compared with the run where the window is cancelled (or left as
    /// the baseline leaves it). (A watched control is the follow table's to check.) A window
    /// the walk noted nothing of (WalkedWindow::note: one that watches none of its controls) has
    /// its controls edited all at once first, and alone only where that wrote or said something.
    struct Edits {
        /// The controls whose edit alone wrote something, each with a blank before it: the window
        /// writes where any did (or where it watches its controls).
        std::string written;
        /// The controls whose edit wrote nothing and said nothing, each with a blank before it: a
        /// fault in a window that writes.
        std::string dropped;
        bool writes() const { return !written.empty(); }
    };
    Edits edits(const WalkedWindow& window, const ChoosingControlsTable& choosing) const;
    /// For a window that writes: `edits(window, choosing).dropped`.
    std::string droppedEdits(const WalkedWindow& window, const ChoosingControlsTable& choosing) const;
};

/// Runs a program on the install as it stands with `work`, given the command that opens the
/// window walked, and closes the program.
using ProgramRun = std::function<void(const std::function<void(const std::function<void()>& command)>& work)>;

/// The checks made on runs of a program by `run`, each with the install put back after it; the
/// windows on the way to the window are left with `pressOk`. The caller gives what else it needs
/// (another program's save, a baseline).
WindowChecks windowChecksOn(const std::filesystem::path& home, const std::string& settings, ProgramRun run,
                            WindowAct tabThroughThenOk, WindowAct pressOk);

}  // namespace test_support
