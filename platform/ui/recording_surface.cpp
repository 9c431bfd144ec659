/*
 * Turns each drawing call into one DrawnItem appended to m_items, with the geometry as it was
 * passed; fields a kind has no use for keep their defaults. The queries walk that list in drawing
 * order, and clearing empties it, so they see only what came after the last clear. Text is sized
 * by a fixed metric, and drawText uses the same two measuring functions to work out the extent it
 * records.
 */
#include "platform/ui/recording_surface.h"

namespace platform::ui {

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is 0xC3 0xA9, the second
// byte is skipped, so it counts as 1. A combining mark counts as a character of its own.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// Changes only the size reported; items already recorded stay as they are.
void RecordingSurface::resize(double widthTwips, double heightTwips) {
    m_width = widthTwips;
    m_height = heightTwips;
}

// Gives copies, which outlive a later clear. Box and FilledBox are separate kinds here, so asking
// for one leaves out the other.
std::vector<DrawnItem> RecordingSurface::itemsOf(DrawnItem::Kind kind) const {
    std::vector<DrawnItem> found;
    for (const DrawnItem& item : m_items) {
        if (item.kind == kind) {
            found.push_back(item);
        }
    }
    return found;
}

std::vector<std::string> RecordingSurface::texts() const {
    std::vector<std::string> found;
    for (const DrawnItem& item : m_items) {
        if (item.kind == DrawnItem::Kind::Text) {
            found.push_back(item.text);
        }
    }
    return found;
}

// The pointer leads into m_items: a later drawing call or clear can leave it dangling.
const DrawnItem* RecordingSurface::findText(std::string_view text) const {
    for (const DrawnItem& item : m_items) {
        if (item.kind == DrawnItem::Kind::Text && item.text == text) {
            return &item;
        }
    }
    return nullptr;
}

void RecordingSurface::clearTo(ColorValue colour) {
    m_items.clear();
    ++m_clearCount;
    m_clearedTo = colour;
}

// Only the place is kept, not the picture itself; x2 and y2 hold a size here, not a corner.
void RecordingSurface::drawPicture(const SurfacePicture&, double x, double y, double width, double height) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Picture;
    item.x1 = x;
    item.y1 = y;
    item.x2 = width;
    item.y2 = height;
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Line;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.pen = pen;
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawBox(double x1, double y1, double x2, double y2, const SurfacePen& pen,
                               const ColorValue* fill) {
    DrawnItem item;
    // FilledBox means the fill equals the pen's colour; a box filled in another colour stays a Box
    // with filled set.
    item.kind = fill && *fill == pen.colour ? DrawnItem::Kind::FilledBox : DrawnItem::Kind::Box;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.pen = pen;
    item.filled = fill != nullptr;
    // 0 is also a valid colour, so only filled tells whether there was a fill.
    item.fillColor = fill ? *fill : 0;
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawCircle(double x, double y, double radius, const SurfacePen& pen,
                                  const ColorValue* fill) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Circle;
    item.x1 = x;
    item.y1 = y;
    item.x2 = radius;
    item.pen = pen;
    item.filled = fill != nullptr;
    item.fillColor = fill ? *fill : 0;
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawPoint(double x, double y, const SurfacePen& pen) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Point;
    item.x1 = x;
    item.y1 = y;
    item.pen = pen;
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawText(double x, double y, std::string_view text, ColorValue colour) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Text;
    item.x1 = x;
    item.y1 = y;
    item.x2 = x + measureWidth(text);
    item.y2 = y + measureHeight(text);
    // The call brings only a colour; the rest of the pen comes from the surface's state at this
    // moment.
    item.pen = SurfacePen{colour, drawMode(), drawStyle(), DrawWidth()};
    item.text = std::string(text);
    item.font = font();
    m_items.push_back(std::move(item));
}

void RecordingSurface::drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) {
    DrawnItem item;
    item.kind = DrawnItem::Kind::Polyline;
    item.pen = pen;
    item.points.assign(points.begin(), points.end());
    m_items.push_back(std::move(item));
}

double RecordingSurface::measureWidth(std::string_view text) const {
    // Scales from the 8.25 point font: 3 characters at 16.5 points give 90 * 3 * 16.5 / 8.25 = 540
    // twips.
    return kCharWidth * static_cast<double>(characterCount(text)) * font().pointSize / 8.25;
}

// Ignores the text, so an empty one is a line high and line breaks add nothing.
double RecordingSurface::measureHeight(std::string_view) const {
    return kLineHeight * font().pointSize / 8.25;
}

}  // namespace platform::ui
