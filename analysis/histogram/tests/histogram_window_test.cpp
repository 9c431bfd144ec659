// The histogram window opened through the analysis main window on the sample outing, as the
// program runs it: its menu entry, its pop-up menu's entries and the graph parameters dialog.

#include "analysis/histogram/ui/histogram_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "analysis/core/reference_lap.h"
#include "analysis/histogram/ui/frmChlParameters.h"
#include "analysis/histogram/ui/frmHisto.h"
#include "analysis/histogram/ui/frmHistoScale.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::histogram {
namespace {

using mainwindow::WindowKind;
using test_support::child;
using test_support::onNextDialog;

// The program on the sample install with the sample outing (three laps of 20 s at 100 samples a
// second: Throttle 0..100 %, Brake Press, RPM, System Speed) in folder 0, lap 1 of the throttle
// and the speed shown, the throttle the axis channel.
class HistogramWindowTest : public analysis::test::SampleMainWindow {
protected:
    // Each helper step is wrapped because a fatal gtest failure leaves only the function it
    // happens in. Without the wrapper SetUp would go on and dereference a main window that was
    // never made. Both kinds of window are registered before startMain, and the outing is opened
    // after it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        // The lambda puts off the lookup of the pop-up menus until the histogram asks for them, so
        // registration does not need them yet. It captures the fixture, which outlives every call
        // made during a test.
        registerHistogramWindow(
            *main, [this]() -> mainwindow::ui::frmPopupMenus& { return mainwindow::ui::PopupMenus(*main); });
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        // Lap 1 with channels 3 and 0 gives two shown traces, which is the count the first test
        // expects.
        showOnly(1, {3, 0});
        main->LoadTreeData();
        // The zoom range is in milliseconds: 0 to 20000 is the whole 20 s lap, or 2000 sample
        // steps at 100 a second. The counts of 2000 in the tests below rest on this.
        folder().TimeZoomRange = {0, 20000};
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    // The accessors return references into the live session, so a test that writes through them
    // changes what the program reads at its next redraw.
    core::ChannelRecord& throttle() { return folder().Outings[0].Channels[0]; }
    // Null when no histogram is open, and also when the registered window is of another type,
    // since the cast is checked.
    frmHisto* histogram() const { return dynamic_cast<frmHisto*>(main->folderWindow(WindowKind::Histo)); }
    mainwindow::ui::frmPopupMenus& popups() { return mainwindow::ui::PopupMenus(*main); }
    /// An entry of the histogram's pop-up menu as the user sees it.
    QAction* popupEntry(const QString& caption) {
        // The lookup compares the full caption, ampersand included, so callers pass the text with
        // its mnemonic. A missing menu or caption gives null, which callers assert on before they
        // use the entry.
        QMenu* menu = popups().popupMenu("mnuHisto");
        if (!menu) return nullptr;
        // The signal is sent by hand because the menu is never popped up here. Slots connected to
        // it get to bring the entries up to date before they are searched.
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions())
            if (entry->text() == caption) return entry;
        return nullptr;
    }
    // Opens the window through its menu entry and checks the disabled state on the way. It expects
    // to find the entry disabled and leaves it enabled, so a test calls it once. The checks are
    // EXPECT, as ASSERT cannot be used in a function that returns a value; the null result tells
    // the caller to stop.
    frmHisto* openHistogram() {
        // The basic edition shows "&Histograms" disabled; where the edition allows it, the entry
        // opens the window.
        QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&Histograms"));
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        EXPECT_TRUE(entry->isVisible());
        EXPECT_FALSE(entry->isEnabled());
        // Triggering by name must be refused as well, so that the disabled state holds for more
        // than the visible entry.
        EXPECT_FALSE(main->actions().trigger("mnuHistogram"));
        main->actions().setEnabled("mnuHistogram", true);
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        frmHisto* window = histogram();
        // A message raised while the window opened is turned into a failure carrying its text,
        // which tells more than a null window would.
        for (const auto& r : messages.requests()) ADD_FAILURE() << r.text.toStdString();
        if (window) {
            // Mouse and key events are sent to the plot later, so the window has to be on screen
            // before the test goes on.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    // A label that does not exist reads "(none)", which keeps it apart from one that exists and is
    // empty.
    QString label(QWidget* window, const QString& name) const {
        auto* l = window->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("(none)");
    }
    // As a fixture member the handler is in place before SetUp runs and stays until after
    // TearDown, so messages from the whole test are collected instead of waiting for a user.
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(HistogramWindowTest, OpensFromTheViewMenuAndCountsEveryShownTrace) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Histo));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Throttle - Histogram"));
    EXPECT_EQ(label(window, "lblChannel_0"), QStringLiteral("X - Data"));
    EXPECT_EQ(label(window, "lblChannel_1"), QStringLiteral("Y - Data"));
    EXPECT_EQ(folder().ShownTraceCount, 2);
    const auto& trace = folder().Outings[0].Laps[1].Channels[0];
    EXPECT_EQ(trace.HistoSampleCount, 2000) << "20 s at 100 a second";
    // Twenty bins divide the range and one further entry follows them: the parameters test below
    // finds the range's top at the end of bins[19].
    ASSERT_EQ(trace.Bins.size(), 21u);
    // Every sample of the window inside the throttle's range is counted once; full throttle
    // (the range's top) falls in no bin.
    std::int32_t counted = 0;
    for (const auto& bin : trace.Bins) counted += bin.Count;
    std::int32_t inside = 0;
    // Both ends of the window are looked at, so 2001 samples are compared although
    // HistoSampleCount is 2000. The lower limit is inclusive and the upper one exclusive: a sample
    // at 0 % counts, one at 100 % does not.
    for (std::size_t k = 0; k <= 2000; ++k)
        if (trace.Samples[k] >= throttle().ScaleMinimum && trace.Samples[k] < throttle().ScaleMaximum)
            ++inside;
    EXPECT_EQ(counted, inside);
    // Without this, a histogram that counted nothing would pass whenever the expected number was
    // also zero.
    EXPECT_GT(counted, 0);
    EXPECT_GT(folder().HistoMaxFraction, 0.0f);

    // The mouse over the plot: the throttle's value under it and the height read out.
    auto* picture = window->findChild<QWidget*>("picGraph");
    ASSERT_NE(picture, nullptr);
    QTest::mouseMove(picture, QPoint(picture->width() / 2, picture->height() / 2));
    // The read-out is polled because the move may reach the plot only once the event loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label(window, "lblData_0").isEmpty(); }));
    EXPECT_FALSE(label(window, "lblData_1").isEmpty());
}

TEST_F(HistogramWindowTest, GraphParametersSetTheRangeTheBinsDivideAndReadItBack) {
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(throttle().AutoScale, core::kFalse) << "the throttle's scale follows its fixed range";
    QAction* entry = popupEntry(QStringLiteral("&Graph Parameters"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());

    QString shownMin, shownMax;
    {
        // The callback has to be armed before the entry is triggered: frmChlParameters::edit runs
        // the dialog modally and comes back only when it has closed. The dialog is gone by then,
        // so its texts are copied into variables that outlive it.
        auto typed = onNextDialog<frmChlParameters>([&](frmChlParameters& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Local Parameters"));
            shownMin = child<QLineEdit>(d, "txtMin")->text();
            shownMax = child<QLineEdit>(d, "txtMax")->text();
            child<QLineEdit>(d, "txtMin")->setText("10");
            child<QLineEdit>(d, "txtMax")->setText("90");
            child<QCheckBox>(d, "chkHoriz")->setChecked(false);
            child<QPushButton>(d, "cmdOK")->click();
        });
        entry->trigger();
        ASSERT_TRUE(typed.wait());
    }
    // The texts carry four digits after a leading blank: 0 reads " 0.000", 100 reads " 100.0" and
    // 10 later reads " 10.00".
    EXPECT_EQ(shownMin, QStringLiteral(" 0.000"));
    EXPECT_EQ(shownMax, QStringLiteral(" 100.0"));
    EXPECT_EQ(throttle().ScaleMinimum, 10.0f);
    EXPECT_EQ(throttle().ScaleMaximum, 90.0f);
    EXPECT_EQ(main->session().Options.HorizontalGrid, core::kFalse);
    const auto& bins = folder().Outings[0].Laps[1].Channels[0].Bins;
    // This has to be an ASSERT, because the lines below index entries 0 and 19.
    ASSERT_EQ(bins.size(), 21u);
    // Twenty bins over 10 to 90 are 4 wide each, so the first starts at 10 and the twentieth ends
    // at 90.
    EXPECT_EQ(bins[0].Low, 10.0f) << "the histogram was counted again over the new range";
    EXPECT_EQ(bins[19].High, 90.0f);

    // Opened again, the dialog reads the new range back; a range that does not rise is kept out
    // while the grid choice still applies.
    {
        auto again = onNextDialog<frmChlParameters>([&](frmChlParameters& d) {
            shownMin = child<QLineEdit>(d, "txtMin")->text();
            shownMax = child<QLineEdit>(d, "txtMax")->text();
            EXPECT_FALSE(child<QCheckBox>(d, "chkHoriz")->isChecked());
            // The dialog hands 50 and 20 back as typed, since edit does not compare them; refusing
            // the pair is left to the code that called it. Both limits must then stay at 10 and
            // 90, not just the one that is out of order.
            child<QLineEdit>(d, "txtMin")->setText("50");
            child<QLineEdit>(d, "txtMax")->setText("20");
            child<QCheckBox>(d, "chkHoriz")->setChecked(true);
            child<QPushButton>(d, "cmdOK")->click();
        });
        entry->trigger();
        ASSERT_TRUE(again.wait());
    }
    EXPECT_EQ(shownMin, QStringLiteral(" 10.00"));
    EXPECT_EQ(shownMax, QStringLiteral(" 90.00"));
    EXPECT_EQ(throttle().ScaleMinimum, 10.0f);
    EXPECT_EQ(throttle().ScaleMaximum, 90.0f);
    EXPECT_EQ(main->session().Options.HorizontalGrid, core::kTrue);

    // The close box changes nothing.
    {
        // Closing a QDialog rejects it, so edit returns before it copies anything back. Both a
        // limit and a grid box are changed first, so that a value leaking through would show in
        // the checks below.
        auto closed = onNextDialog<frmChlParameters>([&](frmChlParameters& d) {
            child<QLineEdit>(d, "txtMin")->setText("0");
            child<QCheckBox>(d, "chkVert")->setChecked(false);
            d.close();
        });
        entry->trigger();
        ASSERT_TRUE(closed.wait());
    }
    EXPECT_EQ(throttle().ScaleMinimum, 10.0f);
    EXPECT_EQ(main->session().Options.VerticalGrid, core::kTrue);
}

// The same dialog works on the time window here. It shows and takes seconds while the folder
// stores milliseconds: 20000 is shown as " 20.00", and a typed 8.5 is stored as 8500.
TEST_F(HistogramWindowTest, GraphParametersOfTheTimeGraphSetItsTimeWindowInSeconds) {
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* graph = main->folderWindow(WindowKind::Graph);
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    ASSERT_TRUE(main->actions().isEnabled("mnuChannelParameters"));
    auto typed = onNextDialog<frmChlParameters>([&](frmChlParameters& d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtMax")->text(), QStringLiteral(" 20.00"));
        child<QLineEdit>(d, "txtMin")->setText("2");
        child<QLineEdit>(d, "txtMax")->setText("8.5");
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(main->actions().trigger("mnuChannelParameters"));
    ASSERT_TRUE(typed.wait());
    EXPECT_EQ(folder().TimeZoomRange.Start, 2000);
    EXPECT_EQ(folder().TimeZoomRange.End, 8500);
}

TEST_F(HistogramWindowTest, HistogramBinsStayWithinFourToThirtyTwoAndTheSameValueDrawsNothing) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    QAction* entry = popupEntry(QStringLiteral("Histogram &Bins"));
    ASSERT_NE(entry, nullptr);
    struct Case {
        const char* typed;  // nullptr: Cancel
        std::int16_t stored;
        bool redrawn;
    };
    // Values are clamped to 4 and 32. Halves go to the even neighbour: 10.5 gives 10 and 11.5
    // gives 12.
    const Case cases[] = {
        {"2", 4, true},     {"40", 32, true},  {"10.5", 10, true},
        {"11.5", 12, true}, {"20", 20, false}, {nullptr, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Cancel");
        // Each case starts from 20 both in memory and in the settings store. The case before may
        // have saved another count, and a stored value that differs from the window's would bring
        // up the question tested further down.
        folder().Options.HistoBins = 20;
        ASSERT_TRUE(main->settings().saveString(
            "Analysis\\UserOptions\\F" + std::to_string(main->session().CurrentFolder), "HistoBins", "20"));
        // The redraw brings the bins back to 21 entries, so that the check at the end of the case
        // does not see those of the case before.
        window->DrawHistograms();
        QString shown;
        auto answered = onNextDialog([&](QWidget& d) {
            // The offered value is read before anything is typed over it, and compared as a number
            // later so that its formatting does not matter.
            shown = child<QLineEdit>(d, "txtDataIn")->text();
            if (!c.typed) return child<QPushButton>(d, "cmdCancel")->click();
            child<QLineEdit>(d, "txtDataIn")->setText(c.typed);
            child<QPushButton>(d, "cmdOK")->click();
        });
        entry->trigger();
        EXPECT_TRUE(answered.wait());
        EXPECT_EQ(shown.toFloat(), 20.0f);
        EXPECT_EQ(folder().Options.HistoBins, c.stored);
        // A redraw counts with the new bins.
        EXPECT_EQ(folder().Outings[0].Laps[1].Channels[0].Bins.size(),
                  static_cast<std::size_t>(c.redrawn ? c.stored + 1 : 21));
    }
}

TEST_F(HistogramWindowTest, TheYScaleStaysWithinTenToAHundredAndItsCloseBoxChangesNothing) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    QAction* entry = popupEntry(QStringLiteral("Se&t Y Scale"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    struct Case {
        const char* typed;  // nullptr: the close box
        bool autoScale;
        float stored;
    };
    // Limits are 10 and 100. The leading number of a text is used, so "55.5xyz" gives 55.5, and a
    // text without one ends at the lower limit. The order matters: the close box case expects the
    // 40 left by the case before it.
    const Case cases[] = {
        {"5", false, 10.0f},   {"250", false, 100.0f}, {"55.5xyz", false, 55.5f},
        {"abc", false, 10.0f}, {"40", true, 40.0f},    {nullptr, false, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "close box");
        const std::int16_t autoBefore = main->session().Options.HistoAutoScale;
        // The marker -1 cannot be mistaken for a drawn result, as the fraction is positive once
        // samples are counted. If it is still there after the dialog, no redraw took place.
        folder().HistoMaxFraction = -1;  // a redraw sets it again
        auto answered = onNextDialog<frmHistoScale>([&](frmHistoScale& d) {
            if (!c.typed) {
                // The box is flipped whatever its state, so a close that applied it would change
                // HistoAutoScale and be caught.
                child<QCheckBox>(d, "chkAuto")->setChecked(!child<QCheckBox>(d, "chkAuto")->isChecked());
                return void(d.close());
            }
            child<QCheckBox>(d, "chkAuto")->setChecked(c.autoScale);
            child<QLineEdit>(d, "txtDataIn")->setText(c.typed);
            child<QPushButton>(d, "cmdOK")->click();
        });
        entry->trigger();
        EXPECT_TRUE(answered.wait());
        EXPECT_EQ(folder().Options.HistoScale, c.stored);
        EXPECT_EQ(folder().HistoMaxFraction == -1, c.typed == nullptr) << "redrawn after OK only";
        EXPECT_EQ(main->session().Options.HistoAutoScale,
                  c.typed ? (c.autoScale ? core::kTrue : core::kFalse) : autoBefore);
    }
}

TEST_F(HistogramWindowTest, TimeAndCombinedOutingsAreSwitchedWithTheirCheckMarks) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    auto& u = main->session().Options;
    // Each case keeps a pointer to the option behind its entry, so one loop can compare the stored
    // flag with the check mark.
    const struct {
        const char* caption;
        std::int16_t* option;
    } cases[] = {{"&Y Axis in Time", &u.HistoTimeScale}, {"&Combine Outings", &u.HistoTotal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QAction* entry = popupEntry(QString::fromUtf8(c.caption));
        ASSERT_NE(entry, nullptr);
        const std::int16_t before = *c.option;
        // Triggered twice, the entry must return to where it began, whichever state the option had
        // at the start. That also leaves the options unchanged for the next case.
        entry->trigger();
        EXPECT_EQ(*c.option, before ? core::kFalse : core::kTrue);
        EXPECT_EQ(entry->isChecked(), *c.option != 0);
        entry->trigger();
        EXPECT_EQ(*c.option, before);
        EXPECT_EQ(entry->isChecked(), before != 0);
    }
    // Combined: the totals of the axis channel over the one shown lap.
    u.HistoTotal = core::kTrue;
    window->DrawHistograms();
    EXPECT_EQ(folder().HistoTotalCount, 2000.0f);
}

// A step of the axis channel relabels the folder's windows and redraws none of them: the time
// graph keeps its traces, and the combined histogram its totals of the old channel until the
// next full redraw; the bottom axis and the captions name the new channel.
TEST_F(HistogramWindowTest, AnAxisStepRelabelsTheWindowsAndKeepsTheCombinedTotals) {
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    QAction* combine = popupEntry(QStringLiteral("&Combine Outings"));
    ASSERT_NE(combine, nullptr);
    combine->trigger();
    ASSERT_EQ(main->session().Options.HistoTotal, core::kTrue);
    // A full redraw first makes sure that the totals recorded next belong to the throttle.
    main->RedrawFolderWindows();
    // The totals are copied, not referenced: a reference would follow the later redraws and
    // compare equal to itself.
    const std::vector<float> throttleTotals = folder().HistoTotalBins;
    const std::uint64_t graphRedraws = graph->graph().fullRedraws();
    ASSERT_EQ(graph->windowTitle(), QStringLiteral("Throttle vs Time"));

    QAction* next = popupEntry(QStringLiteral("&Next Channel"));
    ASSERT_NE(next, nullptr);
    next->trigger();
    // The step goes from channel 0 to 3 because the two channels between them have no shown trace.
    ASSERT_EQ(folder().CurrentChannel, 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("System Speed - Histogram"));
    EXPECT_EQ(graph->windowTitle(), QStringLiteral("System Speed vs Time"));
    EXPECT_EQ(folder().HistoTotalBins, throttleTotals) << "the totals of the last full redraw";
    EXPECT_EQ(graph->graph().fullRedraws(), graphRedraws) << "the traces are not drawn again";

    // The full redraw shows that the totals and traces were merely left as they were by the step,
    // and do follow the new channel when drawn again.
    main->RedrawFolderWindows();
    EXPECT_NE(folder().HistoTotalBins, throttleTotals) << "the speed summed at the next full redraw";
    EXPECT_GT(graph->graph().fullRedraws(), graphRedraws);
}

// The bins given in Histogram Bins are saved as the user gives them, merged at the value: another
// program's count given meanwhile is asked about, naming both, and No keeps the bins as they were.
TEST_F(HistogramWindowTest, TheBinsGivenAreSavedAsGivenOverAnotherProgramsCount) {
    ASSERT_NE(openHistogram(), nullptr);
    QAction* entry = popupEntry(QStringLiteral("Histogram &Bins"));
    ASSERT_NE(entry, nullptr);
    // This test has a handler of its own, so its list holds nothing from opening the window, and
    // it can be given answers in advance.
    platform::ui::ScopedMessageHandler boxes;
    // A second store opened on the same settings file plays the other program.
    auto opened = platform::SettingsStore::open(m_scratch.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& other = **opened;
    const std::string section = "Analysis\\UserOptions\\F" + std::to_string(main->session().CurrentFolder);
    // The pass without a conflict comes first: it expects an empty list of messages, and the
    // second pass then expects exactly one.
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the bins given there too" : "the scale given there");
        folder().Options.HistoBins = 20;
        // The first pass leaves 30 in the file. Removing it gives both passes the same start, with
        // 20 in the window and no stored count.
        ASSERT_TRUE(other.deleteValue(section, "HistoBins"));
        auto given = test_support::onNextDialog([&](QWidget& d) {
            test_support::child<QLineEdit>(d, "txtDataIn")->setText("30");
            // The other program writes while the dialog is open, after the window has taken its
            // value and before OK saves. Writing the same name brings up the question; writing
            // HistoScale does not, and both values are kept.
            if (same) {
                EXPECT_TRUE(other.saveString(section, "HistoBins", "40"));
                // The answer is queued before OK is clicked, because the question comes up while
                // that click is being handled.
                boxes.queueAnswer(platform::ui::Answer::No);
            } else {
                EXPECT_TRUE(other.saveString(section, "HistoScale", "80"));
            }
            test_support::child<QPushButton>(d, "cmdOK")->click();
        });
        entry->trigger();
        EXPECT_TRUE(given.wait());
        if (!same) {
            EXPECT_TRUE(boxes.requests().empty());
            EXPECT_EQ(other.getString(section, "HistoBins"), "30");
            EXPECT_EQ(other.getString(section, "HistoScale"), "80");
            EXPECT_EQ(folder().Options.HistoBins, 30);
        } else {
            // The size is asserted before the first request is indexed. The message counts folders
            // from one, so folder 0 is named as folder 1.
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_TRUE(boxes.requests()[0].text.contains(
                "Histogram Bins (folder " + QString::number(main->session().CurrentFolder + 1) +
                "), Histogram Bins: the file now holds 40, this window 30"))
                << boxes.requests()[0].text.toStdString();
            // After No, neither side gives way: the file keeps 40 and the window goes back to 20,
            // not to the 30 that was typed.
            EXPECT_EQ(other.getString(section, "HistoBins"), "40");
            EXPECT_EQ(folder().Options.HistoBins, 20);
        }
    }
}

TEST_F(HistogramWindowTest, TheRightButtonShowsTheHistogramMenuWithBinsInBold) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    auto* picture = window->findChild<QWidget*>("picGraph");
    ASSERT_NE(picture, nullptr);
    QString shown;
    QString bold;
    // The timer is set before the click because the open menu holds the click until it closes. The
    // timer fires meanwhile, notes the names and closes the menu, which lets the test go on. If no
    // menu came up, both texts stay empty and the checks fail.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = menu->objectName();
            // Qt draws a menu's default action in bold, so the default action stands for the bold
            // entry.
            if (menu->defaultAction()) bold = menu->defaultAction()->objectName();
            menu->close();
        }
    });
    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(picture->width() / 2, picture->height() / 2));
    EXPECT_EQ(shown, QStringLiteral("mnuHisto"));
    EXPECT_EQ(bold, QStringLiteral("mnuHistoBins"));
}

TEST_F(HistogramWindowTest, KeysStepTheAxisChannelAndAFailedAxisRedrawStaysInTheWindow) {
    frmHisto* window = openHistogram();
    ASSERT_NE(window, nullptr);
    auto* picture = window->findChild<QWidget*>("picGraph");
    ASSERT_NE(picture, nullptr);
    // Down steps from channel 0 to 3, the next shown one, and Up steps back, which leaves the
    // caption on the throttle.
    QTest::keyClick(picture, Qt::Key_Down);
    EXPECT_EQ(folder().CurrentChannel, 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("System Speed - Histogram"));
    QTest::keyClick(picture, Qt::Key_Up);
    EXPECT_EQ(folder().CurrentChannel, 0);
    // No trace left to step to, and an axis channel in an empty outing slot: the redraws from
    // the keys stop at the bottom axis inside the window, which keeps its caption and stays open.
    for (auto& lap : folder().Outings[0].Laps)
        for (auto& record : lap.Channels) record.Shown = core::kFalse;
    // With nothing shown, the keys have no channel to leave 40 for, so each redraw meets the
    // unusable axis channel. The caption must remain the one set by the last good step.
    folder().CurrentChannel = 40;
    main->session().CurrentOuting = 6;
    QTest::keyClick(picture, Qt::Key_Down);
    QTest::keyClick(picture, Qt::Key_Up);
    // The full redraw takes the same failing path without a key press, and it too must neither
    // close the window nor raise a message.
    main->RedrawFolderWindows();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Throttle - Histogram"));
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Histo));
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
}  // namespace analysis::histogram
