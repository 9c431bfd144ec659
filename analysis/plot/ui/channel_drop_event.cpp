/*
 * Picks out the drags that carry a channel node as they pass over a widget, and hands the node's
 * key to a callback on the drop.
 */
#include "analysis/plot/ui/channel_drop_event.h"

#include <QDropEvent>
#include <QMimeData>

#include "analysis/plot/channel_drop.h"

namespace analysis::plot::ui {

bool handleChannelDrop(QEvent* event, const std::function<void(const std::string&)>& dropped) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves all three
    // event types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString format = QString::fromLatin1(kChannelNodeFormat);
    if (!drop->mimeData() || !drop->mimeData()->hasFormat(format)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) dropped(QString::fromUtf8(drop->mimeData()->data(format)).toStdString());
    return true;
}

}  // namespace analysis::plot::ui
