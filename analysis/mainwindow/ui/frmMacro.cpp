/*
 * Puts up a fixed-size tool window with a row of numbered buttons, restores the clicked macro into
 * the session and keeps the window's placement in the Macros layout. The constructor makes the
 * buttons, starts watching the main window's events and then runs Form_Load, which finds the
 * buttons again by object name. The position is stored in twips relative to the main window and
 * converted when loading and unloading. Both ways of closing end in Form_QueryUnload, where only
 * the first call takes effect.
 */
#include "analysis/mainwindow/ui/frmMacro.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/window_macros.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

using shared::ui::px;
using shared::ui::qs;

namespace {

constexpr int kHeightTwips = 750;
constexpr int kWidthTwips = 7605;

// ImageList1: button n shows its number.
QIcon buttonPicture(int number) {
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // With a one-pixel pen this outline covers pixels 1 to 18, leaving one transparent pixel on
    // each side of the 20-pixel picture.
    painter.drawRect(1, 1, 17, 17);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    return QIcon(picture);
}

// The name is also the key by which setButtonTip finds a button: number 3 gives Toolbar1(3).
std::string buttonName(int number) { return "Toolbar1(" + std::to_string(number) + ")"; }

}  // namespace

frmMacro::frmMacro(frmMDIForm& main) : QWidget(&main, Qt::Tool), m_main(main) {
    setObjectName("frmMacro");
    setWindowTitle("Macros");
    // Closing destroys the object, so a pointer to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(kWidthTwips), px(kHeightTwips));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(20, 20));
    for (int n = 1; n <= kMacroCount; ++n) {
        QAction* button = Toolbar1->addAction(buttonPicture(n), QString::number(n));
        button->setObjectName(qs(buttonName(n)));
        connect(button, &QAction::triggered, this, [this, n] { Toolbar1_ButtonClick(n); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    main.installEventFilter(this);
    Form_Load();
}

void frmMacro::Form_Load() {
    WindowLayout& placed = m_main.windows().layout(LayoutKind::Macros);
    // A tool window is moved in screen coordinates, so the stored offset is mapped from the main
    // window; Form_QueryUnload maps it back.
    move(m_main.mapToGlobal(QPoint(px(placed.Left), px(placed.Top))));
    if (placed.State == 1) setWindowState(Qt::WindowMinimized);
    placed.Active = core::kTrue;
    m_main.actions().setChecked("mnuMacroToolbar", true);
    for (int n = 1; n <= kMacroCount; ++n)
        setButtonTip(n, qs(macroName(m_main.settings(), n).value_or(kEmptyMacroTip)));
}

void frmMacro::setButtonTip(int number, const QString& tip) {
    if (auto* button = Toolbar1->findChild<QAction*>(qs(buttonName(number)))) button->setToolTip(tip);
}

void frmMacro::Toolbar1_ButtonClick(int number) {
    RestoreState(number);
    m_main.session().currentFolder().ReportsOutOfDate = core::kTrue;
}

void frmMacro::RestoreState(int number) {
    auto refusal = RestoreMacro(m_main.session(), m_main.settings(), m_main.windows(), m_main.windowHost(),
                                number, [this] { m_main.LoadTreeData(); });
    if (!refusal) return;
    // The message box runs an event loop of its own, so the guard is held until it is answered.
    ReentryGuard::Scope busy(m_main.guard());
    platform::ui::msgBox(qs(refusal->Text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         qs(refusal->Title));
}

void frmMacro::Form_QueryUnload(bool mainClosing) {
    if (m_unloaded) return;
    // Set before anything is stored: a closeEvent that follows the main window's close would
    // otherwise overwrite Active with false.
    m_unloaded = true;
    WindowLayout& placed = m_main.windows().layout(LayoutKind::Macros);
    placed.Active = mainClosing ? core::kTrue : core::kFalse;
    if (isMinimized()) {
        placed.State = 1;
    } else if (isMaximized()) {
        placed.State = 2;
    } else {
        // Only a normal window updates the position and size, so a minimised one keeps its last
        // normal placement.
        placed.State = 0;
        const QPoint at = m_main.mapFromGlobal(pos());
        placed.Left = platform::ui::pixelsToTwips(at.x());
        placed.Top = platform::ui::pixelsToTwips(at.y());
        placed.Width = platform::ui::pixelsToTwips(width());
        placed.Height = platform::ui::pixelsToTwips(height());
    }
    (void)SaveWindowLayout(m_main.settings(), layoutName(LayoutKind::Macros), placed);
    m_main.actions().setChecked("mnuMacroToolbar", false);
}

void frmMacro::closeEvent(QCloseEvent* event) {
    Form_QueryUnload(false);
    QWidget::closeEvent(event);
}

bool frmMacro::eventFilter(QObject* watched, QEvent* event) {
    // Closed with the main window, the toolbar comes back at the next start.
    if (watched == &m_main && event->type() == QEvent::Close) Form_QueryUnload(true);
    return QWidget::eventFilter(watched, event);
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmMacro.cpp"
