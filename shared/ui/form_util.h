#pragma once
// Small helpers of the forms: twips to pixels, text between the engine (UTF-8) and Qt.

#include <string>
#include <string_view>

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "platform/ui/twips.h"

namespace shared::ui {

/// The item data role that holds a list or tree entry's tag.
inline constexpr int kTagRole = Qt::UserRole;

/// Pixels of a length in twips.
inline int px(int twips) { return platform::ui::twipsToPixels(twips); }

/// Places a control by its design position and size in twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

/// A control named `name` on `parent`, placed in twips.
template <class Control>
Control* namedControl(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    place(control, left, top, width, height);
    return control;
}

/// A caption beside a control, placed in twips; its access key moves to the control.
inline QLabel* captionFor(QWidget* control, const QString& caption, int left, int top, int width,
                          int height) {
    auto* label = new QLabel(caption, control->parentWidget());
    place(label, left, top, width, height);
    label->setBuddy(control);
    return label;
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
