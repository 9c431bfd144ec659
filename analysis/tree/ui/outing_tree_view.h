#pragma once
// The outing tree's view. It tells its window each node the user chooses, once per gesture: a
// click on a node, or the current node moved by a key or by a press dragged onto another node,
// so that what acts on the current node acts on the highlighted one.

#include <functional>

#include <QTreeWidget>

namespace analysis::tree::ui {

class OutingTreeView : public QTreeWidget {
public:
    explicit OutingTreeView(QWidget* parent);

    /// A node chosen by the user.
    std::function<void(QTreeWidgetItem* item)> nodeChosen;
    /// The window chose a node itself in the gesture under way (the pop-up's node).
    void noteChosen() { m_chosen = true; }
    /// Makes a node current without choosing it; a gesture under way then chooses nothing.
    void selectQuietly(QTreeWidgetItem* item);
    /// The nodes are about to be made afresh; a gesture under way then chooses nothing.
    void forgetGesture() { ++m_generation; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Chooses the current node when it is not `before` and the nodes stayed as they were.
    void chooseIfMoved(const QTreeWidgetItem* before, unsigned generation);

    unsigned m_generation = 0;
    bool m_pressing = false;
    bool m_chosen = false;
    const QTreeWidgetItem* m_pressedCurrent = nullptr;
    unsigned m_pressGeneration = 0;
};

}  // namespace analysis::tree::ui
