#pragma once
// The suite's own icon, painted: a chequered flag's corner over a rising data trace on a dark
// blue tile. The programs' windows carry it in place of the toolkit's default picture.

#include <QIcon>

namespace platform::ui {

/// The icon at the sizes the desktop and the window frames ask for (16 to 64 pixels).
QIcon suiteIcon();

}  // namespace platform::ui
