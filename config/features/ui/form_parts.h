#pragma once
// Controls the feature windows build the same way: control array names ("optInt(2)"), rows or
// columns of option buttons, and text boxes with their captions, placed in twips.

#include <array>
#include <string_view>

#include <QLineEdit>
#include <QRadioButton>
#include <QString>

#include "shared/ui/form_util.h"

namespace config::features::ui {

/// The name of element `i` of a control array: "optInt(2)".
inline QString indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

/// Option buttons name(0) to name(N - 1) with the texts, the first at (left, top), each next
/// one (dx, dy) further on, each `width` wide.
template <std::size_t N>
std::array<QRadioButton*, N> optionButtons(QWidget* parent, const char* name,
                                           const std::array<std::string_view, N>& texts, int left, int top,
                                           int dx, int dy, int width) {
    std::array<QRadioButton*, N> buttons{};
    for (std::size_t i = 0; i < N; ++i) {
        const int k = static_cast<int>(i);
        buttons[i] = shared::ui::namedControl<QRadioButton>(parent, qPrintable(indexed(name, k)),
                                                            left + dx * k, top + dy * k, width, 300);
        buttons[i]->setText(shared::ui::qs(texts[i]));
    }
    return buttons;
}

/// A text box named `name` at (left, top), `width` wide, with its caption from `captionLeft` up
/// to the box; `filter` sees its events (the box's check on leaving it).
inline QLineEdit* captionedBox(QWidget* parent, QObject* filter, const QString& name, const QString& caption,
                               int captionLeft, int left, int top, int width, const QString& tip = {}) {
    auto* box = shared::ui::namedControl<QLineEdit>(parent, qPrintable(name), left, top, width, 300);
    box->setToolTip(tip);
    shared::ui::captionFor(box, caption, captionLeft, top, left - captionLeft - 60, 300);
    box->installEventFilter(filter);
    return box;
}

}  // namespace config::features::ui
