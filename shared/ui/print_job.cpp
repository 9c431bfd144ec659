#include "shared/ui/print_job.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPrinterInfo>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/printer_surface.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

std::function<QString(QWidget*, const QString&)> choosePdfPath = [](QWidget* parent,
                                                                    const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, "Print to PDF", suggested, "PDF (*.pdf)");
};

QString pdfStartPath(const QString& suggested) {
    const QString name = suggested.isEmpty() ? QStringLiteral("Printout.pdf") : suggested;
    if (QFileInfo(name).isAbsolute()) return name;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath(name);
}

bool runPrintJob(QPrinter& printer, QWidget* parent, const QString& suggestedPdf, const PrintDocument& draw) {
    if (QPrinterInfo::availablePrinters().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = choosePdfPath(parent, pdfStartPath(suggestedPdf));
        if (path.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    bool sent = false;
    {
        platform::ui::BusyCursor busy;
        platform::ui::PrinterSurface page(printer);
        draw(page, [&page] { page.NewPage(); });
        sent = page.EndDoc();
    }
    if (!sent) {
        platform::ui::msgBox("The printer refused the document.", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kPrintingTitle));
    }
    return sent;
}

}  // namespace shared::ui
