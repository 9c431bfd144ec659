/*
 * Shows a frameless message window with a progress bar, which can be given a Cancel button. The
 * text is taken from MessageText once, at construction. Cancelling only sets a flag and leaves the
 * window open.
 */
#include "shared/ui/frmMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmMessage::frmMessage(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("frmMessage");
    setFixedSize(px(5400), px(1500));

    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(px(480), px(480)));
    place(image, 240, 240, 480, 480);

    lblMsg = new QLabel(qs(MessageText), this);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setWordWrap(true);
    place(lblMsg, 960, 240, 4200, 600);

    prgMonitor = new QProgressBar(this);
    prgMonitor->setObjectName("prgMonitor");
    place(prgMonitor, 960, 960, 4200, 300);

    placeOnScreen();
}

void frmMessage::placeOnScreen() {
    // Centred across the screen, and in the upper 85 % of its height.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const int left = s.left() + (s.width() - width()) / 2;
        // Half of 85 % of the screen's height, less half the window's: on a screen 1000 high
        // starting at 0, a window 100 high gets 425 - 50 = 375.
        const int top = s.top() + static_cast<int>(s.height() * 0.85) / 2 - height() / 2;
        move(left, top);
    }
}

void frmMessage::allowCancel() {
    // A repeated call stops here, so there is one button and one connection.
    if (cmdCancel) return;
    setFixedSize(px(5400), px(2100));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    place(cmdCancel, 3945, 1470, 1215, 360);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        cmdCancel->setEnabled(false);
    });
    // Qt applies a changed modality only when the window is next shown, so this belongs before
    // showing it.
    setWindowModality(Qt::ApplicationModal);
    // The window grew taller above, so its centred position is worked out again.
    placeOnScreen();
}

}  // namespace shared::ui

#include "moc_frmMessage.cpp"
