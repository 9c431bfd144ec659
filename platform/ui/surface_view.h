#pragma once
// A picture control that keeps its drawing: it shows an image surface, which the window draws on
// whenever it likes, and reports the mouse in twips. Resizing keeps what was drawn and says so, so the
// window can redraw at the new size.

#include "platform/ui/image_surface.h"

#include <QWidget>

namespace platform::ui {

/// Shift state as the windows' mouse and key handlers take it: 1 shift, 2 control, 4 alt.
int shiftStateOf(Qt::KeyboardModifiers modifiers);
/// Button as the windows' mouse handlers take it: 1 left, 2 right, 4 middle.
int buttonOf(Qt::MouseButtons buttons);

class SurfaceView : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceView(QWidget* parent = nullptr);

    ImageSurface& surface() { return m_surface; }

signals:
    void resized();
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void doubleClicked();
    void keyDown(int key, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageSurface m_surface;
};

}  // namespace platform::ui
