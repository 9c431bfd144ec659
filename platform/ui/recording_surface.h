#pragma once
// A drawing surface that keeps a list of what was drawn instead of pixels, so tests check lines,
// boxes, texts and where they stand. Text sizes follow a fixed metric (a character 90 twips wide and
// 195 twips high in the 8.25 point font, in proportion for other sizes), the same on every machine.

#include "platform/ui/draw_surface.h"

#include <string>
#include <vector>

namespace platform::ui {

struct DrawnItem {
    enum class Kind { Line, Box, FilledBox, Circle, Point, Text, Polyline, Picture };
    Kind kind = Kind::Line;
    double x1 = 0;  ///< line start, box corner, circle centre, point, text top left
    double y1 = 0;
    double x2 = 0;  ///< line end, other box corner; a circle's radius in x2; a picture's width
    double y2 = 0;  ///< a picture's height
    SurfacePen pen;
    bool filled = false;  ///< a circle or outlined box drawn with a fill
    ColorValue fillColor = 0;
    std::string text;
    SurfaceFont font;
    std::vector<PixelPoint> points;
};

class RecordingSurface : public DrawSurface {
public:
    static constexpr double kCharWidth = 90;
    static constexpr double kLineHeight = 195;

    RecordingSurface(double widthTwips, double heightTwips) : m_width(widthTwips), m_height(heightTwips) {}

    double Width() const override { return m_width; }
    double Height() const override { return m_height; }
    void resize(double widthTwips, double heightTwips);

    /// Everything drawn since the last `Cls` (which blanks the picture), in drawing order.
    const std::vector<DrawnItem>& items() const { return m_items; }
    /// How often the picture was cleared.
    int clearCount() const { return m_clearCount; }
    /// The colour the last `Cls` filled with.
    ColorValue clearedTo() const { return m_clearedTo; }

    std::vector<DrawnItem> itemsOf(DrawnItem::Kind kind) const;
    /// The texts printed, in order.
    std::vector<std::string> texts() const;
    /// The first item that printed exactly this text, or null.
    const DrawnItem* findText(std::string_view text) const;

protected:
    void clearTo(ColorValue colour) override;
    void drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) override;
    void drawBox(double x1, double y1, double x2, double y2, const SurfacePen& pen,
                 const ColorValue* fill) override;
    void drawCircle(double x, double y, double radius, const SurfacePen& pen,
                    const ColorValue* fill) override;
    void drawPoint(double x, double y, const SurfacePen& pen) override;
    void drawText(double x, double y, std::string_view text, ColorValue colour) override;
    void drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) override;
    void drawPicture(const SurfacePicture& picture, double x, double y, double width, double height) override;
    double measureWidth(std::string_view text) const override;
    double measureHeight(std::string_view text) const override;

private:
    double m_width;
    double m_height;
    std::vector<DrawnItem> m_items;
    int m_clearCount = 0;
    ColorValue m_clearedTo = kWhite;
};

}  // namespace platform::ui
