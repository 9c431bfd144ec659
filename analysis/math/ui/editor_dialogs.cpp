/*
 * Fills the set of dialog functions with the real dialogs. The two entry dialogs run modally and
 * hand back their contents only when accepted, while setup and printing work on one common
 * printer.
 */
#include "analysis/math/ui/editor_dialogs.h"

#include <QPrinter>
#include <memory>

#include "shared/ui/frmChlExport.h"
#include "shared/ui/frmNewConst.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"

namespace analysis::math::ui {

EditorDialogs EditorDialogs::standard() {
    EditorDialogs d;
    d.enterConstant = [](QWidget* parent, const std::string& name,
                         const std::string& value) -> std::optional<std::pair<std::string, std::string>> {
        shared::ui::frmNewConst dialog(name, value, parent);
        dialog.exec();
        if (!dialog.Accepted()) return std::nullopt;
        return std::pair{dialog.Name(), dialog.Value()};
    };
    d.pickNames = [](QWidget* parent,
                     const std::vector<std::string>& names) -> std::optional<std::vector<int>> {
        shared::ui::frmChlExport dialog(names, parent);
        dialog.exec();
        if (!dialog.Accepted()) return std::nullopt;
        // An accepted dialog returns its selection as it is, so an empty list stays distinct from
        // a cancel.
        return dialog.Selection();
    };
    d.chooseFile = shared::ui::fileDialogChooser;
    // Both functions below hold this printer, so settings made in the setup dialog apply to later
    // prints. Shared ownership keeps it alive after this call returns, and copies of the struct
    // use the same printer.
    auto printer = std::make_shared<QPrinter>();
    d.printerSetup = [printer](QWidget* parent) { return shared::ui::ShowPrinterSetup(*printer, parent); };
    d.print = [printer](QWidget* parent, const auto& draw) {
        return shared::ui::runPrintJob(*printer, parent, QStringLiteral("Math Channel.pdf"), draw);
    };
    return d;
}

}  // namespace analysis::math::ui
