/*
 * Paints the dash instruments and reports clicks on them. Setters store a setting, clamping or
 * refusing some values, and ask for a repaint with update(); paintEvent later works out the
 * drawing from the stored state and the widget's size. What a value means on an instrument, such
 * as an angle, figures or a number of lit lamps, comes from helpers like gaugeAngle and
 * odometerFigures. The seven-segment display differs: its setters turn the value into cells at
 * once and keep only those. Clicks run through DashControl, the base of all these widgets.
 */
#include "shared/ui/gauges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "platform/ui/colour.h"

namespace shared::ui {

namespace {

using platform::ui::toQColor;

// Angles run counter-clockwise from 3 o'clock, while y grows downwards on screen, hence the minus.
// Around (50, 50) with radius 10, 90 degrees gives (50, 40), straight up.
QPointF onCircle(QPointF centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

QFont dashFont(int pixels, bool bold) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Black on a light lamp, white on a dark one, so a label reads on either colour.
QColor labelColour(const QColor& fill) { return fill.lightness() > 110 ? Qt::black : Qt::white; }

}  // namespace

DashControl::DashControl(QWidget* parent) : QWidget(parent) {}

void DashControl::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

// A click needs the left button pressed on the control and released inside it; dragging off before
// letting go cancels it. The signal goes out last, when m_pressed is already cleared and the base
// class is done.
void DashControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click) emit activated();
}

// ---- angular gauge

AngularGauge::AngularGauge(QWidget* parent) : DashControl(parent) {}

// The position is kept, so the pointer moves to the same value on the new scale at the next paint.
void AngularGauge::setFace(AngularGaugeFace face) {
    m_face = std::move(face);
    update();
}

void AngularGauge::setPosition(double position) {
    if (!std::isfinite(position)) return;
    m_position = position;
    update();
}

// Where the scale yields no angle for the position, the pointer rests at the start of the arc.
double AngularGauge::pointerAngle() const {
    return gaugeAngle(m_face.Scale, m_position).value_or(m_face.Scale.ArcStartDegrees);
}

// Later parts cover earlier ones: sections, then arc and ticks, then labels, with the pointer and
// hub on top.
void AngularGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const GaugeScale& scale = m_face.Scale;
    const double radius = m_face.ArcRadius;

    // Sections as a band just inside the arc.
    const double band = std::max(2.0, m_face.TickLength / 2.0);
    // A pen is centred on its path, so the rectangle is inset by half the band to keep the outer
    // edge on the arc. Radius 32 and tick length 8 give a band of 4 drawn at radius 30, covering
    // 28 to 32.
    const QRectF bandRect(centre.x() - radius + band / 2, centre.y() - radius + band / 2, 2 * radius - band,
                          2 * radius - band);
    double from = scale.Minimum;
    // Each section starts where the furthest one before it ended, so they must be in rising order.
    // On a scale of 0 to 100, ends of 60, 80 and 120 paint 0-60, 60-80 and 80-100; an end below an
    // earlier one paints nothing.
    for (const GaugeSection& section : m_face.Sections) {
        const double to = std::min(section.End, scale.Maximum);
        if (to > from) {
            const double a = gaugeAngle(scale, from).value_or(scale.ArcStartDegrees);
            const double b = gaugeAngle(scale, to).value_or(scale.ArcStartDegrees);
            p.setPen(QPen(toQColor(section.Color), band, Qt::SolidLine, Qt::FlatCap));
            // drawArc counts in sixteenths of a degree, counter-clockwise. The arc therefore
            // starts at the section's upper end: from a = 225 to b = 135 it starts at 2160 and
            // spans 1440.
            p.drawArc(bandRect, static_cast<int>(std::lround(b * 16)),
                      static_cast<int>(std::lround((a - b) * 16)));
        }
        from = std::max(from, section.End);
    }

    // The arc and its ticks.
    p.setPen(QPen(Qt::black, 1));
    const QRectF arcRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Drawn from the scale's far end back to its start. A start of 225 degrees with a range of 270
    // begins at -45 degrees, that is -720 sixteenths, and spans 4320.
    p.drawArc(arcRect, static_cast<int>(std::lround((scale.ArcStartDegrees - scale.ArcRangeDegrees) * 16)),
              static_cast<int>(std::lround(scale.ArcRangeDegrees * 16)));
    const std::vector<double> ticks = gaugeMajorTicks(scale, m_face.MajorTicks);
    p.setFont(dashFont(m_face.FontPixels, true));
    const QFontMetricsF metrics(p.font());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double angle = gaugeAngle(scale, ticks[i]).value_or(scale.ArcStartDegrees);
        p.drawLine(onCircle(centre, radius, angle), onCircle(centre, radius + m_face.TickLength, angle));
        if (i + 1 < ticks.size()) {
            const double next = gaugeAngle(scale, ticks[i + 1]).value_or(angle);
            for (int m = 1; m <= m_face.MinorTicks; ++m) {
                // Minor ticks split the gap evenly, and none follow the last major tick. With two
                // of them between 225 and 198 degrees they fall at 216 and 207.
                const double minor = angle + (next - angle) * m / (m_face.MinorTicks + 1);
                p.drawLine(onCircle(centre, radius, minor),
                           onCircle(centre, radius + m_face.TickLength / 2.0, minor));
            }
        }
        const QString text = QString::fromStdString(gaugeTickText(ticks[i]));
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        // The label's centre lies beyond the tick by the margin plus half the label's extent
        // in that direction, so long labels clear the tick on the sides as well as at the top.
        const double a = angle * std::numbers::pi / 180.0;
        // With the default sizes the fixed part is 32 + 8 + 5 = 45. A label 14 wide and 12 high is
        // then centred at 52 when its tick points right, and at 51 when it points up.
        const double reach = radius + m_face.TickLength + m_face.TickLabelMargin / 2.0 +
                             std::abs(std::cos(a)) * size.width() / 2 +
                             std::abs(std::sin(a)) * size.height() / 2;
        const QPointF at = onCircle(centre, reach, angle);
        p.drawText(QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height()),
                   Qt::AlignCenter, text);
    }

    // Labels.
    p.setFont(dashFont(m_face.FontPixels, false));
    const QFontMetricsF labelMetrics(p.font());
    // Centres a text on the dial's vertical axis; a negative offset puts it above the centre.
    auto label = [&](const std::string& text, int offset) {
        if (text.empty()) return;
        const QString t = QString::fromStdString(text);
        const double w = labelMetrics.horizontalAdvance(t);
        p.drawText(QRectF(centre.x() - w / 2, centre.y() + offset - labelMetrics.height() / 2, w,
                          labelMetrics.height()),
                   Qt::AlignCenter, t);
    };
    label(m_face.Label1, m_face.Label1Offset);
    label(m_face.Label2, m_face.Label2Offset);

    // Pointer and hub.
    const double angle = pointerAngle();
    const double half = m_face.PointerSize / 2.0;
    QPainterPath needle;
    // The needle is a triangle: its tip reaches halfway along the ticks, and its base is
    // PointerSize wide across the centre, where the hub covers it.
    needle.moveTo(onCircle(centre, radius + m_face.TickLength / 2.0, angle));
    needle.lineTo(onCircle(centre, half, angle + 90));
    needle.lineTo(onCircle(centre, half, angle - 90));
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(needle);
    const double hub = m_face.HubSize / 2.0;
    p.drawEllipse(centre, hub, hub);
}

// ---- odometer

Odometer::Odometer(QWidget* parent) : DashControl(parent) {}

void Odometer::setValue(double value) {
    m_value = value;
    update();
}

void Odometer::setDigits(int digits) {
    // At least one figure is kept, so the display is never without a whole-number cell.
    m_digits = std::clamp(digits, 1, 15);
    update();
}

// Uses the same figures as paintEvent, so the text matches what is drawn.
std::string Odometer::text() const {
    const OdometerFigures f = odometerFigures(m_value, m_digits);
    return f.Whole + "." + f.Tenths;
}

void Odometer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const OdometerFigures f = odometerFigures(m_value, m_digits);
    p.setFont(dashFont(11, true));
    const int cellHeight = height();
    auto cell = [&](int index, char figure, const QColor& back) {
        // One pixel of each cell's width is left free as a gap: at width 10, cell 2 fills x from
        // 20 to 28.
        const QRect r(index * m_digitWidth, 0, m_digitWidth - 1, cellHeight);
        p.fillRect(r, back);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString(QChar(figure)));
    };
    // Relies on odometerFigures giving at least m_digits characters in Whole.
    for (int i = 0; i < m_digits; ++i) cell(i, f.Whole[static_cast<std::size_t>(i)], Qt::black);
    // The tenths take one more cell, on red, so four digits need a control 50 pixels wide.
    cell(m_digits, f.Tenths, QColor(160, 0, 0));
}

// ---- lamps

LedControl::LedControl(QWidget* parent) : DashControl(parent) {}

void LedControl::setActive(bool on) {
    // Setting the same state again costs no repaint.
    if (on == m_active) return;
    m_active = on;
    update();
}

void LedControl::setActiveColor(std::int32_t colour) {
    m_activeColor = colour;
    update();
}

void LedControl::setInactiveColor(std::int32_t colour) {
    m_inactiveColor = colour;
    update();
}

LedRectangle::LedRectangle(QWidget* parent) : LedControl(parent) { setFont(QFont("MS Sans Serif", 8)); }

void LedRectangle::setLabel(const std::string& text) {
    m_label = text;
    update();
}

void LedRectangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor fill = toQColor(shownColor());
    const QRect r = rect();
    p.fillRect(r, fill);
    // A raised bevel: light along the top and left, dark along the bottom and right.
    for (int i = 0; i < 2; ++i) {
        p.setPen(fill.lighter(170));
        p.drawLine(r.left() + i, r.top() + i, r.right() - i, r.top() + i);
        p.drawLine(r.left() + i, r.top() + i, r.left() + i, r.bottom() - i);
        p.setPen(fill.darker(220));
        // Drawn after the light edges, so the dark colour takes the corners where the two meet.
        p.drawLine(r.left() + i, r.bottom() - i, r.right() - i, r.bottom() - i);
        p.drawLine(r.right() - i, r.top() + i, r.right() - i, r.bottom() - i);
    }
    p.setPen(labelColour(fill));
    p.drawText(r, Qt::AlignCenter, QString::fromStdString(m_label));
}

LedRound::LedRound(QWidget* parent) : LedControl(parent) {}

namespace {

void paintRoundLamp(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setRenderHint(QPainter::Antialiasing);
    // The glow's centre lies up and left of the lamp's by a sixth of its size, as if lit from
    // there. A lamp 24 wide has it 4 pixels off, fading over a radius of 16.
    QRadialGradient glow(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.5);
    glow.setColorAt(0, colour.lighter(160));
    glow.setColorAt(1, colour.darker(130));
    p.setBrush(glow);
    p.setPen(QPen(colour.darker(250), 1));
    p.drawEllipse(r);
}

}  // namespace

void LedRound::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The largest circle that fits, less a pixel on either side for the outline: a 40 by 30
    // control gets a lamp of 28 at (6, 1).
    const double side = std::min(width(), height()) - 2;
    paintRoundLamp(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                   toQColor(shownColor()));
}

SwitchLed::SwitchLed(QWidget* parent) : LedControl(parent) {}

// A slot on activated() thus reads the new state from isActive(), because the base class emits
// only after the toggle.
void SwitchLed::mouseReleaseEvent(QMouseEvent* event) {
    // The switch turns over before its activation is reported.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setActive(!isActive());
    LedControl::mouseReleaseEvent(event);
}

void SwitchLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(body, 3, 3);
    // The lever sits in the upper half when on, the lower when off; the lamp beside it.
    const double lampSide = std::min(body.width() / 2, body.height() / 2) - 2;
    // In a 40 by 30 control the body is 38 by 28 from (1, 1). The lever is 15 by 11, with its top
    // at 4 when on and at 15, the middle, when off.
    const QRectF lever(body.left() + 3, isActive() ? body.top() + 3 : body.center().y(), body.width() / 2 - 4,
                       body.height() / 2 - 3);
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(lever, 2, 2);
    paintRoundLamp(p,
                   QRectF(body.right() - lampSide - 3, body.center().y() - lampSide / 2, lampSide, lampSide),
                   toQColor(shownColor()));
}

// The bar colours its lamps by the value, not by the on state; being on just makes shownColor()
// give the active colour.
LedBar::LedBar(QWidget* parent) : LedControl(parent) { setActive(true); }

void LedBar::setRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void LedBar::setValue(double value) {
    m_value = value;
    update();
}

void LedBar::setSegments(int segments) {
    // The lower limit of 1 also keeps the division by m_segments in paintEvent valid.
    m_segments = std::clamp(segments, 1, 200);
    update();
}

int LedBar::litSegments() const { return ledBarLitSegments(m_minimum, m_maximum, m_value, m_segments); }

void LedBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int lit = litSegments();
    const double step = (height() - 2.0) / m_segments;
    for (int i = 0; i < m_segments; ++i) {
        // Lamp 0 is the lowest. At height 102 with 10 segments the step is 10: lamp 0 covers 92 to
        // 100 and lamp 9 covers 2 to 10. With many segments a lamp stays at least one pixel high,
        // even if the gaps vanish.
        const QRectF r(2, height() - 1 - (i + 1) * step + 1, width() - 4, std::max(1.0, step - 2));
        p.fillRect(r, toQColor(i < lit ? activeColor() : inactiveColor()));
    }
}

// ---- seven-segment display

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent) : DashControl(parent) {
    m_cells = sevenSegmentCells(std::string(), m_digits);
}

void SevenSegmentDisplay::setDigits(int digits) {
    m_digits = std::clamp(digits, 1, 32);
    // The cells are rebuilt empty for the new count, so what was shown is lost until the next
    // setValue or setText.
    m_cells = sevenSegmentCells(std::string(), m_digits);
    update();
}

void SevenSegmentDisplay::setSegmentColor(std::int32_t colour) {
    m_segmentColor = colour;
    update();
}

void SevenSegmentDisplay::setValue(double value, int precision) {
    m_cells = sevenSegmentCells(value, m_digits, precision);
    update();
}

void SevenSegmentDisplay::setText(const std::string& text) {
    m_cells = sevenSegmentCells(text, m_digits);
    update();
}

void SevenSegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = toQColor(m_segmentColor);
    QColor off = on;
    // Unlit segments show faintly in the same colour instead of vanishing into the black.
    off.setAlphaF(0.15);
    const double cellWidth = static_cast<double>(width()) / std::max(m_digits, 1);
    // At width 100 with five digits a cell is 20 wide, its margin 3 and the figure 14.
    const double margin = std::max(2.0, cellWidth * 0.15);
    const double w = cellWidth - 2 * margin;
    const double h = height() - 2 * margin;
    const double t = std::max(1.5, std::min(w, h) * 0.14);  // segment thickness
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const double x = i * cellWidth + margin;
        const double y = margin;
        // The uprights end exactly where the horizontal bars begin: y + t plus h / 2 - 1.5t is mid
        // - t / 2, the top of the middle bar. No two rectangles overlap, which would show as
        // brighter patches in the translucent unlit colour.
        const double mid = y + h / 2;
        // Segments a..g as rectangles: top, upper right, lower right, bottom, lower left,
        // upper left, middle.
        const QRectF segments[7] = {
            {x + t, y, w - 2 * t, t},
            {x + w - t, y + t, t, h / 2 - 1.5 * t},
            {x + w - t, mid + t / 2, t, h / 2 - 1.5 * t},
            {x + t, y + h - t, w - 2 * t, t},
            {x, mid + t / 2, t, h / 2 - 1.5 * t},
            {x, y + t, t, h / 2 - 1.5 * t},
            {x + t, mid - t / 2, w - 2 * t, t},
        };
        const std::uint8_t bits = sevenSegmentBits(m_cells[i].Figure);
        // Bit 0 is the first rectangle above and bit 6 the last, so the array's order must not
        // change. Bits of 6, for example, light the two right uprights.
        for (int s = 0; s < 7; ++s) p.fillRect(segments[s], (bits >> s) & 1 ? on : off);
        // The point sits in the right margin. It starts a quarter of the margin past the figure
        // and is at most half a margin wide, so it stays inside its own cell.
        const QRectF point(x + w + margin / 4, y + h - t, std::min(t, margin / 2), t);
        p.fillRect(point, m_cells[i].Point ? on : off);
    }
}

}  // namespace shared::ui

#include "moc_gauges.cpp"
