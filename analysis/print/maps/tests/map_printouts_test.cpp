// The map printouts through the commands the user gives: the main window's "&Print" with the
// contour map, track report or engine log book window active, and the track windows' own print
// commands (the track map window's pop-up, the split editor's and the track builder's File
// menus), each into a PDF file where no printer is set up.

#include "analysis/print/maps/ui/map_printouts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/dash/ui/dash_windows.h"
#include "analysis/logbook/ui/frmLogbook.h"
#include "analysis/logbook/ui/logbook_window.h"
#include "analysis/print/graphs/ui/graph_printouts.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "analysis/track/track_report.h"
#include "analysis/track/ui/frmTrackNew.h"
#include "analysis/track/ui/frmTrackSplits.h"
#include "analysis/track/ui/frmViewTrack.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "analysis/track/ui/track_windows.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::print::maps {
namespace {

using mainwindow::WindowKind;

constexpr double kUnitsPerMs = 0.5;

class MapPrintoutsTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
        if (std::system("command -v pdftotext > /dev/null 2>&1 && command -v pdftoppm > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext and pdftoppm are not installed";
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        reportDefinition = track::ui::registerTrackWindows(*main);
        // A graphic report definition for the track report windows, as the reports hand over.
        *reportDefinition = reports::ReportDefinition::fresh();
        reportDefinition->ReportKind = reports::kTrackReport;
        builder = track::ui::registerTrackBuilder(*main);
        (void)logbook::ui::registerLogbook(*main);
        dash::registerDashWindows(*main);
        graphs::registerGraphPrintouts(*main);
        registerMapPrintouts(*main);
        ASSERT_NO_FATAL_FAILURE(refreshAsTheTreeDoes());
        ASSERT_NO_FATAL_FAILURE(startMain());
        // Channel 0 serves as the outing's distance channel: once round the circle in lap 1.
        ASSERT_NO_FATAL_FAILURE(openLapWithDistance(kUnitsPerMs));
        folder().Outings[0].Channels[1].ScaleMaximum = 50;
        fillDistance();
        main->session().Track = track::test::circleTrack(80);
        main->actions().setEnabled("mnuShowTrack", true);

        previousChooser = shared::ui::choosePdfPath;
        shared::ui::choosePdfPath = [this](QWidget*, const QString&) {
            ++asked;
            return QString::fromStdString(pdf);
        };
    }
    void TearDown() override {
        if (previousChooser) shared::ui::choosePdfPath = previousChooser;
        SampleMainWindow::TearDown();
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    // Channel 0's samples of lap 1 as a distance channel (once round the circle), channel 1's
    // at 40 of its scale maximum of 50: ticks of 240 twips.
    void fillDistance() {
        fillLapDistance(kUnitsPerMs);
        auto& lap = folder().Outings[0].Laps[1];
        lap.Channels[1].Samples = core::SampleArray(std::vector<float>(700, 40.0f));
        lap.Channels[1].SamplesValid = core::kTrue;
    }
    void printActiveWindow() {
        auto* print = main->findChild<QAction*>("mnuPrint");
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        print->trigger();
        ASSERT_TRUE(std::filesystem::exists(pdf));
    }
    std::string pdfText() {
        const std::string txt = m_scratch.file("page.txt");
        EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
        std::ifstream in(txt);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The number of pixels of the printed page (rendered at 50 dpi) near a colour.
    int pixelsNear(platform::ui::ColorValue colour) {
        const std::string png = m_scratch.file("page");
        EXPECT_EQ(std::system(("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
        const QImage image(QString::fromStdString(png + ".png"));
        EXPECT_FALSE(image.isNull());
        const QColor want(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                        std::abs(c.blue() - want.blue()) <
                    60)
                    ++count;
            }
        }
        return count;
    }

    platform::ui::ScopedMessageHandler messages;
    std::shared_ptr<reports::ReportDefinition> reportDefinition;
    track::ui::TrackCommands* builder = nullptr;
    std::function<QString(QWidget*, const QString&)> previousChooser;
    const std::string pdf = m_scratch.file("printed.pdf");
    int asked = 0;
};

// The numeric display has no printout of its own: it prints the track map by a print code of
// its own, as the contour window does.
TEST_F(MapPrintoutsTest, PrintWithTheNumericDisplayActivePrintsTheTrackMap) {
    main->openFolderWindow(WindowKind::Numeric);
    ASSERT_NE(main->folderWindow(WindowKind::Numeric), nullptr);
    fillDistance();
    ASSERT_NO_FATAL_FAILURE(printActiveWindow());
    EXPECT_EQ(asked, 1);
    const auto index = folder().Outings[0].Laps[1].Channels[1].ColourIndex;
    ASSERT_TRUE(index >= 0 && index < 20);
    EXPECT_GT(pixelsNear(main->plotContext().palette[static_cast<std::size_t>(index)]), 20);
}

TEST_F(MapPrintoutsTest, PrintWithTheContourWindowActivePrintsTheTrackMapWithItsBand) {
    main->openFolderWindow(WindowKind::Contour);
    ASSERT_NE(main->folderWindow(WindowKind::Contour), nullptr);
    fillDistance();
    ASSERT_NO_FATAL_FAILURE(printActiveWindow());
    EXPECT_EQ(asked, 1);
    // The band in the lap channel's colour, and the black track points.
    const auto index = folder().Outings[0].Laps[1].Channels[1].ColourIndex;
    ASSERT_TRUE(index >= 0 && index < 20);
    const auto band = main->plotContext().palette[static_cast<std::size_t>(index)];
    EXPECT_GT(pixelsNear(band), 20);
    EXPECT_GT(pixelsNear(platform::ui::kBlack), 100);
}

TEST_F(MapPrintoutsTest, PrintWithTheTrackReportActivePrintsItsTitleLegendAndLabels) {
    reportDefinition->setName("Corner speeds");
    reportDefinition->ChannelEntries[0].setChannelName("Speed");
    reportDefinition->ChannelEntries[0].StatisticKind = reports::kStatMax;
    reportDefinition->ChannelEntries[0].SegmentKind = reports::kSegments;
    main->openFolderWindow(WindowKind::TrackReport);
    ASSERT_NE(main->folderWindow(WindowKind::TrackReport), nullptr);
    ASSERT_NO_FATAL_FAILURE(printActiveWindow());
    const std::string text = pdfText();
    EXPECT_NE(text.find("Corner speeds : "), std::string::npos) << text;
    EXPECT_NE(text.find(" : Lap ("), std::string::npos) << text;
    EXPECT_NE(text.find("Graphic Report (1)"), std::string::npos) << text;
    EXPECT_NE(text.find("Speed - Max (Segments)"), std::string::npos) << text;

    // A current lap with no lap after it has no lap time: the failure is said under "Printing".
    folder().Outings[0].CurrentLap = folder().Outings[0].LapCount;
    const std::size_t before = messages.requests().size();
    ASSERT_NO_FATAL_FAILURE(printActiveWindow());
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(messages.requests().back().title, QStringLiteral("Printing"));
    EXPECT_EQ(messages.requests().back().text, QStringLiteral("The current lap has no lap time"));
}

TEST_F(MapPrintoutsTest, PrintWithTheLogBookActivePrintsTheWindowsTexts) {
    main->openFolderWindow(WindowKind::Logbook);
    auto* window = dynamic_cast<logbook::ui::frmLogbook*>(main->folderWindow(WindowKind::Logbook));
    ASSERT_NE(window, nullptr);
    window->lblName->setText("Engine : TEST-ENGINE 42");
    window->lblTotal[3]->setText("12:34");
    ASSERT_NO_FATAL_FAILURE(printActiveWindow());
    const std::string text = pdfText();
    for (const char* expected : {"Engine Log Book Report", "Engine : TEST-ENGINE 42",
                                 "Channels :", "Limits :", "Maximum :", "Longest :", "Total :", "12:34"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

// The track map window prints the track with its splits on a page of its own, asking once for
// where it goes: through the File menu's "&Print" with the window active, and through its own
// pop-up's Print Track, which has no printer dialog to show where no printer is installed. A
// question cancelled prints nothing.
TEST_F(MapPrintoutsTest, TheTrackMapPrintsFromTheFileMenuAndItsPopupAskingOnce) {
    main->session().currentFolder().TrackFile = "/tracks/Circle.MAP";
    ASSERT_TRUE(main->actions().trigger("mnuShowTrack"));
    auto* map = dynamic_cast<track::ui::frmViewTrack*>(main->folderWindow(WindowKind::TrackMap));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    const auto printedTrack = [&] {
        ASSERT_TRUE(std::filesystem::exists(pdf));
        const std::string text = pdfText();
        EXPECT_NE(text.find("Track :"), std::string::npos) << text;
        EXPECT_NE(text.find("Circle.MAP"), std::string::npos) << text;
        // The circle's points in the colour of turns, and the logo's dark blue at the top.
        EXPECT_GT(pixelsNear(main->session().Options.ColorOfTurns), 100);
        EXPECT_GT(pixelsNear(0x3C1E14), 20);
        std::filesystem::remove(pdf);
    };

    // File > Print, as the menu bar shows it.
    QAction* filePrint = nullptr;
    for (QAction* menu : main->menuBar()->actions()) {
        if (menu->text() != "&File" || !menu->menu()) continue;
        for (QAction* a : menu->menu()->actions())
            if (a->text() == "&Print") filePrint = a;
    }
    ASSERT_NE(filePrint, nullptr);
    ASSERT_EQ(main->mdiArea()->activeSubWindow(), map->parentWidget());
    ASSERT_TRUE(filePrint->isEnabled());
    filePrint->trigger();
    EXPECT_EQ(asked, 1);
    ASSERT_NO_FATAL_FAILURE(printedTrack());

    int dialogs = 0;
    const auto chooseFromPopup = [&] {
        dialogs = 0;
        QTimer::singleShot(0, map, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* printTrack = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == "&Print Track") printTrack = a;
            menu->close();
            // Any printer dialog would be counted and cancelled.
            QTimer::singleShot(0, map, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                        ++dialogs;
                        d->reject();
                    }
                }
            });
            if (printTrack) printTrack->trigger();
        });
        emit map->picTrack->mouseUp(2, 0, 500, 500);
        QApplication::processEvents();
        return dialogs;
    };
    EXPECT_EQ(chooseFromPopup(), 0);
    EXPECT_EQ(asked, 2);
    ASSERT_NO_FATAL_FAILURE(printedTrack());

    shared::ui::choosePdfPath = [this](QWidget*, const QString&) {
        ++asked;
        return QString();
    };
    EXPECT_EQ(chooseFromPopup(), 0);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(MapPrintoutsTest, SplitEditorsFileMenuPrintsTheTrackWithItsSplits) {
    bool printed = false;
    {
        auto watch = test_support::onNextDialog<QWidget>([&](QWidget& w) {
            auto* editor = dynamic_cast<track::ui::frmTrackSplits*>(&w);
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->mnuPrint->isEnabled());
            EXPECT_EQ(editor->mnuPrint->shortcut(), QKeySequence("Ctrl+P"));
            editor->mnuPrint->trigger();
            printed = std::filesystem::exists(pdf);
            editor->close();
        });
        track::ui::EditSplits(*main);
        EXPECT_TRUE(watch.wait());
    }
    EXPECT_TRUE(printed);
    EXPECT_NE(pdfText().find("Date :"), std::string::npos);
}

TEST_F(MapPrintoutsTest, TrackBuildersFileMenuPrintsTheTrackItBuilt) {
    bool enabled = false;
    builder->BuilderOpened = [&](track::ui::frmTrackNew& b) {
        QTimer::singleShot(0, &b, [&] {
            // The builder's track: not loaded until it is saved.
            main->session().Track = track::test::circleTrack(80);
            main->session().Track.Loaded = core::kFalse;
            enabled = b.mnuPrint->isEnabled();
            b.mnuPrint->trigger();
            b.reject();
        });
    };
    main->actions().setEnabled("mnuNewMap", true);
    ASSERT_TRUE(main->actions().trigger("mnuNewMap"));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(pdfText().find("Track :"), std::string::npos);
}

}  // namespace
}  // namespace analysis::print::maps
