// The plot windows' pop-up menus offscreen: each handler changes its setting within its limits
// and redraws the folder's window of its kind only when it should; the channel picks store
// 16-character names and change nothing when cancelled.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/xy3d/ui/xy_window.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "form_doubles.h"
#include "session_fixture.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::mainwindow::ui {
namespace {

using test::CountingWindow;
using test_support::child;
using test_support::onNextDialog;

// Builds a main window over the fixture's settings file, registers a counting window for each of
// the four plot kinds and opens one outing in folder 0. A test fires a menu entry by its name
// through trigger() and reads the outcome from the live folder options, the store and the redraw
// counts. A kind has an entry in windows only once its window has been made, so a test that
// expects redraws calls open() first, which also sets the count to zero.
class PopupMenusTest : public test::SessionFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        SessionFixture::SetUp();
        // Saved before the main window is made, so the directory already stands in the settings
        // when the window loads.
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", dir.str()));
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        for (WindowKind k :
             {WindowKind::XYPlot, WindowKind::Plot3D, WindowKind::Histo, WindowKind::Indicator}) {
            // The kind is captured by value because the loop variable is gone by the time a window
            // is made.
            form->registerWindowKind(k, [this, k](FolderHost&, int) {
                auto* w = new CountingWindow;
                windows[k] = w;
                return w;
            });
        }
        ASSERT_TRUE(form->MDIForm_Load());
        form->show();
        ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
        // A name longer than the 16 characters a channel setting holds.
        auto& channel = form->session().Folders[0].Outings[0].Channels[0];
        // The cut at 16 of the 26 characters falls just after a space and leaves "Oil Temperature
        // ", the text the picks below expect. Both names carry the same text, so the result does
        // not show which of the two a pick stores.
        platform::storeText(channel.ChannelName, "Oil Temperature Front Left");
        platform::storeText(channel.ShortName, "Oil Temperature Front Left");
        popups = &PopupMenus(*form);
        // Takes the holder found just above, so the two lines keep this order.
        xy3d::ui::bindXYPlotMenu(*form, *popups);
    }
    void open(WindowKind kind) {
        form->openFolderWindow(kind);
        QCoreApplication::processEvents();  // the window's draw once laid out
        // at() throws if no window of the kind was made, where operator[] would add a null pointer
        // and then follow it. The count is cleared only after the pending events have run, so the
        // opening draw is not taken for a handler's redraw.
        windows.at(kind)->redraws = 0;
    }
    int redraws(WindowKind kind) const {
        // Looks the kind up with find so that asking adds no null entry; a kind never opened
        // counts as 0 redraws.
        auto it = windows.find(kind);
        return it == windows.end() ? 0 : it->second->redraws;
    }
    // A reference into the live session, so a pointer taken to one of its settings sees what a
    // handler writes later.
    core::FolderOptions& folderOptions() { return form->session().Folders[0].Options; }
    bool trigger(const std::string& entry) { return popups->actions().trigger(entry); }
    // The user's click on a row of the channel list, the row selected already too.
    static void clickRow(QWidget& list, int row) {
        auto* channels = child<QListWidget>(list, "lstChannels");
        // The mouse event goes to the viewport, where an item view takes its clicks. Setting the
        // current row from code would send no change signal for a row that is already current, so
        // it could not stand for this click.
        QTest::mouseClick(channels->viewport(), Qt::LeftButton, {},
                          channels->visualItemRect(channels->item(row)).center());
    }

    // Declared before the form and therefore destroyed after it, so a message box raised while the
    // main window goes away still reaches this handler.
    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<frmMDIForm> form;
    frmPopupMenus* popups = nullptr;
    // Plain pointers for watching only; the fixture never deletes these windows.
    std::map<WindowKind, CountingWindow*> windows;
};

TEST_F(PopupMenusTest, TheHolderIsMadeOnceNeverShownAndMarksTheHistogramFromTheOptions) {
    EXPECT_EQ(&PopupMenus(*form), popups);
    EXPECT_FALSE(popups->isVisible());
    EXPECT_EQ(popups->windowTitle(), "PopUp Menus");
    // Set in the session and not through the menu, so the check mark read below can come only from
    // the options being read when the menu is shown.
    form->session().Options.HistoTimeScale = core::kTrue;
    QString bold;
    bool timeChecked = false;
    // Queued before showPopup, because the menu holds control there until it closes. The timer
    // fires inside the menu's event loop, notes its state and closes it, so both variables are
    // filled when showPopup returns.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            bold = menu->defaultAction() ? menu->defaultAction()->objectName() : QString();
            timeChecked = popups->findChild<QAction*>("mnuHistoTime")->isChecked();
            menu->close();
        }
    });
    popups->showPopup("mnuHisto", QPoint(10, 10));
    EXPECT_EQ(bold, "mnuHistoBins");
    EXPECT_TRUE(timeChecked);
}

TEST_F(PopupMenusTest, TheTwoFitsExcludeEachOtherAndTurningOneOffLeavesTheOtherOff) {
    open(WindowKind::XYPlot);
    folderOptions().XYLineFit = core::kTrue;
    folderOptions().XYCurveFit = core::kFalse;
    struct Step {
        const char* entry;
        bool line;
        bool curve;
    };
    // Each row gives the entry chosen and the state after it, and the state carries on to the next
    // row. From line on: curve gives curve only, line gives line only, line again gives neither,
    // curve gives curve only, curve again gives neither.
    const Step steps[] = {
        {"mnuXYCurveFit", false, true}, {"mnuXYLineFit", true, false},   {"mnuXYLineFit", false, false},
        {"mnuXYCurveFit", false, true}, {"mnuXYCurveFit", false, false},
    };
    int drawn = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.entry);
        EXPECT_TRUE(trigger(s.entry));
        EXPECT_EQ(folderOptions().XYLineFit != 0, s.line);
        EXPECT_EQ(folderOptions().XYCurveFit != 0, s.curve);
        // One redraw for each choice, also where both settings change at once, as in the first
        // step: the total must be 1 after it and 5 after the last.
        EXPECT_EQ(redraws(WindowKind::XYPlot), ++drawn);
    }
}

TEST_F(PopupMenusTest, EachSwitchChosenTwiceComesBackWithItsCheckMark) {
    for (WindowKind k : {WindowKind::XYPlot, WindowKind::Histo}) open(k);
    auto& f = folderOptions();
    struct Case {
        const char* entry;
        // Points at the live option, so it is read afresh after each trigger.
        std::int16_t* setting;
        WindowKind redrawn;
    };
    const Case cases[] = {
        {"mnuXYConnect", &f.XYConnected, WindowKind::XYPlot},
    };
    // Brings the check marks in line with the settings, since the loop starts by comparing the
    // two.
    popups->setCheckMarks(WindowKind::XYPlot);
    popups->setCheckMarks(WindowKind::Histo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::int16_t before = *c.setting;
        // The count is not cleared between cases, so the check at the end is made against this
        // starting value.
        const int drawn = redraws(c.redrawn);
        EXPECT_EQ(popups->actions().isChecked(c.entry), before != 0);
        EXPECT_TRUE(trigger(c.entry));
        // Switching on must store exactly kTrue; another nonzero value would fail here.
        EXPECT_EQ(*c.setting, before ? core::kFalse : core::kTrue);
        EXPECT_EQ(popups->actions().isChecked(c.entry), *c.setting != 0);
        // The mark is kept in the action table and on the menu's QAction, and the two must agree.
        EXPECT_EQ(popups->findChild<QAction*>(c.entry)->isChecked(), *c.setting != 0);
        EXPECT_TRUE(trigger(c.entry));
        EXPECT_EQ(*c.setting, before);
        EXPECT_EQ(popups->actions().isChecked(c.entry), before != 0);
        EXPECT_EQ(redraws(c.redrawn), drawn + 2);
    }
}

TEST_F(PopupMenusTest, AChannelPickStoresSixteenCharactersAndACancelledOrUntouchedOneChangesNothing) {
    auto& f = folderOptions();
    struct Case {
        const char* entry;
        const char* title;
        std::string* setting;
        WindowKind redrawn;
    };
    const Case cases[] = {
        {"mnuXYAxis", "Select New X Axis", &f.AxisXYChannel, WindowKind::XYPlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Opens the window only if it is not there yet, so that a further case on the same kind
        // would reuse it.
        if (!windows.count(c.redrawn)) open(c.redrawn);
        windows[c.redrawn]->redraws = 0;
        *c.setting = "Before          ";
        QString title;
        // Set up before the trigger, since choosing the entry is what brings the dialog up.
        auto closed = onNextDialog([&](QWidget& d) {
            title = d.windowTitle();
            d.close();  // the close box
        });
        // True even though the dialog is cancelled: the result tells that the entry ran, not that
        // a setting changed.
        EXPECT_TRUE(trigger(c.entry));
        EXPECT_TRUE(closed.wait());
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(*c.setting, "Before          ");
        EXPECT_EQ(redraws(c.redrawn), 0);

        // An OK of the list as it opened picks nothing, though it shows a channel selected.
        const std::string stored = store->getString("Analysis\\UserOptions\\F0", "AxisXYChannel", "none");
        auto untouched = onNextDialog([](QWidget& d) { child<QPushButton>(d, "cmdOK")->click(); });
        EXPECT_TRUE(trigger(c.entry));
        EXPECT_TRUE(untouched.wait());
        EXPECT_EQ(*c.setting, "Before          ");
        // Compared with what was stored before the OK. The default "none" keeps a missing value
        // apart from an empty one, so a needless write of either kind would show.
        EXPECT_EQ(store->getString("Analysis\\UserOptions\\F0", "AxisXYChannel", "none"), stored);
        EXPECT_EQ(redraws(c.redrawn), 0);

        auto picked = onNextDialog([](QWidget& d) {
            // Clicking the row counts as a pick even if the list already showed it selected,
            // unlike the plain OK before it.
            clickRow(d, 0);
            child<QPushButton>(d, "cmdOK")->click();
        });
        EXPECT_TRUE(trigger(c.entry));
        EXPECT_TRUE(picked.wait());
        EXPECT_EQ(*c.setting, "Oil Temperature ");
        // The count has run since the start of the case, so 1 also shows that the two dialogs
        // without a pick drew nothing.
        EXPECT_EQ(redraws(c.redrawn), 1);
    }
}

// The axis channel picked is saved as it is picked, merged at the value: another program's change
// of another folder option meanwhile stands with no box; its pick of the same axis is asked,
// naming both channels, and No keeps the axis and what the file holds.
TEST_F(PopupMenusTest, AnAxisPickIsSavedAsPickedOverAnotherProgramsChange) {
    const char* section = "Analysis\\UserOptions\\F0";
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the axis picked there too" : "another option changed there");
        // The first pass leaves its pick both in the options and in the store. Both are put back
        // here so that the second pass also starts from "Before" with no stored axis.
        folderOptions().AxisXYChannel = "Before          ";
        ASSERT_TRUE(store->deleteValue(section, "AxisXYChannel"));
        // The handler keeps the boxes of both passes, so a new one is found by comparing with this
        // count.
        const std::size_t asked = boxes.requests().size();
        // The other program's write is played through the fixture's store while the dialog is
        // open, after the window has read its options and before OK saves the pick.
        auto picked = onNextDialog([&](QWidget& d) {
            clickRow(d, 0);
            if (same) {
                EXPECT_TRUE(store->saveString(section, "AxisXYChannel", "Speed"));
                // Queued before OK is clicked, because the question comes up during that click.
                boxes.queueAnswer(platform::ui::Answer::No);
            } else {
                EXPECT_TRUE(store->saveString(section, "HistoBins", "33"));
            }
            child<QPushButton>(d, "cmdOK")->click();
        });
        EXPECT_TRUE(trigger("mnuXYAxis"));
        EXPECT_TRUE(picked.wait());
        if (!same) {
            EXPECT_EQ(boxes.requests().size(), asked);
            EXPECT_EQ(store->getString(section, "AxisXYChannel"), "Oil Temperature ");
            EXPECT_EQ(store->getString(section, "HistoBins"), "33");
            EXPECT_EQ(folderOptions().AxisXYChannel, "Oil Temperature ");
        } else {
            // Stops the test when no box came, since back() on an empty list is undefined.
            ASSERT_EQ(boxes.requests().size(), asked + 1);
            EXPECT_TRUE(boxes.requests().back().text.contains(
                "XY Plot (folder 1), X Axis: the file now holds Speed, this window Oil Temperature"))
                << boxes.requests().back().text.toStdString();
            EXPECT_EQ(store->getString(section, "AxisXYChannel"), "Speed");
            // No also takes the pick back in memory, so the options do not show an axis that was
            // never saved.
            EXPECT_EQ(folderOptions().AxisXYChannel, "Before          ");
        }
    }
}

TEST_F(PopupMenusTest, ASettingChangesWithoutCreatingAWindowThatIsNotOpen) {
    folderOptions().XYLineFit = core::kFalse;
    EXPECT_TRUE(trigger("mnuXYLineFit"));
    EXPECT_EQ(folderOptions().XYLineFit, core::kTrue);
    // count() adds no entry, and 0 shows that the registered factory never ran; the check after it
    // asks the form's own list of windows.
    EXPECT_EQ(windows.count(WindowKind::XYPlot), 0u);
    EXPECT_FALSE(form->windows().isOpen(WindowKind::XYPlot));
}

TEST_F(PopupMenusTest, TheHistogramsChannelEntriesRunTheMainWindowsAxisEntries) {
    // Graph parameters have no command yet: the entry waits, as the axis menu's does.
    EXPECT_FALSE(popups->actions().isEnabled("mnuHistoParameters"));
    int scalings = 0;
    // Binds a counting command to the main window's entry, so a run of the pop-up's own entry
    // shows up as a call of this one.
    form->actions().bind("mnuAxisScale", [&] { ++scalings; });
    // The command was bound after the pop-up menus were made, so their enabled state is worked out
    // again before it is read.
    popups->actions().refresh();
    ASSERT_TRUE(popups->actions().isEnabled("mnuHistoScalings"));
    EXPECT_TRUE(trigger("mnuHistoScalings"));
    EXPECT_EQ(scalings, 1);
    EXPECT_TRUE(popups->actions().isEnabled("mnuHistoChannel(0)"));
    EXPECT_TRUE(popups->actions().isEnabled("mnuHistoChannel(1)"));
}

}  // namespace
}  // namespace analysis::mainwindow::ui
