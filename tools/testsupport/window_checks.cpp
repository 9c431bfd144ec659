#include "tools/testsupport/window_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QWidget>

#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/watched_mark.h"
#include "tools/testsupport/settings_rows.h"

namespace test_support {

namespace fs = std::filesystem;

std::vector<std::string> missingFrom(const std::vector<std::string>& rows,
                                     const std::vector<std::string>& in) {
    const std::set<std::string> there(in.begin(), in.end());
    std::vector<std::string> out;
    for (const auto& r : rows)
        if (!there.count(r)) out.push_back(r);
    return out;
}

namespace {

std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += "\n  " + r;
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool isNumber(const std::string& text) {
    return !text.empty() && text != "-" && text.find_first_not_of("-0123456789") == std::string::npos;
}

}  // namespace

// The byte ranges in which a file's two versions differ ("0x1bc-0x1bd"), for a readable failure.
std::string changedRanges(const std::string& before, const std::string& after) {
    std::string out;
    const std::size_t n = std::max(before.size(), after.size());
    int shown = 0;
    for (std::size_t i = 0; i < n && shown < 12; ++i) {
        const auto at = [&](const std::string& s) { return i < s.size() ? int(s[i]) : -1; };
        if (at(before) == at(after)) continue;
        std::size_t end = i;
        while (end + 1 < n &&
               (end + 1 >= before.size() || end + 1 >= after.size() || before[end + 1] != after[end + 1]))
            ++end;
        char text[48];
        std::snprintf(text, sizeof text, " 0x%zx-0x%zx", i, end);
        out += text;
        if (end - i < 8) {
            const auto bytes = [&](const std::string& s) {
                std::string hex;
                for (std::size_t k = i; k <= end && k < s.size(); ++k) {
                    char b[4];
                    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(s[k]));
                    hex += b;
                }
                return hex;
            };
            out += "(" + bytes(before) + ">" + bytes(after) + ")";
        }
        ++shown;
        i = end;
    }
    return out;
}

InstallState installState(const fs::path& home, const std::string& settings) {
    auto bytes = platform::readFile(settings);
    EXPECT_TRUE(bytes.ok()) << settings;
    return {snapshotFolder(home), settingsRows(settings), bytes.ok() ? *bytes : std::vector<std::uint8_t>{}};
}

void putBack(const fs::path& home, const std::string& settings, const InstallState& state) {
    std::vector<fs::path> added;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string name = fs::relative(entry.path(), home).string();
        if (entry.is_regular_file() && !state.files.count(name)) added.push_back(entry.path());
    }
    for (const auto& file : added) fs::remove(file);
    for (const auto& [name, entry] : state.files) {
        if (entry.rfind("file: ", 0) != 0) continue;
        const auto now = platform::readFile((home / name).string());
        const std::vector<std::uint8_t> bytes(entry.begin() + 6, entry.end());
        if (!now.ok() || *now != bytes) restoreFile(home / name, bytes);
    }
    restoreFile(settings, state.settings);
    for (const char* end : {"-wal", "-shm"}) fs::remove(settings + end);
}

RunEffect changeBetween(const InstallState& before, InstallState after) {
    RunEffect e;
    e.files = snapshotDifference(before.files, after.files);
    // A regular file's entry is "file: " and its bytes: where it changed, for a readable failure.
    constexpr std::size_t kMark = 6;
    for (const auto& [name, bytes] : before.files) {
        const auto now = after.files.find(name);
        if (now != after.files.end() && now->second != bytes && bytes.size() > kMark &&
            now->second.size() > kMark)
            e.files +=
                name + " differs at" + changedRanges(bytes.substr(kMark), now->second.substr(kMark)) + "\n";
    }
    e.gone = missingFrom(before.rows, after.rows);
    e.made = missingFrom(after.rows, before.rows);
    e.after = std::move(after);
    return e;
}

RunEffect effectOfRun(const fs::path& home, const std::string& settings, const std::function<void()>& run) {
    const InstallState before = installState(home, settings);
    run();
    return changeBetween(before, installState(home, settings));
}

std::string effectDifference(const RunEffect& e, const RunEffect& own) {
    std::string out;
    if (e.files != own.files)
        out += "files:\n" + e.files + "where the run it is compared with changed:\n" + own.files;
    const auto rows = [&out](const char* what, const std::vector<std::string>& these,
                             const std::vector<std::string>& others) {
        if (sorted(these) == sorted(others)) return;
        out += std::string(what) +
               ", not in the run it is compared with:" + joined(missingFrom(these, others)) + "\n" + what +
               " there only:" + joined(missingFrom(others, these)) + "\n";
    };
    rows("rows no longer there", e.gone, own.gone);
    rows("rows made", e.made, own.made);
    return out;
}

std::vector<StoredValue> storedValues(const std::string& settings, const std::string& prefix) {
    std::vector<StoredValue> values;
    std::set<std::string> sections;
    for (const std::string& row : settingsRows(settings)) {
        const std::string section = row.substr(0, row.find('|'));
        if (section.rfind(prefix, 0) == 0) sections.insert(section);
    }
    auto store = platform::SettingsStore::open(settings);
    EXPECT_TRUE(store.ok());
    if (!store.ok()) return values;
    for (const std::string& section : sections)
        for (const auto& [name, text] : (*store)->getAllSettings(section))
            values.emplace_back(section, name, text);
    return values;
}

void storeInEvery(const std::string& settings, const std::vector<StoredValue>& values,
                  const std::function<std::string(const std::string&)>& to, const RunEffect& own) {
    const auto ownRow = [&own](const std::string& key) {
        const auto has = [&key](const std::string& row) { return row.rfind(key, 0) == 0; };
        return std::any_of(own.gone.begin(), own.gone.end(), has) ||
               std::any_of(own.made.begin(), own.made.end(), has);
    };
    auto store = platform::SettingsStore::open(settings);
    ASSERT_TRUE(store.ok());
    for (const auto& [section, name, text] : values) {
        const std::string theirs = to(text);
        if (theirs == text || ownRow(section + "|" + name + "|")) continue;
        ASSERT_TRUE((*store)->saveString(section, name, theirs));
    }
}

std::string unshowable(const std::string& text) {
    if (text == "True" || text == "False") return "Perhaps";
    if (!text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos) return "n/a";
    // A path or a list is shown as it stands (a path no file answers to is said, not kept); any
    // other text longer than a box of the suite holds (its longest holds 260 characters).
    if (text.find_first_of("/\\,") != std::string::npos) return text;
    return text + " " + std::string(300, '~');
}

std::string anotherValue(const std::string& text) {
    if (text == "True") return "False";
    if (text == "False") return "True";
    if (isNumber(text)) return std::to_string(std::stoll(text) + 1);
    return text + "1";
}

void anotherProgramSavesEveryValue(const std::string& settings, const RunEffect& own,
                                   const std::vector<std::string>& kept) {
    auto values = storedValues(settings);
    std::erase_if(values, [&kept](const StoredValue& v) {
        return std::any_of(kept.begin(), kept.end(),
                           [&v](const std::string& k) { return std::get<0>(v).rfind(k, 0) == 0; });
    });
    storeInEvery(settings, values, anotherValue, own);
}

std::vector<std::string> unwatchedControls(QWidget& window, const ChoosingControlsTable& choosing,
                                           const std::string& name) {
    std::set<std::string> chosen;
    if (const auto at = choosing.find(name);
        at != choosing.end() && (!at->second.when || at->second.when(window)))
        chosen = at->second.places;
    std::vector<std::string> out;
    for (const auto& [control, place] : inputControlsOf(window))
        if (!shared::ui::isWatched(control) && control->isEnabled() && !chosen.count(place))
            out.push_back(place);
    return out;
}

std::string WindowChecks::check(const WalkedWindow& found) const {
    // Its user can do nothing in it, so it writes nothing of theirs; and it may not show again.
    if (found.onlyTells) return "";
    // The first way it was met on that reaches it on its own.
    std::vector<std::vector<WalkStep>> ways = {found.way};
    ways.insert(ways.end(), found.otherWays.begin(), found.otherWays.end());
    const auto way = std::find_if(ways.begin(), ways.end(), [this](const std::vector<WalkStep>& w) {
        platform::ui::ScopedMessageHandler quiet;
        return reach(w, closeWindow, closeWindow);
    });
    if (way == ways.end()) return "no way it was found on reaches it again\n";
    const InstallState start = installState(home, settings);
    std::string wrong;
    // The boxes each run shows, beyond those the cancelled run shows.
    std::size_t boxesCancelled = 0;
    const auto said = [&](const char* step, const platform::ui::ScopedMessageHandler& messages,
                          std::size_t from) {
        for (std::size_t k = from; k < messages.requests().size(); ++k) {
            const auto& m = messages.requests()[k];
            wrong +=
                std::string(step) + " said " + m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        }
    };
    const auto run = [&](const char* step, const WindowAct& act) {
        platform::ui::ScopedMessageHandler messages;
        RunEffect e = through(*way, act);
        if (!okUntouchedIsRefused) said(step, messages, boxesCancelled);
        return e;
    };
    // What the command and the windows on the way do of their own, the window cancelled (or left
    // as the baseline leaves it).
    const auto cancelled = [&] {
        platform::ui::ScopedMessageHandler messages;
        RunEffect e = through(*way, baseline ? baseline : WindowAct(closeWindow));
        boxesCancelled = messages.requests().size();
        if (boxesOfTheCancelledRunAreFaults) said("cancelled, it", messages, 0);
        return e;
    };
    const RunEffect own = cancelled();
    // Focus passed through every control, then OK.
    if (const auto d = effectDifference(run("left unchanged, it", tabThroughThenOk), own); !d.empty())
        wrong += "Tab through every control and OK wrote:\n" + d;
    // Settings no control can show: stored before each run, as the run before put the store back.
    const auto values = storedValues(settings, sections);
    storeInEvery(settings, values, unshowable);
    const RunEffect ownOverUnshowable = cancelled();
    // Where the command and the windows on the way write nothing of their own, the program writes
    // nothing over the values it could not read either (its close included).
    if (effectDifference(own, RunEffect{}).empty()) {
        RunEffect overUnshowable = ownOverUnshowable;
        if (!noticeSection.empty()) {
            const std::string notice = noticeSection + "|";
            for (auto* rows : {&overUnshowable.gone, &overUnshowable.made})
                std::erase_if(*rows, [&](const std::string& row) { return row.rfind(notice, 0) == 0; });
        }
        if (const auto d = effectDifference(overUnshowable, RunEffect{}); !d.empty())
            wrong += "cancelled over settings no control can show, the run wrote:\n" + d;
    }
    storeInEvery(settings, values, unshowable);
    if (const auto d = effectDifference(run("over settings no control can show, it", tabThroughThenOk),
                                        ownOverUnshowable);
        !d.empty())
        wrong += "OK over settings no control can show wrote:\n" + d;
    putBack(home, settings, start);
    // Another program's save while the window stands: OK leaves each file it saved as it saved it,
    // and the rows as the run it is compared with leaves them, with that save's rows in them. (Another
    // file may follow the save: a car made from the car file it saved.)
    InstallState beforeTheirs;
    RunEffect theirs;
    const RunEffect e = run("with another program's save, it", [&](QWidget& w) {
        beforeTheirs = installState(home, settings);
        theirs = changeBetween(beforeTheirs, anotherProgramSaves(own));
        pressOk(w);
    });
    InstallState expected = e.after;
    expected.rows = missingFrom(own.after.rows, theirs.gone);
    expected.rows.insert(expected.rows.end(), theirs.made.begin(), theirs.made.end());
    for (const auto& [name, entry] : theirs.after.files) {
        const auto was = beforeTheirs.files.find(name);
        if (was == beforeTheirs.files.end() || was->second != entry) expected.files[name] = entry;
        // A file the run it is compared with writes too (a command's, or the record a window's OK
        // makes): its bytes that run changed or added laid over the other program's save, each
        // other byte as that save left it.
        const auto ownWas = start.files.find(name);
        const auto ownNow = own.after.files.find(name);
        if (was == beforeTheirs.files.end() || was->second == entry || ownWas == start.files.end() ||
            ownNow == own.after.files.end() || ownWas->second == ownNow->second)
            continue;
        const std::string& before = ownWas->second;
        const std::string& after = ownNow->second;
        if (before.size() != entry.size() || after.size() < before.size()) continue;
        std::string merged = entry;
        merged.resize(after.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            if (i >= before.size() || before[i] != after[i]) merged[i] = after[i];
        expected.files[name] = merged;
    }
    if (const auto d = effectDifference(changeBetween(expected, e.after), RunEffect{}); !d.empty())
        wrong +=
            "with another program's save while it stood, it ended otherwise than with its save kept:\n" + d;
    return wrong;
}

WindowChecks windowChecksOn(const fs::path& home, const std::string& settings, ProgramRun run,
                            WindowAct tabThroughThenOk, WindowAct pressOk) {
    WindowChecks checks;
    checks.reach = [home, settings, run](const std::vector<WalkStep>& way, const WindowAct& act,
                                         const WindowAct& leave) {
        const InstallState installed = installState(home, settings);
        bool reached = false;
        run([&](const std::function<void()>& command) { reached = reachWindow(command, way, act, leave); });
        putBack(home, settings, installed);
        return reached;
    };
    checks.through = [home, settings, run, pressOk](const std::vector<WalkStep>& way, const WindowAct& act) {
        const InstallState installed = installState(home, settings);
        RunEffect e = effectOfRun(home, settings, [&] {
            run([&](const std::function<void()>& command) { (void)reachWindow(command, way, act, pressOk); });
        });
        putBack(home, settings, installed);
        return e;
    };
    checks.tabThroughThenOk = std::move(tabThroughThenOk);
    checks.pressOk = std::move(pressOk);
    checks.home = home;
    checks.settings = settings;
    return checks;
}

WindowChecks::Edits WindowChecks::edits(const WalkedWindow& window,
                                        const ChoosingControlsTable& choosing) const {
    std::vector<std::string> places;
    {
        platform::ui::ScopedMessageHandler quiet;
        (void)reach(
            window.way,
            [&](QWidget& w) {
                places = unwatchedControls(w, choosing, window.name);
                closeWindow(w);
            },
            closeWindow);
    }
    Edits out;
    // A dialog of Qt's own (file, print, colour) holds what its caller asked for, no stored value.
    if (places.empty() || window.name.rfind("Q", 0) == 0) return out;
    RunEffect own;
    {
        platform::ui::ScopedMessageHandler quiet;
        own = through(window.way, baseline ? baseline : WindowAct(closeWindow));
    }
    // Against a baseline whose OK writes too (the record it makes), the bytes tell an edit written
    // in that record from one dropped: both runs change the same places of the same files.
    const auto wrote = [&](const RunEffect& e) {
        return !effectDifference(e, own).empty() || (baseline && e.after.files != own.after.files);
    };
    // Every control edited at once first: a window that neither wrote nor said anything for that,
    // and watches none of its controls, writes nothing; each control is edited alone only in a
    // window that does.
    if (window.note.empty()) {
        platform::ui::ScopedMessageHandler messages;
        const RunEffect all = through(window.way, [&](QWidget& w) {
            for (const std::string& place : places)
                if (QWidget* control = controlAt(w, place)) (void)editAsTheUser(*control);
            pressOk(w);
        });
        if (!wrote(all) && messages.requests().empty()) return out;
    }
    for (const std::string& place : places) {
        platform::ui::ScopedMessageHandler messages;
        bool edited = false;
        const RunEffect e = through(window.way, [&](QWidget& w) {
            if (QWidget* control = controlAt(w, place)) edited = editAsTheUser(*control);
            pressOk(w);
        });
        if (!edited) continue;
        if (wrote(e))
            out.written += " " + place;
        else if (messages.requests().empty())
            out.dropped += " " + place;
    }
    return out;
}

std::string WindowChecks::droppedEdits(const WalkedWindow& window,
                                       const ChoosingControlsTable& choosing) const {
    return edits(window, choosing).dropped;
}

}  // namespace test_support
