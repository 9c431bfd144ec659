// Every window the configuration program opens, found by running it: each menu entry (those this
// edition hides or holds disabled too), each item of its car tree and of its support list, and
// inside each window opened every button, entry, list row and context menu entry, at every depth,
// modal or not (test_support::walkWindows). A window the follow table holds is checked there; every
// other window is checked here as a window that writes nothing: Tab through every control and OK,
// OK over settings no control can show, another program's save while it stands: each leaves every
// file and every settings row as it was, byte for byte. No list of names decides which window is
// which.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "config/features/tests/config_sample_windows.h"
#include "config/features/tests/config_window_list.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/settings_rows.h"
#include "shared/car_tree_logic.h"
#include "shared/ui/watched_mark.h"
#include "tools/testsupport/window_walk.h"

namespace {

using namespace config_sample_windows;

// A command of the program, by the name a reader knows it.
struct Command {
    std::string name;
    std::function<void(config::frmMDIForm&)> run;
};

// A menu entry, shown and enabled as another edition or access level has it.
std::function<void(config::frmMDIForm&)> menuEntry(const std::string& name) {
    return [name](config::frmMDIForm& main) {
        QAction* a = main.findChild<QAction*>(QString::fromStdString(name));
        ASSERT_NE(a, nullptr) << name;
        a->setVisible(true);
        a->setEnabled(true);
        a->trigger();
    };
}

// A stored text no control can show for `text`'s kind: no Boolean, no number.
std::string unshowable(const std::string& text) {
    if (text == "True" || text == "False") return "Perhaps";
    if (!text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos) return "n/a";
    return text;
}

// The input controls of writing windows that choose what the window shows or does and hold no
// value of a file or a setting, or whose value the window deliberately leaves unwritten: no edit of
// them alone is written. `when`, where given, says which openings of the window they are.
struct ChoosingControls {
    std::set<std::string> places;
    std::function<bool(QWidget&)> when = {};
};
const std::map<std::string, ChoosingControls>& choosingControls() {
    static const std::map<std::string, ChoosingControls> controls = {
        // the channel whose scale and offset the boxes show
        {"frmECUCal", {{"cboChannel"}}},
        {"frmExpCal", {{"cboChannel"}}},
        // what is copied from where to where, and whether to many cars
        {"frmCopyCals", {{"cboSourceType", "cboDestType", "chkMany"}}},
        {"frmCopySetup", {{"cboSourceType", "cboDestType"}}},
        // the list of constants the window shows, the global ones or the car's
        {"frmOBConstants", {{"optGlobal", "optOuting"}}},
        // the live trace's trigger slope and coupling: no file or setting holds them
        {"frmOscilloscope", {{"chkSlope", "optGND(0)", "optGND(1)", "optDC(0)", "optDC(1)"}}},
        // the page of the dash the window shows
        {"frmSteering", {{"optPage(1)", "optPage(2)", "optPage(3)"}}},
        {"frmSatellites", {{"optPage(1)", "optPage(2)", "optPage(3)"}}},
        // the hardware link goes into the loaded car record only: it reaches the car file with the
        // next save of the record by any window, not at this OK
        {"frmLCUIn", {{"optType(0)", "optType(1)", "optType(2)", "optType(3)"}}},
        // the logger's own serial output (the Port frame disabled) takes only the rate: its stop
        // bits and parity are shown and have no home in any file or setting
        {"frmSerialPort",
         {{"optStop(0)", "optStop(1)", "optParity(0)", "optParity(1)", "optParity(2)"},
          [](QWidget& w) {
              QWidget* port = test_support::controlAt(w, "optPort(0)");
              return port && !port->isEnabled();
          }}},
    };
    return controls;
}

// What the walk notes of a window that watches its controls for the user's edits: one that writes.
constexpr const char* kWatches = "watches its controls";

// How two runs' effects differ, empty where they do not.
std::string difference(const Effect& e, const Effect& own) {
    const auto sorted = [](std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    std::string out;
    if (e.files != own.files) out += "files:\n" + e.files;
    if (sorted(e.gone) != sorted(own.gone)) out += "rows no longer there:" + joined(e.gone) + "\n";
    if (sorted(e.made) != sorted(own.made)) out += "rows made:" + joined(e.made) + "\n";
    return out;
}

class ConfigWindowWalk : public ConfigWindowsOnTheSample {
protected:
    // The install and the settings store as they stand, to put back after a run that changed them.
    struct Installed {
        test_support::FolderSnapshot files;
        std::vector<std::uint8_t> settings;
    };
    Installed installedNow() const {
        return {test_support::snapshotFolder(m_home), *platform::readFile(m_settings)};
    }
    void putBack(const Installed& installed) const {
        restoreInstalled(m_home, installed.files);
        std::vector<fs::path> added;
        for (const auto& entry : fs::recursive_directory_iterator(m_home))
            if (entry.is_regular_file() &&
                !installed.files.count(fs::relative(entry.path(), m_home).string()))
                added.push_back(entry.path());
        for (const auto& file : added) fs::remove(file);
        test_support::restoreFile(m_settings, installed.settings);
        for (const char* end : {"-wal", "-shm"}) fs::remove(m_settings + end);
    }

    // The program's commands: every menu entry, then each item of the car tree and of the support
    // list, then the commands no menu of this edition shows.
    std::vector<Command> commands() {
        std::vector<Command> out;
        runConfig([&](config::frmMDIForm& main) {
            for (QAction* a : main.findChildren<QAction*>()) {
                const std::string name = a->objectName().toStdString();
                if (name.rfind("mnu", 0) != 0 || a->menu() || a->isSeparator()) continue;
                out.push_back({name, menuEntry(name)});
            }
        });
        for (std::int16_t item = 0; item < shared::kSetupItemCount; ++item)
            out.push_back({"car tree item " + std::to_string(item), [item](config::frmMDIForm& main) {
                               main.openSetupItem(static_cast<shared::SetupItem>(item));
                           }});
        for (std::int16_t item = 0; item < shared::kSupportItemCount; ++item)
            out.push_back({"support item " + std::to_string(item), [item](config::frmMDIForm& main) {
                               main.openSupportItem(static_cast<shared::SupportItem>(item));
                           }});
        out.push_back({"Exp Calibration", [](config::frmMDIForm& main) { main.ExpCalibration(); }});
        out.push_back({"Standard Dash", [](config::frmMDIForm& main) { main.DashSetup(0); }});
        out.push_back({"Steering Wheel", [](config::frmMDIForm& main) { main.DashSetup(1); }});
        out.push_back({"LCU RX Settings", [](config::frmMDIForm& main) { main.LcuRxSettings(); }});
        return out;
    }

    // The windows `command` opens, walked with the install as it was put back after.
    std::vector<test_support::WalkedWindow> windowsOf(const Command& command) {
        const auto installed = installedNow();
        platform::ui::ScopedMessageHandler messages;
        std::vector<test_support::WalkedWindow> found;
        test_support::WalkLimits limits;
        limits.note = [](QWidget& w) {
            for (const auto& [control, place] : test_support::inputControlsOf(w))
                if (shared::ui::isWatched(control)) return std::string(kWatches);
            return std::string();
        };
        runConfig([&](config::frmMDIForm& main) {
            found = test_support::walkWindows([&] { command.run(main); }, limits);
        });
        putBack(installed);
        return found;
    }

    // Runs the program, reaches `window` and runs `act` on it; the windows on the way are left with OK.
    Effect through(const Command& command, const test_support::WalkedWindow& window, const Step& act) {
        return effectOf([&](config::frmMDIForm& main) {
            (void)test_support::reachWindow([&] { command.run(main); }, window.way, act, pressOk);
        });
    }

    // Every value of the settings store: section, name and text.
    std::vector<std::tuple<std::string, std::string, std::string>> storedValues() const {
        std::vector<std::tuple<std::string, std::string, std::string>> values;
        std::set<std::string> sections;
        for (const std::string& row : test_support::settingsRows(m_settings))
            sections.insert(row.substr(0, row.find('|')));
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store);
        if (!store) return values;
        for (const std::string& section : sections)
            for (const auto& [name, text] : (*store)->getAllSettings(section))
                values.emplace_back(section, name, text);
        return values;
    }
    // Puts a text no control can show in every Boolean and number of the store.
    void storeUnshowable(const std::vector<std::tuple<std::string, std::string, std::string>>& values) const {
        auto store = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(store);
        for (const auto& [section, name, text] : values) {
            if (unshowable(text) == text) continue;
            ASSERT_TRUE((*store)->saveString(section, name, unshowable(text)));
        }
    }

    // The input controls of a window of the follow table that no FollowedControls watches (none
    // carries its mark), each edited alone as the user does, then OK: one whose edit writes nothing
    // and says nothing was dropped.
    std::string droppedEdits(const Command& command, const test_support::WalkedWindow& window) {
        const auto installed = installedNow();
        platform::ui::ScopedMessageHandler quiet;
        std::vector<std::string> unwatched;
        const auto chooser = choosingControls().find(window.name);
        runConfig([&](config::frmMDIForm& main) {
            (void)test_support::reachWindow(
                [&] { command.run(main); }, window.way,
                [&](QWidget& w) {
                    std::set<std::string> choosing;
                    if (chooser != choosingControls().end() &&
                        (!chooser->second.when || chooser->second.when(w)))
                        choosing = chooser->second.places;
                    for (const auto& [control, place] : test_support::inputControlsOf(w))
                        if (!shared::ui::isWatched(control) && control->isEnabled() && !choosing.count(place))
                            unwatched.push_back(place);
                    test_support::closeWindow(w);
                },
                test_support::closeWindow);
        });
        putBack(installed);
        if (unwatched.empty()) return {};
        const Effect own = through(command, window, test_support::closeWindow);
        putBack(installed);
        std::string dropped;
        for (const std::string& place : unwatched) {
            platform::ui::ScopedMessageHandler messages;
            bool edited = false;
            const Effect e = through(command, window, [&](QWidget& w) {
                if (QWidget* control = test_support::controlAt(w, place))
                    edited = test_support::editAsTheUser(*control);
                pressOk(w);
            });
            putBack(installed);
            if (edited && difference(e, own).empty() && messages.requests().empty()) dropped += " " + place;
        }
        return dropped;
    }

    // A window found, checked as a window that writes nothing where the follow table does not hold
    // it: what it did wrong, empty where nothing.
    std::string check(const Command& command, const test_support::WalkedWindow& found) {
        if (writingWindows().count(found.name)) return {};
        const auto installed = installedNow();
        // The first way it was met on that reaches it on its own.
        test_support::WalkedWindow window = found;
        bool reached = false;
        std::vector<std::vector<test_support::WalkStep>> ways = {found.way};
        ways.insert(ways.end(), found.otherWays.begin(), found.otherWays.end());
        for (const auto& way : ways) {
            platform::ui::ScopedMessageHandler quiet;
            runConfig([&](config::frmMDIForm& main) {
                reached = test_support::reachWindow([&] { command.run(main); }, way,
                                                    test_support::closeWindow, test_support::closeWindow);
            });
            putBack(installed);
            window.way = way;
            if (reached) break;
        }
        if (!reached) return "no way it was found on reaches it again\n";
        platform::ui::ScopedMessageHandler messages;
        std::string wrong;
        // What the command and the windows on the way do of their own, the window cancelled (a dash
        // command remembers the kind, Copy Calibrations' OK copies).
        const auto cancelled = [&] {
            const Effect e = through(command, window, test_support::closeWindow);
            putBack(installed);
            return e;
        };
        const Effect own = cancelled();
        const auto said = [&](const char* step) {
            for (const auto& m : messages.requests())
                wrong +=
                    std::string(step) + " said " + m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        };
        said("cancelled, it");
        const std::size_t asked = messages.requests().size();
        // Focus passed through every control, then OK.
        if (const auto d = difference(through(command, window, tabThroughThenOk), own); !d.empty())
            wrong += "Tab through every control and OK wrote:\n" + d;
        putBack(installed);
        // Settings no control can show.
        const auto values = storedValues();
        storeUnshowable(values);
        const Effect ownOverUnshowable = cancelled();
        storeUnshowable(values);  // what the program's own close wrote over them
        if (const auto d = difference(through(command, window, tabThroughThenOk), ownOverUnshowable);
            !d.empty())
            wrong += "OK over settings no control can show wrote:\n" + d;
        putBack(installed);
        // Another program's save of the car file while the window stands: OK leaves it as saved.
        const auto car = shared::carFilePath(m_home / "Setup", 1);
        std::vector<std::uint8_t> theirs;
        const Effect e = through(command, window, [&](QWidget& w) {
            theirs = otherProgramSavesCar(car);
            pressOk(w);
        });
        const auto now = platform::readFile(car.string());
        if (!now.ok() || *now != theirs)
            wrong += "another program's save while it stood was written over at" +
                     changedRanges(std::string(theirs.begin(), theirs.end()),
                                   now.ok() ? std::string(now->begin(), now->end()) : std::string()) +
                     "\n";
        if (const auto d = difference({"", e.gone, e.made}, {"", own.gone, own.made}); !d.empty())
            wrong += "with another program's save, it wrote:\n" + d;
        putBack(installed);
        if (messages.requests().size() > asked) said("left unchanged, it");
        return wrong;
    }
};

// The commands run in shards, each its own test, so that each stays well inside the test time-out.
constexpr int kShards = 6;

class ConfigWindowWalkShards : public ConfigWindowWalk, public ::testing::WithParamInterface<int> {
protected:
    std::vector<std::pair<Command, test_support::WalkedWindow>> windowsOfTheShard();
};

// Each window the shard's commands open, first met, with the command that opens it.
std::vector<std::pair<Command, test_support::WalkedWindow>> ConfigWindowWalkShards::windowsOfTheShard() {
    const auto all = commands();
    EXPECT_FALSE(all.empty());
    std::set<std::string> met;
    std::vector<std::pair<Command, test_support::WalkedWindow>> out;
    for (std::size_t k = static_cast<std::size_t>(GetParam()); k < all.size(); k += kShards) {
        for (const auto& window : windowsOf(all[k])) {
            std::cout << "[ window ] " << all[k].name << ": " << window.describe() << "\n";
            if (met.insert(window.name).second) out.emplace_back(all[k], window);
        }
    }
    return out;
}

TEST_P(ConfigWindowWalkShards, EveryWindowFoundIsInTheFollowTableOrWritesNothingOfItsOwn) {
    for (const auto& [command, window] : windowsOfTheShard()) {
        SCOPED_TRACE(command.name + ": " + window.describe());
        // A window that watches its controls writes what the user set: the follow table holds it.
        if (window.note == kWatches) {
            EXPECT_TRUE(writingWindows().count(window.name))
                << "a writing window the follow table does not hold";
        }
        EXPECT_EQ(check(command, window), "");
    }
}

// Every input control of a window that writes, but those that choose what the window shows or does
// or that it leaves unwritten (choosingControls), reaches its OK: an edit of it alone writes or is said.
TEST_P(ConfigWindowWalkShards, AnEditOfEveryInputControlOfAWritingWindowIsWrittenOrSaid) {
    for (const auto& [command, window] : windowsOfTheShard()) {
        if (!writingWindows().count(window.name) && window.note != kWatches) continue;
        SCOPED_TRACE(command.name + ": " + window.describe());
        EXPECT_EQ(droppedEdits(command, window), "") << "input controls whose edit OK dropped silently";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ConfigWindowWalkShards, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& shard) {
                             return "Shard" + std::to_string(shard.param);
                         });

// The windows the walk must reach that a walk of modal windows, enabled buttons and listed names
// does not, each checked as the walk checks it.
struct WalkRow {
    const char* name;
    Command command;
    const char* window;
    // What the way to it must hold: a disabled entry, no modal window.
    bool throughADisabledEntry = false;
    bool modal = true;
};

TEST_F(ConfigWindowWalk, TheWalkReachesAndChecksWhatAListWalkMisses) {
    const std::vector<WalkRow> rows = {
        {"System Speed inside Digital Inputs, disabled on the sample",
         {"mnuDigital", menuEntry("mnuDigital")},
         "frmSysSpeed",
         true},
        {"the calibration browser, not modal",
         {"mnuCalBrowser", menuEntry("mnuCalBrowser")},
         "frmCalTree",
         false,
         false},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto found = windowsOf(row.command);
        const auto at = std::find_if(found.begin(), found.end(), [&](const test_support::WalkedWindow& w) {
            return w.name == row.window;
        });
        std::string seen;
        for (const auto& w : found) seen += "\n  " + w.describe();
        ASSERT_NE(at, found.end()) << "the walk found:" << seen;
        EXPECT_EQ(at->modal, row.modal) << at->describe();
        if (row.throughADisabledEntry) {
            const bool disabled =
                std::any_of(at->way.begin(), at->way.end(), [](const test_support::WalkStep& s) {
                    return s.text.find("(disabled)") != std::string::npos;
                });
            EXPECT_TRUE(disabled) << at->describe();
        }
        EXPECT_EQ(check(row.command, *at), "");
    }
}

}  // namespace
