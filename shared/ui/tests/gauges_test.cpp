// The dash controls drawn offscreen: the pointer stands where its value puts it, lamps show
// the colour of their state, a left click activates, and the switch turns over.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "shared/ui/gauges.h"
#include "tools/testsupport/gui_app.h"

namespace shared::ui {
namespace {

QImage drawn(QWidget& w) {
    w.show();
    return w.grab().toImage();
}

bool dark(QRgb pixel) { return qGray(pixel) < 80; }

TEST(AngularGaugeWidget, ThePointerIsDrawnAtItsValuesAngle) {
    test_support::guiApp();
    AngularGauge gauge;
    gauge.resize(137, 113);
    AngularGaugeFace face;
    face.Scale = {0, 15};
    face.Label1.clear();
    face.Label2.clear();
    gauge.setFace(face);
    const QPoint centre(137 / 2, 113 / 2);
    // Along the pointer, halfway out, and the same distance the opposite way (no pointer there).
    const QPoint right = centre + QPoint(20, 0);
    const QPoint up = centre + QPoint(0, -20);

    gauge.setPosition(12.5);  // 12,500 rpm: 3 o'clock
    QImage image = drawn(gauge);
    EXPECT_DOUBLE_EQ(gauge.pointerAngle(), 0.0);
    EXPECT_TRUE(dark(image.pixel(right)));
    EXPECT_FALSE(dark(image.pixel(up)));

    gauge.setPosition(7.5);  // straight up
    image = drawn(gauge);
    EXPECT_TRUE(dark(image.pixel(up)));
    EXPECT_FALSE(dark(image.pixel(right)));

    gauge.setPosition(std::nan(""));  // no number: the pointer stays
    EXPECT_EQ(gauge.position(), 7.5);
}

TEST(LedWidgets, LampsShowTheColourOfTheirStateAndBarsLightFromTheBottom) {
    test_support::guiApp();
    LedRectangle lamp;
    lamp.resize(105, 25);
    lamp.setActiveColor(0x0000FF);    // red
    lamp.setInactiveColor(0x550000);  // dark blue
    const QPoint inside(10, 12);      // clear of the bevel and the label
    EXPECT_EQ(QColor(drawn(lamp).pixel(inside)), QColor(0, 0, 0x55));
    lamp.setActive(true);
    EXPECT_EQ(QColor(drawn(lamp).pixel(inside)), QColor(0xFF, 0, 0));

    LedBar bar;
    bar.resize(20, 102);
    bar.setRange(0, 100);
    bar.setActiveColor(0x00FF00);
    bar.setInactiveColor(0x003300);
    bar.setValue(35);
    EXPECT_EQ(bar.litSegments(), 3);
    const QImage image = drawn(bar);
    EXPECT_EQ(QColor(image.pixel(10, 95)), QColor(0, 0xFF, 0));  // bottom segment
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(0, 0x33, 0));   // top segment
}

TEST(DashControls, ALeftClickActivatesAndTheSwitchTurnsOverFirst) {
    test_support::guiApp();
    SevenSegmentDisplay display;
    display.resize(80, 30);
    display.show();
    QSignalSpy displayed(&display, &DashControl::activated);
    QTest::mouseClick(&display, Qt::RightButton);
    EXPECT_EQ(displayed.count(), 0);
    QTest::mouseClick(&display, Qt::LeftButton);
    EXPECT_EQ(displayed.count(), 1);

    SwitchLed toggle;
    toggle.resize(40, 40);
    toggle.show();
    bool stateAtActivation = false;
    QObject::connect(&toggle, &DashControl::activated, [&] { stateAtActivation = toggle.isActive(); });
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isActive());
    EXPECT_TRUE(stateAtActivation);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isActive());
}

}  // namespace
}  // namespace shared::ui
