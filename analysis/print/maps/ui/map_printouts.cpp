#include "analysis/print/maps/ui/map_printouts.h"

#include <QLabel>
#include <QObject>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/logbook/ui/frmLogbook.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/print/maps/logbook_printout.h"
#include "analysis/print/maps/track_map_printout.h"
#include "analysis/print/maps/track_report_printout.h"
#include "analysis/print/maps/track_splits_printout.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/printer_surface.h"
#include "platform/ui/twips.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"

namespace analysis::print::maps {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

namespace {

constexpr const char* kPrintingTitle = "Printing";

/// The printer of the track windows' print commands, kept with the main window.
class TrackPrinter : public QObject {
public:
    explicit TrackPrinter(QObject* parent) : QObject(parent) {}
    QPrinter printer;
    /// The printer dialog just confirmed printing into this file: the job asks no more.
    QString chosenFile;
};

void sayFailure(const std::string& text) {
    platform::ui::msgBox(QString::fromStdString(text), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, kPrintingTitle);
}

// One job of the track print commands: into the file the printer dialog chose, else as every
// print job goes (the printer, or a PDF file asked for where none is installed).
bool runTrackJob(TrackPrinter& track, QWidget* parent, const shared::ui::PrintDocument& draw) {
    const QString chosen = std::exchange(track.chosenFile, {});
    QPrinter& printer = track.printer;
    if (chosen.isEmpty() || printer.outputFormat() != QPrinter::PdfFormat)
        return shared::ui::runPrintJob(printer, parent, "Track.pdf", draw);
    return shared::ui::printIntoPdf(printer, chosen, draw);
}

// The track with its splits on the page, the printer font at its starting size; a failure is
// the printout's message.
platform::Status drawTrack(MainWindowServices& main, platform::ui::DrawSurface& page) {
    platform::ui::SurfaceFont font = page.font();
    font.pointSize = mainwindow::kPrintFontPoints;
    page.setFont(font);
    return PrintTrackSplits(page, main.session());
}

std::string labelText(const QLabel* label) { return label ? label->text().toStdString() : std::string(); }

/// The captions the log book window shows, as they stand.
logbook::LogbookTexts windowTexts(const logbook::ui::frmLogbook& window) {
    logbook::LogbookTexts t;
    t.Name = labelText(window.lblName);
    t.Start = labelText(window.lblStart);
    t.End = labelText(window.lblEnd);
    for (std::size_t i = 0; i < t.Rows.size(); ++i) {
        t.Rows[i] = {labelText(window.lblChannel[i]), labelText(window.lblLimit[i]),
                     labelText(window.lblMaximum[i]), labelText(window.lblLongest[i]),
                     labelText(window.lblTotal[i])};
    }
    t.Time = labelText(window.lblTime);
    t.Distance = labelText(window.lblDistance);
    return t;
}

void printTrackReport(MainWindowServices& main, platform::ui::DrawSurface& page) {
    auto* window = dynamic_cast<track::ui::frmTrackReport*>(main.folderWindow(WindowKind::TrackReport));
    if (!window) return;
    TrackReportWindow printed{
        window->windowTitle().toStdString(), window->definition(), window->labels(), {}};
    for (const QLabel* label : window->lblData) {
        printed.LabelSizes.push_back({static_cast<double>(platform::ui::pixelsToTwips(label->width())),
                                      static_cast<double>(platform::ui::pixelsToTwips(label->height()))});
    }
    // The track report has no failure handling of its own: the print command says it.
    const platform::Status status = PrintTrackReport(page, main.plotContext(), printed);
    if (!status.ok()) throw std::runtime_error(status.message());
}

}  // namespace

void registerMapPrintouts(MainWindowServices& main) {
    const auto trackMap = [&main](platform::ui::DrawSurface& page, int) {
        PrintTrackMap(page, main.plotContext());
    };
    // The numeric display prints the track map too, by a print code of its own.
    main.registerPrintEntry(WindowKind::Contour, trackMap);
    main.registerPrintEntry(WindowKind::Numeric, trackMap);
    main.registerPrintEntry(WindowKind::TrackReport,
                            [&main](platform::ui::DrawSurface& page, int) { printTrackReport(main, page); });
    main.registerPrintEntry(WindowKind::Logbook, [&main](platform::ui::DrawSurface& page, int) {
        auto* window = dynamic_cast<logbook::ui::frmLogbook*>(main.folderWindow(WindowKind::Logbook));
        const logbook::LogbookTexts texts =
            window ? windowTexts(*window) : logbook::DisplayTexts(main.session());
        PrintLogBook(page, texts, main.session().Options.PrintTopLegend);
    });

    // The track map window prints through "&Print" too: the track with its splits, then the logo.
    main.registerPrintEntry(WindowKind::TrackMap, [&main](platform::ui::DrawSurface& page, int) {
        if (const platform::Status status = drawTrack(main, page); !status.ok())
            throw std::runtime_error(status.message());
    });

    auto* printer = new TrackPrinter(main.mainWidget());
    main.trackPrint.PrinterSetup = [printer](QWidget* parent) {
        printer->chosenFile.clear();
        // Without a printer the dialog would offer nothing but a file, which the job asks for.
        if (QPrinterInfo::availablePrinters().isEmpty()) return true;
        if (!shared::ui::ShowPrinterSetup(printer->printer, parent)) return false;
        if (printer->printer.outputFormat() == QPrinter::PdfFormat)
            printer->chosenFile = printer->printer.outputFileName();
        return true;
    };
    main.trackPrint.PrintTrack = [&main, printer](QWidget* parent, bool reportFailure) {
        platform::ui::BusyCursor busy;
        std::optional<std::string> failure;
        (void)runTrackJob(*printer, parent, [&](platform::ui::DrawSurface& page, const auto&) {
            // A failure ends the command before the logo.
            if (const platform::Status status = drawTrack(main, page); !status.ok()) {
                failure = status.message();
            } else if (main.printLogo) {
                main.printLogo(page);
            }
        });
        if (failure && reportFailure) sayFailure(*failure);
    };
}

}  // namespace analysis::print::maps
