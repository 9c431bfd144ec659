#pragma once
// The save dialog of the programs' common dialog: a title, a filter list written the common
// dialog's way ("Ascii (*.ASC)|*.ASC|Binary (*.BIN)|*.BIN"), a start folder, an initial name
// and the filter shown first. Choosing an existing file asks before it is replaced (through the
// message box facade, so tests answer it); there is no read-only box. A name typed without an
// extension is used as typed. The file list shows each file's size, type and date whole where
// the dialog has room. Its looks at the start folder and at the chosen file are those of every
// file dialog (file_dialog.h): off the window's thread, with a bound.

#include <optional>

#include <QString>

#include "platform/ui/file_dialog.h"

namespace platform::ui {

/// What a save dialog is set up with.
struct SaveDialogSetup {
    QString title;
    QString filter;  // pairs of "description|pattern", separated by "|"
    QString directory;
    QString fileName;
    int filterIndex = 1;  // the filter shown first, counted from 1
};

/// What the user chose: the full path and the number of the filter chosen (from 1).
struct SaveDialogChoice {
    QString path;
    int filterIndex = 1;
};

class SaveDialog : public FileDialog {
    Q_OBJECT
public:
    explicit SaveDialog(const SaveDialogSetup& setup, QWidget* parent = nullptr);

    /// The choice once the dialog was accepted; nothing when it was cancelled or closed.
    std::optional<SaveDialogChoice> choice() const;

protected:
    void showEvent(QShowEvent* event) override;
    /// Asks "... already exists." before an existing file is chosen; No keeps the dialog open.
    bool mayTake(const QString& path, const Looked& looked) override;
};

/// Shows a save dialog modally and gives the choice; nothing when it was cancelled, closed
/// from its title bar or left with Escape.
std::optional<SaveDialogChoice> showSaveDialog(QWidget* parent, const SaveDialogSetup& setup);

}  // namespace platform::ui
