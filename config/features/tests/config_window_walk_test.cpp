// Every window the configuration program opens, found by running it: each menu entry (those this
// edition hides or holds disabled too), each item of its car tree and of its support list, and
// inside each window opened every button, entry, list row and context menu entry, at every depth,
// modal or not (test_support::walkWindows), each page of its tabs in turn. Every window is checked
// for what its user did not do: Tab through every control and OK, OK over settings no control can
// show, another program's save of the car file, the channel descriptors and every settings row
// while it stands: each leaves every file and every settings row as the run with the window
// cancelled leaves them, byte for byte. Then each of its input controls is edited alone: a window
// that wrote for an edit writes, and must write or say every edit and stand in the follow table.
// No list of names decides which window writes.
//
// Not reached by running this edition: the eight-input Digital Inputs and the power window of
// system levels 3 and 4 (frmDigital4, frmPower4), which open only on an install set to those levels,
// and the basic edition cannot set them.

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
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/settings_rows.h"
#include "shared/car_tree_logic.h"
#include "shared/channel_descriptors.h"
#include "shared/live_value.h"
#include "shared/ui/watched_mark.h"
#include "tools/testsupport/window_checks.h"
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

// The input controls of writing windows that choose what the window shows or does and hold no
// value of a file or a setting, or whose value the window deliberately leaves unwritten: no edit of
// them alone is written. `when`, where given, says which openings of the window they are.
const test_support::ChoosingControlsTable& choosingControls() {
    static const test_support::ChoosingControlsTable controls = {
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
        {"frmDisplay", {{"cboPage"}}},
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

// The windows whose OK gives the command the user chose there: each step is compared with the run
// where the window is OK'd as it opened, not cancelled.
const std::map<std::string, std::string>& commandWindows() {
    static const std::map<std::string, std::string> windows = {
        {"frmCreateCar", "makes the car named there"},
        {"frmNewConst", "creates the constant named there"},
        {"frmNewOBMath", "creates the math channel named there"},
    };
    return windows;
}

// The windows whose OK untouched is refused with a box that says why, the window left standing.
const std::map<std::string, std::string>& refusingWindows() {
    static const std::map<std::string, std::string> windows = {
        {"frmSetPassword", "no old password typed: it says the old password is incorrect"},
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

// What the walk notes of a window that watches its controls for the user's edits: one that writes.
constexpr const char* kWatches = "watches its controls";

// Tab through every control on every page of the window, then OK.
void tabEveryPageThenOk(QWidget& w) {
    test_support::tabThroughEveryPage(w);
    pressOk(w);
}

class ConfigWindowWalk : public ConfigWindowsOnTheSample {
protected:
    // The install and the settings store as they stand, to put back after a run that changed them.
    test_support::InstallState installedNow() const { return test_support::installState(m_home, m_settings); }
    void putBack(const test_support::InstallState& installed) const {
        test_support::putBack(m_home, m_settings, installed);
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

    // The checks of a window `command` opens, each on a run of the program on the install as it
    // stands, put back after. Another program's save while it stands is a save of the car file and
    // of the channel descriptors, and another value in every settings row but the notices and the
    // rows the program's own run writes.
    test_support::WindowChecks checksOf(const Command& command) {
        test_support::WindowChecks checks = test_support::windowChecksOn(
            m_home, m_settings,
            [this, command](const auto& work) {
                runConfig([&](config::frmMDIForm& main) { work([&] { command.run(main); }); });
            },
            tabEveryPageThenOk, pressOk);
        checks.noticeSection = std::string(shared::kLiveSection);
        checks.anotherProgramSaves = [this](const test_support::RunEffect& own) {
            (void)otherProgramSavesCar(shared::carFilePath(m_home / "Setup", 1));
            EXPECT_TRUE(testdata::changeEveryDescriptorUnits(
                            shared::ChannelDescriptorPath((m_home / "Setup").string()), "theirs")
                            .ok());
            test_support::anotherProgramSavesEveryValue(m_settings, own, {std::string(shared::kLiveSection)});
            return installedNow();
        };
        return checks;
    }

    // What a window found did wrong, empty where nothing: the checks of what its user did not do,
    // then its edits, each control alone; a window that writes (an edit of it wrote) must write or
    // say every edit, and the follow table must hold it.
    std::string check(const Command& command, const test_support::WalkedWindow& found) {
        test_support::WindowChecks checks = checksOf(command);
        if (commandWindows().count(found.name)) checks.baseline = pressOk;
        checks.okUntouchedIsRefused = refusingWindows().count(found.name) > 0;
        // The window under a command window asks about what the command changed (Save Math
        // Changes ?) in every run the walk compares, the one it is compared with too.
        checks.boxesOfTheCancelledRunAreFaults =
            !windowsThatSayAsTheyOpen().count(found.name) && !commandWindows().count(found.name);
        std::string wrong = checks.check(found);
        // What a window that gives a command writes for an edit is the command's.
        if (commandWindows().count(found.name)) return wrong;
        const auto edits = checks.edits(found, choosingControls());
        if (!edits.writes() && found.note != kWatches) return wrong;
        std::cout << "[ writes ] " << found.name << ":" << edits.written << "\n";
        if (!writingWindows().count(found.name))
            wrong +=
                "a writing window the follow table does not hold (an edit of" + edits.written + " wrote)\n";
        if (!edits.dropped.empty())
            wrong += "input controls whose edit OK dropped silently:" + edits.dropped + "\n";
        return wrong;
    }
};

// The commands run in shards, each its own test, so that each stays well inside the test time-out.
constexpr int kShards = 10;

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
            for (const std::string& step : window.steps) std::cout << "[  step  ]   " << step << "\n";
            if (met.insert(window.name).second) out.emplace_back(all[k], window);
        }
    }
    return out;
}

TEST_P(ConfigWindowWalkShards, EveryWindowFoundWritesOnlyWhatItsUserDid) {
    for (const auto& [command, window] : windowsOfTheShard()) {
        SCOPED_TRACE(command.name + ": " + window.describe());
        EXPECT_EQ(check(command, window), "");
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
    // What the way to it must hold: a disabled entry, no modal window; a page of its tabs walked.
    bool throughADisabledEntry = false;
    bool modal = true;
    const char* page = nullptr;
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
        {"Channel Parameters, an entry of Edit Calibration's menus",
         {"mnuEditCal", menuEntry("mnuEditCal")},
         "frmCalEdit"},
        {"Import, an entry of Edit Calibration's menus",
         {"mnuEditCal", menuEntry("mnuEditCal")},
         "frmImportCals"},
        {"Standard Dash, its Satellites page shown and walked",
         {"Standard Dash", [](config::frmMDIForm& main) { main.DashSetup(0); }},
         "frmDisplay",
         false,
         true,
         "Satellites"},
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
        if (row.page) {
            EXPECT_NE(std::find(at->pages.begin(), at->pages.end(), row.page), at->pages.end())
                << at->describe();
        }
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
