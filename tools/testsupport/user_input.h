#pragma once
// What the user does to a window's controls, as the user does it (test support): typed over, clicked,
// picked. A window counts a control as the user's only for these, never for the program's own
// setText, setChecked or setCurrentIndex (shared::ui::FollowedControls).

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace test_support {

/// Types `text` over the box's whole text.
inline void typeOver(QLineEdit* box, const QString& text) {
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

/// Clicks a check box or option to `on` (an option already on is clicked all the same: chosen).
inline void clickTo(QAbstractButton* button, bool on) {
    if (button->isChecked() != on || (on && button->autoExclusive())) button->click();
}

/// Picks entry `index` of a list, as a click on it does.
inline void pick(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

/// Presses Tab from control to control through the whole window, and past its end: focus passes
/// every control, and none is edited.
inline void tabThrough(QWidget& w) {
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    int stops = 2;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) ++stops;
    for (int i = 0; i < stops; ++i) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && w.isAncestorOf(at) ? at : &w, Qt::Key_Tab);
    }
}

}  // namespace test_support
