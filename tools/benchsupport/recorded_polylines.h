#pragma once
// The polylines and filled boxes a window draws, as a recording of one redraw gives them, and
// the same drawn straight with QPainter: the references of the benchmarks that redraw.

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRectF>

#include <functional>
#include <vector>

#include "platform/ui/recording_surface.h"

namespace benchsupport {

struct RecordedPolyline {
    QPen pen;
    std::vector<QPoint> points;
};

/// The polylines that `redraw` draws on a recording picture of `widthPx` x `heightPx` pixels.
std::vector<RecordedPolyline> recordPolylines(int widthPx, int heightPx,
                                              const std::function<void(platform::ui::DrawSurface&)>& redraw);

/// The polylines drawn straight with QPainter on a cleared image.
void drawPolylinesStraight(QImage& image, const std::vector<RecordedPolyline>& lines);

struct RecordedBox {
    QRectF rect;  // pixels
    QColor fill;
};

/// The filled boxes that `redraw` draws on a recording picture of `widthPx` x `heightPx` pixels.
std::vector<RecordedBox> recordFilledBoxes(int widthPx, int heightPx,
                                           const std::function<void(platform::ui::DrawSurface&)>& redraw);

/// The boxes filled straight with QPainter, over what the image holds.
void fillBoxesStraight(QImage& image, const std::vector<RecordedBox>& boxes);

/// Points of all the polylines.
std::size_t pointsOf(const std::vector<RecordedPolyline>& lines);

}  // namespace benchsupport
