#pragma once
// A drawing surface on printer pages (or a PDF file's: shared/ui/print_job.h writes those through
// the write layer).

#include "platform/ui/painter_surface.h"

#include <QPrinter>
#include <QString>

#include <optional>

namespace platform::ui {

class PrinterSurface : public PainterSurface {
public:
    /// Draws on `printer` (which must outlive the surface); the first page opens on the first drawing.
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;

    /// Size of the printable area of a page in twips.
    double Width() const override;
    double Height() const override;

    /// Ends the page and starts the next one.
    void NewPage();
    /// Ends the document; false when the printer (or the PDF file) refused it.
    bool EndDoc();

protected:
    QPainter& painter() override;
    QPaintDevice* device() const override { return &m_printer; }

private:
    QPrinter& m_printer;
    std::optional<QPainter> m_painter;
    bool m_failed = false;
};

}  // namespace platform::ui
