#pragma once
// The configuration program's editor windows on the sample install, for their tables: what a
// run of the program changed, and the steps that reach and drive a window as the user does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "config/features/tests/config_on_the_sample.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/window_checks.h"

namespace config_sample_windows {

namespace fs = std::filesystem;

// What a window did: the files below the install folder and the settings rows that differ.
struct Effect {
    std::string files;
    std::vector<std::string> gone;  // rows no longer there as they were
    std::vector<std::string> made;  // rows there now that were not
};

using test_support::changedRanges;
using test_support::missingFrom;

// Ranges of a file's bytes, ends included.
using ByteRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// Two versions of a file of one size differ in the ranges given alone; true when they differ.
inline bool changedOnlyIn(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                          const ByteRanges& fields) {
    EXPECT_EQ(before.size(), after.size());
    bool changed = false;
    for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k) {
        if (before[k] == after[k]) continue;
        changed = true;
        const bool inField = std::any_of(fields.begin(), fields.end(),
                                         [k](const auto& f) { return k >= f.first && k <= f.second; });
        EXPECT_TRUE(inField) << "byte 0x" << std::hex << k;
    }
    return changed;
}

// The first channel the telemetry window lists that the car does not send yet, given 5 a second.
inline std::int16_t chooseNewChannel(config::features::ui::frmMRTelem& window) {
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i) {
        const auto id =
            static_cast<std::int16_t>(window.list()->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        if (window.rates()[static_cast<std::size_t>(id)] != shared::kTelemetryRateOff) continue;
        window.selectChannels({id});
        window.applyRate(7);
        return id;
    }
    ADD_FAILURE() << "no channel without a rate";
    return -1;
}

// Puts every file of a snapshot of the install folder back as it was.
inline void restoreInstalled(const fs::path& home, const test_support::FolderSnapshot& installed) {
    for (const auto& [name, entry] : installed) {
        if (entry.rfind("file: ", 0) == 0)
            test_support::restoreFile(home / name, std::vector<std::uint8_t>(entry.begin() + 6, entry.end()));
    }
}

// Another program saves the car file `car` anew, with other values in fields of many windows
// (the driver, the beacon mask, flags, an alarm, a tell-tale, the logbook, the barometer, the
// qualifying lamp, the engine); gives the bytes it saved.
inline std::vector<std::uint8_t> otherProgramSavesCar(const fs::path& car) {
    auto bytes = *platform::readFile(car.string());
    auto record = shared::CarConfig::fromBytes(bytes).value();
    platform::storeText(record.DriverName, "Other Driver");
    record.BeaconMask = static_cast<std::int16_t>(record.BeaconMask + 10);
    record.LoggingFlags = static_cast<std::int16_t>(record.LoggingFlags ^ 0x0100);
    record.TimeFormat = static_cast<std::int16_t>(record.TimeFormat ^ 0x0100);
    record.Alarms[0].Threshold += 100.0f;
    record.Telltales[0].RpmValue = static_cast<std::int16_t>(record.Telltales[0].RpmValue + 100);
    record.LogbookEntries[0].LogbookLimit += 1.0f;
    record.TmsBarometer = static_cast<std::int16_t>(record.TmsBarometer + 3);
    record.QualifyingLed = static_cast<std::int16_t>(record.QualifyingLed + 1);
    record.EngineNumber = static_cast<std::int16_t>(record.EngineNumber + 1);
    const auto image = record.toBytes();
    std::copy(image.begin(), image.end(), bytes.begin());
    test_support::saveMeanwhile(car, bytes);
    return bytes;
}

inline std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += "\n  " + r;
    return out;
}

class ConfigWindowsOnTheSample : public config_test::ConfigOnTheSample {
protected:
    // Runs the program with `work`, and gives what changed.
    Effect effectOf(const std::function<void(config::frmMDIForm&)>& work) {
        const auto files = test_support::snapshotFolder(m_home);
        const auto rows = test_support::settingsRows(m_settings);
        runConfig(work);
        const auto rowsAfter = test_support::settingsRows(m_settings);
        const auto filesAfter = test_support::snapshotFolder(m_home);
        std::string difference = test_support::snapshotDifference(files, filesAfter);
        for (const auto& [name, bytes] : files) {
            const auto now = filesAfter.find(name);
            // A regular file's entry is "file: " and its bytes.
            constexpr std::size_t kMark = 6;
            if (now != filesAfter.end() && now->second != bytes && bytes.size() > kMark &&
                now->second.size() > kMark)
                difference += name + " differs at" +
                              changedRanges(bytes.substr(kMark), now->second.substr(kMark)) + "\n";
        }
        return {difference, missingFrom(rows, rowsAfter), missingFrom(rowsAfter, rows)};
    }
};

using Step = std::function<void(QWidget&)>;
using Opener = std::function<void(config::frmMDIForm&)>;

// The command the user gives: a menu entry of the main window, or an item of its car tree for
// the editors the menus of this edition do not show.
inline Opener menu(const char* entry) {
    return [entry](config::frmMDIForm& main) {
        QAction* action = main.findChild<QAction*>(entry);
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isVisible()) << entry;
        action->trigger();
    };
}
inline Opener treeItem(shared::SetupItem item) {
    return [item](config::frmMDIForm& main) { main.openSetupItem(item); };
}

// A modal window opened by `open`, driven by `step` once it shows.
inline void throughWindow(config::frmMDIForm& main, const Opener& open, const Step& step) {
    auto watch = test_support::onNextDialog<QWidget>([&](QWidget& w) { step(w); });
    open(main);
    EXPECT_TRUE(watch.wait());
}

inline void clickNamed(QWidget& w, const char* name) {
    QPushButton* button = w.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << w.objectName().toStdString() << " has no " << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void pressOk(QWidget& w) {
    if (w.findChild<QPushButton*>("cmdOK")) return clickNamed(w, "cmdOK");
    if (auto* save = w.findChild<QAction*>("mnuSave")) return save->trigger();
    w.close();
}

// A window the step's own window opens with `open`, pressed OK, then OK of the step's window.
inline Step withInner(std::function<void(QWidget&)> open, Step inner = pressOk) {
    return [open = std::move(open), inner = std::move(inner)](QWidget& w) {
        auto watch = test_support::onNextDialog<QWidget>([&](QWidget& d) { inner(d); });
        open(w);
        EXPECT_TRUE(watch.wait());
        pressOk(w);
    };
}

template <class Form>
Form& as(QWidget& w) {
    auto* form = dynamic_cast<Form*>(&w);
    EXPECT_NE(form, nullptr) << w.objectName().toStdString();
    return *form;
}

// Typed over, as the user types: the box is the user's (FollowedControls); focus leaves it after.
inline void typeInto(QWidget& w, const char* box, const char* text) {
    auto* edit = w.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    if (*text)
        QTest::keyClicks(edit, text);
    else
        QTest::keyClick(edit, Qt::Key_Delete);
    edit->clearFocus();
}

// Focus passed through every control of the window as Tab passes it, on each page of its tabs,
// and left: no value typed, picked or clicked.
inline void tabThrough(QWidget& w) {
    const QList<QTabWidget*> tabs = w.findChildren<QTabWidget*>();
    const auto pass = [&w] {
        for (QWidget* at = w.nextInFocusChain(); at && at != &w; at = at->nextInFocusChain()) {
            if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus))
                at->setFocus(Qt::TabFocusReason);
        }
        if (QWidget* focused = w.focusWidget()) focused->clearFocus();
    };
    pass();
    for (QTabWidget* t : tabs) {
        const int shown = t->currentIndex();
        for (int page = 0; page < t->count(); ++page) {
            t->setCurrentIndex(page);
            pass();
        }
        t->setCurrentIndex(shown);
    }
}

// Tab through every control, then OK.
inline void tabThroughThenOk(QWidget& w) {
    tabThrough(w);
    pressOk(w);
}

}  // namespace config_sample_windows
