/*
 * Captures what a redraw draws, as Qt pens, points and rectangles, and paints it again with bare
 * QPainter calls. The record functions run the redraw once against a recording surface; the
 * straight functions then need only the resulting lists, so they can run repeatedly without the
 * redraw.
 */
#include "tools/benchsupport/recorded_polylines.h"

#include <QPainter>

#include "platform/ui/colour.h"
#include "platform/ui/twips.h"

namespace benchsupport {

std::vector<RecordedPolyline> recordPolylines(int widthPx, int heightPx,
                                              const std::function<void(platform::ui::DrawSurface&)>& redraw) {
    platform::ui::RecordingSurface recorder(widthPx * platform::ui::kTwipsPerPixel,
                                            heightPx * platform::ui::kTwipsPerPixel);
    redraw(recorder);
    std::vector<RecordedPolyline> lines;
    for (const auto& item : recorder.itemsOf(platform::ui::DrawnItem::Kind::Polyline)) {
        RecordedPolyline line;
        line.pen = QPen(platform::ui::toQColor(item.pen.colour), item.pen.widthPixels);
        // Points are copied as recorded, with no division by twips, unlike the box corners in
        // recordFilledBoxes.
        for (const auto& p : item.points) line.points.emplace_back(p.x, p.y);
        lines.push_back(std::move(line));
    }
    return lines;
}

void drawPolylinesStraight(QImage& image, const std::vector<RecordedPolyline>& lines) {
    QPainter p(&image);
    // Clearing first makes each call start from the same white image.
    p.fillRect(image.rect(), Qt::white);
    for (const auto& line : lines) {
        p.setPen(line.pen);
        p.drawPolyline(line.points.data(), static_cast<int>(line.points.size()));
    }
}

// Takes filled items of any kind by their two corners, in recorded order, so later boxes still
// cover earlier ones.
std::vector<RecordedBox> recordFilledBoxes(int widthPx, int heightPx,
                                           const std::function<void(platform::ui::DrawSurface&)>& redraw) {
    // A double keeps fractions of a pixel in the divisions below.
    constexpr double kTwips = platform::ui::kTwipsPerPixel;
    platform::ui::RecordingSurface recorder(widthPx * kTwips, heightPx * kTwips);
    redraw(recorder);
    std::vector<RecordedBox> boxes;
    for (const auto& item : recorder.items()) {
        if (!item.filled) continue;
        const QRectF rect(QPointF(item.x1 / kTwips, item.y1 / kTwips),
                          QPointF(item.x2 / kTwips, item.y2 / kTwips));
        // Corners may come in either order: x from 10 to 4 is a width of -6, normalized to left 4,
        // width 6.
        boxes.push_back({rect.normalized(), platform::ui::toQColor(item.fillColor)});
    }
    return boxes;
}

// Paints over what the image already holds, without clearing it.
void fillBoxesStraight(QImage& image, const std::vector<RecordedBox>& boxes) {
    QPainter p(&image);
    for (const auto& box : boxes) p.fillRect(box.rect, box.fill);
}

// Counts vertices, not segments: lines of 3 and 5 points give 8.
std::size_t pointsOf(const std::vector<RecordedPolyline>& lines) {
    std::size_t points = 0;
    for (const auto& line : lines) points += line.points.size();
    return points;
}

}  // namespace benchsupport
