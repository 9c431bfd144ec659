#pragma once
// One print job on the twips surface: on the installed printer, or, with none installed, into
// a PDF file the user chooses (no job when the choice is cancelled). Failures show the reason
// in a message box titled "Printing".

#include <QPrinter>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/ui/draw_surface.h"
#include "shared/message_titles.h"

namespace shared::ui {

/// Draws one document; `newPage` ends the page and starts the next.
using PrintDocument =
    std::function<void(platform::ui::DrawSurface& page, const std::function<void()>& newPage)>;

/// The question for a PDF path when no printer is installed; tests replace it. Returns an
/// empty text for Cancel.
extern std::function<QString(QWidget* parent, const QString& suggested)> choosePdfPath;

/// Where the question for a PDF path starts: a suggested bare name in the user's documents
/// folder (the home folder when there is none), never in the program's working folder; a
/// suggested path that names its folder stays as it is.
QString pdfStartPath(const QString& suggested);

/// Runs the job on `printer`; true when the document was sent. The PDF question starts at
/// `pdfStartPath(suggestedPdf)`.
bool runPrintJob(QPrinter& printer, QWidget* parent, const QString& suggestedPdf, const PrintDocument& draw);

/// Prints the document into the PDF file at `path` as the suite writes every file it creates: the
/// printer writes it beside the file under a hidden name, and only a whole document replaces the
/// file, flushed, renamed over it and its folder flushed; nothing of the print is left beside it.
/// A failure before the rename leaves the file as it was and is said (the printer's refusal, or
/// why the file could not be written); a refused flush of the folder after it is said as such (the
/// file holds the document). True when the file holds the document. The printer names `path`
/// afterwards, as the user chose it.
bool printIntoPdf(QPrinter& printer, const QString& path, const PrintDocument& draw);

}  // namespace shared::ui
