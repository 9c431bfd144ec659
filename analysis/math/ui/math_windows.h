#pragma once
// The math channels in the main window: the definitions and global constants loaded at
// start-up, the evaluator the outings compile and compute with, and the commands that open
// the math channel editor ("Define &Math Channels", the "Edit Math" button) and the constants
// editor ("Define Co&nstants", the "Define Constants" button).

#include <functional>

class QWidget;

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::math {
class MathChannels;
}

namespace analysis::math::ui {

class frmConstants;
class frmEditMath;

/// How the two editors are shown; the default runs them modally. Tests put their own in place.
struct MathWindowShow {
    std::function<void(frmEditMath&)> editMath;
    std::function<void(frmConstants&)> constants;
};

/// Joins the math channels to the main window; `math` outlives it.
void registerMathChannels(mainwindow::ui::MainWindowServices& main, MathChannels& math,
                          MathWindowShow show = {});

/// "Define &Math Channels": refused without a loaded outing ("Edit Math"); after a save the
/// definitions are parsed again and the folder's outings recompiled, then the tree rebuilt.
void OpenEditMathWindow(mainwindow::ui::MainWindowServices& main, MathChannels& math,
                        const MathWindowShow& show);
/// "Define Co&nstants": refused without a loaded outing ("Edit Constants"); after a save
/// the folder's math channels are computed afresh and its windows redrawn.
void OpenEditConstantWindow(mainwindow::ui::MainWindowServices& main, MathChannels& math,
                            const MathWindowShow& show);

}  // namespace analysis::math::ui
