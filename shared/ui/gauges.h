#pragma once
// The dash instruments and lamps both programs draw: an angular gauge, an odometer, an LED
// rectangle with a label, a round LED, a switch with an LED, an LED bar and a seven-segment
// display. Each is a plain widget painted with QPainter from the placement rules of
// shared/gauge_geometry.h; sizes given in pixels are the instruments' own design sizes.
//
// Every control reports a click of its left button as activated(), the event the dash set-up
// windows open their editors on. Colours are 0x00BBGGRR.

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

#include "shared/gauge_geometry.h"

namespace shared::ui {

/// What the dash controls share: the activation click.
class DashControl : public QWidget {
    Q_OBJECT
public:
    explicit DashControl(QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

/// The design settings of an angular gauge's face (pixels where a size is given).
struct AngularGaugeFace {
    GaugeScale Scale;
    std::vector<GaugeSection> Sections;
    std::string Label1;
    std::string Label2;
    int ArcRadius = 32;
    int HubSize = 8;
    int PointerSize = 6;
    int MajorTicks = 11;
    int MinorTicks = 2;  // between two major ticks
    int TickLength = 8;
    int TickLabelMargin = 10;
    int Label1Offset = -22;  // vertical, from the centre
    int Label2Offset = 28;
    int FontPixels = 11;
};

/// A round dial with a coloured, ticked scale and one pointer.
class AngularGauge : public DashControl {
    Q_OBJECT
public:
    explicit AngularGauge(QWidget* parent = nullptr);

    void setFace(AngularGaugeFace face);
    const AngularGaugeFace& face() const { return m_face; }
    /// The value under the pointer; a value that is no number leaves the pointer where it is.
    void setPosition(double position);
    double position() const { return m_position; }
    /// The pointer's angle as drawn (degrees, counter-clockwise from 3 o'clock).
    double pointerAngle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AngularGaugeFace m_face;
    double m_position = 0.0;
};

/// A counter of whole figures and a tenths figure, as a trip meter shows.
class Odometer : public DashControl {
    Q_OBJECT
public:
    explicit Odometer(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setDigits(int digits);
    int digits() const { return m_digits; }
    /// The figures as shown: the whole figures, "." and the tenths.
    std::string text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0.0;
    int m_digits = 4;
    int m_digitWidth = 10;
};

/// A lamp that shows one of two colours by its on state.
class LedControl : public DashControl {
    Q_OBJECT
public:
    explicit LedControl(QWidget* parent = nullptr);

    void setActive(bool on);
    bool isActive() const { return m_active; }
    void setActiveColor(std::int32_t colour);
    std::int32_t activeColor() const { return m_activeColor; }
    void setInactiveColor(std::int32_t colour);
    std::int32_t inactiveColor() const { return m_inactiveColor; }
    /// The colour the lamp now shows.
    std::int32_t shownColor() const { return m_active ? m_activeColor : m_inactiveColor; }

private:
    bool m_active = false;
    std::int32_t m_activeColor = 0x00FF00;
    std::int32_t m_inactiveColor = 0x005500;
};

/// A rectangular lamp with a raised bevel and a centred label.
class LedRectangle : public LedControl {
    Q_OBJECT
public:
    explicit LedRectangle(QWidget* parent = nullptr);

    void setLabel(const std::string& text);
    const std::string& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_label;
};

/// A round lamp.
class LedRound : public LedControl {
    Q_OBJECT
public:
    explicit LedRound(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A toggle switch with a lamp: each click turns it over and activates it.
class SwitchLed : public LedControl {
    Q_OBJECT
public:
    explicit SwitchLed(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

/// A column of lamps lit from the bottom up to the share of the range a value reaches.
class LedBar : public LedControl {
    Q_OBJECT
public:
    explicit LedBar(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    void setValue(double value);
    double value() const { return m_value; }
    void setSegments(int segments);
    int segments() const { return m_segments; }
    int litSegments() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_value = 0.0;
    int m_segments = 10;
};

/// A row of seven-segment figures.
class SevenSegmentDisplay : public DashControl {
    Q_OBJECT
public:
    explicit SevenSegmentDisplay(QWidget* parent = nullptr);

    void setDigits(int digits);
    int digits() const { return m_digits; }
    void setSegmentColor(std::int32_t colour);
    std::int32_t segmentColor() const { return m_segmentColor; }
    /// A number with a number of decimals, or a text, right-aligned.
    void setValue(double value, int precision = 0);
    void setText(const std::string& text);
    const std::vector<SevenSegmentCell>& cells() const { return m_cells; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_digits = 5;
    std::int32_t m_segmentColor = 0x0000FF;
    std::vector<SevenSegmentCell> m_cells;
};

}  // namespace shared::ui
