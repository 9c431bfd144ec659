#pragma once
// The small pictures of the report dialogs, painted: one per report kind (the setup and open
// dialogs' lists) and one per channel class (the report editor's entries).

#include <QIcon>

namespace analysis::reports::ui {

/// The picture of report kind 0 to 4 (a chequered flag, a globe, stacked windows, a page with
/// an alpha, a circuit outline in red and black); a null icon for any other kind.
QIcon reportKindPicture(int kind);

/// The editor's picture number 1 to 6 (a sensor with an arrow, a square-wave chart, stacked
/// windows, a can, f(x), a yellow speech balloon); a null icon for 0 and any other number.
QIcon channelPicture(int number);

/// The setup dialog's button pictures: "New" (a blank page), "Edit" (an opening folder with a
/// curved arrow), "Delete" (a black cross).
enum class ButtonPicture { New, Edit, Delete };
QIcon buttonPicture(ButtonPicture picture);

}  // namespace analysis::reports::ui
