#pragma once
// Small helpers of the forms: twips to pixels, text between the engine (UTF-8) and Qt.

#include <string>
#include <string_view>

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "platform/ui/twips.h"

namespace shared::ui {

/// Pixels of a length in twips.
inline int px(int twips) { return platform::ui::twipsToPixels(twips); }

/// Places a control by its design position and size in twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

/// Selects the whole text of a box, cursor at the start.
inline void selectWhole(QLineEdit* box) {
    box->setCursorPosition(0);
    box->selectAll();
}

}  // namespace shared::ui
