#include "analysis/math/ui/editor_dialogs.h"

#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/printer_surface.h"
#include "shared/ui/frmChlExport.h"
#include "shared/ui/frmNewConst.h"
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
        return dialog.Selection();
    };
    d.chooseFile = shared::ui::fileDialogChooser;
    auto printer = std::make_shared<QPrinter>();
    d.printerSetup = [printer](QWidget* parent) { return shared::ui::ShowPrinterSetup(*printer, parent); };
    d.print = [printer](QWidget* parent, const auto& draw) {
        if (QPrinterInfo::availablePrinterNames().isEmpty() &&
            printer->outputFormat() != QPrinter::PdfFormat) {
            // With no printer set up the printout becomes a PDF file the user names.
            const QString path = QFileDialog::getSaveFileName(parent, "Print", {}, "PDF Files (*.pdf)");
            if (path.isEmpty()) return false;
            platform::ui::printToPdfWhenNoPrinter(*printer, path);
        }
        platform::ui::BusyCursor busy;
        platform::ui::PrinterSurface page(*printer);
        draw(page, [&page] { page.NewPage(); });
        if (!page.EndDoc()) {
            platform::ui::msgBox("The printer refused the document.", platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, "Printing");
            return false;
        }
        return true;
    };
    return d;
}

}  // namespace analysis::math::ui
