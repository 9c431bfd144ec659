/*
 * Builds a frameless, fixed-size window with a title label in doubled type above a version label,
 * and centres it on the primary screen.
 */
#include "config/mainwindow/ui/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "config/mainwindow/config_values.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setFixedSize(px(6000), px(3000));
    auto* name = new QLabel(qs(kProgramTitle), this);
    name->setObjectName("lblProductName");
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    name->setFont(big);
    place(name, 480, 720, 5000, 600);
    auto* version = new QLabel("Version " + qs(versionText()), this);
    version->setObjectName("lblVersion");
    place(version, 480, 1560, 5000, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracting the window's own centre puts its middle, not its top left corner, on the
        // screen's centre. With no primary screen the position is left alone.
        move(screen->geometry().center() - rect().center());
    }
}

}  // namespace config
