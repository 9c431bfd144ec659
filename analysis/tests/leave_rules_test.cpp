// The leave rules of the analysis program's windows (a clamp, a default, a magnitude) on the
// sample install, reached through the program's menus: with a stored value the rule would change,
// Tab through every box and OK leaves the settings file as it was, to the byte; the user typing in
// the box applies the rule, and OK writes what it made of the typed value, whether the box was
// left for OK or OK was pressed with Return in it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "shared/channel_descriptors.h"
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
    // The name given to a new math channel in Define Math Channels, whose Math Scalings window
    // holds the rule (then `command` is unused); what OK writes is read from the file by `wrote`.
    const char* newMath = nullptr;
    std::function<std::string(const std::string& home)> wrote = {};
};

// The screen maximum of the last channel descriptor of the sample's set-up.
std::string lastScreenMax(const std::string& home) {
    shared::ChannelDescriptorTable table;
    if (!shared::ReadChannelDescriptors(home + "/Setup", table).ok() || table.Descriptors.empty())
        return "(no descriptor)";
    return std::to_string(table.Descriptors.back().ScreenMax);
}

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
        {"Math Scalings, a screen maximum over 100 % made 100",
         nullptr,
         nullptr,
         nullptr,
         {},
         "txtscreen_1",
         "150",
         " 100.0",
         {"", "ScreenMax", "100"},
         "Brake Bias Calc",
         lastScreenMax},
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
        if (v.section[0] == '\0') return "(no setting)";
        auto other = platform::SettingsStore::open(settingsPath);
        EXPECT_TRUE(other.ok());
        return other.ok() ? (*other)->getString(v.section, v.name, "(none)") : std::string();
    }
    // Opens the case's window and runs `inside` on the window of its rule, then OK there; the
    // window that opened it is closed after (its close stores what it holds).
    void openAndOk(const LeaveRuleCase& c, const std::function<void(QDialog&)>& inside) {
        if (c.newMath) return newMathAndOk(c.newMath, inside);
        if (std::string(c.command) == "mnuQualifyMode")
            program->main().actions().setEnabled("mnuQualifyMode", true);
        openAndRun(c.command, nullptr, [&](QDialog& w) {
            if (!c.inner) {
                inside(w);
                if (w.isVisible()) w.findChild<QPushButton*>("cmdOK")->click();
                return;
            }
            bool opened = false;
            auto watch = test_support::onNextDialog<QDialog>([&](QDialog& rules) {
                opened = true;
                inside(rules);
                if (rules.isVisible()) rules.findChild<QPushButton*>("cmdOK")->click();
                if (rules.isVisible()) rules.reject();
            });
            if (c.choose) w.findChild<QAbstractButton*>(c.choose)->click();
            w.findChild<QPushButton*>(c.inner)->click();
            watch.wait();
            EXPECT_TRUE(opened) << c.inner;
            w.reject();
        });
    }
    // Define Math Channels' New, a new channel named `name` (numbered, as each run appends one):
    // `inside` runs on its Math Scalings window, then OK there; Define Math closes unsaved.
    void newMathAndOk(const char* name, const std::function<void(QDialog&)>& inside) {
        static int made = 0;
        const std::string numbered = name + std::string(" ") + std::to_string(++made);
        EXPECT_TRUE(newMathScales(numbered, inside)) << "Math Scalings did not open";
    }
    std::string written(const LeaveRuleCase& c) const { return c.wrote ? c.wrote(home) : stored(c.written); }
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
        for (const bool byReturn : {false, true}) {
            SCOPED_TRACE(byReturn ? "the user types in the box and presses Return, the focus still in it"
                                  : "the user types in the box and leaves it");
            store(c.stored);
            openAndOk(c, [&](QDialog& w) {
                showPageOf(w, c.box);
                w.activateWindow();
                QApplication::setActiveWindow(&w);
                auto* box = w.findChild<QLineEdit*>(c.box);
                box->setFocus();
                test_support::typeOver(box, c.typed);
                // Return is OK where the window takes it so; OK is clicked after where not.
                if (byReturn) return QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_EQ(box->text().toStdString(), c.shownOnLeave);
            });
            EXPECT_EQ(written(c), c.written.text);
        }
    }
}

// Tab in Define Math Channels' math box moves the focus on, as in every box of the window: the
// math stays as it was.
TEST_F(LeaveRules, TabMovesTheFocusOnFromTheMathBox) {
    openAndRun("mnuDefineMath", "frmEditMath", [&](QDialog& w) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        auto* math = w.findChild<QPlainTextEdit*>("txtMath");
        ASSERT_NE(math, nullptr);
        const QString before = math->toPlainText();
        math->setFocus();
        QTest::keyClick(math, Qt::Key_Tab);
        EXPECT_EQ(math->toPlainText().toStdString(), before.toStdString());
        EXPECT_NE(w.focusWidget(), math) << "Tab stayed in the math box";
        w.reject();
    });
}

}  // namespace leave_rules
