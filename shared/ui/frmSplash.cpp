/*
 * Shows a borderless title window in the middle of the primary screen and holds the caller for a
 * set time. showFor runs its own event loop, so the window is painted while the caller waits.
 */
#include "shared/ui/frmSplash.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "shared/ui/form_util.h"

namespace shared::ui {

frmSplash::frmSplash(std::string_view programTitle, std::string_view version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setFixedSize(px(6000), px(3000));
    auto* name = new QLabel(qs(programTitle), this);
    name->setObjectName("lblProductName");
    QFont big = name->font();
    // Twice the program font, which is sized in pixels.
    if (big.pixelSize() > 0) {
        big.setPixelSize(big.pixelSize() * 2);
    } else {
        // pixelSize() is -1 for a font sized in points, so the point size is doubled instead.
        big.setPointSizeF(big.pointSizeF() * 2);
    }
    name->setFont(big);
    place(name, 480, 720, 5000, 600);
    auto* versionLabel = new QLabel("Version " + qs(version), this);
    versionLabel->setObjectName("lblVersion");
    place(versionLabel, 480, 1560, 5000, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

bool frmSplash::showFor(std::chrono::milliseconds duration) {
    show();
    raise();
    QCoreApplication::processEvents();
    bool waited = false;
    QEventLoop wait;
    // Only the timer sets waited; a loop ended by anything else returns false.
    QTimer::singleShot(duration, &wait, [&] {
        waited = true;
        wait.quit();
    });
    wait.exec();
    close();
    return waited;
}

}  // namespace shared::ui

#include "moc_frmSplash.cpp"
