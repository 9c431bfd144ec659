#pragma once
// Checks that a form's texts fit: every label, button, check box, option button, frame title and
// box that shows a value the user cannot type over shows its whole text inside its control, every
// shown cell of a list, tree or table its whole text inside its column (but the folder list
// "Dir1", which shows the disk's own names), every
// such control lies inside its frame, and no label shows a literal "&" because it names no control
// for its access key. Forms are checked with the programs' font (gui_app.h sets it).

#include <QStringList>
#include <QWidget>

namespace test_support {

/// What does not fit in `form` and in every page of its tab strips, one line per control
/// ("lblName: 'Name :' 40 px wide in 32 px"); empty when everything fits.
QStringList textFitFaults(QWidget& form);

}  // namespace test_support
