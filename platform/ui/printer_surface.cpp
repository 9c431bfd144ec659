/*
 * Prints through a painter begun on first use and ended by EndDoc, which the destructor also
 * calls. Positions are not rounded: at 600 dots an inch a twip is 600 / 1440, about 0.417 units.
 */
#include "platform/ui/printer_surface.h"

namespace platform::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

}  // namespace

PrinterSurface::PrinterSurface(QPrinter& printer)
    : PainterSurface(printer.resolution() / kTwipsPerInch, false), m_printer(printer) {}

PrinterSurface::~PrinterSurface() { EndDoc(); }

double PrinterSurface::Width() const { return m_printer.width() / devicePerTwip(); }

double PrinterSurface::Height() const { return m_printer.height() / devicePerTwip(); }

void PrinterSurface::NewPage() {
    // The printer can turn a page only while a painter is active on it.
    painter();
    if (!m_printer.newPage()) {
        m_failed = true;
    }
}

// A failure stays recorded, so a repeated call reports it again.
bool PrinterSurface::EndDoc() {
    if (m_painter) {
        if (!m_painter->end()) {
            m_failed = true;
        }
        m_painter.reset();
    }
    return !m_failed;
}

QPainter& PrinterSurface::painter() {
    if (!m_painter) {
        m_painter.emplace();
        if (!m_painter->begin(&m_printer)) {
            m_failed = true;
        }
    }
    return *m_painter;
}

}  // namespace platform::ui
