#pragma once
// The frame of every monitor window and of the memory view: a sub-window of the main
// window's MDI area with a window name of at most 79 characters.

#include <QMdiSubWindow>

#include "logpull/workspace_file.h"

namespace logpull::ui {

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* view, const QString& name, QWidget* parent = nullptr);

    QWidget* view() const { return widget(); }
    const QString& windowName() const { return m_windowName; }
    void setWindowName(const QString& name);

    WindowPlacement placement() const;
    void setPlacement(const WindowPlacement& placement);

public slots:
    /// "Window Name": asks for a new name.
    void OnWindowName();
    /// "Close": closes the window with its view.
    void OnCloseWindow();

private:
    QString m_windowName;
};

/// The placement record of a top-level or MDI window.
WindowPlacement placementOf(const QWidget& window);
void applyPlacement(QWidget& window, const WindowPlacement& placement);

}  // namespace logpull::ui
