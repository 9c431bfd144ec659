#pragma once
// The one font of the programs' forms and windows. The forms place their controls in twips for
// an 8-point sans-serif face 11 pixels high at 15 twips a pixel, so the font is chosen by its
// pixel size (not in points, which follow the screen's resolution) and by a face with the widths
// of the one the layouts were made for.

#include <QFont>

namespace platform::ui {

/// The forms' font: Liberation Sans (Arial's widths), 11 pixels.
QFont programFont();

/// Makes the program font the application's font; called once, right after the QApplication is
/// made, by every program and by the test support's application.
void useProgramFont();

}  // namespace platform::ui
