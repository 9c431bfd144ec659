#pragma once
// The one QApplication of a Qt test executable (test support, see scratch_dir.h for the rest).

#include <QApplication>

namespace test_support {

/// Makes the application on first use, named after the test executable. It is never
/// destroyed: tearing it down among the static destructors at exit crashes inside Qt. Qt's own
/// settings (what its file dialogs remember, in QtProject.conf) are kept in the test folders of
/// the home folder, never in the user's own, from before anything reads them.
QApplication& guiApp();

}  // namespace test_support
