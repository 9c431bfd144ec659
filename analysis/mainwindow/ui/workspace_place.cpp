#include "analysis/mainwindow/ui/workspace_place.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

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

void fitInto(QMdiArea& workspace, QMdiSubWindow& window) {
    const QRect area = workspace.viewport()->rect();
    if (area.isEmpty() || window.isMaximized() || window.isMinimized()) return;
    const QRect fitted = within(window.geometry(), area);
    window.resize(fitted.size());
    window.move(fitted.topLeft());
}

// The windows placed before the workspace was first shown: once it shows, at the size the main
// window gives it, each is fitted into it.
class FitOnShow : public QObject {
public:
    explicit FitOnShow(QMdiArea& workspace) : QObject(&workspace), m_workspace(workspace) {
        setObjectName(kName);
        workspace.installEventFilter(this);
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
        if (watched == &m_workspace && event->type() == QEvent::Show) {
            const std::vector<QPointer<QMdiSubWindow>> windows = std::move(m_windows);
            m_windows.clear();
            for (const auto& window : windows)
                if (window && window->mdiArea() == &m_workspace) fitInto(m_workspace, *window);
        }
        return false;
    }

private:
    static constexpr const char* kName = "workspaceFitOnShow";
    QMdiArea& m_workspace;
    std::vector<QPointer<QMdiSubWindow>> m_windows;
};

}  // namespace

void placeInWorkspace(QMdiArea& workspace, QMdiSubWindow& window, QSize size, std::optional<QPoint> place) {
    // Before the main window is first shown its workspace has no size of its own yet: the
    // windows of the start-up take their places as asked, and are fitted once it shows.
    const bool shown = workspace.isVisible() && !workspace.viewport()->rect().isEmpty();
    if (shown) size = size.boundedTo(workspace.viewport()->size());
    // The workspace places a new window by its size when it takes it in: the size comes first.
    window.resize(size);
    if (window.mdiArea() != &workspace) workspace.addSubWindow(&window);
    if (place) window.move(*place);
    if (shown) {
        fitInto(workspace, window);
    } else {
        FitOnShow::of(workspace).add(window);
    }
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
    QScreen* screen = QGuiApplication::screenAt(kept.center());
    if (!screen) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.setGeometry(screen ? within(kept, screen->availableGeometry()) : kept);
    if (layout.State == 2) window.setWindowState(Qt::WindowMaximized);
}

}  // namespace analysis::mainwindow::ui
