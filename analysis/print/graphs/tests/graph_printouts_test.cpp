// The time graph printed through the analysis main window's "&Print", as the user prints it:
// the sample outing's time graph open, the printout goes into a PDF (the print job's file when
// no printer is set up), read back with pdftotext and pdftoppm.

#include "analysis/print/graphs/ui/graph_printouts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "analysis/core/reference_lap.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/track/track_file.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"

namespace analysis::print::graphs {
namespace {

using mainwindow::WindowKind;

// The program on the sample install with the sample outing (three laps of 20 s) in folder 0,
// laps 0 and 1 of RPM and System Speed shown, the time graph open over lap 0's span, and the
// print job writing into a PDF file of the test.
class GraphPrintoutsTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        registerGraphPrintouts(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        ASSERT_FALSE(track::LoadTrackFile(main->session(), home + "/Track/SAMPLE.MAP"));
        ASSERT_NO_FATAL_FAILURE(showOnly(0, {2, 3}));
        core::FolderRecord& folder = main->session().currentFolder();
        folder.Outings[0].Laps[1].Shown = core::kTrue;
        for (std::int16_t c : {2, 3})
            folder.Outings[0].Laps[1].Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
        main->LoadTreeData();
        folder.TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder))};
        ASSERT_TRUE(main->actions().trigger("mnuGraph"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->folderWindow(WindowKind::Graph)));

        previousPdfPath = shared::ui::choosePdfPath;
        shared::ui::choosePdfPath = [this](QWidget*, const QString&) {
            ++pdfQuestions;
            return QString::fromStdString(pdf);
        };
        main->printer().setOutputFormat(QPrinter::PdfFormat);
    }
    void TearDown() override {
        shared::ui::choosePdfPath = previousPdfPath;
        SampleMainWindow::TearDown();
    }
    // Presses "&Print" in the File menu as the user does.
    void pressPrint() {
        QAction* print = menuEntry("&File", "&Print");
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        print->trigger();
    }
    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) return QStringLiteral("(failed)");
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QString pdfText() const { return run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}); }
    // The first page as an image, 60 dots an inch (24 twips a dot).
    QImage pageImage() const {
        const std::string prefix = m_scratch.file("page");
        run("pdftoppm",
            {"-png", "-r", "60", "-singlefile", QString::fromStdString(pdf), QString::fromStdString(prefix)});
        return QImage(QString::fromStdString(prefix + ".png"));
    }

    platform::ui::ScopedMessageHandler messages;
    std::function<QString(QWidget*, const QString&)> previousPdfPath;
    const std::string pdf = m_scratch.file("graph.pdf");
    int pdfQuestions = 0;
};

// Counts the pixels of a colour (within a small tolerance) in a part of the image.
int pixelsNear(const QImage& image, QRect area, QColor colour) {
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// "&Print" with the time graph open prints one page: the traces, the axes, the page header
// with a line per trace, the logo; as text and as a picture.
TEST_F(GraphPrintoutsTest, PrintingTheTimeGraphWritesItsPage) {
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    EXPECT_EQ(pdfQuestions, 1);
    EXPECT_TRUE(messages.requests().empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // To look at the page: the printout copied where this variable says.
    if (const char* copy = std::getenv("QUORVANE_PRINTOUT_COPY"))
        std::filesystem::copy_file(pdf, copy, std::filesystem::copy_options::overwrite_existing);

    const QString text = pdfText();
    for (const char* expected : {"File :", "Date :", "Driver :", "Car",
                                 "Avg Speed :", "Channel :", "Units :", "Filter :", "Rate :", "secs",
                                 "Sample Driver", "System Speed", "RPM", "mph", "100", "5.0", "10.0"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The sample track shows laps as average speeds. Four traces (two laps of two channels):
    // four lines under the labels.
    EXPECT_EQ(text.count(QStringLiteral("Sample Driver")), 4) << text.toStdString();

    const QImage image = pageImage();
    ASSERT_FALSE(image.isNull());
    const core::UserOptions& options = main->session().Options;
    const double perTwip = 60.0 / 1440.0;
    const auto area = [&](double x1, double y1, double x2, double y2) {
        return QRect(QPoint(static_cast<int>(x1 * perTwip), static_cast<int>(y1 * perTwip)),
                     QPoint(static_cast<int>(x2 * perTwip), static_cast<int>(y2 * perTwip)));
    };
    const double W = image.width() / perTwip;
    const double H = image.height() / perTwip;
    // The traces inside the plotting area, in their lap channels' palette colours.
    const QRect plot = area(options.PrintLeftLegend + 30, options.PrintTopLegend + 30,
                            W - options.PrintRightLegend - 30, H - options.PrintBottomLegend - 30);
    int coloured = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.saturation() > 80) ++coloured;
        }
    EXPECT_GT(coloured, 200);
    // The logo's dark band at the top left, from the left margin.
    EXPECT_GT(pixelsNear(image, area(options.PrintLeftLegend, 5, options.PrintLeftLegend + 2000, 455),
                         QColor(20, 30, 60)),
              50);
    EXPECT_EQ(pixelsNear(image, area(0, 5, options.PrintLeftLegend - 60, 455), QColor(20, 30, 60)), 0);
    // The track inset under the plotting area at its right end: turns red, straights blue.
    const QRect inset = area(W - options.PrintRightLegend - 2750, H - options.PrintBottomLegend + 250,
                             W - options.PrintRightLegend, H - options.PrintBottomLegend + 2250);
    EXPECT_GT(pixelsNear(image, inset, QColor(255, 0, 0)), 20);
    EXPECT_GT(pixelsNear(image, inset, QColor(0, 0, 255)), 20);
    // Landscape, as the print command's printer starts.
    EXPECT_GT(image.width(), image.height());
}

// A printout that fails part-way: what it drew is sent, and the failure's text is said in a
// box titled "Printing" once the wait pointer is gone.
TEST_F(GraphPrintoutsTest, APrintoutFailureReachesThePrintingMessage) {
    bool waitPointer = false;
    main->registerPrintEntry(WindowKind::Graph, [&](platform::ui::DrawSurface& page, int) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitPointer = cursor && cursor->shape() == Qt::WaitCursor;
        page.setCurrentX(1000);
        page.setCurrentY(1000);
        page.Print("Drawn before the failure");
        throw std::out_of_range("Subscript out of range");
    });
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    EXPECT_TRUE(waitPointer);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Printing"));
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("Subscript out of range"));
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("Drawn before the failure")));
}

}  // namespace
}  // namespace analysis::print::graphs
