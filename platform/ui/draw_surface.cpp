#include "platform/ui/draw_surface.h"

#include <array>

namespace platform::ui {

namespace {

// The classic desktop scheme, so pictures look the same on every machine and in every test.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8,  //  0 scroll bar
    0x000000,  //  1 desktop
    0x99B4D1,  //  2 active caption
    0xBFCDDB,  //  3 inactive caption
    0xF0F0F0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x646464,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0x000000,  //  9 caption text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0x3399FF,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x434E54,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0x000000,  // 25 unused
    0x0066CC,  // 26 hot light
    0xB9D1EA,  // 27 gradient active caption
    0xD7E4F2,  // 28 gradient inactive caption
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

}  // namespace

std::uint32_t toRgb(ColorValue colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    if (bits & 0x80000000u) {
        const std::uint32_t index = bits & 0xFF;
        return index < kSystemColors.size() ? kSystemColors[index] : 0x000000;
    }
    return ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
}

void DrawSurface::setFont(const SurfaceFont& font) {
    m_font = font;
    fontChanged();
}

SurfacePen DrawSurface::penOf(ColorValue colour) const {
    return SurfacePen{colour, m_drawMode, m_drawStyle, m_drawWidth};
}

void DrawSurface::Cls() {
    clearTo(m_backColor);
    m_currentX = 0;
    m_currentY = 0;
}

void DrawSurface::Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, m_foreColor); }

void DrawSurface::Line(double x1, double y1, double x2, double y2, ColorValue colour) {
    drawLine(x1, y1, x2, y2, penOf(colour));
    m_currentX = x2;
    m_currentY = y2;
}

void DrawSurface::Box(double x1, double y1, double x2, double y2, ColorValue colour, bool filled) {
    const ColorValue fill = filled ? colour : m_fillColor;
    const bool hasFill = filled || m_fillStyle == FillStyle::Solid;
    drawBox(x1, y1, x2, y2, penOf(colour), hasFill ? &fill : nullptr);
    m_currentX = x2;
    m_currentY = y2;
}

void DrawSurface::Circle(double x, double y, double radius, ColorValue colour) {
    const bool hasFill = m_fillStyle == FillStyle::Solid;
    drawCircle(x, y, radius < 0 ? -radius : radius, penOf(colour), hasFill ? &m_fillColor : nullptr);
    m_currentX = x;
    m_currentY = y;
}

void DrawSurface::PSet(double x, double y, ColorValue colour) {
    drawPoint(x, y, penOf(colour));
    m_currentX = x;
    m_currentY = y;
}

void DrawSurface::Print(std::string_view text, PrintEnd end) {
    drawText(m_currentX, m_currentY, text, m_foreColor);
    if (end == PrintEnd::StayOnLine) {
        m_currentX += measureWidth(text);
    } else {
        m_currentX = 0;
        m_currentY += measureHeight(text);
    }
}

void DrawSurface::Polyline(std::span<const PixelPoint> points) {
    if (points.empty()) {
        return;
    }
    drawPolyline(points, penOf(m_foreColor));
}

void DrawSurface::PaintPicture(const SurfacePicture& picture, double x, double y, double width,
                               double height) {
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() <
            static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height))
        return;
    drawPicture(picture, x, y, width, height);
}

}  // namespace platform::ui
