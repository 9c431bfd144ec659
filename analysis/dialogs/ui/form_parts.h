#pragma once
// Labelled controls of the channel dialogs, placed by their design positions in twips.

#include <array>
#include <string>

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "analysis/plot/value_text.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

/// A frame with a caption.
inline QGroupBox* frame(QWidget* parent, const char* title, int left, int top, int width, int height) {
    auto* f = new QGroupBox(title, parent);
    shared::ui::place(f, left, top, width, height);
    return f;
}

/// An entry box at `top` with its caption on the left.
inline QLineEdit* labelledBox(QWidget* parent, const QString& name, const char* caption, int top,
                              int width = 1500, int left = 1440) {
    auto* label = new QLabel(caption, parent);
    shared::ui::place(label, 120, top + 40, left - 140, 240);
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    shared::ui::place(b, left, top, width, 315);
    label->setBuddy(b);
    return b;
}

/// A drop-down list at `top` with its caption on the left and the items "0" .. count - 1.
inline QComboBox* numberList(QWidget* parent, const char* name, const char* caption, int top, int count,
                             int width = 1500) {
    auto* label = new QLabel(caption, parent);
    shared::ui::place(label, 120, top + 40, 1300, 240);
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    shared::ui::place(c, 1440, top, width, 315);
    label->setBuddy(c);
    for (int i = 0; i < count; ++i) c->addItem(QString::number(i));
    return c;
}

inline QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    shared::ui::place(c, left, top, 1800, 300);
    return c;
}

/// OK and Cancel; Cancel never takes Enter.
inline std::pair<QPushButton*, QPushButton*> okCancel(QWidget* parent, int left, int top, bool sideBySide) {
    auto* ok = new QPushButton("OK", parent);
    ok->setObjectName("cmdOK");
    shared::ui::place(ok, left, top, 1095, 360);
    auto* cancel = new QPushButton("Cancel", parent);
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    shared::ui::place(cancel, sideBySide ? left + 1240 : left, sideBySide ? top : top + 480, 1095, 360);
    return {ok, cancel};
}

/// On leaving one of the two screen percentage boxes the user edited, brings its text into the
/// screen range; a box the focus only passed through keeps what it shows.
inline void clampScreenBoxOnLeave(const QObject* watched, const QEvent* event,
                                  const std::array<QLineEdit*, 2>& boxes) {
    if (event->type() != QEvent::FocusOut) return;
    for (QLineEdit* b : boxes) {
        if (watched != b || !b->isModified()) continue;
        if (auto text = plot::clampScreenText(shared::ui::ss(b->text()))) b->setText(shared::ui::qs(*text));
    }
}

/// Shows `text` in a box that does not show it yet; a box already showing it keeps its cursor.
inline void showText(QLineEdit* box, const std::string& text) {
    if (box->text() != shared::ui::qs(text)) box->setText(shared::ui::qs(text));
}

}  // namespace analysis::dialogs::ui
