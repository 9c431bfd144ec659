#pragma once
// The drawing surface every graph window and printout draws on: a picture in twips with y growing
// downwards, a current text position, a pen state (colour, draw mode, line style, width) and a font.
// Back-ends: an image the window keeps (image_surface.h), a printer page (printer_surface.h) and a
// recorder for tests (recording_surface.h). This header has no Qt, so engines draw through it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

/// A colour as the windows keep it: 0x00BBGGRR, or 0x800000nn for system colour nn.
using ColorValue = std::int32_t;

inline constexpr ColorValue kBlack = 0x000000;
inline constexpr ColorValue kWhite = 0xFFFFFF;

/// System colour nn (15 button face, 16 button shadow, ...), resolved when drawn.
constexpr ColorValue systemColor(int index) {
    return static_cast<ColorValue>(0x80000000u | static_cast<std::uint32_t>(index & 0xFF));
}
inline constexpr ColorValue kButtonFace = systemColor(15);
inline constexpr ColorValue kButtonShadow = systemColor(16);

/// 0x00RRGGBB of a colour, system colours taken from the classic desktop scheme.
std::uint32_t toRgb(ColorValue colour);

/// How the pen meets what is already drawn. XOR in white inverts, so drawing the same mark twice
/// erases it; mask pen keeps only the bits both have (a see-through highlight).
enum class DrawMode : std::int16_t { XorPen = 7, MaskPen = 9, CopyPen = 13 };

/// Line style of lines, boxes and circles.
enum class DrawStyle : std::int16_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3 };

/// Fill of circles and outlined boxes (filled boxes always fill in their own colour).
enum class FillStyle : std::int16_t { Solid = 0, Transparent = 1 };

/// Whether `Print` moves to the start of the next line (the default) or stays after the text.
enum class PrintEnd { NewLine, StayOnLine };

/// A point of a device polyline, in pixels of the screen (15 twips a pixel).
struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

/// A picture painted onto a surface: `Width` x `Height` pixels, 0xAARRGGBB, row by row from the top.
struct SurfacePicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

struct SurfaceFont {
    std::string name = "Arial";
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const SurfaceFont&, const SurfaceFont&) = default;
};

/// The pen a primitive is drawn with; back-ends receive it with every primitive.
struct SurfacePen {
    ColorValue colour = kBlack;
    DrawMode mode = DrawMode::CopyPen;
    DrawStyle style = DrawStyle::Solid;
    int widthPixels = 1;
};

class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    DrawSurface() = default;
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    /// Size in twips.
    virtual double Width() const = 0;
    virtual double Height() const = 0;

    ColorValue ForeColor() const { return m_foreColor; }
    void setForeColor(ColorValue colour) { m_foreColor = colour; }
    ColorValue BackColor() const { return m_backColor; }
    /// Takes effect at the next `Cls`, as on a picture that keeps its drawing.
    void setBackColor(ColorValue colour) { m_backColor = colour; }
    DrawMode drawMode() const { return m_drawMode; }
    void setDrawMode(DrawMode mode) { m_drawMode = mode; }
    DrawStyle drawStyle() const { return m_drawStyle; }
    void setDrawStyle(DrawStyle style) { m_drawStyle = style; }
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels) { m_drawWidth = pixels < 1 ? 1 : pixels; }
    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillStyle(FillStyle style) { m_fillStyle = style; }
    ColorValue FillColor() const { return m_fillColor; }
    void setFillColor(ColorValue colour) { m_fillColor = colour; }
    const SurfaceFont& font() const { return m_font; }
    void setFont(const SurfaceFont& font);

    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    /// Fills the picture with `BackColor` and puts the text position at the top left.
    void Cls();
    /// A line in `ForeColor` (or the colour given); the text position moves to its end.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, ColorValue colour);
    /// A box with corners (x1, y1) and (x2, y2): outlined (filled per `fillStyle`), or filled in its colour.
    void Box(double x1, double y1, double x2, double y2, ColorValue colour, bool filled);
    /// A circle of `radius` twips around (x, y), outlined in the colour and filled per `fillStyle`.
    void Circle(double x, double y, double radius, ColorValue colour);
    /// One point in the colour.
    void PSet(double x, double y, ColorValue colour);
    /// Prints UTF-8 text with its top left at the text position, in `ForeColor` on a transparent ground.
    void Print(std::string_view text, PrintEnd end = PrintEnd::NewLine);
    /// Size of a text in twips in the current font.
    double TextWidth(std::string_view text) const { return measureWidth(text); }
    double TextHeight(std::string_view text) const { return measureHeight(text); }
    /// One polyline through device points (the device pen: `ForeColor`, mode, style and width).
    void Polyline(std::span<const PixelPoint> points);
    /// Paints a picture stretched into the box from (x, y), `width` x `height` twips.
    void PaintPicture(const SurfacePicture& picture, double x, double y, double width, double height);

protected:
    virtual void clearTo(ColorValue colour) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) = 0;
    virtual void drawBox(double x1, double y1, double x2, double y2, const SurfacePen& pen,
                         const ColorValue* fill) = 0;
    virtual void drawCircle(double x, double y, double radius, const SurfacePen& pen,
                            const ColorValue* fill) = 0;
    virtual void drawPoint(double x, double y, const SurfacePen& pen) = 0;
    virtual void drawText(double x, double y, std::string_view text, ColorValue colour) = 0;
    virtual void drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) = 0;
    virtual void drawPicture(const SurfacePicture& picture, double x, double y, double width,
                             double height) = 0;
    virtual double measureWidth(std::string_view text) const = 0;
    virtual double measureHeight(std::string_view text) const = 0;
    virtual void fontChanged() {}

private:
    SurfacePen penOf(ColorValue colour) const;

    ColorValue m_foreColor = kBlack;
    ColorValue m_backColor = kWhite;
    DrawMode m_drawMode = DrawMode::CopyPen;
    DrawStyle m_drawStyle = DrawStyle::Solid;
    int m_drawWidth = 1;
    FillStyle m_fillStyle = FillStyle::Transparent;
    ColorValue m_fillColor = kBlack;
    SurfaceFont m_font;
    double m_currentX = 0;
    double m_currentY = 0;
};

}  // namespace platform::ui
