/*
 * Wraps a view in a named MDI sub-window and converts between a window's geometry and the
 * WindowPlacement record. The frame's own placement methods pass through to the two free
 * functions, which work on any QWidget.
 */
#include "logpull/ui/CChildFrame.h"

#include "logpull/ui/dialogs.h"
#include "platform/ui/suite_icon.h"

namespace logpull::ui {

namespace {

constexpr int kMaxWindowName = 79;

}  // namespace

CChildFrame::CChildFrame(QWidget* view, const QString& name, QWidget* parent) : QMdiSubWindow(parent) {
    setWidget(view);
    // Closing destroys the frame together with its view, so pointers to either are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set on the window itself: a sub-window draws the toolkit's picture in its title bar
    // until its own icon changes, whatever icon it takes from the main window.
    setWindowIcon(platform::ui::suiteIcon());
    setWindowName(name);
}

void CChildFrame::setWindowName(const QString& name) {
    m_windowName = name.left(kMaxWindowName);
    setWindowTitle(m_windowName);
}

void CChildFrame::OnWindowName() {
    CWindowTitleDlg dlg(this);
    dlg.setWindowNameText(m_windowName);
    if (dlg.exec() == QDialog::Accepted) {
        setWindowName(dlg.windowNameText());
    }
}

void CChildFrame::OnCloseWindow() { close(); }

WindowPlacement CChildFrame::placement() const { return placementOf(*this); }

void CChildFrame::setPlacement(const WindowPlacement& placement) { applyPlacement(*this, placement); }

WindowPlacement placementOf(const QWidget& window) {
    WindowPlacement p;
    const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    p.left = r.left();
    p.top = r.top();
    // Right and bottom are one past the last pixel, unlike QRect::right(): left 10 and width 100
    // give 110, not 109.
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    p.showCmd = window.isMinimized() ? 2 : window.isMaximized() ? 3 : 1;
    return p;
}

void applyPlacement(QWidget& window, const WindowPlacement& p) {
    // An empty or reversed rectangle leaves the geometry alone, but the show state below still
    // applies. Values other than 2 and 3 show the window normally.
    if (p.right > p.left && p.bottom > p.top) {
        window.setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
    }
    if (p.showCmd == 2) {
        window.showMinimized();
    } else if (p.showCmd == 3) {
        window.showMaximized();
    } else {
        window.showNormal();
    }
}

}  // namespace logpull::ui

#include "moc_CChildFrame.cpp"
