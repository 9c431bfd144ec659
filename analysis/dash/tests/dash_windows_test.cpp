// The bit indicator, numeric display and virtual dash opened through the analysis main window on
// the sample outing, as the program runs them, following the time cursor; and the bit
// indicator's set-up dialogs.

#include "analysis/dash/ui/dash_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/core/reference_lap.h"
#include "analysis/dash/indicator_bits.h"
#include "analysis/dash/ui/frmBitIndicator.h"
#include "analysis/dash/ui/frmBitSetup.h"
#include "analysis/dash/ui/frmDataDisplay.h"
#include "analysis/dash/ui/frmVirtualDash.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/gauges.h"
#include "analysis/core/channel_data.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dash {
namespace {

using mainwindow::WindowKind;
using test_support::child;
using test_support::onNextDialog;

constexpr std::int16_t kRpm = 2;    // the sample outing's engine speed
constexpr std::int16_t kSpeed = 3;  // and its System Speed

// The program on the sample install with the sample outing in folder 0, lap 1 current, its
// engine and road speed shown.
class DashWindowsTest : public analysis::test::SampleMainWindow {
protected:
    // A fatal assertion inside a helper returns from that helper alone, so the helpers that can
    // fail are wrapped; otherwise the set-up would run on with a main window that was not made or
    // started. The dash windows are registered before the start, and the traces are chosen after
    // the outing is open because they index its laps and channels.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        registerDashWindows(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        showOnly(1, {kSpeed, kRpm});
        main->LoadTreeData();
        // The zoom covers the whole reference lap, which is longer than the numeric listing's cap;
        // the numeric display test counts on that.
        folder().TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder()))};
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    mainwindow::ui::frmPopupMenus& popups() { return mainwindow::ui::PopupMenus(*main); }
    /// A lap 1 sample of the sample outing at a time, read as the windows read it.
    float sampleAt(std::int16_t channel, float timeMs) {
        // The channel's data is requested before its samples are indexed. The rate is per
        // millisecond and the index rounds down: at 0.1, 1234 ms gives 123.4, sample 123. The
        // index is not checked, so callers must pass a time within the lap.
        core::GetChannelData(folder(), 0, 1, channel);
        const auto& samples = folder().Outings[0].Laps[1].Channels[static_cast<std::size_t>(channel)].Samples;
        const float rate = folder().Outings[0].Channels[static_cast<std::size_t>(channel)].SampleRate;
        return samples[static_cast<std::size_t>(std::floor(rate * timeMs))];
    }
    // Returns null when the window did not open or is of another type, so callers assert on the
    // result before using it. The checks in here are EXPECTs because a gtest ASSERT cannot be used
    // in a function that returns a value.
    frmBitIndicator* openIndicator() {
        // The basic edition shows "&Bit Indicator" disabled; the kind's command opens the window
        // where the edition allows it.
        QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&Bit Indicator"));
        EXPECT_NE(entry, nullptr);
        if (entry) {
            EXPECT_FALSE(entry->isEnabled());
        }
        // The disabled command must refuse to run, not merely look grey in the menu; after it is
        // enabled, the same trigger opens the window.
        EXPECT_FALSE(main->actions().trigger("mnuBitIndicator"));
        main->actions().setEnabled("mnuBitIndicator", true);
        EXPECT_TRUE(main->actions().trigger("mnuBitIndicator"));
        auto* window = dynamic_cast<frmBitIndicator*>(main->folderWindow(WindowKind::Indicator));
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    static std::vector<QString> labels(const frmBitIndicator& window) {
        std::vector<QString> out;
        for (const auto* lamp : window.lamps()) out.push_back(QString::fromStdString(lamp->label()));
        return out;
    }

    // As a member it is in place before SetUp runs and stays until after TearDown, so it covers
    // the opening and closing of the main window too.
    platform::ui::ScopedMessageHandler messages;
};

// No bit has been switched off here, so there is a lamp for each of the 16 bits. The expected
// lights are worked out from the sample itself through indicatorWord, not from fixed numbers.
TEST_F(DashWindowsTest, TheBitIndicatorLightsTheEngineSpeedsBitsAsTheCursorMoves) {
    frmBitIndicator* window = openIndicator();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Indicator));
    ASSERT_EQ(window->lamps().size(), 16u);
    EXPECT_EQ(labels(*window).front(), "Bit 0");
    EXPECT_EQ(labels(*window).back(), "Bit 15");
    // The lamps stand 25 pixels apart, so lamp 4 is 100 below lamp 0.
    for (std::size_t i = 0; i < window->lamps().size(); ++i)
        EXPECT_EQ(window->lamps()[i]->y(), window->lamps()[0]->y() + static_cast<int>(i) * 25);

    for (float t : {1234.0f, 7777.0f, 15010.0f}) {
        SCOPED_TRACE(t);
        main->MoveTimeCursor(static_cast<std::int32_t>(t));
        EXPECT_EQ(child<QPushButton>(window, "cmdChannel")->text(), "RPM");
        const auto word = indicatorWord(sampleAt(kRpm, t));
        // Fatal because the word is dereferenced below; a sample that does not fit a whole number
        // gives none.
        ASSERT_TRUE(word);
        for (int b = 0; b < 16; ++b) {
            const auto* lamp = window->lamps()[static_cast<std::size_t>(b)];
            // Bit b of the word decides lamp b: a word of 5 is binary 101 and lights lamps 0 and
            // 2. The lamp's index equals its bit number here just because no bit is switched off.
            EXPECT_EQ(lamp->isActive(), ((*word >> b) & 1) != 0) << "bit " << b << " of " << *word;
            EXPECT_EQ(lamp->shownColor(), lamp->isActive() ? 0x00FF00 : 0x005500);
        }
    }

    // The mouse over a lamp makes the window the active graph window; a button released over
    // it opens the indicator menu with "&Bit Settings" in bold.
    auto* lamp = window->lamps()[3];
    QTest::mouseMove(lamp, QPoint(5, 5));
    // The event is built by hand and sent straight to the lamp, so the handler has run by the time
    // the next line checks the result, whatever the real pointer does.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), lamp->mapToGlobal(QPointF(6, 6)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(lamp, &move);
    EXPECT_EQ(main->plotContext().globals.ActiveWindowType, 17);
    QString title, bold;
    // Queued before the click because the click does not return while the menu is up; the timer
    // fires inside the menu's own event loop, notes what it shows and closes it. If no menu
    // appears, both strings stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            title = menu->title();
            if (menu->defaultAction()) bold = menu->defaultAction()->text();
            menu->close();
        }
    });
    QTest::mouseClick(lamp, Qt::RightButton);
    EXPECT_EQ(title, "&Indicators");
    EXPECT_EQ(bold, "&Bit Settings");

    // "&Close" of that menu closes the window; the cursor no longer reaches it.
    ASSERT_TRUE(popups().actions().trigger("mnuClose"));
    EXPECT_FALSE(main->windows().isOpen(WindowKind::Indicator));
    // The pointer is still read after the close, so this relies on closing to hide the window
    // without destroying it at once.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DashWindowsTest, SelectChannelStoresSixteenCharactersAndACancelledPickChangesNothing) {
    frmBitIndicator* window = openIndicator();
    ASSERT_NE(window, nullptr);
    main->MoveTimeCursor(5000);
    QString title;
    // The handler is set before the command is triggered, since the dialog holds up the trigger
    // until it is closed. Waiting on the handle afterwards proves that a dialog really came.
    auto closed = onNextDialog([&](QWidget& d) {
        title = d.windowTitle();
        d.close();  // the close box
    });
    ASSERT_TRUE(popups().actions().trigger("mnuSelectChannel"));
    ASSERT_TRUE(closed.wait());
    EXPECT_EQ(title, "Select Channel");
    // The name is kept at a fixed 16 characters: the 3 of "RPM" and 13 blanks.
    EXPECT_EQ(folder().Options.IndicatorChannel, "RPM             ");

    auto picked = onNextDialog([](QWidget& d) {
        child<QListWidget>(d, "lstChannels")->setCurrentRow(1);  // Brake Press
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(popups().actions().trigger("mnuSelectChannel"));
    ASSERT_TRUE(picked.wait());
    EXPECT_EQ(folder().Options.IndicatorChannel, "Brake Press     ");
    // The button shows the name without its padding, while the option above keeps the 5 blanks
    // that fill "Brake Press" up to 16.
    EXPECT_EQ(child<QPushButton>(window, "cmdChannel")->text(), "Brake Press");
}

TEST_F(DashWindowsTest, BitSettingsRebuildTheLampsFromTheBitsLeftChecked) {
    frmBitIndicator* window = openIndicator();
    ASSERT_NE(window, nullptr);
    auto done = onNextDialog([](QWidget& d) {
        auto* list = child<QTreeWidget>(d, "lvwBits");
        // Starts at 1 because bit 0 has a lamp whatever its mark says. With 2, 5 and 9 left
        // checked, that makes the four lamps expected below.
        for (int b = 1; b < 16; ++b)
            list->topLevelItem(b)->setCheckState(0, b == 2 || b == 5 || b == 9 ? Qt::Checked : Qt::Unchecked);
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(popups().actions().trigger("mnuBitSettings"));
    ASSERT_TRUE(done.wait());
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Indicator));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(labels(*window), (std::vector<QString>{"Bit 0", "Bit 2", "Bit 5", "Bit 9"}));
    // Saved at OK, not at the program's close: another copy of the program reads them at once.
    EXPECT_EQ(main->settings().getString("Analysis\\Indicators\\F0", "Active\\B1"), "False");
    EXPECT_NE(main->settings().getString("Analysis\\Indicators\\F0", "Active\\B2"), "False")
        << "a bit left as it was is not written";
    // Directly below one another, under the button.
    EXPECT_EQ(window->lamps()[1]->y(), window->lamps()[0]->y() + window->lamps()[0]->height());
    EXPECT_EQ(window->lamps()[3]->y(), window->lamps()[0]->y() + 3 * window->lamps()[0]->height());

    // The Channel button opens the same dialog; Cancel writes no check mark but rebuilds all the same.
    auto cancelled = onNextDialog([](QWidget& d) {
        // Bit 2 is unchecked in the list and then abandoned with Escape, so both the stored flag
        // and the count of four lamps must stay as they were.
        child<QTreeWidget>(d, "lvwBits")->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    child<QPushButton>(window, "cmdChannel")->click();
    ASSERT_TRUE(cancelled.wait());
    EXPECT_EQ(folder().Options.Indicators[2].Active, core::kTrue);
    EXPECT_EQ(labels(*window).size(), 4u);
}

// Bit Settings' channel list passed through by Tab and left with OK picks nothing, so the dialog's
// OK writes no indicator channel: the one stored stands, another program's save of it while the
// list is open too.
TEST_F(DashWindowsTest, BitSettingsWriteNoChannelAfterTheListIsTabbedThroughAndLeftWithOK) {
    ASSERT_NE(openIndicator(), nullptr);
    const char* section = "Analysis\\Indicators\\F0";
    for (const bool theirs : {false, true}) {
        SCOPED_TRACE(theirs ? "another program saved the channel while the list was open" : "the list alone");
        // The default "none" tells a value that was never saved from one that was. If nothing is
        // stored before the dialog opens, the comparison after it still catches a write.
        const std::string before = main->settings().getString(section, "IndicatorChannel", "none");
        auto done = onNextDialog([&](QWidget& setup) {
            // The inner handler must be set before the Channel button is clicked, because that
            // click opens the list on top of the set-up dialog and waits for it.
            auto list = onNextDialog([&](QWidget& d) {
                if (theirs) {
                    // A second store on the same settings file plays the other program. The
                    // timer's handler is then called directly, so the main window gets its turn
                    // while the list is still open.
                    auto other = platform::SettingsStore::open(m_scratch.file("settings.db"));
                    ASSERT_TRUE(other.ok());
                    ASSERT_TRUE((*other)->saveString(section, "IndicatorChannel", "Gear Flags      "));
                    main->Timer1_Timer();
                }
                // The list, OK and Cancel in turn, then the list again.
                for (int k = 0; k < 3; ++k) QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(d.focusWidget(), child<QListWidget>(d, "lstChannels"));
                child<QPushButton>(d, "cmdOK")->click();
            });
            child<QPushButton>(setup, "cmdChannel")->click();
            // An EXPECT, so that a failure here still reaches the OK click below; returning early
            // would leave the set-up dialog open with nothing to close it.
            EXPECT_TRUE(list.wait());
            child<QPushButton>(setup, "cmdOK")->click();
        });
        ASSERT_TRUE(popups().actions().trigger("mnuBitSettings"));
        ASSERT_TRUE(done.wait());
        // In the first pass the stored value must be what it was before; in the second it must be
        // the other program's, which a needless write at OK would have replaced.
        EXPECT_EQ(main->settings().getString(section, "IndicatorChannel", "none"),
                  theirs ? "Gear Flags      " : before);
        if (!theirs) {
            EXPECT_EQ(platform::trimRight(folder().Options.IndicatorChannel), "RPM");
        }
    }
}

TEST_F(DashWindowsTest, TheNumericDisplayListsTheShownTracesAndSelectsTheCursorsLine) {
    // "&Numeric Data" is in the View menu the user sees, enabled.
    QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&Numeric Data"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    auto* window = dynamic_cast<frmDataDisplay*>(main->folderWindow(WindowKind::Numeric));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), "Numeric Display");
    auto* list = child<QListWidget>(window, "lstData");
    // The heading, the line at the zoom's start and the cap of 200 further lines make 202. At 100
    // samples a second they reach from 0 to 2000 ms.
    ASSERT_EQ(list->count(), 202) << "a zoom over the whole lap lists its first 201 steps";
    // The columns follow the channel numbers, RPM being 2 and System Speed 3, not the order in
    // which the set-up named them.
    EXPECT_EQ(list->item(0)->text().toStdString(), "   Time\t\tRPM (rpm)\tSystem Speed (mph)\t");
    // Each heading shows whole: its column is wider than it, the time column's two stops first.
    const QStringList heading = list->item(0)->text().split('\t');
    const QList<qreal> stops = window->tabStops();
    // The heading ends in a tab, so splitting it gives an empty last piece: five pieces, four tabs
    // and four stops.
    ASSERT_EQ(stops.size(), heading.size() - 1);
    const QFontMetricsF metrics(list->font());
    // Column k lies between stops k - 1 and k. The loop starts at 2 to pass the time and the empty
    // piece after it, and ends before the empty last piece, which leaves k = 2 and 3.
    for (qsizetype k = 2; k + 1 < heading.size(); ++k)
        EXPECT_GT(stops[k] - stops[k - 1], metrics.horizontalAdvance(heading[k])) << heading[k].toStdString();
    EXPECT_LT(stops.back(), list->viewport()->width()) << "the window has room for the whole headings";
    EXPECT_TRUE(list->item(1)->text().startsWith("    0:00.000\t"));

    main->MoveTimeCursor(1000);  // 100 samples a second: line 101
    EXPECT_EQ(list->currentRow(), 101);
    // A data line has one tab after its time where the heading has two, so RPM is cell 1 here but
    // piece 2 of the heading.
    const QStringList cells = list->item(101)->text().split('\t');
    EXPECT_EQ(cells[0], "    0:01.000");
    EXPECT_EQ(cells[1].toFloat(), std::round(sampleAt(kRpm, 1000) * 10) / 10) << "RPM with its one decimal";

    // With the option off the selection stays.
    main->session().Options.NumericCursor = core::kFalse;
    main->MoveTimeCursor(500);
    EXPECT_EQ(list->currentRow(), 101);
    main->session().Options.NumericCursor = core::kTrue;
    main->MoveTimeCursor(500);
    EXPECT_EQ(list->currentRow(), 51);

    // A new zoom reaches it through the folder's redraw.
    folder().TimeZoomRange = {2000, 2500};
    // Setting the zoom on the folder does not refill the list by itself; the redraw does. The new
    // span takes fewer than 200 steps, so the cap plays no part in this count.
    main->RedrawFolderWindows();
    EXPECT_TRUE(list->item(1)->text().startsWith("    0:02.000\t"));
    EXPECT_EQ(list->count(), 1 + 151) << "2000 to 3500 ms: 150 steps, both ends listed";
}

TEST_F(DashWindowsTest, TheVirtualDashFollowsTheCursorUntilEscapeClosesIt) {
    frmVirtualDash& dash = ShowVirtualDash(*main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dash));
    EXPECT_EQ(dash.windowTitle(), "Virtual Dash");
    for (std::int32_t t : {2500, 11000}) {
        SCOPED_TRACE(t);
        main->MoveTimeCursor(t);
        // The speed passes from float to double without loss and can be compared exactly. The
        // engine speed is divided by 1000, which may round differently, so it is compared as float
        // with gtest's small tolerance.
        EXPECT_EQ(dash.gauge(0).position(), sampleAt(kSpeed, static_cast<float>(t)));
        EXPECT_FLOAT_EQ(static_cast<float>(dash.gauge(1).position()),
                        sampleAt(kRpm, static_cast<float>(t)) / 1000);
    }
    // Rules out a pass in which the gauge and the sample are both zero.
    EXPECT_GT(dash.gauge(1).position(), 1.0);
    // Fuel and lateral acceleration keep their design settings.
    EXPECT_EQ(dash.gauge(2).position(), 0.0);
    EXPECT_EQ(dash.gauge(3).position(), -5.0);
    EXPECT_EQ(dash.gauge(1).face().Label2, "x 1000");

    // A QPointer turns null when its object is destroyed, so it can tell that Escape deletes the
    // window and does not just hide it. The wait runs the event loop, which a deferred deletion
    // needs. After this the reference `dash` must not be used.
    QPointer<frmVirtualDash> open(&dash);
    QTest::keyClick(&dash, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }));
    main->MoveTimeCursor(3000);  // nothing left to update
    // Shown again, it is a new window that takes the cursor where it now is.
    frmVirtualDash& again = ShowVirtualDash(*main);
    EXPECT_EQ(&again, main->findChild<frmVirtualDash*>("frmVirtualDash"));
    // No cursor move follows the opening, so the gauge can have this value only if the new window
    // reads the cursor as it is shown.
    EXPECT_EQ(again.gauge(0).position(), sampleAt(kSpeed, 3000));
}

// ---- the set-up dialogs on a folder's options alone

class BitSetupTest : public ::testing::Test {
protected:
    // The application object must exist before a widget is made. The names are padded to 16
    // characters: "Bit 7" has 5 and takes 11 blanks, "Bit 12" has 6 and takes 10.
    void SetUp() override {
        test_support::guiApp();
        for (int b = 0; b < core::kBitIndicatorEntries; ++b)
            options.Indicators[static_cast<std::size_t>(b)].Name =
                "Bit " + std::to_string(b) + std::string(b < 10 ? 11 : 10, ' ');
    }
    // Built on first use, so a test can change the options before the dialog reads them; after
    // m_dialog is reset, the next call builds a new one from the options as they then are. The two
    // callbacks stand in for the channel and colour choosers and read the fixture's members when
    // called, so a test can change the answer between clicks.
    frmBitSetup& dialog() {
        if (!m_dialog) {
            m_dialog = std::make_unique<frmBitSetup>(
                options,
                [this](const std::string& title) {
                    chooserTitle = title;
                    return chosenChannel;
                },
                [this](std::int32_t) { return chosenColour; });
            m_dialog->show();
        }
        return *m_dialog;
    }
    QTreeWidget* list() { return child<QTreeWidget>(dialog(), "lvwBits"); }
    /// A double click on a row, as the user makes it.
    void editRow(int bit, const std::function<void(QWidget&)>& edit) {
        // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and
        // not to the tree itself. The handler is set first because the double click opens the
        // editor and does not return until it is closed.
        auto* row = list()->topLevelItem(bit);
        const QRect place = list()->visualItemRect(row);
        auto done = onNextDialog([&](QWidget& d) { edit(d); });
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, place.center());
        ASSERT_TRUE(done.wait());
    }

    core::FolderOptions options;
    // Empty means that the chooser was cancelled, which is the answer until a test sets a name.
    std::optional<std::string> chosenChannel;
    std::string chooserTitle;
    // Differs from the lamps' default colours, so a stored pick can be told from a value left
    // alone.
    std::int32_t chosenColour = 0x123456;
    // Declared last so that it is destroyed first: the dialog works on `options`, and its
    // callbacks read the members above.
    std::unique_ptr<frmBitSetup> m_dialog;
};

TEST_F(BitSetupTest, ListsSixteenRowsWhoseCheckMarksOKStoresAndCancelDiscards) {
    // Set before the first call of list(), which builds the dialog and fills the rows from the
    // options.
    options.Indicators[4].Active = core::kFalse;
    ASSERT_EQ(list()->topLevelItemCount(), 16);
    EXPECT_EQ(list()->topLevelItem(15)->text(0), "15");
    EXPECT_EQ(list()->topLevelItem(4)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtChannel")->text(), "RPM");
    EXPECT_EQ(dialog().selectedBit(), -1);

    list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    list()->topLevelItem(4)->setCheckState(0, Qt::Checked);
    // The marks live in the list until OK, so after Cancel both flags must still have their old
    // values, the one switched off as well as the one switched on.
    dialog().reject();  // Cancel
    EXPECT_EQ(options.Indicators[0].Active, core::kTrue);
    EXPECT_EQ(options.Indicators[4].Active, core::kFalse);

    // The next list() makes a fresh dialog, whose rows show the stored flags again and not the
    // marks just abandoned: bit 0 checked, bit 4 unchecked.
    m_dialog.reset();
    list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);  // bit 0 too is stored unchecked
    child<QPushButton>(dialog(), "cmdOK")->click();
    EXPECT_EQ(options.Indicators[0].Active, core::kFalse);
    EXPECT_EQ(options.Indicators[4].Active, core::kFalse);
    EXPECT_EQ(options.Indicators[7].Name, "Bit 7           ");
    EXPECT_EQ(options.Indicators[7].OnColor, 0x00FF00);
}

TEST_F(BitSetupTest, AFollowShowsEveryValueTheUserDidNotSetAndKeepsTheUsers) {
    std::vector<std::string> told;
    dialog().userSet = [&told](const std::string& setting) { told.push_back(setting); };
    // The user clears bit 0's mark with the space bar and picks another channel.
    list()->setFocus();
    list()->setCurrentItem(list()->topLevelItem(0));
    // The space bar and not setCheckState, so that the change reaches the dialog as the user's
    // own.
    QTest::keyClick(list(), Qt::Key_Space);
    ASSERT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    chosenChannel = "GEAR";
    child<QPushButton>(dialog(), "cmdChannel")->click();
    list()->setCurrentItem(list()->topLevelItem(5));

    // Another program's save: every value changed.
    core::FolderOptions theirs = options;
    theirs.IndicatorChannel = "SPEED           ";
    for (auto& bit : theirs.Indicators) bit.Active = core::kFalse;
    theirs.Indicators[0].Active = core::kTrue;
    theirs.Indicators[3].Name = "Theirs          ";
    dialog().follow(theirs);
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Unchecked) << "the user's mark stays";
    EXPECT_EQ(list()->topLevelItem(1)->checkState(0), Qt::Unchecked) << "theirs shows";
    EXPECT_EQ(list()->topLevelItem(3)->text(1), "Theirs          ");
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtChannel")->text(), "GEAR") << "the user's pick stays";
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(5)) << "the row the user is at stays";

    child<QPushButton>(dialog(), "cmdOK")->click();
    EXPECT_EQ(options.Indicators[0].Active, core::kFalse);
    // The user never touched bit 1. OK stores the mark that follow() put in the row, though it is
    // not reported as the user's below.
    EXPECT_EQ(options.Indicators[1].Active, core::kFalse);
    EXPECT_EQ(platform::trimRight(options.IndicatorChannel), "GEAR");
    // The channel is first although the mark was cleared earlier: a picked channel is stored at
    // once, the check marks at OK.
    EXPECT_EQ(told, (std::vector<std::string>{"IndicatorChannel", "Active\\B0"}))
        << "only what the user set is the user's";
}

// The editor's own OK writes to the folder's options straight away; the set-up dialog's OK is not
// clicked in this test.
TEST_F(BitSetupTest, TheBitEditorStoresSixteenCharactersAndItsColoursOnlyOnOK) {
    editRow(3, [&](QWidget& editor) {
        EXPECT_EQ(editor.windowTitle(), "Bit Editor");
        EXPECT_EQ(child<QLineEdit>(editor, "txtLabel")->text(), "Bit 3");
        child<QLineEdit>(editor, "txtLabel")->setText("Traction Control On");  // 19 characters
        child<QPushButton>(editor, "cmdColor(1)")->click();
        child<QPushButton>(editor, "cmdOK")->click();
    });
    EXPECT_EQ(dialog().selectedBit(), 3);
    // The 19 characters are cut to the field's 16, which here ends exactly after "Control". A
    // shorter label such as "ABS" is filled up with blanks instead.
    EXPECT_EQ(options.Indicators[3].Name, "Traction Control");
    // Button 1 sets the off colour and leaves the on colour as it was.
    EXPECT_EQ(options.Indicators[3].OffColor, 0x123456);
    EXPECT_EQ(options.Indicators[3].OnColor, 0x00FF00);
    // The list and the boxes are filled again from the folder.
    EXPECT_EQ(list()->topLevelItem(3)->text(1), "Traction Control");
    EXPECT_EQ(child<QLabel>(dialog(), "picOffColor(3)")->property("BackColor").toInt(), 0x123456);

    editRow(6, [&](QWidget& editor) {
        child<QLineEdit>(editor, "txtLabel")->setText("ABS");
        child<QPushButton>(editor, "cmdOK")->click();
    });
    EXPECT_EQ(options.Indicators[6].Name, "ABS             ");
    EXPECT_EQ(list()->topLevelItem(6)->text(1), "ABS             ");

    // Both the label and a colour are changed before the close, to show that the editor holds its
    // picks back until OK.
    editRow(7, [&](QWidget& editor) {
        child<QLineEdit>(editor, "txtLabel")->setText("Never stored");
        child<QPushButton>(editor, "cmdColor(0)")->click();
        editor.close();  // the close box cancels
    });
    EXPECT_EQ(options.Indicators[7].Name, "Bit 7           ");
    EXPECT_EQ(options.Indicators[7].OnColor, 0x00FF00);
}

// A picked channel goes into the options as soon as the chooser returns, unlike the check marks,
// so leaving the dialog with Escape does not undo it.
TEST_F(BitSetupTest, AChosenChannelStaysWhenTheDialogIsCancelled) {
    auto* pick = child<QPushButton>(dialog(), "cmdChannel");
    pick->click();  // the chooser cancelled
    EXPECT_EQ(chooserTitle, "Select Channel");
    EXPECT_EQ(options.IndicatorChannel, "RPM             ");
    chosenChannel = "Gear Flags      ";
    pick->click();
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtChannel")->text(), "Gear Flags");
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(options.IndicatorChannel, "Gear Flags      ");
}

// Columns of two laps each say whose they are, with the lap's number as the outing tree shows it.
TEST_F(DashWindowsTest, TheNumericDisplayLabelsEachLapsColumnsWithItsLap) {
    core::OutingRecord& outing = folder().Outings[0];
    // Fatal because lap index 2 is used below.
    ASSERT_GT(outing.Laps.size(), 2u);
    showOnly(1, {kRpm});
    // The lap and its channel each have a flag of their own, and both are set so that the trace
    // counts as shown beside lap 1's.
    outing.Laps[2].Shown = core::kTrue;
    outing.Laps[2].Channels[kRpm].Shown = core::kTrue;
    QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&Numeric Data"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    auto* window = dynamic_cast<frmDataDisplay*>(main->folderWindow(WindowKind::Numeric));
    ASSERT_NE(window, nullptr);
    auto* list = child<QListWidget>(window, "lstData");
    ASSERT_GT(list->count(), 1);
    // The number shown is the lap's index plus the outing's CountedLaps: with 4 counted, index 1
    // reads "Lap 5" and index 2 "Lap 6".
    const auto lap = [&](int index) { return std::to_string(outing.CountedLaps + index); };
    EXPECT_EQ(list->item(0)->text().toStdString(),
              "   Time\t\tLap " + lap(1) + " RPM (rpm)\tLap " + lap(2) + " RPM (rpm)\t");
    // One lap again: its columns need no label.
    showOnly(1, {kRpm});
    // The window is already open, so it takes up the changed traces through the redraw.
    main->RedrawFolderWindows();
    EXPECT_EQ(list->item(0)->text().toStdString(), "   Time\t\tRPM (rpm)\t");
}

}  // namespace
}  // namespace analysis::dash
