// The print commands: "&Print", "Print Set&up" (the printer dialog first) and the toolbar's
// Print button print the current folder's active window through the print entry of its kind's
// print code, then the logo, as one job on the printer (or into a PDF file where none is set
// up).

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

#include <exception>
#include <optional>
#include <string>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"

namespace analysis::mainwindow::ui {

namespace {
constexpr const char* kPrintingTitle = shared::kPrintingTitle.data();
constexpr const char* kNoWindowToPrintText = "There is no window to print.";
}  // namespace

void frmMDIForm::registerPrintEntry(WindowKind kind, PrintEntry entry) {
    m_printEntries.set(kind, std::move(entry));
    bindPrintCommands();
}

void frmMDIForm::bindPrintCommands() {
    // Until a kind prints, the print entries have no command and stay disabled.
    if (!m_printEntries.any()) return;
    // The toolbar's Print button runs "&Print".
    m_actions.bind("mnuPrint", [this] { PrintActiveWindow(); });
    m_actions.bind("mnuPrintSetup", [this] {
        bool confirmed = false;
        {
            ReentryGuard::Scope busy(m_guard);
            confirmed = shared::ui::ShowPrinterSetup(printer(), this);
        }
        if (confirmed) PrintActiveWindow();
    });
}

QPrinter& frmMDIForm::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        // Graphs read best across the page; "Print Set&up" turns it.
        m_printer->setPageOrientation(QPageLayout::Landscape);
    }
    return *m_printer;
}

void frmMDIForm::PrintActiveWindow() {
    ReentryGuard::Scope busy(m_guard);
    std::optional<platform::ui::BusyCursor> wait(std::in_place);
    QMdiSubWindow* frame = m_mdi->currentSubWindow();
    if (!frame) {
        wait.reset();
        platform::ui::msgBox(kNoWindowToPrintText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kPrintingTitle);
        return;
    }
    // The outing tree and the other child windows that are no folder window print nothing, nor
    // does a kind whose print code has no entry: no job starts.
    const std::optional<WindowKind> kind = folderWindowKindOf(frame);
    if (!kind || !m_printEntries.forKind(*kind)) return;
    const int folder = m_session.CurrentFolder;
    const QString title = frame->windowTitle();
    // The job shows the wait pointer while it draws, and none over its question for a PDF file.
    wait.reset();
    std::optional<std::string> failure;
    (void)shared::ui::runPrintJob(printer(), this, title.isEmpty() ? QString() : title + ".pdf",
                                  [&](platform::ui::DrawSurface& page, const auto&) {
                                      // A failure ends the document with what was drawn so far.
                                      try {
                                          (void)printWindow(m_printEntries, *kind, folder, page);
                                          if (printLogo) printLogo(page);
                                      } catch (const std::exception& e) {
                                          failure = e.what();
                                      }
                                  });
    if (failure) {
        platform::ui::msgBox(QString::fromStdString(*failure), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kPrintingTitle);
    }
}

}  // namespace analysis::mainwindow::ui
