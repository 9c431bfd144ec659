/*
 * Reports a click at once, and a key or a dragged press by comparing the current item before and
 * after it. forgetGesture raises m_generation, so a gesture that began before a rebuild chooses
 * nothing.
 */
#include "analysis/tree/ui/outing_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace analysis::tree::ui {

OutingTreeView::OutingTreeView(QWidget* parent) : QTreeWidget(parent) {
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_chosen = true;
        if (nodeChosen) nodeChosen(item);
    });
}

void OutingTreeView::selectQuietly(QTreeWidgetItem* item) {
    forgetGesture();
    const QSignalBlocker block(this);
    setCurrentItem(item);
    // Scrolling opens closed parents, so the signals stay blocked until it is done.
    scrollToItem(item);
}

void OutingTreeView::chooseIfMoved(const QTreeWidgetItem* before, unsigned generation) {
    QTreeWidgetItem* now = currentItem();
    // After a rebuild the old pointer may name a deleted item; it is only compared, and the
    // generation test comes first.
    if (generation == m_generation && now && now != before && nodeChosen) nodeChosen(now);
}

void OutingTreeView::keyPressEvent(QKeyEvent* event) {
    const QTreeWidgetItem* before = currentItem();
    const unsigned generation = m_generation;
    QTreeWidget::keyPressEvent(event);
    chooseIfMoved(before, generation);
}

void OutingTreeView::mousePressEvent(QMouseEvent* event) {
    m_pressing = true;
    m_chosen = false;
    m_pressedCurrent = currentItem();
    m_pressGeneration = m_generation;
    QTreeWidget::mousePressEvent(event);
}

void OutingTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    // A press dragged onto another node makes it current without a click.
    if (m_pressing && !m_chosen) chooseIfMoved(m_pressedCurrent, m_pressGeneration);
    m_pressing = false;
}

}  // namespace analysis::tree::ui
