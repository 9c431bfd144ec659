// The spreadsheet reports in the running main window: the Reports menu's "&Excel Reports",
// "&Setup" and "&Close", the report workbook window with its "Save As" and "Open in
// spreadsheet", and the refresh that follows the folder's outings.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "analysis/reports/ui/frmOpenReports.h"
#include "analysis/reports/ui/frmReportSetup.h"
#include "analysis/reports/ui/frmReportWorkbook.h"
#include "analysis/reports/ui/report_commands.h"
#include "analysis/reports/ui/tests/report_fixtures.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/track/track_file.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "analysis/track/ui/track_windows.h"
#include "tools/sampledata/sample_track.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "platform/ui/url_opener.h"
#include "shared/ui/frmAlert.h"
#include "shared/workbook/xlsx_workbook.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::reports::ui {
namespace {

using test::definitionOf;

QTreeWidgetItem* itemNamed(QTreeWidget* list, const QString& text, int column = 0) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(column).trimmed() == text) return list->topLevelItem(i);
    }
    return nullptr;
}

// How many cells of a sheet's column hold a text.
int countIn(const workbook::ReportSheet& sheet, int column, const std::string& text) {
    int n = 0;
    for (const auto& [place, cell] : sheet.cells()) n += place.second == column && cell.Text == text;
    return n;
}

// The main window on the sample install with the track windows and the reports joined to it.
class ReportsOnTheSample : public analysis::test::SampleMainWindow {
protected:
    void startWithReports() {
        ASSERT_NO_FATAL_FAILURE(makeMain());
        refreshAsTheTreeDoes();
        track = track::ui::registerTrackWindows(*main);
        reports = registerReports(*main, track);
        ASSERT_NO_FATAL_FAILURE(startMain());
    }

    /// "&Excel Reports" from the Reports menu, the definition named `name` opened in the list;
    /// the names the list showed go into `listed` when given.
    void openReport(const QString& name, QStringList* listed = nullptr) {
        reports->runOpenReports = [name, listed](frmOpenReports& dialog) {
            if (listed) {
                listed->clear();
                for (int i = 0; i < dialog.lvwReports->topLevelItemCount(); ++i)
                    *listed << dialog.lvwReports->topLevelItem(i)->text(1).trimmed();
            }
            QTreeWidgetItem* item = itemNamed(dialog.lvwReports, name, 1);
            ASSERT_NE(item, nullptr) << name.toStdString();
            emit dialog.lvwReports->itemClicked(item, 0);
            dialog.cmdOpen->click();
        };
        QAction* entry = menuEntry("&Reports", "&Excel Reports");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
    }
    const workbook::ReportSheet& sheet(std::size_t position) {
        return *reports->output().workbook()->sheet(position);
    }
    QTableWidget* shownSheet(int tab) {
        auto* tabs = reports->workbookWindow()->tabSheets;
        return static_cast<QTableWidget*>(tabs->widget(tab));
    }

    std::shared_ptr<ReportDefinition> track;
    ReportCommands* reports = nullptr;
    platform::ui::ScopedMessageHandler messages;
};

class ReportWindowsTest : public ReportsOnTheSample {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ReportDefinitionTable table;
        table.rebuild(4);
        table.Definitions[0] = definitionOf("Speeds", kGlobalReport, {"RPM", "System Speed"});
        table.Definitions[1] = definitionOf("Braking", kEventReport, {"Brake Press"});
        table.Definitions[2] = definitionOf("Circuit", kTrackReport, {"Throttle"});
        table.Definitions[3] = definitionOf("Engine", kGlobalReport, {"RPM"});
        ASSERT_TRUE(WriteReportDefinitions(table, {home + "/Reports", "6.2.0"}));
        ASSERT_NO_FATAL_FAILURE(startWithReports());
    }
};

TEST_F(ReportWindowsTest, ExcelReportsWritesTheChosenReportIntoTheWorkbookWindow) {
    // Without an outing the entry does nothing and says nothing.
    EXPECT_EQ(reports->table().ReportCount, 4);
    openReport("Speeds");
    EXPECT_EQ(reports->workbookWindow(), nullptr);
    EXPECT_TRUE(messages.requests().empty());

    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Speeds");
    ASSERT_NE(reports->workbookWindow(), nullptr);
    EXPECT_TRUE(reports->table().Definitions[0].OpenFlag);
    // No template file: a new workbook of four sheets, the global report in the second.
    const workbook::ReportSheet& global = sheet(2);
    EXPECT_EQ(global.Name, "Global");
    EXPECT_EQ(global.text(2, 1), "Global Report (1)");
    EXPECT_EQ(global.text(2, 3), "Speeds");
    EXPECT_EQ(global.text(4, 1), "Date:");
    EXPECT_EQ(global.text(10, 3), "RPM");
    EXPECT_TRUE(global.cell(10, 3)->Bold);

    // The window shows the sheets as tabs, with the cells the report wrote.
    reports->workbookWindow()->showSheets();
    QTabWidget* tabs = reports->workbookWindow()->tabSheets;
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Sheet1");
    EXPECT_EQ(tabs->tabText(1), "Global");
    QTableWidget* shown = shownSheet(1);
    ASSERT_NE(shown->item(1, 0), nullptr);
    EXPECT_EQ(shown->item(1, 0)->text(), "Global Report (1)");
    EXPECT_TRUE(shown->item(1, 0)->font().bold());
    EXPECT_EQ(shown->horizontalHeaderItem(2)->text(), "C");

    // A second definition of the same kind takes over; one of another kind joins it.
    openReport("Engine");
    EXPECT_FALSE(reports->table().Definitions[0].OpenFlag);
    EXPECT_TRUE(reports->table().Definitions[3].OpenFlag);
    EXPECT_EQ(sheet(2).text(2, 3), "Engine");
    openReport("Braking");
    EXPECT_TRUE(reports->table().Definitions[3].OpenFlag);
    EXPECT_EQ(sheet(4).Name, "Event");
    EXPECT_EQ(sheet(2).text(2, 3), "Engine");
}

TEST_F(ReportWindowsTest, ARefreshAddsTheRowsOfAnOutingAddedToTheFolder) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Speeds");
    ASSERT_NE(reports->workbookWindow(), nullptr);
    EXPECT_EQ(countIn(sheet(2), 1, "Date:"), 1);

    // The outing tree adds an outing into the next slot and refreshes: the folder's redraw then
    // reruns the reports, which were marked out of date by the opening.
    main->session().CurrentOuting = 1;
    const std::string second = analysis::test::writeThreeChannelOuting(m_scratch.path() / "SECOND.DAT", 7);
    ASSERT_TRUE(main->OpenOutingFile(second));
    main->LoadTreeData();
    EXPECT_EQ(countIn(sheet(2), 1, "Date:"), 2);
    // The window follows once the report has finished writing.
    auto shownDates = [this] {
        int n = 0;
        for (int r = 0; r < shownSheet(1)->rowCount(); ++r) {
            if (auto* item = shownSheet(1)->item(r, 0); item && item->text() == "Date:") ++n;
        }
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownDates() == 2; }));
}

TEST_F(ReportWindowsTest, CloseEndsTheWorkbookAndTheRefreshesUntilReportsAreOpenedAgain) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Speeds");
    ASSERT_TRUE(reports->output().isOpen());
    QAction* close = menuEntry("&Reports", "&Close");
    ASSERT_NE(close, nullptr);
    close->trigger();
    EXPECT_FALSE(reports->output().isOpen());
    EXPECT_EQ(reports->workbookWindow(), nullptr);
    reports->RefreshOpenReports();  // nothing to write into
    EXPECT_FALSE(reports->output().isOpen());

    // Closing the window is quitting the spreadsheet as well.
    openReport("Speeds");
    ASSERT_NE(reports->workbookWindow(), nullptr);
    EXPECT_EQ(sheet(2).text(2, 3), "Speeds");
    reports->workbookWindow()->parentWidget()->close();
    EXPECT_FALSE(reports->output().isOpen());
    EXPECT_EQ(reports->workbookWindow(), nullptr);
    close->trigger();  // closing a closed workbook does nothing
}

TEST_F(ReportWindowsTest, TheTemplateSettingDecidesHowTheWorkbookOpens) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    core::UserOptions& options = main->session().Options;

    // Out of the box no template is set: a new workbook, and "Open in spreadsheet" hands it to
    // the desktop's program for ".xlsx" files.
    EXPECT_EQ(options.Template, "");
    EXPECT_EQ(options.AppPath, "");
    openReport("Speeds");
    ASSERT_TRUE(reports->output().isOpen());
    EXPECT_EQ(reports->output().workbook()->sheetCount(), workbook::ReportWorkbook::kNewSheets);
    {
        platform::ui::ScopedUrlOpener desktop;
        reports->workbookWindow()->cmdOpenSpreadsheet->click();
        ASSERT_EQ(desktop.urls().size(), 1);
        EXPECT_TRUE(desktop.urls()[0].toLocalFile().endsWith(".xlsx"));
    }
    EXPECT_TRUE(messages.requests().empty());
    reports->CloseReportWorkbook();

    // A template that cannot be read: the alert, until the user ticks it off.
    const std::string broken = home + "/Reports/Broken.xlsx";
    std::ofstream(broken) << "not a workbook";
    options.Template = broken;
    QString alertText;
    {
        auto alert = test_support::onNextDialog<shared::ui::frmAlert>([&alertText](shared::ui::frmAlert& a) {
            alertText =
                a.findChild<QLabel*>("lblAlert") ? a.findChild<QLabel*>("lblAlert")->text() : QString();
            a.findChild<QCheckBox*>("chkDont")->setChecked(true);
            a.findChild<QPushButton*>("cmdOK")->click();
        });
        openReport("Speeds");
        ASSERT_TRUE(alert.wait());
    }
    EXPECT_TRUE(alertText.startsWith("Error: ")) << alertText.toStdString();
    EXPECT_TRUE(reports->output().AlertsOff);
    openReport("Speeds");  // no alert now
    EXPECT_FALSE(reports->output().isOpen());

    // A template pre-fills the workbook through the workbook reader.
    const std::string csv = home + "/Reports/Team.csv";
    std::ofstream(csv) << "Team sheet,,Car 7\r\n";
    options.Template = csv;
    openReport("Speeds");
    ASSERT_TRUE(reports->output().isOpen());
    EXPECT_EQ(sheet(1).text(1, 1), "Team sheet");
    EXPECT_EQ(sheet(1).text(1, 3), "Car 7");
    // A one-sheet template has no second sheet: the global report writes nothing.
    EXPECT_EQ(reports->output().workbook()->sheetCount(), 1u);
}

TEST_F(ReportWindowsTest, SaveAsAndOpenInSpreadsheetWriteTheWorkbookAsXlsx) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    const std::string saved = m_scratch.file("saved.xlsx");
    std::vector<std::pair<std::string, std::string>> started;
    reports->workbookServices.chooseSavePath = [&](QWidget*) { return std::optional<std::string>(saved); };
    reports->workbookServices.startProgram = [&](const std::string& program, const std::string& file) {
        started.emplace_back(program, file);
        return true;
    };
    openReport("Speeds");
    frmReportWorkbook* window = reports->workbookWindow();
    ASSERT_NE(window, nullptr);

    window->cmdSaveAs->click();
    auto read = shared::workbook::readXlsxWorkbook(saved);
    ASSERT_TRUE(read) << read.message();
    ASSERT_EQ(read->Sheets.size(), 4u);
    EXPECT_EQ(read->Sheets[1].Name, "Global");
    EXPECT_EQ(read->Sheets[1].cell(2, 1), "Global Report (1)");
    EXPECT_EQ(read->Sheets[1].cell(10, 3), "RPM");

    // The program of the option, started with the workbook as its one argument.
    main->session().Options.AppPath = "/opt/sheets/bin/sheets";
    window->cmdOpenSpreadsheet->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/sheets/bin/sheets");
    auto copy = shared::workbook::readXlsxWorkbook(started[0].second);
    ASSERT_TRUE(copy) << copy.message();
    EXPECT_EQ(copy->Sheets[1].cell(2, 3), "Speeds");

    // No program set: the desktop's program for the file.
    platform::ui::ScopedUrlOpener desktop;
    main->session().Options.AppPath = "";
    window->cmdOpenSpreadsheet->click();
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_TRUE(desktop.urls()[0].isLocalFile());
    EXPECT_TRUE(desktop.urls()[0].toLocalFile().endsWith(".xlsx"));
}

TEST_F(ReportWindowsTest, ASpreadsheetProgramIsStartedDirectlyWithoutAShell) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Speeds");
    ASSERT_NE(reports->workbookWindow(), nullptr);
    // A program path holding shell syntax names no program: nothing runs, the user is told.
    const std::string marker = m_scratch.file("ran");
    main->session().Options.AppPath = "touch " + marker + ";";
    reports->workbookWindow()->cmdOpenSpreadsheet->click();
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Open in Spreadsheet");
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to start touch "));
}

TEST_F(ReportWindowsTest, AnOpenTrackDefinitionDrawsTheFoldersTrackReportWindowWhileATrackIsLoaded) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Circuit");
    EXPECT_TRUE(reports->output().isOpen());
    EXPECT_EQ(main->folderWindow(mainwindow::WindowKind::TrackReport), nullptr);  // no track loaded

    ASSERT_FALSE(track::LoadTrackFile(main->session(), home + "/Track/" + sampledata::kSampleTrackFile));
    ASSERT_NE(main->session().Track.Loaded, 0);
    openReport("Circuit");
    auto* window =
        dynamic_cast<track::ui::frmTrackReport*>(main->folderWindow(mainwindow::WindowKind::TrackReport));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Graphic Report (1) : Circuit");
    EXPECT_EQ(track->ChannelEntries[0].channelName(), "Throttle");
    EXPECT_EQ(reports->table().CurrentReportIndex, 2);

    // Closing the window closes its definition: the refresh no longer draws it.
    QWidget* frame = window->parentWidget();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }));
    EXPECT_FALSE(reports->table().Definitions[2].OpenFlag);
}

// The label places a definition saved belong to the track they were placed on: unloading the
// track from the Track menu drops them in every definition.
TEST_F(ReportWindowsTest, UnloadTrackMapDropsTheLabelPlacesOfEveryDefinition) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    const std::string map = home + "/Track/" + sampledata::kSampleTrackFile;
    ASSERT_FALSE(track::LoadTrackFile(main->session(), map));
    main->session().currentFolder().TrackFile = map;
    ReportDefinitionTable& table = reports->table();
    for (int k = 0; k < table.ReportCount; ++k) table.at(k)->LabelPositionsFlag = true;

    track::ui::registerTrackBuilder(*main);
    QAction* unload = menuEntry("&Track", "&Unload Track Map");
    ASSERT_NE(unload, nullptr);
    ASSERT_TRUE(unload->isEnabled());
    unload->trigger();
    EXPECT_EQ(main->session().Track.Loaded, 0);
    for (int k = 0; k < table.ReportCount; ++k) EXPECT_FALSE(table.at(k)->LabelPositionsFlag) << k;
}

// Delete in the setup dialog works on the dialog's copy: Cancel keeps the deleted definition,
// still open; OK removes it from the file and the table, and no copy of it is run again.
TEST_F(ReportWindowsTest, ADefinitionDeletedInSetupIsNotRunAgain) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    openReport("Engine");
    ASSERT_EQ(sheet(2).text(2, 3), "Engine");
    auto deleteEngine = [](bool ok) {
        return [ok](frmReportSetup& dialog) {
            QTreeWidgetItem* engine = itemNamed(dialog.lvwReports, "Engine");
            ASSERT_NE(engine, nullptr);
            emit dialog.lvwReports->itemClicked(engine, 0);
            dialog.cmdDelete->click();
            ASSERT_EQ(itemNamed(dialog.lvwReports, "Engine"), nullptr);
            (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
        };
    };
    QAction* setupEntry = menuEntry("&Reports", "&Setup");
    ASSERT_NE(setupEntry, nullptr);
    reports->runReportSetup = deleteEngine(false);
    setupEntry->trigger();
    ASSERT_EQ(reports->table().ReportCount, 4);
    EXPECT_TRUE(reports->table().Definitions[3].OpenFlag);

    reports->runReportSetup = deleteEngine(true);
    setupEntry->trigger();
    ASSERT_EQ(reports->table().ReportCount, 3);
    for (const ReportDefinition& d : reports->table().Definitions) {
        EXPECT_NE(d.name(), "Engine");
        EXPECT_FALSE(d.OpenFlag);
    }
    ReportDefinitionTable file;
    ASSERT_TRUE(ReadReportDefinitions(file, {home + "/Reports", "6.2.0"}));
    EXPECT_EQ(file.ReportCount, 3);
    workbook::ReportSheet& global = *reports->output().workbook()->sheet(2);
    global.clear();
    main->session().currentFolder().ReportsOutOfDate = core::kTrue;
    main->LoadTreeData();
    EXPECT_TRUE(global.cells().empty());
}

// The sample install ships its own definitions: "&Excel Reports" lists them, its lap report
// has each lap's values and its graphic track report a reading of each corner of the map.
class SampleReportsTest : public ReportsOnTheSample {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(startWithReports());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        main->session().currentFolder().Outings[0].CurrentLap = 2;
    }
};

TEST_F(SampleReportsTest, ExcelReportsListsTheSampleDefinitionsAndTheyShowValues) {
    // A main window smaller than the workbook window, its workspace tiled as the sample's start
    // windows tile it: the outing tree down the left, the graph and the track map beside it.
    QMdiArea* mdi = main->mdiArea();
    main->resize(main->width() - 350, main->height() - 200);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return mdi->viewport()->width() < 780 && mdi->viewport()->height() < 520; }));
    const QRect area = mdi->viewport()->rect();
    const int treeWidth = area.width() * 28 / 100;
    const int graphHeight = area.height() * 58 / 100;
    for (const QRect& tile :
         {QRect(0, 0, treeWidth, area.height()), QRect(treeWidth, 0, area.width() - treeWidth, graphHeight),
          QRect(treeWidth, graphHeight, area.width() - treeWidth, area.height() - graphHeight)}) {
        QMdiSubWindow* window = mdi->addSubWindow(new QWidget);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setGeometry(tile);
        window->show();
    }
    QStringList listed;
    ASSERT_NO_FATAL_FAILURE(openReport("Lap Summary", &listed));
    EXPECT_EQ(listed, (QStringList{"Lap Summary", "Corner Speeds"}));
    ASSERT_NE(reports->workbookWindow(), nullptr);
    // The workbook window lies inside the workspace, its title bar and frame buttons in reach.
    auto* frame = qobject_cast<QMdiSubWindow*>(reports->workbookWindow()->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(area.contains(frame->geometry()))
        << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->geometry().width() << "x"
        << frame->geometry().height() << " in " << area.width() << "x" << area.height();
    // A lap report sheet whose cells hold the laps' top speeds (about 150 mph).
    int topSpeeds = 0;
    for (const auto& sheet : reports->output().workbook()->sheets()) {
        for (const auto& [place, cell] : sheet.cells()) {
            bool number = false;
            const double v = QString::fromStdString(cell.Text).toDouble(&number);
            topSpeeds += number && v > 140.0 && v < 160.0;
        }
    }
    EXPECT_GE(topSpeeds, 4);

    ASSERT_FALSE(track::LoadTrackFile(main->session(), home + "/Track/" + sampledata::kSampleTrackFile));
    ASSERT_NO_FATAL_FAILURE(openReport("Corner Speeds"));
    auto* window =
        dynamic_cast<track::ui::frmTrackReport*>(main->folderWindow(mainwindow::WindowKind::TrackReport));
    ASSERT_NE(window, nullptr);
    // The track report window opens at its default size the first time, larger than this
    // workspace: it too lies inside it.
    auto* trackFrame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(trackFrame, nullptr);
    EXPECT_TRUE(area.contains(trackFrame->geometry()))
        << trackFrame->geometry().x() << "," << trackFrame->geometry().y() << " "
        << trackFrame->geometry().width() << "x" << trackFrame->geometry().height() << " in " << area.width()
        << "x" << area.height();
    // At each of the four corners its lowest speed (mph), the most lateral G it took and the
    // throttle at its exit (%): three channels, so three colours a reader tells apart, each
    // the same at every corner.
    const auto& labels = window->labels().Labels;
    ASSERT_EQ(labels.size(), 12u);
    struct Row {
        const char* what;
        double low;
        double high;
    };
    const Row rows[] = {
        {"lowest speed", 30.0, 120.0}, {"lateral G", 1.0, 1.8}, {"exit throttle", 40.0, 100.0}};
    for (std::size_t corner = 0; corner < 4; ++corner) {
        for (std::size_t r = 0; r < std::size(rows); ++r) {
            SCOPED_TRACE(testing::Message() << "corner " << corner + 1 << ", " << rows[r].what);
            const auto& label = labels[corner * std::size(rows) + r];
            bool number = false;
            const double v = QString::fromStdString(label.Caption).trimmed().toDouble(&number);
            EXPECT_TRUE(number) << label.Caption;
            EXPECT_GE(v, rows[r].low);
            EXPECT_LE(v, rows[r].high);
            EXPECT_EQ(label.Colour, labels[r].Colour);
        }
    }
    EXPECT_NE(labels[0].Colour, labels[1].Colour);
    EXPECT_NE(labels[0].Colour, labels[2].Colour);
    EXPECT_NE(labels[1].Colour, labels[2].Colour);
}

// The sample's "Corner Speeds" report: every value box stands clear of the track line (with a
// little room, as the line is drawn wide) and of the other boxes, so each reading and the line it
// is about can be told apart.
TEST_F(SampleReportsTest, TheCornerSpeedsBoxesStandClearOfTheTrack) {
    ASSERT_FALSE(track::LoadTrackFile(main->session(), home + "/Track/" + sampledata::kSampleTrackFile));
    ASSERT_NO_FATAL_FAILURE(openReport("Corner Speeds"));
    auto* window =
        dynamic_cast<track::ui::frmTrackReport*>(main->folderWindow(mainwindow::WindowKind::TrackReport));
    ASSERT_NE(window, nullptr);
    // The window at the size the report opens at in a maximised main window.
    main->resize(1600, 1000);
    window->parentWidget()->resize(980, 860);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->parentWidget()->height() == 860; }));
    window->DrawTrackReport();
    window->DrawTrackReport();
    const core::TrackState& map = main->session().Track;
    const track::TrackFit fit{map.TrackScale, map.TrackOffsetX, map.TrackOffsetY};
    const auto outline = track::trackOutline(map, fit);
    ASSERT_GT(outline.size(), 100u);
    ASSERT_EQ(window->lblData.size(), 12u);
    std::vector<QRect> boxes;
    for (const QLabel* label : window->lblData) {
        ASSERT_TRUE(label->isVisible());
        const QRect box = label->geometry();
        // The line is drawn a few pixels wide: a box two pixels off it still touches it.
        const QRect room = box.adjusted(-2, -2, 2, 2);
        SCOPED_TRACE(label->text().toStdString());
        for (const auto& [x, y] : outline) {
            const QPoint point(platform::ui::twipsToPixels(static_cast<int>(x)),
                               platform::ui::twipsToPixels(static_cast<int>(y)));
            ASSERT_FALSE(room.contains(point)) << "track point " << point.x() << "," << point.y();
        }
        for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other));
        boxes.push_back(box);
    }
}

// The sample's "Corner Speeds" report on screen: the title and every figure hide the grid and the
// leader lines under them. Figures are dropped where lines run: one across a grid line, one over
// another label's leader.
TEST_F(SampleReportsTest, TheCornerSpeedsTitleAndFiguresStandClearOfTheLinesUnderThem) {
    ASSERT_FALSE(track::LoadTrackFile(main->session(), home + "/Track/" + sampledata::kSampleTrackFile));
    ASSERT_NO_FATAL_FAILURE(openReport("Corner Speeds"));
    auto* window =
        dynamic_cast<track::ui::frmTrackReport*>(main->folderWindow(mainwindow::WindowKind::TrackReport));
    ASSERT_NE(window, nullptr);
    main->resize(1600, 1000);
    window->parentWidget()->resize(980, 860);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->parentWidget()->height() == 860; }));
    window->DrawTrackReport();
    window->DrawTrackReport();
    ASSERT_GE(window->lblData.size(), 3u);
    const auto& picture = window->picTrack->surface();
    const double gridX = picture.Width() / 5;
    using platform::ui::pixelsToTwips;
    using platform::ui::twipsToPixels;
    const auto twipsOf = [](int pixels) { return static_cast<double>(pixelsToTwips(pixels)); };

    // Label 2 across the first upright grid line, half way down.
    const QLabel* across = window->lblData[2];
    window->dropLabel(2, gridX - twipsOf(across->width()) / 2, picture.Height() / 2);
    // Label 0 over the middle of label 1's leader.
    const auto& map = main->session().Track;
    const auto& pos = window->labels().LabelPos[1];
    const double ax = pos.AnchorX * static_cast<double>(map.TrackScale) + map.TrackOffsetX;
    const double ay = pos.AnchorY * static_cast<double>(map.TrackScale) + map.TrackOffsetY;
    const QRect one = window->lblData[1]->geometry();
    const double left = twipsOf(one.x());
    const double top = twipsOf(one.y());
    const double cx = left < ax ? left + twipsOf(one.width()) : left;
    const double cy = top < ay ? top + twipsOf(one.height()) : top;
    const QLabel* over = window->lblData[0];
    window->dropLabel(0, (ax + cx) / 2 - twipsOf(over->width()) / 2,
                      (ay + cy) / 2 - twipsOf(over->height()) / 2);
    ASSERT_NE(window->labels().Labels[0].Colour, platform::ui::kBlack);

    const QImage shown = window->picTrack->grab().toImage();
    const QRgb grid = platform::ui::toRgb(platform::ui::kButtonShadow) | 0xFF000000u;
    const QRgb black = 0xFF000000u;
    const auto count = [&](const QRect& area, QRgb colour) {
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), shown.height() - 1); ++y) {
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), shown.width() - 1); ++x)
                n += (shown.pixel(x, y) | 0xFF000000u) == colour;
        }
        return n;
    };
    EXPECT_EQ(count(across->geometry().adjusted(1, 1, -1, -1), grid), 0) << "the grid runs through a figure";
    EXPECT_EQ(count(over->geometry().adjusted(1, 1, -1, -1), black), 0) << "a leader runs through a figure";
    // The title, where the first upright grid line crosses its line (its letters go on past it).
    const int titleTop = twipsToPixels(100);
    const int titleBottom = twipsToPixels(100 + picture.TextHeight("Lap")) - 1;
    const int x = twipsToPixels(gridX);
    const QRgb ground = platform::ui::toRgb(picture.BackColor()) | 0xFF000000u;
    const QRect beyond(QPoint(x + 5, titleTop), QPoint(x + 60, titleBottom));
    ASSERT_LT(count(beyond, ground), beyond.width() * beyond.height())
        << "the title ends before the grid line";
    EXPECT_EQ(count(QRect(QPoint(x - 1, titleTop), QPoint(x + 1, titleBottom)), grid), 0)
        << "the grid runs through the title";
}

// A track report window left open at close comes back at the next start, from the folder's
// window layout, with the definition it showed: its caption, its rows and their labels.
TEST_F(SampleReportsTest, ATrackReportWindowOpenAtCloseComesBackWithItsDefinition) {
    const auto reportWindow = [this] {
        return dynamic_cast<track::ui::frmTrackReport*>(
            main->folderWindow(mainwindow::WindowKind::TrackReport));
    };
    // A value for each of the definition's three rows at each of the sample's four corners.
    const auto valueLabels = [](track::ui::frmTrackReport& window) {
        int values = 0;
        for (const auto& label : window.labels().Labels) {
            bool number = false;
            const double v = QString::fromStdString(label.Caption).trimmed().toDouble(&number);
            values += number && v > 0.0 && v < 160.0;
        }
        return values;
    };
    const std::string map = home + "/Track/" + sampledata::kSampleTrackFile;
    ASSERT_FALSE(track::LoadTrackFile(main->session(), map));
    main->session().currentFolder().TrackFile = map;
    ASSERT_NO_FATAL_FAILURE(openReport("Corner Speeds"));
    ASSERT_NE(reportWindow(), nullptr);
    EXPECT_EQ(reportWindow()->windowTitle(), "Graphic Report (1) : Corner Speeds");

    // The main window closed through its own shutdown, then the program started again on the
    // same settings; the report workbook is not open in the new run.
    const auto restart = [this] {
        main->close();
        main.reset();
        ASSERT_NO_FATAL_FAILURE(makeMain());
        refreshAsTheTreeDoes();
        track::ui::registerTrackBuilder(*main);
        track = track::ui::registerTrackWindows(*main);
        reports = registerReports(*main, track);
        ASSERT_NO_FATAL_FAILURE(startMain());
    };
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_NE(main->session().Track.Loaded, 0);
    track::ui::frmTrackReport* window = reportWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->definition().name(), "Corner Speeds");
    EXPECT_EQ(window->definition().ChannelEntries[0].channelName(), "System Speed");
    EXPECT_EQ(window->definition().ChannelEntries[0].StatisticKind, kStatMin);
    EXPECT_EQ(window->definition().ChannelEntries[2].channelName(), "Throttle");
    EXPECT_EQ(window->definition().ChannelEntries[2].StatisticKind, kStatExit);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->windowTitle() == QStringLiteral("Graphic Report (1) : Corner Speeds"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return valueLabels(*window) >= 12; }));

    // A definition removed from the file since gives no window at all, and none is remembered
    // as open.
    ReportDefinitionTable lapOnly = reports->table();
    lapOnly.ReportCount = 1;
    ASSERT_TRUE(WriteReportDefinitions(lapOnly, {home + "/Reports", "8.1.0"}));
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(reportWindow(), nullptr);
    EXPECT_FALSE(main->windows().isOpen(mainwindow::WindowKind::TrackReport));
}

}  // namespace
}  // namespace analysis::reports::ui
