/*
 * Runs a drawing callback as one print job, either on the given printer or into a PDF file. The
 * job asks for a path when no printer is installed or the printer is set to PDF, and the document
 * is then drawn into a scratch file that replaces the chosen one only when the drawing succeeded.
 * Both ways share the same drawing step, and failures end in a message box.
 */
#include "shared/ui/print_job.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPrinterInfo>

#include "platform/core/versioned_write.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/printer_surface.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

std::function<QString(QWidget*, const QString&)> choosePdfPath = [](QWidget* parent,
                                                                    const QString& suggested) {
    return platform::ui::chooseFileToSave(parent, "Print to PDF", suggested, "PDF (*.pdf)");
};

QString pdfStartPath(const QString& suggested) {
    const QString name = suggested.isEmpty() ? QStringLiteral("Printout.pdf") : suggested;
    if (QFileInfo(name).isAbsolute()) return name;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system can name a documents folder that does not exist, so it must be a real directory
    // to be used.
    const QString folder =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath(name);
}

namespace {

// Draws the document on `printer` as it is set up: whether the printer took it.
bool drawDocument(QPrinter& printer, const PrintDocument& draw) {
    platform::ui::BusyCursor busy;
    platform::ui::PrinterSurface page(printer);
    // The callback refers to the local page, so the drawing must not keep it for use after it
    // returns.
    draw(page, [&page] { page.NewPage(); });
    return page.EndDoc();
}

void sayNotPrinted(const std::string& text) {
    platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         qs(kPrintingTitle));
}

constexpr const char* kRefused = "The printer refused the document.";

}  // namespace

bool printIntoPdf(QPrinter& printer, const QString& path, const PrintDocument& draw) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A refusing printer and a failed file write both come back as a failed status; this flag
    // tells them apart for the message.
    bool refused = false;
    auto written = platform::replaceAsAskedThrough(path.toStdString(), [&](const std::string& scratch) {
        printer.setOutputFileName(QString::fromStdString(scratch));
        if (drawDocument(printer, draw)) return platform::Status::success();
        refused = true;
        return platform::Status::fail(platform::ErrorCode::Refused, kRefused);
    });
    // The printer still names the scratch file here, on success and failure alike, so it is
    // pointed back at the user's path.
    printer.setOutputFileName(path);
    if (written) return true;
    // Renamed over the file, only the folder's flush refused: the file holds the printout.
    if (written.error().newBytesInPlace) {
        sayNotPrinted(
            "The printout was saved, but the disk refused to make it lasting: " + written.message() + ".");
        return true;
    }
    sayNotPrinted(refused ? std::string(kRefused)
                          : "The printout was not saved: " + written.message() + ". " + path.toStdString() +
                                " is as it was.");
    return false;
}

bool runPrintJob(QPrinter& printer, QWidget* parent, const QString& suggestedPdf, const PrintDocument& draw) {
    // A job into PDF leaves the printer set to that format, so the next job on the same printer
    // asks for a path again, even with a printer installed.
    if (QPrinterInfo::availablePrinters().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = choosePdfPath(parent, pdfStartPath(suggestedPdf));
        if (path.isEmpty()) return false;
        return printIntoPdf(printer, path, draw);
    }
    const bool sent = drawDocument(printer, draw);
    if (!sent) sayNotPrinted(kRefused);
    return sent;
}

}  // namespace shared::ui
