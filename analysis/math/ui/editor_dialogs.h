#pragma once
// The dialogs the math and constants editors open besides their own windows: the constant
// entry dialog, the name chooser, the file dialogs and the printer. Each has a working
// default; tests put their own in its place, so they drive the editors without nested loops.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/draw_surface.h"
#include "shared/ui/setup_files.h"

namespace analysis::math::ui {

/// What the math and constants editors open besides their own window; each has a working
/// default, and tests put their own in its place.
struct EditorDialogs {
    /// The entry dialog: name and value as accepted, nothing when cancelled.
    std::function<std::optional<std::pair<std::string, std::string>>(QWidget* parent, const std::string& name,
                                                                     const std::string& value)>
        enterConstant;
    /// The name chooser: the chosen positions in list order, nothing when cancelled.
    std::function<std::optional<std::vector<int>>(QWidget* parent, const std::vector<std::string>& names)>
        pickNames;
    /// The save and open file dialogs: the chosen path, empty when cancelled.
    shared::ui::SetupFileChooser chooseFile;
    /// Sends one printout to the printer; false when it was not sent.
    std::function<bool(
        QWidget* parent,
        const std::function<void(platform::ui::DrawSurface&, const std::function<void()>& newPage)>& draw)>
        print;
    /// The printer dialog; true when confirmed.
    std::function<bool(QWidget* parent)> printerSetup;

    /// The entry dialog, the chooser, the file dialogs and one printer for setup and print.
    static EditorDialogs standard();
};

}  // namespace analysis::math::ui
