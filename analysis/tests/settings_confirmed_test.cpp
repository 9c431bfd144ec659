// Two copies of the program on one settings file, as two pit computers sharing a home folder or
// one started twice: what the user sets in either (a menu entry's check mark, Group Laps, Track
// Data) is saved at the click or the OK, so each copy's value stands whichever closes first, and
// one killed before its close keeps it too. A window opened after the other copy saved shows the
// other copy's value; a value both set while the window was open is asked in the window's words.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/analysis_program.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"

namespace settings_confirmed {

constexpr const char* kFolder = "Analysis\\UserOptions\\F0";
constexpr const char* kTrack = "Analysis\\Track\\F0";

class SettingsConfirmedTest : public analysis_test::AnalysisOnTheSample {
protected:
    /// The second copy, on the same settings file.
    void startOther() {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        other.emplace(std::move(*store));
        ASSERT_TRUE(other->main().MDIForm_Load());
    }
    /// What the settings file holds now, read as a third program would.
    std::string stored(const char* section, const char* name) {
        auto store = platform::SettingsStore::open(settingsPath);
        EXPECT_TRUE(store.ok());
        return store.ok() ? (*store)->getString(section, name, "(none)") : std::string();
    }
    void closeMain() {
        program->main().close();
        program.reset();
    }
    void closeOther() {
        other->main().close();
        other.reset();
    }
    void TearDown() override {
        if (other) closeOther();
        AnalysisOnTheSample::TearDown();
    }
    /// Opens a window through `main`'s menu entry and runs `inside` on it while it is open.
    static void runIn(analysis::mainwindow::ui::frmMDIForm& main, const char* command,
                      const std::function<void(QDialog&)>& inside) {
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
            opened = true;
            inside(w);
            if (w.isVisible()) w.reject();
        });
        ASSERT_TRUE(main.actions().trigger(command)) << command;
        watch.wait();
        ASSERT_TRUE(opened) << command;
        QCoreApplication::processEvents();
    }
    static void typeAndLeave(QDialog& w, const char* box, const QString& text) {
        auto* edit = w.findChild<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << box;
        test_support::typeOver(edit, text);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit, &out);
    }
    static void pressOK(QDialog& w) { w.findChild<QPushButton*>("cmdOK")->click(); }

    std::optional<analysis::AnalysisProgram> other;
};

// Each copy switches another entry of folder 1's menus: both stand whichever copy closes first,
// and each is in the file as soon as it is clicked (a copy killed then loses nothing).
TEST_F(SettingsConfirmedTest, MenuEntriesSwitchedInTwoCopiesBothStandInEitherCloseOrder) {
    struct Entry {
        const char* command;
        const char* name;
    };
    const Entry mine[] = {{"mnuTileGraphs", "TileGraphs"}, {"mnuTrackBands", "DoBanding"}};
    const Entry others[] = {{"mnuOnNewData", "UpdateOnNewData"}};
    for (const bool mainClosesFirst : {true, false}) {
        SCOPED_TRACE(mainClosesFirst ? "this copy closes first" : "the other copy closes first");
        if (!program) {
            ASSERT_NO_FATAL_FAILURE(start());
        }
        ASSERT_NO_FATAL_FAILURE(startOther());
        const auto flipped = [](const std::string& text) {
            return platform::parseBoolSetting(text).value_or(false) ? "False" : "True";
        };
        std::vector<std::pair<const char*, std::string>> expected;
        for (const Entry& e : mine) {
            expected.emplace_back(e.name, flipped(stored(kFolder, e.name)));
            ASSERT_TRUE(program->main().actions().trigger(e.command)) << e.command;
        }
        for (const Entry& e : others) {
            expected.emplace_back(e.name, flipped(stored(kFolder, e.name)));
            ASSERT_TRUE(other->main().actions().trigger(e.command)) << e.command;
        }
        EXPECT_EQ(program->main().actions().isChecked("mnuTileGraphs"), expected[0].second == "True");
        for (const auto& [name, value] : expected)
            EXPECT_EQ(stored(kFolder, name), value) << name << " at the click";
        if (mainClosesFirst) {
            closeMain();
            closeOther();
        } else {
            closeOther();
            closeMain();
        }
        for (const auto& [name, value] : expected)
            EXPECT_EQ(stored(kFolder, name), value) << name << " after both closed";
        EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text.toStdString();
    }
}

// Group Laps and Track Data open on what the other copy saved; their values are saved at OK; the
// same value set by another program while the window is open is asked naming the window's words,
// and No leaves the window open and the file as the other program left it.
TEST_F(SettingsConfirmedTest, SettingsWindowsShowTheOtherCopysSaveAndAskAboutTheSameValue) {
    struct Case {
        const char* command;
        const char* section;
        const char* name;
        const char* box;
        const char* otherSets;
        const char* shownAs;  // the other copy's value as the window shows it
        const char* meanwhile;
        const char* mine;
        const char* asked;
    };
    const Case cases[] = {
        {"mnuGroupLaps", kFolder, "GroupLaps", "txtLaps", "4", "4", "3", "5",
         "Group Laps (folder 1), Number of Laps: the file now holds 3, this window 5"},
        {"mnuTrackData", kTrack, "TrackCorrection", "txtCorrection", "12", "12.00", "13", "15",
         "Track Data (folder 1), Correction (%): the file now holds 13, this window 15"},
    };
    ASSERT_NO_FATAL_FAILURE(startOther());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runIn(other->main(), c.command, [&](QDialog& w) {
            typeAndLeave(w, c.box, c.otherSets);
            pressOK(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(stored(c.section, c.name), c.otherSets) << "saved at the other copy's OK";
        bool openAfterNo = false;
        runIn(program->main(), c.command, [&](QDialog& w) {
            EXPECT_EQ(w.findChild<QLineEdit*>(c.box)->text(), c.shownAs) << "opened on the file";
            {
                auto store = platform::SettingsStore::open(settingsPath);
                ASSERT_TRUE(store.ok());
                ASSERT_TRUE((*store)->saveString(c.section, c.name, c.meanwhile));
            }
            typeAndLeave(w, c.box, c.mine);
            const std::size_t seen = messages.requests().size();
            messages.queueAnswer(platform::ui::Answer::No);
            pressOK(w);
            ASSERT_EQ(messages.requests().size(), seen + 1);
            EXPECT_TRUE(messages.requests().back().text.contains(c.asked))
                << messages.requests().back().text.toStdString();
            openAfterNo = w.isVisible();
            EXPECT_EQ(stored(c.section, c.name), c.meanwhile) << "No writes nothing";
            if (!openAfterNo) return;
            messages.queueAnswer(platform::ui::Answer::Yes);
            pressOK(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_TRUE(openAfterNo) << "No keeps the window open";
        EXPECT_EQ(stored(c.section, c.name), c.mine) << "Yes writes the window's value";
    }
    EXPECT_EQ(program->main().session().currentFolder().Options.GroupLaps, 5);
    EXPECT_EQ(program->main().session().currentFolder().TrackCorrectionPercent, 15);
    // The closes write neither again over another program's later values.
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString(kFolder, "GroupLaps", "7"));
        ASSERT_TRUE((*store)->saveString(kTrack, "TrackCorrection", "9"));
    }
    closeMain();
    closeOther();
    EXPECT_EQ(stored(kFolder, "GroupLaps"), "7");
    EXPECT_EQ(stored(kTrack, "TrackCorrection"), "9");
}

// A window that opens on what another copy saved (Options and Report Setup cancelled or OK'd
// unchanged, Group Laps and Track Data OK'd unchanged, On New Data clicked to the value the other
// copy set) leaves this copy holding the other copy's value: when the other copy then sets the
// value back, this copy's close writes nothing over it.
TEST_F(SettingsConfirmedTest, ACloseWritesNoValueAnotherCopyConfirmedLater) {
    struct Case {
        const char* command;
        const char* section;
        const char* name;
        const char* otherSets;  // then set back to what was stored before
        bool pressOk;           // OK unchanged, else Cancel; a menu entry opens no window
        bool window = true;
    };
    const Case cases[] = {
        {"mnuOptions", "Analysis\\Print", "PrintTopLegend", "700", false},
        {"mnuReportSetup", "Analysis\\Reports", "Template", "/data/reports/other.xlsx", false},
        // Report Setup opens on every option as stored, not only on the report settings it shows.
        {"mnuReportSetup", "Analysis\\Print", "PrintTopLegend", "700", false},
        {"mnuReportSetup", "Analysis\\UserOptions", "EventMarkers", nullptr, true},
        {"mnuGroupLaps", kFolder, "GroupLaps", "4", true},
        {"mnuTrackData", kTrack, "TrackCorrection", "12", true},
        {"mnuOnNewData", kFolder, "UpdateOnNewData", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A copy of its own for each window: another window's opening follows the settings too.
        if (!program) {
            ASSERT_NO_FATAL_FAILURE(start());
        }
        const std::string was = stored(c.section, c.name);
        const std::string other = c.otherSets                                       ? c.otherSets
                                  : platform::parseBoolSetting(was).value_or(false) ? "False"
                                                                                    : "True";
        {
            auto store = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE((*store)->saveString(c.section, c.name, other));
        }
        if (c.window) {
            runIn(program->main(), c.command, [&](QDialog& w) {
                if (c.pressOk) pressOK(w);
            });
        } else {
            ASSERT_TRUE(program->main().actions().trigger(c.command));
        }
        EXPECT_EQ(stored(c.section, c.name), other) << "nothing written at the window's end";
        {
            auto store = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(store.ok());
            if (was == "(none)") {
                ASSERT_TRUE((*store)->deleteValue(c.section, c.name));
            } else {
                ASSERT_TRUE((*store)->saveString(c.section, c.name, was));
            }
        }
        closeMain();
        EXPECT_EQ(stored(c.section, c.name), was) << "written at the close";
    }
}

}  // namespace settings_confirmed
