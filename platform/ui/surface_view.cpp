/*
 * Shows an image that others draw on: a change to the surface schedules a repaint, and painting
 * just copies the image to the widget. Input events go out as signals, with positions turned from
 * pixels into twips and buttons and modifiers into bit sums.
 */
#include "platform/ui/surface_view.h"

#include "platform/ui/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

// The bits add up: shift with alt gives 1 + 4 = 5.
int shiftStateOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

int buttonOf(Qt::MouseButtons buttons) {
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) | (buttons.testFlag(Qt::RightButton) ? 2 : 0) |
           (buttons.testFlag(Qt::MiddleButton) ? 4 : 0);
}

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent), m_surface(1, 1) {
    // Qt then skips erasing the background, which relies on the image covering the whole widget;
    // resizeEvent keeps the two the same size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    m_surface.setChangedHandler([this] { update(); });
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The surface takes its new size before the signal, so a slot that redraws already has the
    // full area.
    m_surface.resize(width(), height());
    emit resized();
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit mouseDown(buttonOf(event->button()), shiftStateOf(event->modifiers()), at.x() * kTwipsPerPixel,
                   at.y() * kTwipsPerPixel);
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A move has no button of its own, so this passes all those held: left and right give 3, none
    // gives 0.
    emit mouseMove(buttonOf(event->buttons()), shiftStateOf(event->modifiers()), at.x() * kTwipsPerPixel,
                   at.y() * kTwipsPerPixel);
}

void SurfaceView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit mouseUp(buttonOf(event->button()), shiftStateOf(event->modifiers()), at.x() * kTwipsPerPixel,
                 at.y() * kTwipsPerPixel);
}

// Qt sends the second press here instead of to mousePressEvent, so a double click emits mouseDown
// only once but mouseUp twice.
void SurfaceView::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

void SurfaceView::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), shiftStateOf(event->modifiers()));
    // The base class ignores the key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

}  // namespace platform::ui

#include "moc_surface_view.cpp"
