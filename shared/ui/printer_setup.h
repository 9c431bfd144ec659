#pragma once
// The printer set-up of the configuration program's "Print &Setup" entries.

#include <memory>

#include <QPrinter>
#include <QWidget>

namespace shared::ui {

/// Shows the printer dialog on the caller's printer, so the copies, orientation and other
/// choices apply to it. True when the user confirmed; false when cancelled or failed.
bool ShowPrinterSetup(QPrinter& printer, QWidget* parent = nullptr);

/// The printer a window prints on: the program's, when its opener gave it, or else one of the
/// window's own, made at its first use.
class WindowPrinter {
public:
    QPrinter* given = nullptr;  // the program's printer

    QPrinter& get() {
        if (given != nullptr) return *given;
        if (!m_own) m_own = std::make_unique<QPrinter>();
        return *m_own;
    }

private:
    std::unique_ptr<QPrinter> m_own;
};

}  // namespace shared::ui
