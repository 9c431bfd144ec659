#pragma once
// The radio server's notification-area icon with its menu "About .." (the default entry)
// and "Exit". Without a notification area (a server, the offscreen platform) the icon is
// not shown and the server runs on without it.

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "beamhub/ui/CAboutDlg.h"

namespace beamhub::ui {

class BeamhubTray : public QObject {
    Q_OBJECT
public:
    explicit BeamhubTray(CAboutDlg& about, QObject* parent = nullptr);

    /// Shows the icon when the desktop has a notification area; false when it has none.
    bool show();

    QMenu& menu() { return m_menu; }
    QSystemTrayIcon& icon() { return m_icon; }

signals:
    /// "Exit" was chosen.
    void exitRequested();

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    CAboutDlg& m_about;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
    QAction* m_aboutAction;
};

}  // namespace beamhub::ui
