// Every window the analysis program opens, found by running it on the sample: each row of the main
// window's action table and of the plot windows' pop-up menus (those the basic edition disables or
// hides too), and inside each window opened every button, entry, list row and context menu entry,
// at every depth, modal or not (test_support::walkWindows), each page of its tabs in turn. Every
// window is checked for what its user did not do: Tab through every control and OK, OK over
// settings no control can show, another program's save of the channel descriptors and of every
// settings row while it stands: each leaves every file and every settings row as the run with the
// window cancelled leaves them, byte for byte. Then each of its input controls is edited alone: a
// window that wrote for an edit writes, and must write or say every edit and be driven by the
// tables of windows that write (window_tables.h). No list of names decides which window writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include "analysis/mainwindow/action_table.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/tests/window_tables.h"
#include "analysis/xy3d/ui/xy_window.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/watched_mark.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/window_walk.h"
#include "tools/testsupport/window_checks.h"

namespace {

using analysis::mainwindow::ui::frmMDIForm;
using test_support::RunEffect;

// A command of the program, by the row that gives it: `prepare` opens what must stand first (the
// plot window whose pop-up menu holds the row), `run` gives the command.
struct Command {
    std::string name;
    std::function<void(frmMDIForm&)> prepare;
    std::function<void(frmMDIForm&)> run;
};

// The plot window each pop-up menu belongs to, by the main window's row that opens it.
std::string plotWindowOf(std::string_view popupMenu) {
    static const std::map<std::string_view, std::string> windows = {{"mnuXYPLot", "mnuXYPlots"},
                                                                    {"mnu3DPlot", "mnu3DPlot"},
                                                                    {"mnuHisto", "mnuHistogram"},
                                                                    {"mnuIndicators", "mnuBitIndicator"}};
    const auto at = windows.find(popupMenu);
    return at == windows.end() ? std::string() : at->second;
}

// The top menu a row lies in.
std::string_view topMenuOf(std::span<const platform::ActionRow> rows, std::string_view name) {
    for (bool found = true; found;) {
        found = false;
        for (const platform::ActionRow& r : rows) {
            if (r.Name != name || r.Parent.empty()) continue;
            name = r.Parent;
            found = true;
            break;
        }
    }
    return name;
}

// Runs a row of `table` as the user's choice of it, shown and enabled with its menus as another
// edition has it.
bool chooseRow(platform::ActionTable& table, std::string_view name) {
    for (std::string_view at = name; !at.empty();) {
        table.setVisible(at, true);
        table.setEnabled(at, true);
        std::string_view parent;
        for (const platform::ActionRow& r : table.rows())
            if (r.Name == at) parent = r.Parent;
        at = parent;
    }
    return table.trigger(name);
}

// Every row of the main window's table and of the pop-up menus that runs something.
std::vector<Command> everyCommand() {
    std::vector<Command> out;
    const auto runs = [](const platform::ActionRow& r) {
        return !r.Name.empty() && r.Kind != platform::ActionKind::Menu &&
               r.Kind != platform::ActionKind::Separator;
    };
    for (const platform::ActionRow& r : analysis::mainwindow::mainWindowRows()) {
        if (!runs(r)) continue;
        const std::string name(r.Name);
        out.push_back(
            {name, [](frmMDIForm&) {}, [name](frmMDIForm& main) { chooseRow(main.actions(), name); }});
    }
    const auto popups = analysis::mainwindow::plotPopupRows();
    for (const platform::ActionRow& r : popups) {
        if (!runs(r)) continue;
        const std::string name(r.Name);
        const std::string plot = plotWindowOf(topMenuOf(popups, r.Name));
        out.push_back({name,
                       [plot](frmMDIForm& main) {
                           ASSERT_TRUE(chooseRow(main.actions(), plot)) << plot;
                           QCoreApplication::processEvents();
                       },
                       [name](frmMDIForm& main) {
                           chooseRow(analysis::mainwindow::ui::PopupMenus(main).actions(), name);
                       }});
    }
    return out;
}

// The input controls of writing windows that choose what the window shows or does and hold no
// value of a file or a setting, or whose value waits for another of the window's steps: no edit of
// them alone is written.
const test_support::ChoosingControlsTable& choosingControls() {
    static const test_support::ChoosingControlsTable controls = {
        // the channel whose scale and offset the boxes show
        {"frmEditECUCal", {{"cboChannel"}}},
        // the group whose name the box shows
        {"frmGroupNames", {{"cboGroup"}}},
        // the list of constants the window shows, the outing's or the global ones
        {"frmConstants", {{"optOuting"}}},
        // "Make Global": the values set here are stored in the channel's descriptor too; with none
        // set there is nothing to store
        {"frmScaleEdit", {{"chkGlobal"}}},
        {"frmEventEdit", {{"chkGlobal"}}},
        // the active graph's range, for this run's graph: no file or setting holds it
        {"frmChlParameters", {{"txtMin", "txtMax"}}},
        // the reading wanted at the cursor, made for the channels ticked in the list: with none
        // ticked there is nothing to zero
        {"frmCalOffset", {{"txtZero"}}},
        // the shift to make and its kind, no stored value: a shift of nothing (the empty box's edit
        // reads as none) moves no beacon
        {"frmShiftBeacon", {{"optShift(1)", "txtShift"}}},
        // which channels Remove puts the descriptors' scalings back for, in this run
        {"frmScaleRemove", {{"chkAll"}}},
        // the colour shown set as the channel's default: where it is the channel's colour already
        // there is nothing to write
        {"frmChlColor", {{"chkDefault"}}},
        // the comment of the export file OK names in a save box, and the kind of sections it lists
        // (the user distances are written as they are edited, in the inner window)
        {"frmQualifying", {{"optDistance", "txtComment"}}},
        // the distance of a split added to the split editor's list, written by that editor's save
        {"frmDataIn", {{"txtDataIn"}}},
    };
    return controls;
}

// The windows whose OK gives the command the user chose there, which changes what the run has
// open (the program's last state) and nothing else: each step is compared with the run where the
// window is OK'd as it opened, not cancelled.
const std::map<std::string, std::string>& commandWindows() {
    static const std::map<std::string, std::string> windows = {
        {"frmFileLoad", "opens the outing files chosen"},
        {"frmLapSelect", "adds the laps chosen"},
        {"frmChlSelect", "adds the channels chosen"},
        {"frmDatumFile", "makes the lap chosen the datum"},
        {"frmInsertLap", "splits the lap chosen in two in the run, kept by the beacon window's OK"},
        {"frmChlGroups", "saves the channels chosen as the group named there"},
        {"frmNewConst", "creates the constant named there"},
        {"QColorDialog", "picks the colour shown for the window under it"},
        {"frmChlAnalog", "chooses the channel the calibration window shows, whose live value it asks for"},
        {"frmSaveMacro", "saves the windows as they stand as the macro named there"},
        {"frmInsertBeacon", "inserts the beacon at the place it shows"},
        {"frmDataIn", "gives the value the window under it takes (a calibration point inserted)"},
        {"frmTrackNew",
         "builds the track map of a lap with the settings its Refresh takes (what is typed "
         "since is not kept) and saves it as the track file its Save names"},
    };
    return windows;
}

// The windows whose OK makes the record of a thing the window before them named, with the values
// they show: each step of what its user did not do is compared with the run where the window is
// OK'd as it opened.
const std::map<std::string, std::string>& creatingWindows() {
    static const std::map<std::string, std::string> windows = {
        {"frmMathScales", "adds the descriptor of the new math channel New named, with its display settings"},
    };
    return windows;
}

// The windows that say something as they open on the sample, in every run, the one they are
// cancelled in too.
const std::map<std::string, std::string>& windowsThatSayAsTheyOpen() {
    static const std::map<std::string, std::string> windows = {
        {"frmImportCals", "the sample install has no calibration library: it says it was not found"},
    };
    return windows;
}

// The windows whose OK untouched is refused with a box that says why, the window left standing;
// by the window, or by the command and the window where it refuses only as that command opens it.
const std::map<std::string, std::string>& refusingWindows() {
    static const std::map<std::string, std::string> windows = {
        {"frmSubset", "an export of no group: it says one must be chosen"},
        {"mnuNewMap/frmTrackData", "the data of a new track map, which has no name yet: it asks for one"},
    };
    return windows;
}

bool refuses(const std::string& command, const std::string& window) {
    return refusingWindows().count(window) > 0 || refusingWindows().count(command + "/" + window) > 0;
}

// The rows whose command asks through a box before its window opens.
const std::map<std::string, std::string>& commandsThatAskFirst() {
    static const std::map<std::string, std::string> rows = {
        {"mnuAddNewFolder", "the new folder's name, then its outing files"},
        {"mnuAddFolders", "the new folder's name, then its outing files"},
        {"mnuAddFolder", "the new folder's name, then its outing files"},
        {"Toolbar1(2)", "the new folder's name, then its outing files"},
    };
    return rows;
}

// What the walk notes of a window that watches its controls for the user's edits: one that writes.
constexpr const char* kWatches = "watches its controls";

// OK of a window: its OK button, else its close.
void pressOk(QWidget& w) {
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->window() != &w || !b->isVisible()) continue;
        if (b->objectName() == "cmdOK" || b->objectName() == "cmdOk" || b->text().remove('&') == "OK") {
            b->click();
            return;
        }
    }
    test_support::closeWindow(w);
}

void tabThroughThenOk(QWidget& w) {
    test_support::tabThroughEveryPage(w);
    pressOk(w);
}

class AnalysisWindowWalk : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override { install(); }

    // Runs the program on the install as it stands with `work`, then closes it.
    void runAnalysis(const std::function<void(frmMDIForm&)>& work) {
        launch();
        if (!program) return;
        auto& main = program->main();
        analysis::xy3d::ui::bindXYPlotMenu(main, analysis::mainwindow::ui::PopupMenus(main));
        work(main);
        if (program) program->main().close();
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test_support::InstallState installedNow() const { return test_support::installState(home, settingsPath); }
    void putBack(const test_support::InstallState& installed) const {
        test_support::putBack(home, settingsPath, installed);
    }

    // The windows `command` opens, walked with the install as it was put back after.
    std::vector<test_support::WalkedWindow> windowsOf(const Command& command) {
        const auto installed = installedNow();
        platform::ui::ScopedMessageHandler quiet;
        std::vector<test_support::WalkedWindow> found;
        test_support::WalkLimits limits;
        limits.note = [](QWidget& w) {
            for (const auto& [control, place] : test_support::inputControlsOf(w))
                if (shared::ui::isWatched(control)) return std::string(kWatches);
            return std::string();
        };
        runAnalysis([&](frmMDIForm& main) {
            command.prepare(main);
            found = test_support::walkWindows([&] { command.run(main); }, limits);
        });
        putBack(installed);
        return found;
    }

    // The windows the tables of windows that write open, as they drive them, by name.
    const std::set<std::string>& writingWindows() {
        static std::set<std::string> names;
        static bool made = false;
        if (made) return names;
        made = true;
        platform::ui::ScopedMessageHandler quiet;
        const auto installed = installedNow();
        std::vector<analysis_test::TableWindow> windows = analysis_test::editorTableWindows();
        for (auto& w : analysis_test::boxTableWindows()) windows.push_back(std::move(w));
        runAnalysis([&](frmMDIForm& main) {
            for (const analysis_test::TableWindow& t : windows) {
                SCOPED_TRACE(t.name);
                if (!t.opensFirst.empty()) {
                    ASSERT_TRUE(chooseRow(main.actions(), t.opensFirst));
                    QCoreApplication::processEvents();
                }
                if (t.opensWindow) {
                    ASSERT_NO_FATAL_FAILURE(t.opensWindow(main));
                }
                test_support::ShownWindows shown;
                auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
                    t.leave(w);
                    if (w.isVisible()) w.reject();
                });
                ASSERT_TRUE(
                    chooseRow(t.popup ? analysis::mainwindow::ui::PopupMenus(main).actions() : main.actions(),
                              t.command));
                if (t.carriesOut) t.carriesOut(main);
                EXPECT_TRUE(watch.wait());
                QCoreApplication::processEvents();
                names.insert(shown.names().begin(), shown.names().end());
            }
        });
        putBack(installed);
        EXPECT_FALSE(names.empty());
        return names;
    }

    // Another program's save while a window stands: the channel descriptor file with other units,
    // and another value in every settings row the suite keeps (text too) but those the program's
    // own run writes (`own`); the main window's tick follows it. Gives what it saved.
    test_support::InstallState anotherProgramSaves(const RunEffect& own) {
        EXPECT_TRUE(
            testdata::changeEveryDescriptorUnits(shared::ChannelDescriptorPath(home + "/Setup"), "theirs")
                .ok());
        // The last state is the run's own, written whole at close: the program that closes last
        // leaves its state (last_state.h).
        test_support::anotherProgramSavesEveryValue(settingsPath, own, {"Analysis\\LastState"});
        if (program) (void)test_support::runTick(program->main());
        return installedNow();
    }

    // The checks of a window `command` opens, each on a run of the program on the install as it
    // stands, put back after.
    test_support::WindowChecks checksOf(const Command& command) {
        test_support::WindowChecks checks = test_support::windowChecksOn(
            home, settingsPath,
            [this, command](const auto& work) {
                runAnalysis([&](frmMDIForm& main) {
                    command.prepare(main);
                    work([&] { command.run(main); });
                });
            },
            tabThroughThenOk, pressOk);
        checks.anotherProgramSaves = [this](const RunEffect& own) { return anotherProgramSaves(own); };
        return checks;
    }

    // What a window found did wrong, empty where nothing: the checks of what its user did not do,
    // then its edits, each control alone; a window that writes (an edit of it wrote) must write or
    // say every edit, and the tables of windows that write must drive it.
    std::string check(const Command& command, const test_support::WalkedWindow& found) {
        test_support::WindowChecks checks = checksOf(command);
        if (commandWindows().count(found.name) || creatingWindows().count(found.name))
            checks.baseline = pressOk;
        checks.okUntouchedIsRefused = refuses(command.name, found.name);
        // A command that asks before its window opens shows its box in every run, the one the
        // window is cancelled in too; so does the window under a command window asked about what
        // the command changed (Save Calibration Changes ?).
        checks.boxesOfTheCancelledRunAreFaults = !commandsThatAskFirst().count(command.name) &&
                                                 !windowsThatSayAsTheyOpen().count(found.name) &&
                                                 !commandWindows().count(found.name);
        std::string wrong = checks.check(found);
        // What a window that gives a command writes for an edit is the command's.
        if (commandWindows().count(found.name)) return wrong;
        // A window that makes a record has its edits weighed against its OK untouched, which makes
        // the record with the values it shows: an edit it drops leaves the record as that makes it.
        const auto edits = checks.edits(found, choosingControls());
        if (!edits.writes() && found.note != kWatches) return wrong;
        std::cout << "[ writes ] " << found.name << ":" << edits.written << "\n";
        if (!writingWindows().count(found.name))
            wrong += "a writing window the tables of windows that write do not drive (an edit of" +
                     edits.written + " wrote)\n";
        if (!edits.dropped.empty())
            wrong += "input controls whose edit OK dropped silently:" + edits.dropped + "\n";
        return wrong;
    }
};

// The commands run in shards, each its own test, so that each stays well inside the test time-out.
constexpr int kShards = 8;

class AnalysisWindowWalkShards : public AnalysisWindowWalk, public ::testing::WithParamInterface<int> {
protected:
    // Each window the shard's commands open, first met, with the command that opens it.
    std::vector<std::pair<Command, test_support::WalkedWindow>> windowsOfTheShard() {
        const auto all = everyCommand();
        EXPECT_FALSE(all.empty());
        std::set<std::string> met;
        std::vector<std::pair<Command, test_support::WalkedWindow>> out;
        for (std::size_t k = static_cast<std::size_t>(GetParam()); k < all.size(); k += kShards) {
            const auto windows = windowsOf(all[k]);
            for (const auto& window : windows) {
                std::cout << "[ window ] " << all[k].name << ": " << window.describe() << "\n";
                for (const std::string& step : window.steps) std::cout << "[  step  ]   " << step << "\n";
                // A window the command opens once its own window has closed by what was done there
                // (the track window showing a map saved): the command reaches its own window first,
                // and the window is checked from the command that opens it itself.
                if (window.way.empty() && &window != &windows.front()) {
                    std::cout << "[  after ]   opened once " << windows.front().name << " closed\n";
                    continue;
                }
                if (met.insert(window.name).second) out.emplace_back(all[k], window);
            }
        }
        return out;
    }
};

TEST_P(AnalysisWindowWalkShards, EveryWindowFoundWritesOnlyWhatItsUserDid) {
    platform::ui::ScopedUrlOpener noBrowser(false);
    for (const auto& [command, window] : windowsOfTheShard()) {
        SCOPED_TRACE(command.name + ": " + window.describe());
        EXPECT_EQ(check(command, window), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, AnalysisWindowWalkShards, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& shard) {
                             return "Shard" + std::to_string(shard.param);
                         });

// The windows the walk must reach that a walk of the rows this edition enables, of modal windows and
// of listed names does not, each checked as the walk checks it.
struct WalkRow {
    const char* name;
    const char* command;
    const char* window;
    // What the way to it must hold: a row the basic edition disables, an entry disabled on the
    // sample, no modal window, a window opened from a window opened from the command's.
    bool rowOffInTheEdition = false;
    bool throughADisabledEntry = false;
    bool modal = true;
    std::size_t steps = 0;
};

TEST_F(AnalysisWindowWalk, TheWalkReachesAndChecksWhatAListWalkMisses) {
    platform::ui::ScopedUrlOpener noBrowser(false);
    const std::vector<WalkRow> rows = {
        {"the contour map, a row the basic edition disables, not modal", "mnuContourMap", "frmContour", true,
         false, false, 0},
        {"Edit Tag ID inside the Channel Table, disabled on the sample", "mnuChlData", "frmChlDefID", false,
         true, true, 1},
        {"the digital filter of Edit Channel inside the Channel Table, two windows deep", "mnuChlData",
         "frmFilters", false, false, true, 2},
    };
    const auto commands = everyCommand();
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const Command& c) { return c.name == row.command; });
        ASSERT_NE(command, commands.end());
        if (row.rowOffInTheEdition) {
            const auto table = analysis::mainwindow::mainWindowRows();
            EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const platform::ActionRow& r) {
                return r.Name == row.command && r.BasicOff;
            }));
        }
        const auto found = windowsOf(*command);
        const auto at = std::find_if(found.begin(), found.end(), [&](const test_support::WalkedWindow& w) {
            return w.name == row.window;
        });
        std::string seen;
        for (const auto& w : found) seen += "\n  " + w.describe();
        ASSERT_NE(at, found.end()) << "the walk found:" << seen;
        EXPECT_EQ(at->modal, row.modal) << at->describe();
        // The steps of the run that opens it, after those of the runs before it (a step that closed
        // a window, the command again).
        const auto again = std::find_if(
            at->way.rbegin(), at->way.rend(),
            [](const test_support::WalkStep& s) { return s.kind == test_support::WalkStep::Kind::Again; });
        EXPECT_EQ(static_cast<std::size_t>(again - at->way.rbegin()), row.steps) << at->describe();
        if (row.throughADisabledEntry) {
            const bool disabled =
                std::any_of(at->way.begin(), at->way.end(), [](const test_support::WalkStep& s) {
                    return s.text.find("(disabled)") != std::string::npos;
                });
            EXPECT_TRUE(disabled) << at->describe();
        }
        EXPECT_EQ(check(*command, *at), "");
    }
}

}  // namespace
