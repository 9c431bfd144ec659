#pragma once
// A channel dragged from the tree over a graph picture: accepted when it carries a channel
// node, and on the drop handed on by its node key.

#include <QEvent>

#include <functional>
#include <string>

namespace analysis::plot::ui {

/// Handles a drag enter, drag move or drop; false for any other event.
bool handleChannelDrop(QEvent* event, const std::function<void(const std::string&)>& dropped);

}  // namespace analysis::plot::ui
