// The leave rules of the analysis program's windows (a clamp, a default, a magnitude) on the
// sample install, reached through the program's menus: with a stored value the rule would change,
// Tab through every box and OK leaves the settings file as it was, to the byte; the user typing in
// the box applies the rule, and OK writes what it made of the typed value.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"

namespace leave_rules {

constexpr const char* kTrack = "Analysis\\Track\\F0";
constexpr const char* kPrint = "Analysis\\Print";
constexpr const char* kSegments = "Analysis\\UserOptions\\Segments";

struct Stored {
    const char* section;
    const char* name;
    const char* text;
};

struct LeaveRuleCase {
    const char* name;
    const char* command;         // the menu entry that opens the window
    const char* inner;           // the window's button that opens the window of the rule; none
    const char* choose;          // an option chosen first, that lets the button open it
    std::vector<Stored> stored;  // values the rule would change, stored before it opens
    const char* box;             // a box of one of them, the user types in
    const char* typed;           // what the user types there
    const char* shownOnLeave;    // what the rule makes of it, shown as the box is left
    Stored written;              // and what OK writes then
};

const std::vector<LeaveRuleCase>& leaveRuleCases() {
    static const std::vector<LeaveRuleCase> cases = {
        {"Track Data, the correction limited to 25 %",
         "mnuTrackData",
         nullptr,
         nullptr,
         {{kTrack, "TrackCorrection", "30"}, {kTrack, "MinimumLaptime", "0"}},
         "txtCorrection",
         "30",
         "25.00",
         {kTrack, "TrackCorrection", "25"}},
        {"Track Data, a minimum lap time of 0 made 15 s",
         "mnuTrackData",
         nullptr,
         nullptr,
         {{kTrack, "TrackCorrection", "30"}, {kTrack, "MinimumLaptime", "0"}},
         "txtMinLap",
         "0",
         "15.00",
         {kTrack, "MinimumLaptime", "15"}},
        {"User Distances, a zero D1 made 10",
         "mnuQualifyMode",
         "cmdDistance",
         "optDistance",
         {{kSegments, "S0", "0"}, {kSegments, "S1", "99999"}},
         "txtDistance(0)",
         "0",
         "10",
         {kSegments, "S0", "10"}},
        {"Options, a margin out of range shows the stored one, whose magnitude OK stores",
         "mnuOptions",
         nullptr,
         nullptr,
         {{kPrint, "PrintLeftLegend", "-300"}},
         "txtMargins0",
         "7000",
         "-300",
         {kPrint, "PrintLeftLegend", "300"}},
    };
    return cases;
}

class LeaveRules : public analysis_test::AnalysisOnTheSample {
protected:
    std::vector<std::uint8_t> settingsBytes() const {
        auto bytes = platform::readFile(settingsPath);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
    }
    // What another program stores.
    void store(const std::vector<Stored>& values) {
        auto other = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(other.ok());
        for (const Stored& v : values) ASSERT_TRUE((*other)->saveString(v.section, v.name, v.text));
    }
    std::string stored(const Stored& v) const {
        auto other = platform::SettingsStore::open(settingsPath);
        EXPECT_TRUE(other.ok());
        return other.ok() ? (*other)->getString(v.section, v.name, "(none)") : std::string();
    }
    // Opens the case's window and runs `inside` on the window of its rule, then OK there; the
    // window that opened it is closed after (its close stores what it holds).
    void openAndOk(const LeaveRuleCase& c, const std::function<void(QDialog&)>& inside) {
        if (std::string(c.command) == "mnuQualifyMode")
            program->main().actions().setEnabled("mnuQualifyMode", true);
        openAndRun(c.command, nullptr, [&](QDialog& w) {
            if (!c.inner) {
                inside(w);
                w.findChild<QPushButton*>("cmdOK")->click();
                return;
            }
            bool opened = false;
            auto watch = test_support::onNextDialog<QDialog>([&](QDialog& rules) {
                opened = true;
                inside(rules);
                rules.findChild<QPushButton*>("cmdOK")->click();
                if (rules.isVisible()) rules.reject();
            });
            if (c.choose) w.findChild<QAbstractButton*>(c.choose)->click();
            w.findChild<QPushButton*>(c.inner)->click();
            watch.wait();
            EXPECT_TRUE(opened) << c.inner;
            w.reject();
        });
    }
    // Shows the page of a window of pages that holds `box`.
    static void showPageOf(QDialog& w, const char* box) {
        auto* tabs = w.findChild<QTabBar*>();
        auto* shown = w.findChild<QLineEdit*>(box);
        ASSERT_NE(shown, nullptr) << box;
        for (int i = 0; tabs && i < tabs->count() && !shown->isVisible(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(shown->isVisible()) << box;
    }
    static void tabThrough(QDialog& w) { test_support::tabThrough(w); }
};

TEST_F(LeaveRules, ABoxTheFocusPassedThroughKeepsTheStoredValueAndOneTypedInTakesTheRule) {
    for (const LeaveRuleCase& c : leaveRuleCases()) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        {
            SCOPED_TRACE("Tab through every box, then OK");
            const auto before = settingsBytes();
            openAndOk(c, [&](QDialog& w) {
                showPageOf(w, c.box);
                const QString shown = w.findChild<QLineEdit*>(c.box)->text();
                tabThrough(w);
                EXPECT_EQ(w.findChild<QLineEdit*>(c.box)->text().toStdString(), shown.toStdString())
                    << "the rule ran on a box the focus passed through";
            });
            EXPECT_EQ(settingsBytes(), before) << "the settings file changed";
            for (const Stored& v : c.stored) EXPECT_EQ(stored(v), v.text) << v.name;
        }
        {
            SCOPED_TRACE("the user types in the box and leaves it");
            openAndOk(c, [&](QDialog& w) {
                showPageOf(w, c.box);
                w.activateWindow();
                QApplication::setActiveWindow(&w);
                auto* box = w.findChild<QLineEdit*>(c.box);
                box->setFocus();
                test_support::typeOver(box, c.typed);
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_EQ(box->text().toStdString(), c.shownOnLeave);
            });
            EXPECT_EQ(stored(c.written), c.written.text);
        }
    }
}

}  // namespace leave_rules
