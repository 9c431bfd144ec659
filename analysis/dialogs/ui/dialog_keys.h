#pragma once
// Keys of the channel lists as the type-ahead filter knows them.

#include <QKeyEvent>

#include "analysis/dialogs/type_ahead.h"

namespace analysis::dialogs::ui {

/// The list key of a Qt key press; "_" (Shift and minus on most layouts) is minus with Shift.
inline ListKey listKeyOf(const QKeyEvent& e) {
    ListKey k;
    const Qt::KeyboardModifiers m = e.modifiers();
    k.shift = m.testFlag(Qt::ShiftModifier);
    k.ctrl = m.testFlag(Qt::ControlModifier);
    k.alt = m.testFlag(Qt::AltModifier);
    const int key = e.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        k.code = key;
    } else if (key == Qt::Key_Space) {
        k.code = kKeySpace;
    } else if (key == Qt::Key_Backspace) {
        k.code = kKeyBackspace;
    } else if (key == Qt::Key_Minus) {
        k.code = kKeyMinus;
    } else if (key == Qt::Key_Underscore) {
        k.code = kKeyMinus;
        k.shift = true;
    }
    return k;
}

}  // namespace analysis::dialogs::ui
