#pragma once
// Colours as the suite stores them (0x00BBGGRR: red in the lowest byte, or 0x800000nn for
// system colour nn) and as Qt draws them.

#include <QColor>

#include "platform/ui/draw_surface.h"

namespace platform::ui {

/// The Qt colour of a stored colour; a system colour gives its fixed value.
QColor toQColor(ColorValue colour);
/// The stored form 0x00BBGGRR of a Qt colour.
ColorValue fromQColor(const QColor& colour);

}  // namespace platform::ui
