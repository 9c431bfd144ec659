/*
 * Ties the tray icon to the about window and the program's end. Choosing "About .." calls the
 * window directly, while "Exit" is only passed on as exitRequested, so ending the program is left
 * to whoever listens.
 */
#include "beamhub/ui/beamhub_tray.h"

#include <QPainter>
#include <QPixmap>

namespace beamhub::ui {
namespace {

// A small radio mast drawn in code, so no image file travels with the program.
QIcon trayIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 160), 3));
    p.drawLine(16, 12, 16, 30);
    p.drawLine(10, 30, 22, 30);
    // Qt counts arc angles in sixteenths of a degree: this one starts at 30 degrees and spans 120,
    // so it arches over the mast's top.
    p.drawArc(6, 2, 20, 20, 30 * 16, 120 * 16);
    p.drawArc(10, 6, 12, 12, 30 * 16, 120 * 16);
    return QIcon(pixmap);
}

}  // namespace

BeamhubTray::BeamhubTray(CAboutDlg& about, QObject* parent) : QObject(parent), m_about(about) {
    m_menu.setObjectName("TRAY");
    m_aboutAction = m_menu.addAction("About ..");
    QFont bold = m_aboutAction->font();
    bold.setBold(true);
    m_aboutAction->setFont(bold);
    m_menu.setDefaultAction(m_aboutAction);
    m_menu.addSeparator();
    QAction* exitAction = m_menu.addAction("Exit");
    connect(m_aboutAction, &QAction::triggered, &m_about, &CAboutDlg::showAbout);
    connect(exitAction, &QAction::triggered, this, &BeamhubTray::exitRequested);

    m_icon.setIcon(trayIcon());
    m_icon.setToolTip("beamhub");
    // The icon does not take ownership of the menu; m_menu is declared before m_icon and so
    // outlives it.
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &BeamhubTray::onActivated);
}

bool BeamhubTray::show() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    m_icon.show();
    return true;
}

void BeamhubTray::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A double click runs the default entry, the same path as choosing "About .." in the menu.
    if (reason == QSystemTrayIcon::DoubleClick) m_menu.defaultAction()->trigger();
}

}  // namespace beamhub::ui

#include "moc_beamhub_tray.cpp"
