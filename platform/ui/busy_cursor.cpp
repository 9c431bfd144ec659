/*
 * Pushes a wait cursor onto Qt's override stack and pops it again.
 */
#include "platform/ui/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

BusyCursor::BusyCursor() : m_active(QGuiApplication::instance() != nullptr) {
    if (m_active) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    // Pops only what the constructor pushed.
    if (m_active) QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform::ui
