// The editor windows of the analysis program on the sample install, reached through the
// program's menus: OK with nothing changed writes no file and no settings row, and a save after
// one change changes that field alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "analysis/analysis_program.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_rows.h"

namespace {

namespace fs = std::filesystem;

// A file the change may alter, and the bytes of it that may differ ([from, to)).
struct AllowedChange {
    const char* file;
    std::size_t from;
    std::size_t to;
};

struct EditorCase {
    const char* name;
    const char* command;     // the menu entry that opens the window
    const char* windowName;  // its form
    // One change made in the window before OK; none: the case only presses OK.
    std::function<void(QDialog&)> change;
    std::vector<AllowedChange> changed;  // what that change alone may write
    // A button of the window that opens a dialog of its own, which is OK'd before the window.
    const char* inner = nullptr;
    // How the window is left with nothing changed when not by its OK.
    std::function<void(QDialog&)> leave = {};
};

void pressOK(QDialog& window) {
    auto* ok = window.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr) << window.objectName().toStdString() << " has no OK";
    ok->click();
}

// OKs the next dialog that `open` opens.
void okNextDialog(const std::function<void()>& open) {
    bool opened = false;
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& d) {
        opened = true;
        pressOK(d);
        if (d.isVisible()) d.reject();
    });
    open();
    watch.wait();
    EXPECT_TRUE(opened);
}

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

constexpr const char* kOuting = "Data/SAMPLE01.DAT";
constexpr const char* kTrack = "Track/SAMPLE.MAP";

const std::vector<EditorCase>& editorCases() {
    static const std::vector<EditorCase> cases = {
        {"Insert/Delete Beacon",
         "mnuEditBeacon(1)",
         "frmInsertBeacon",
         [](QDialog& w) {
             // Laps 2 and 3 become one: the beacon count and the table move.
             auto& laps = control<QListWidget>(w, "lstLaps");
             laps.setCurrentRow(1);
             control<QPushButton>(w, "cmdDelete").click();
         },
         {{kOuting, 0x4A, 0x4C}, {kOuting, 0x500, 0x900}}},
        {"Shift Beacon", "mnuEditBeacon(0)", "frmShiftBeacon", {}, {}},
        {"Hide Laps", "mnuHideLaps", "frmLapHide", {}, {}},
        {"Group Laps", "mnuGroupLaps", "frmGroupLaps", {}, {}},
        {"Track Data",
         "mnuTrackData",
         "frmTrackData",
         [](QDialog& w) { control<QLineEdit>(w, "txtComment").setText("Dry, 24 C"); },
         // The comment: 32 characters after the lap display flag and the length.
         {{kTrack, 0x450 + 6, 0x450 + 38}}},
        {"Setup Sheet",
         "mnuEditSetup",
         "frmSetup",
         [](QDialog& w) {
             auto& grid = control<QTableWidget>(w, "grdProperties");
             grid.item(12, 1)->setText("NW 5");  // Wind
         },
         {{kOuting, 0x3B98, 0x3BA0}}},
        {"Outing Information",
         "mnuEditOuting",
         "frmComments",
         [](QDialog& w) { control<QLineEdit>(w, "txtComment(0)").setText("New rear wing"); },
         {{kOuting, 0x140, 0x160}}},
        {"Set Lap Color", "mnuSetLapColor", "frmChlColor", {}, {}},
        {"Channel Color", "mnuChannelColor", "frmChlColor", {}, {}},
        {"Zero Channels", "mnuZeroChannels", "frmCalOffset", {}, {}},
        {"Channel Parameters", "mnuChannelParameters", "frmChlParameters", {}, {}},
        {"Channel Scalings", "mnuChannelScalings", "frmScaleEdit", {}, {}},
        {"Channel Events", "mnuEvents", "frmEventEdit", {}, {}},
        {"Remove Scalings", "mnuRemoveScalings", "frmScaleRemove", {}, {}},
        {"Channel Table",
         "mnuChlData",
         "frmChlData",
         {},
         {},
         nullptr,
         [](QDialog& w) {
             // The channel editor OK'd on the first channel, then the table closed.
             auto& list = control<QTreeWidget>(w, "lvwData");
             list.setCurrentItem(list.topLevelItem(0));
             okNextDialog([&w] { control<QAction>(w, "mnuEditChannel").trigger(); });
             control<QAction>(w, "mnuClose").trigger();
         }},
        {"Digital Filter", "mnuChannelScalings", "frmScaleEdit", {}, {}, "cmdFilter"},
    };
    return cases;
}

// Where two snapshots differ outside what a change may write; empty when nowhere.
std::string unexpectedChanges(const test_support::FolderSnapshot& before,
                              const test_support::FolderSnapshot& after,
                              const std::vector<AllowedChange>& allowed) {
    std::string out;
    for (const auto& [name, entry] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == entry) continue;
        if (old == before.end() || old->second.size() != entry.size()) {
            out += name + " added or resized; ";
            continue;
        }
        // "file: " and the bytes: a change at byte i of the file is at i + 6 of the entry.
        constexpr std::size_t kPrefix = 6;
        for (std::size_t i = kPrefix; i < entry.size(); ++i) {
            if (entry[i] == old->second[i]) continue;
            const std::size_t at = i - kPrefix;
            bool ok = false;
            for (const AllowedChange& a : allowed) ok = ok || (name == a.file && at >= a.from && at < a.to);
            if (!ok) {
                out += name + " byte " + std::to_string(at) + "; ";
                break;
            }
        }
    }
    for (const auto& [name, entry] : before)
        if (!after.contains(name)) out += name + " removed; ";
    return out;
}

// The modification time of every file below a folder but the settings store's, which the
// rows stand for.
std::map<std::string, fs::file_time_type> fileTimes(const fs::path& folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !name.starts_with("settings.db"))
            times[name] = entry.last_write_time();
    }
    return times;
}

class EditorWindows : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override {
        // An hour back, so that a write shows in a file's time whatever the clock's step.
        start([this](platform::SettingsStore&) {
            for (const auto& [name, time] : fileTimes(home))
                fs::last_write_time(home + "/" + name, time - std::chrono::hours(1));
        });
    }

    void openAndRun(const EditorCase& c, const std::function<void(QDialog&)>& inside) {
        AnalysisOnTheSample::openAndRun(c.command, c.windowName, inside);
    }
};

TEST_F(EditorWindows, OKWithNothingChangedWritesNothingAndOneChangeWritesOnlyItsField) {
    for (const EditorCase& c : editorCases()) {
        SCOPED_TRACE(c.name);
        const auto filesBefore = test_support::snapshotFolder(home);
        const auto rowsBefore = test_support::settingsRows(settingsPath);
        const std::size_t messagesBefore = messages.requests().size();
        const auto timesBefore = fileTimes(home);

        openAndRun(c, [&c](QDialog& w) {
            if (c.leave) return c.leave(w);
            if (c.inner) okNextDialog([&] { control<QPushButton>(w, c.inner).click(); });
            pressOK(w);
        });
        const auto filesAfter = test_support::snapshotFolder(home);
        EXPECT_TRUE(filesAfter == filesBefore) << test_support::snapshotDifference(filesBefore, filesAfter);
        EXPECT_EQ(test_support::settingsRows(settingsPath), rowsBefore);
        for (const auto& [name, time] : fileTimes(home))
            EXPECT_TRUE(time == timesBefore.at(name)) << name << " was written over with its own bytes";
        EXPECT_EQ(messages.requests().size(), messagesBefore)
            << messages.requests().back().text.toStdString();

        if (!c.change) continue;
        openAndRun(c, [&c](QDialog& w) {
            c.change(w);
            pressOK(w);
        });
        const auto filesChanged = test_support::snapshotFolder(home);
        EXPECT_FALSE(filesChanged == filesBefore) << "the change was not saved";
        EXPECT_EQ(unexpectedChanges(filesBefore, filesChanged, c.changed), "");
        EXPECT_EQ(test_support::settingsRows(settingsPath), rowsBefore);
        EXPECT_EQ(messages.requests().size(), messagesBefore)
            << messages.requests().back().text.toStdString();
    }
}

}  // namespace
