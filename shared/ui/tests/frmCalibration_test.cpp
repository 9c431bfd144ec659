// The calibration window: points from typed and live raw counts, paste, closing, fits, the
// logger check, printing and import, and the live value against the emulated logger.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <fstream>
#include <set>
#include <optional>
#include <vector>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "shared/ui/tests/channel_forms_fixture.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/frmImportCals.h"
#include "shared/ui/file_follow.h"
#include "logpull/live_values.h"
#include "logpull/usb_device.h"
#include "platform/ui/printer_surface.h"
#include "platform/ui/recording_surface.h"
#include "shared/car_registration.h"
#include "shared/ui/print_job.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"
#include "tools/workbooks/workbook_writer.h"

namespace shared::ui::test {

namespace {

using platform::ui::Answer;

class CalibrationWindow : public ChannelForms {
protected:
    std::unique_ptr<ui::frmCalibration> open(bool opener = true, std::int16_t first = 0) {
        auto w = std::make_unique<ui::frmCalibration>(ctx, working, opener, first);
        w->askValue = [this](const std::string& prompt, float) -> std::optional<float> {
            prompts.push_back(prompt);
            if (answers.empty()) return std::nullopt;
            auto a = answers.front();
            answers.pop_front();
            return a;
        };
        return w;
    }
    void answer(const std::string& name, const char* value) {
        ASSERT_TRUE(store->saveString(kLiveSection, name, value).ok());
    }

    ui::WorkingCalibrations working{};
    std::deque<std::optional<float>> answers;
    std::vector<std::string> prompts;
};

TEST_F(CalibrationWindow, PointsTakeTheTypedOrTheLiveRawCount) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Calibration : Channel 0 - ID(000)");
    EXPECT_EQ(store->getString(kLiveSection, kChannelIdName), "0");
    EXPECT_EQ(w->statusPane(1), "ID : 000");
    w->Timer1_Timer();
    EXPECT_EQ(w->statusPane(6), "Not Connected");

    answers = {2.5f, 1000.4f};
    w->InsertCalValue();
    EXPECT_EQ(prompts, (std::vector<std::string>{"Enter Y Value (Units)", "Enter X Value (Bits)"}));
    EXPECT_EQ(working[0].RawPoints[1], 1000);
    EXPECT_EQ(working[0].EngPoints[1], 2.5f);
    EXPECT_EQ(w->lastPoint(), 1);
    EXPECT_EQ(w->list()->topLevelItemCount(), 2);
    EXPECT_TRUE(w->changed());

    answer(std::string(kChannelValueName), "2048");
    w->Timer1_Timer();
    EXPECT_EQ(w->statusPane(2), "Bits : 2048");
    EXPECT_EQ(w->statusPane(3), "mV : 2500");
    EXPECT_EQ(w->statusPane(6), "Connected");
    prompts.clear();
    answers = {7.0f};
    w->InsertCalValue();
    EXPECT_EQ(prompts, (std::vector<std::string>{"Enter Y Value (Units)"}));
    EXPECT_EQ(working[0].RawPoints[2], 2048);

    // Manual ADC: the raw count is typed even while the logger answers.
    w->toggleManualAdc();
    w->Timer1_Timer();
    EXPECT_EQ(w->statusPane(6), "Manual ADC");
    EXPECT_EQ(w->heldValue(), -1);
    prompts.clear();
    answers = {9.0f, 5000.0f};
    w->InsertCalValue();
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(working[0].RawPoints[3], 4095);  // limited

    w->selectPoint(0);
    w->DeleteCalValue();
    EXPECT_EQ(working[0].RawPoints[0], 1000);
    w->saveChanges();
    EXPECT_TRUE(w->accepted());
    EXPECT_TRUE(titled("Save Calibration").empty());
    EXPECT_EQ(store->getString(kCalOptionsSection, kManualAdcName), "True");
}

// Every opening and close wrote both display options, the answer and the request: a look at
// a channel made four rows, and an option another program saved meanwhile was put back. Now
// an option is written when the user switched it, the answer is reset only when one stands,
// and the request only when it asks for another channel.
TEST_F(CalibrationWindow, ClosingWritesOnlyWhatTheUserChangedAndTheRequestForAnotherChannel) {
    answer(std::string(kChannelIdName), "0");
    const auto before = store->getAllSettings(kLiveSection);
    {
        auto w = open();
        w->exitWindow();
    }
    EXPECT_EQ(store->getAllSettings(kLiveSection), before);
    EXPECT_TRUE(store->getAllSettings(kCalOptionsSection).empty());

    answer(std::string(kChannelValueName), "2048");  // left from an earlier answer
    auto w = open(true, 3);
    EXPECT_EQ(store->getString(kLiveSection, kChannelValueName), "-1");
    EXPECT_EQ(store->getString(kLiveSection, kChannelIdName), "3");
    ASSERT_TRUE(store->saveBool(kCalOptionsSection, kMilliVoltsName, true).ok());  // meanwhile
    w->toggleManualAdc();
    w->exitWindow();
    EXPECT_EQ(store->getString(kCalOptionsSection, kManualAdcName), "True");
    EXPECT_EQ(store->getString(kCalOptionsSection, kMilliVoltsName), "True");
}

// The old paste wrote pairs until one failed and then neither redrew nor marked the change;
// a raw count was taken unchecked.
TEST_F(CalibrationWindow, PasteUsesAllPairsOrNone) {
    auto w = open();
    QApplication::clipboard()->setText("0,0,4095,5");
    w->pasteCalibration();
    EXPECT_EQ(working[0].RawPoints[1], 4095);
    EXPECT_EQ(working[0].EngPoints[1], 5.0f);
    EXPECT_EQ(w->list()->topLevelItemCount(), 2);
    EXPECT_TRUE(w->changed());

    auto fresh = open(true, 1);
    const auto before = working[1];
    QApplication::clipboard()->setText("0\t0\r5000\t5\r");
    fresh->pasteCalibration();
    EXPECT_EQ(working[1].RawPoints, before.RawPoints);
    EXPECT_FALSE(fresh->changed());
    ASSERT_EQ(titled("Paste Calibration").size(), 1u);

    // Copy gives the text that pastes back.
    w->copyCalibration();
    EXPECT_EQ(QApplication::clipboard()->text(), " 0\t 0\r 4095\t 5\r");
}

TEST_F(CalibrationWindow, TheCloseBoxAsksAndNoStoresNothing) {
    auto w = open();
    w->show();
    w->setMethod(4);
    messages.queueAnswer(Answer::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->accepted());
    ASSERT_EQ(titled("Save Calibration").size(), 1u);
    EXPECT_EQ(titled("Save Calibration")[0].text, "Save Calibration Changes ?");

    auto yes = open();
    yes->setMethod(1);
    messages.queueAnswer(Answer::Yes);
    yes->reject();  // Escape
    EXPECT_TRUE(yes->accepted());
}

// A quadratic through two raw counts used to divide by a zero pivot and store what came out.
TEST_F(CalibrationWindow, ASingularFitWarnsOnceAndKeepsTheCoefficients) {
    working[5].CalMethod = 2;
    working[5].RawPoints[1] = 100;
    working[5].EngPoints[1] = 1.0f;
    working[5].CoeffA = 0.25f;
    working[5].CoeffB = 2.0f;
    working[5].CoeffC = 3.0f;
    auto w = open(true, 5);
    ASSERT_EQ(titled("Calibration").size(), 1u);
    EXPECT_EQ(titled("Calibration")[0].text, QString::fromUtf8(kQuadraticFitWarning.data()));
    EXPECT_EQ(working[5].CoeffA, 0.25f);
    EXPECT_EQ(working[5].CoeffB, 2.0f);
    w->setMethod(2);
    EXPECT_EQ(titled("Calibration").size(), 1u);
    // A third raw count makes the fit: it is stored. No logger answers: the count is typed.
    w->Timer1_Timer();
    answers = {4.0f, 300.0f};
    w->InsertCalValue();
    EXPECT_NE(working[5].CoeffB, 2.0f);
    EXPECT_TRUE(std::isfinite(working[5].CoeffA));
}

TEST_F(CalibrationWindow, ListKeysAndTheScaleBoxes) {
    auto w = open();
    w->Timer1_Timer();  // no logger: raw counts are typed
    auto key = [&](QWidget* target, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    answers = {1.0f, 100.0f};
    key(w->list(), Qt::Key_Space);
    answers = {2.0f, 200.0f};
    key(w->list(), Qt::Key_Insert);
    EXPECT_EQ(w->lastPoint(), 2);
    w->selectPoint(1);
    answers = {5.0f, 150.0f};
    key(w->list(), Qt::Key_Return);
    EXPECT_EQ(working[0].RawPoints[1], 150);
    EXPECT_EQ(working[0].EngPoints[1], 5.0f);
    w->selectPoint(2);
    key(w->list(), Qt::Key_Delete);
    EXPECT_EQ(w->lastPoint(), 1);

    w->setMethod(8);
    auto* scale = w->findChild<QLineEdit*>("txtScale");
    auto* offset = w->findChild<QLineEdit*>("txtOffset");
    scale->setText(" 2.5");
    key(scale, Qt::Key_Return);
    offset->setText("-1x");
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(offset, &out);
    EXPECT_EQ(working[0].CoeffB, 2.5f);
    EXPECT_EQ(working[0].CoeffC, -1.0f);
    EXPECT_EQ(w->calTypeCaption(), "Scale = 2.5   Offset = -1");
}

// A click on a point, then an arrow key: the menu's Edit Value and Delete acted on the point
// clicked, not on the one the list highlights. They act on the highlighted point now, whichever
// way the highlight moved.
TEST_F(CalibrationWindow, TheMenuActsOnThePointTheListHighlights) {
    for (std::size_t i = 0; i < 4; ++i) {
        working[0].RawPoints[i] = static_cast<std::int16_t>(1000 * i);
        working[0].EngPoints[i] = static_cast<float>(i);
    }
    auto w = open();
    w->show();
    w->Timer1_Timer();  // no logger: raw counts are typed
    auto* list = w->list();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentItem(), list->topLevelItem(1));
    answers = {9.0f, 1500.0f};
    w->EditCalValue();
    EXPECT_EQ(working[0].EngPoints[0], 0.0f);
    EXPECT_EQ(working[0].EngPoints[1], 9.0f);
    EXPECT_EQ(working[0].RawPoints[1], 1500);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(list, Qt::Key_End);
    w->DeleteCalValue();
    EXPECT_EQ(w->lastPoint(), 2);
    EXPECT_EQ(working[0].RawPoints[0], 0);
    EXPECT_EQ(working[0].RawPoints[2], 2000);
}

// Left open in the configuration program while another program saves the car file: the channels
// the user has not edited here take the save (shown anew where it is the channel shown); those
// the user edited keep the user's points.
TEST_F(CalibrationWindow, TheChannelsNotEditedFollowAnotherProgramsSave) {
    ui::FileFollow follow;
    ctx.follow = &follow;
    auto w = open();
    w->Timer1_Timer();
    answers = {2.5f, 1000.0f};
    w->InsertCalValue();
    ASSERT_EQ(working[0].RawPoints[1], 1000);
    record.AnalogCalibrations[0].RawPoints[1] = 3000;
    record.AnalogCalibrations[5].RawPoints[1] = 2000;
    record.AnalogCalibrations[5].EngPoints[1] = 7.0f;
    emit follow.followed();
    EXPECT_EQ(working[0].RawPoints[1], 1000) << "the user's point stays";
    EXPECT_EQ(w->editedChannels(), (std::set<std::int16_t>{0}));
    EXPECT_EQ(working[5].RawPoints[1], 2000);
    EXPECT_EQ(working[5].EngPoints[1], 7.0f);
    w->nextChannel();
    while (w->shownChannel() < 5) w->nextChannel();
    EXPECT_EQ(w->list()->topLevelItemCount(), 2);
    record.AnalogCalibrations[5].RawPoints[2] = 4000;
    emit follow.followed();
    EXPECT_EQ(w->list()->topLevelItemCount(), 3) << "the channel shown is drawn anew";
}

// The scale and offset boxes show seven digits: a click into a box and out of it wrote the text
// back, so a scale of 0.0048828125 became 0.004882812. A box left as filled now keeps the value.
TEST_F(CalibrationWindow, AScaleLeftAsFilledKeepsItsStoredValue) {
    working[0].CalMethod = 8;
    working[0].CoeffB = 0.0048828125f;
    working[0].CoeffC = 1.0f / 3.0f;
    auto w = open();
    for (const char* name : {"txtScale", "txtOffset"}) {
        auto* box = w->findChild<QLineEdit*>(name);
        typeAndLeave(*w, box, box->text());
    }
    EXPECT_EQ(working[0].CoeffB, 0.0048828125f);
    EXPECT_EQ(working[0].CoeffC, 1.0f / 3.0f);
    // A value typed still counts.
    typeAndLeave(*w, w->findChild<QLineEdit*>("txtScale"), "0.5");
    EXPECT_EQ(working[0].CoeffB, 0.5f);
}

TEST_F(CalibrationWindow, ChannelsMethodsAndOffsets) {
    auto w = open(true, 62);
    car.Entries[63].Available = 0;
    w->nextChannel();
    EXPECT_EQ(w->shownChannel(), 62);  // none available above
    w->previousChannel();
    EXPECT_EQ(w->shownChannel(), 61);
    w->setMethod(8);
    EXPECT_EQ(w->calTypeCaption(), "Scale = 0   Offset = 0");
    EXPECT_EQ(w->statusPane(5), "Scale/Offset");
    working[61].ZeroOffset = 4.0f;
    working[3].ZeroOffset = 1.0f;
    messages.queueAnswer(Answer::Yes);
    w->ClearAllOffsets();
    EXPECT_EQ(working[61].ZeroOffset, 0.0f);
    EXPECT_EQ(working[3].ZeroOffset, 0.0f);
    EXPECT_EQ(w->statusPane(4), "Offset :  0.000");
    w->pickChannel = [] { return std::int16_t(-1); };
    w->selectChannel();
    EXPECT_EQ(w->shownChannel(), 61);
    w->pickChannel = [] { return std::int16_t(7); };
    w->selectChannel();
    EXPECT_EQ(w->shownChannel(), 7);
}

// Pixels of the graph's axes and grid (blue).
int bluePixels(const QImage& image, int row = -1) {
    int n = 0;
    for (int y = row < 0 ? 0 : row; y < (row < 0 ? image.height() : row + 1); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++n;
        }
    }
    return n;
}

// The row of the graph's horizontal axis: the lowest row blue across more than half the width
// (the grid lines above it are as long).
int axisRow(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y) {
        if (bluePixels(image, y) > image.width() / 2) return y;
    }
    return -1;
}

// Shown, the window draws its graph at once (it was blank until something redrew it), shows
// every status pane whole below the body (they were cut in half), and can be enlarged: the
// graph takes the room and is drawn again at its new size, the list grows with it, the caption
// stays under the graph and the status bar at the bottom.
TEST_F(CalibrationWindow, TheGraphIsDrawnTheStatusPanesFitAndTheWindowGrows) {
    working[0].RawPoints[1] = 4000;
    working[0].EngPoints[1] = 10.0f;
    auto w = open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* graph = w->findChild<QWidget*>("picCalGraph");
    ASSERT_NE(graph, nullptr);
    const QImage shown = graph->grab().toImage();
    EXPECT_GT(bluePixels(shown), shown.width());
    const int axisAtOpening = axisRow(shown);
    EXPECT_NEAR(axisAtOpening, graph->height() - 30, 2);  // 450 twips above the bottom

    auto panesFit = [&] {
        for (int i = 1; i <= 6; ++i) {
            auto* pane = w->findChild<QLabel*>(QString("stbPane%1").arg(i));
            ASSERT_NE(pane, nullptr);
            SCOPED_TRACE(pane->text().toStdString());
            const QRect inWindow(pane->mapTo(w.get(), QPoint(0, 0)), pane->size());
            EXPECT_TRUE(w->rect().contains(inWindow));
            EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(pane->text()));
            EXPECT_GE(pane->contentsRect().height(), pane->fontMetrics().height());
        }
    };
    w->Timer1_Timer();  // "Not Connected"
    w->setMethod(2);    // the quadratic's caption in pane 5
    panesFit();
    answer(std::string(kChannelValueName), "65535");
    w->Timer1_Timer();
    panesFit();
    w->setMethod(0);  // the quadratic of two points lies on the axis

    auto* list = w->findChild<QWidget*>("lvwCalibration");
    auto* caption = w->findChild<QWidget*>("lblCalType");
    auto* status = w->findChild<QStatusBar*>("stbStatus");
    ASSERT_NE(status, nullptr);
    const QSize before = w->size();
    const QSize graphBefore = graph->size();
    const int listBefore = list->height();
    w->resize(before + QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == before + QSize(300, 200); }));
    EXPECT_EQ(graph->size(), graphBefore + QSize(300, 200));
    EXPECT_EQ(list->height(), listBefore + 200);
    EXPECT_GE(caption->y(), graph->geometry().bottom());
    EXPECT_LE(caption->geometry().bottom(), status->mapTo(w.get(), QPoint(0, 0)).y());
    EXPECT_EQ(status->mapTo(w.get(), QPoint(0, status->height())).y(), w->height());
    panesFit();
    const QImage enlarged = graph->grab().toImage();
    EXPECT_EQ(enlarged.size(), graph->size() * graph->devicePixelRatio());
    EXPECT_NEAR(axisRow(enlarged), axisAtOpening + 200, 2);
}

TEST_F(CalibrationWindow, TheAnalysisProgramsCopyHasNoLoggerCheckOrParameters) {
    auto w = open(false);
    EXPECT_FALSE(w->findChild<QAction*>("mnuParameters")->isEnabled());
    EXPECT_FALSE(w->timer2()->isActive());
    EXPECT_TRUE(w->timer1()->isActive());
    auto c = open(true);
    EXPECT_TRUE(c->findChild<QAction*>("mnuParameters")->isEnabled());
    EXPECT_TRUE(c->timer2()->isActive());
    int edits = 0;
    c->editParameters = [&](std::int16_t id) {
        ++edits;
        EXPECT_EQ(id, 0);
        return std::optional<std::vector<shared::ui::EntryField>>(std::vector<shared::ui::EntryField>{});
    };
    c->channelParameters();
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(c->changed());
}

TEST_F(CalibrationWindow, TheLoggerOfAnotherCarIsWarnedAboutUntilSilenced) {
    ASSERT_TRUE(store->saveString(shared::lcuSection(3), "Serial", "777").ok());
    auto w = open();
    answer(std::string(kCurrentLcuName), "777");
    answer(std::string(kChannelValueName), "100");
    int alerts = 0;
    w->showMismatchAlert = [&] {
        ++alerts;
        return alerts == 2;  // the second time "Don't warn me" is ticked
    };
    w->Timer2_Timer();
    w->Timer2_Timer();
    w->Timer2_Timer();
    EXPECT_EQ(alerts, 2);
    // The registered car's logger raises nothing.
    ctx.currentCar = 3;
    auto ok = open();
    answer(std::string(kChannelValueName), "100");
    ok->showMismatchAlert = [&] { return ++alerts, false; };
    ok->Timer2_Timer();
    EXPECT_EQ(alerts, 2);
}

TEST_F(CalibrationWindow, PrintsTheShownChannelOnThePrinterSurface) {
    working[0].RawPoints[1] = 4000;
    working[0].EngPoints[1] = 10.0f;
    auto w = open();
    platform::ui::RecordingSurface page(12240, 15840);
    w->printPage = [&](const std::function<void(platform::ui::DrawSurface&)>& draw) { draw(page); };
    w->print();
    EXPECT_NE(page.findText("Channel 0"), nullptr);
    EXPECT_NE(page.findText(" 4000 "), nullptr);
    bool setupAsked = false;
    w->printerSetup = [&] { return setupAsked = true, false; };
    const auto drawn = page.items().size();
    w->printSetup();
    EXPECT_TRUE(setupAsked);
    EXPECT_EQ(page.items().size(), drawn);  // cancelled: nothing printed
}

// With no printer, "&Print" asks for a PDF file in the user's documents folder, as every
// printout does; it asked in a folder of its own before.
TEST_F(CalibrationWindow, PrintWithoutAPrinterAsksForAPdfInTheDocumentsFolder) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    const std::filesystem::path home = std::filesystem::path(dir.str()) / "home";
    std::filesystem::create_directories(home / "Documents");
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    const std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    auto w = open();
    QString suggested = "(not asked)";
    auto previous = shared::ui::choosePdfPath;
    shared::ui::choosePdfPath = [&](QWidget*, const QString& start) { return suggested = start, QString(); };
    QTimer unanswered;  // any other file dialog is cancelled
    unanswered.setInterval(20);
    QObject::connect(&unanswered, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) d->reject();
    });
    unanswered.start();
    w->findChild<QAction*>("mnuPrint")->trigger();
    shared::ui::choosePdfPath = previous;
    ::setenv("HOME", oldHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    EXPECT_EQ(QFileInfo(suggested).absolutePath(),
              QDir(QString::fromStdString((home / "Documents").string())).absolutePath());
    EXPECT_EQ(QFileInfo(suggested).fileName(), "Calibration.pdf");
}

TEST_F(CalibrationWindow, APrinterPageIsWrittenAsPdf) {
    working[0].RawPoints[1] = 4000;
    working[0].EngPoints[1] = 10.0f;
    auto w = open();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("cal.pdf")));
    w->printPage = [&](const std::function<void(platform::ui::DrawSurface&)>& draw) {
        platform::ui::PrinterSurface page(printer);
        draw(page);
        EXPECT_TRUE(page.EndDoc());
    };
    w->print();
    std::ifstream pdf(dir.file("cal.pdf"), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(CalibrationWindow, ImportsFromTheLibraryWorkbook) {
    shared::workbook::Sheet s;
    s.Name = "Pressures";
    s.setCell(2, 2, "QV4 Library");
    s.setCell(3, 2, "3");
    s.setCell(5, 2, "2");
    const char* names[] = {"Oil Press", "Primary"};
    for (int i = 0; i < 2; ++i) {
        const int c = 2 + 3 * i;
        s.setCell(12, c, names[i]);
        s.setCell(16, c, "3");
        s.setCell(17, c, "2");
        s.setCell(20, c, "410");
        s.setCell(20, c + 1, "0");
        s.setCell(21, c, "3686");
        s.setCell(21, c + 1, "10");
    }
    std::filesystem::create_directories(dir.path() / "Libs");
    shared::workbook::Sheet temperatures;
    temperatures.Name = "Temperatures";
    temperatures.setCell(5, 2, "0");
    ASSERT_TRUE(testdata::writeXlsWorkbook(dir.file("Libs/QV4 Calibration Library.xls"), {s, temperatures}));

    auto w = open();
    {
        ui::frmImportCals dialog(w->library());
        EXPECT_EQ(dialog.windowTitle(), "QV4 Library - Version: 3");
        EXPECT_EQ(dialog.list()->topLevelItemCount(), 2);
        EXPECT_EQ(dialog.list()->topLevelItem(0)->text(4), "Table with Hold");
        dialog.typeKey(Qt::Key_P);
        dialog.typeKey(Qt::Key_R);
        EXPECT_EQ(dialog.list()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.filterPane(), "PR");
        dialog.typeKey(Qt::Key_Backspace);
        dialog.typeKey(Qt::Key_Backspace);
        EXPECT_EQ(dialog.filterPane(), "None");
        EXPECT_EQ(dialog.chosenIndex(), -1);  // OK without a click imports nothing
        dialog.selectTab(1);
        EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    }
    {
        ui::frmImportCals again(w->library());
        EXPECT_EQ(w->library().reads(), 1);  // read once per calibration window
    }
    {
        // Enter after a filter imported the row clicked before it, no longer shown; End, the page
        // keys and Tab did nothing. Enter imports the row the list highlights, and the standard
        // keys move the highlight.
        ui::frmImportCals dialog(w->library());
        dialog.show();
        dialog.activateWindow();
        const bool active = QTest::qWaitForWindowActive(&dialog);
        auto* list = dialog.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(0)).center());
        EXPECT_EQ(dialog.chosenIndex(), 0);
        QTest::keyClick(list, Qt::Key_P);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.chosenIndex(), -1) << "the row clicked is no longer shown";
        QTest::keyClick(list, Qt::Key_Backspace);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(dialog.chosenIndex(), 1);
        QTest::keyClick(list, Qt::Key_Home);
        EXPECT_EQ(dialog.chosenIndex(), 0);
        QTest::keyClick(list, Qt::Key_PageDown);
        EXPECT_EQ(dialog.chosenIndex(), 1);
        if (active) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Tab);
            EXPECT_FALSE(list->hasFocus()) << "Tab moves on";
            list->setFocus();
        }
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_NE(dialog.chosen(), nullptr);
        EXPECT_EQ(dialog.chosen()->ChannelName, "Primary");
    }
    ui::CalibrationLibraryFile lib(dir.str());
    lib.OpenCalibrationLibrary();
    auto chosen = ReadLibrarySheet(lib.sheet(0)).Calibrations[0];
    w->chooseImport = [&](ui::CalibrationLibraryFile&) { return std::optional<WorkbookCalibration>(chosen); };
    w->importCalibration();
    EXPECT_EQ(working[0].CalMethod, 4);
    EXPECT_EQ(working[0].RawPoints[1], 3686);
    EXPECT_EQ(w->statusPane(5), "Table with hold");

    // Without the workbook the user is told and the list stays empty.
    ui::CalibrationLibraryFile missing(dir.file("nowhere"));
    ui::frmImportCals empty(missing);
    EXPECT_EQ(empty.windowTitle(), " - Version: ");
    EXPECT_EQ(titled("Open Library").size(), 1u);
}

TEST_F(CalibrationWindow, TheLiveValueComesFromTheEmulatedLoggerThroughTheDownloadProgram) {
    loggersim::Logger logger{4321, 2};
    logger.setLiveValue(9, 3000);
    logpull::CUsbDevice device(std::make_unique<loggersim::InProcessLink>(logger));
    device.Poll();
    ASSERT_TRUE(device.onLine());
    ASSERT_TRUE(store->saveString(shared::lcuSection(2), "Serial", "4321").ok());
    auto w = open(true, 9);
    EXPECT_EQ(w->GetChannelValue(), -1);  // the old answer was reset at opening
    // One tick of the download program's timer answers the request.
    const std::string id = store->getString(kLiveSection, kChannelIdName, "-1");
    ASSERT_TRUE(
        store->saveString(kLiveSection, kChannelValueName, logpull::AnswerLiveValue(device, id)).ok());
    ASSERT_TRUE(store->saveString(kLiveSection, kCurrentLcuName, std::to_string(device.serialNumber())).ok());
    w->Timer1_Timer();
    EXPECT_EQ(w->statusPane(2), "Bits : 3000");
    EXPECT_EQ(w->statusPane(6), "Connected");
    answers = {12.5f};
    w->InsertCalValue();
    EXPECT_EQ(working[9].RawPoints[1], 3000);
    EXPECT_EQ(working[9].EngPoints[1], 12.5f);
    w->showMismatchAlert = [] {
        ADD_FAILURE() << "the current car's logger is on line";
        return false;
    };
    w->Timer2_Timer();
}

// The window asks for its channel's live value while it is open, and withdraws the request as it
// closes, however it closes: the download program then answers none.
TEST_F(CalibrationWindow, ItsLiveValueRequestGoesWithTheWindow) {
    const auto request = [&] { return store->getString(kLiveSection, kChannelIdName, "-1"); };
    {
        auto w = open(true, 9);
        EXPECT_EQ(request(), "9");
        w->exitWindow();
        EXPECT_EQ(request(), "-1") << "withdrawn at the close";
    }
    {
        auto w = open(true, 12);
        EXPECT_EQ(request(), "12");
    }
    EXPECT_EQ(request(), "-1") << "withdrawn as the window goes";
}

}  // namespace

}  // namespace shared::ui::test
