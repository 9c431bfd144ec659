#include "analysis/mainwindow/ui/workspace_place.h"

#include <algorithm>
#include <vector>

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>

#include "platform/ui/twips.h"

namespace analysis::mainwindow::ui {

namespace {

// `placed` moved (and first shrunk) to lie within `area`.
QRect within(QRect placed, const QRect& area) {
    placed.setSize(placed.size().boundedTo(area.size()));
    placed.moveTo(
        std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width() + 1)),
        std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height() + 1)));
    return placed;
}

constexpr const char* kAskedPlace = "workspaceAskedPlace";
constexpr const char* kFittedPlace = "workspaceFittedPlace";
constexpr const char* kPlacing = "workspacePlacing";

// While it lives, the window's moves and resizes are the program's placing, not the user's.
class Placing {
public:
    explicit Placing(QWidget& window) : m_window(window), m_was(window.property(kPlacing).toBool()) {
        window.setProperty(kPlacing, true);
    }
    ~Placing() { m_window.setProperty(kPlacing, m_was); }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

private:
    QWidget& m_window;
    bool m_was;
};

// The window shown at the place asked for it, as much of it as the workspace holds. The place
// asked is kept, so a larger workspace later shows more of it.
void fitInto(QMdiArea& workspace, QMdiSubWindow& window) {
    const QRect area = workspace.viewport()->rect();
    if (area.isEmpty() || window.isMaximized() || window.isMinimized()) return;
    const QVariant asked = window.property(kAskedPlace);
    const QRect fitted = within(asked.isValid() ? asked.toRect() : window.geometry(), area);
    Placing placing(window);
    window.resize(fitted.size());
    window.move(fitted.topLeft());
    window.setProperty(kFittedPlace, window.geometry());
}

// The windows the program placed and the user has not moved or resized since: each is fitted
// anew from the place asked for it when the workspace first shows and whenever its size changes,
// so a window placed before the main window took its size is not left squeezed.
class FitOnShow : public QObject {
public:
    explicit FitOnShow(QMdiArea& workspace) : QObject(&workspace), m_workspace(workspace) {
        setObjectName(kName);
        workspace.installEventFilter(this);
        workspace.viewport()->installEventFilter(this);
    }
    static FitOnShow& of(QMdiArea& workspace) {
        auto* fit = workspace.findChild<FitOnShow*>(kName, Qt::FindDirectChildrenOnly);
        return fit ? *fit : *new FitOnShow(workspace);
    }
    void add(QMdiSubWindow& window) {
        if (std::find(m_windows.begin(), m_windows.end(), &window) == m_windows.end())
            m_windows.emplace_back(&window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shows = watched == &m_workspace && event->type() == QEvent::Show;
        const bool resized = watched == m_workspace.viewport() && event->type() == QEvent::Resize;
        if ((shows || resized) && m_workspace.isVisible()) {
            std::vector<QPointer<QMdiSubWindow>> kept;
            for (const auto& window : m_windows) {
                if (!window || window->mdiArea() != &m_workspace) continue;
                const QVariant fitted = window->property(kFittedPlace);
                // A window the user placed since keeps the user's place.
                if (fitted.isValid() && !window->isMaximized() && !window->isMinimized() &&
                    fitted.toRect() != window->geometry())
                    continue;
                fitInto(m_workspace, *window);
                kept.push_back(window);
            }
            m_windows = std::move(kept);
        }
        return false;
    }

private:
    static constexpr const char* kName = "workspaceFitOnShow";
    QMdiArea& m_workspace;
    std::vector<QPointer<QMdiSubWindow>> m_windows;
};

// Takes the place a window of its own stands at when first shown as the place the program gave
// it, and the places the window system moves it to while it settles (its frame laid around it,
// the desktop's own placing), then goes.
class FittedOnFirstShow : public QObject {
public:
    explicit FittedOnFirstShow(QWidget& window) : QObject(&window), m_window(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !m_shown.isValid()) m_shown.start();
        if (!m_shown.isValid()) return false;
        // A move or resize the program asks for once the window shows (or the user's first
        // touch) ends the settling: from then on a change of place is the user's.
        const bool asked = (type == QEvent::Move || type == QEvent::Resize) && !event->spontaneous();
        const bool touched = type == QEvent::MouseButtonPress || type == QEvent::KeyPress ||
                             type == QEvent::NonClientAreaMouseButtonPress;
        if (type == QEvent::Show || (!asked && !touched && m_shown.elapsed() <= kSettleMs)) {
            // The window system lays its frame around it, or places it, without a word.
            m_window.setProperty(kFittedPlace, m_window.geometry());
            return false;
        }
        m_window.removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    static constexpr qint64 kSettleMs = 500;
    QWidget& m_window;
    QElapsedTimer m_shown;
};

}  // namespace

bool isBeingPlaced(const QWidget& window) { return window.property(kPlacing).toBool(); }

bool keepsAskedPlace(const QWidget& window) {
    const QVariant fitted = window.property(kFittedPlace);
    return window.property(kAskedPlace).isValid() &&
           (!fitted.isValid() || fitted.toRect() == window.geometry());
}

QRect keptPlace(const QWidget& window) {
    return keepsAskedPlace(window) ? window.property(kAskedPlace).toRect() : window.geometry();
}

void placeInWorkspace(QMdiArea& workspace, QMdiSubWindow& window, QSize size, std::optional<QPoint> place) {
    Placing placing(window);
    // Before the main window is first shown its workspace has no size of its own yet: the
    // windows of the start-up take their places as asked, and are fitted once it shows.
    const bool shown = workspace.isVisible() && !workspace.viewport()->rect().isEmpty();
    // The workspace places a new window by its size when it takes it in: the size comes first.
    window.resize(shown ? size.boundedTo(workspace.viewport()->size()) : size);
    if (window.mdiArea() != &workspace) workspace.addSubWindow(&window);
    if (place) window.move(*place);
    window.setProperty(kAskedPlace, QRect(place ? *place : window.pos(), size));
    window.setProperty(kFittedPlace, QVariant());
    FitOnShow::of(workspace).add(window);
    if (shown) fitInto(workspace, window);
}

void restorePlace(QWidget& window, const WindowLayout& layout) {
    using platform::ui::twipsToPixels;
    const QRect kept(twipsToPixels(layout.Left), twipsToPixels(layout.Top), twipsToPixels(layout.Width),
                     twipsToPixels(layout.Height));
    auto* child = qobject_cast<QMdiSubWindow*>(&window);
    if (QMdiArea* workspace = child ? child->mdiArea() : nullptr) {
        placeInWorkspace(*workspace, *child, kept.size(), kept.topLeft());
        if (layout.State == 2) {
            child->showMaximized();
        } else if (layout.State == 1) {
            child->showMinimized();
        } else {
            child->showNormal();
        }
        return;
    }
    Placing placing(window);
    QScreen* screen = QGuiApplication::screenAt(kept.center());
    if (!screen) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.setGeometry(screen ? within(kept, screen->availableGeometry()) : kept);
    if (layout.State == 2) window.setWindowState(Qt::WindowMaximized);
    // Where it stands once first shown (its frame laid around it) is the program's placing.
    window.setProperty(kAskedPlace, kept);
    window.setProperty(kFittedPlace, QVariant());
    new FittedOnFirstShow(window);
}

}  // namespace analysis::mainwindow::ui
