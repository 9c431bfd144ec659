/*
 * Converts between the stored and Qt colour layouts, dropping alpha.
 */
#include "platform/ui/colour.h"

namespace platform::ui {

QColor toQColor(ColorValue colour) { return QColor::fromRgb(toRgb(colour)); }

ColorValue fromQColor(const QColor& colour) {
    // Red 255, green 128, blue 0 gives 0x0080FF.
    return static_cast<ColorValue>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

}  // namespace platform::ui
