#pragma once
// The toolbar's pictures: a framed glyph for each button, drawn once, small enough that the 22
// buttons fit the main window's width. The buttons' tip texts name them.

#include <QIcon>

namespace analysis::mainwindow::ui {

/// The picture of toolbar button `number` (1..27); a null icon for a separator.
QIcon toolbarPicture(int number);

}  // namespace analysis::mainwindow::ui
