#pragma once
// Keys of the pick lists as the typed filter knows them.

#include <QKeyEvent>

#include "shared/type_ahead.h"

namespace shared::ui {

/// The list key of a Qt key and its modifiers; "_" (Shift and minus on most layouts) is minus
/// with Shift.
inline ListKey listKeyOf(int key, Qt::KeyboardModifiers m) {
    ListKey k;
    k.shift = m.testFlag(Qt::ShiftModifier);
    k.ctrl = m.testFlag(Qt::ControlModifier);
    k.alt = m.testFlag(Qt::AltModifier);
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

/// The list key of a Qt key press.
inline ListKey listKeyOf(const QKeyEvent& e) { return listKeyOf(e.key(), e.modifiers()); }

}  // namespace shared::ui
