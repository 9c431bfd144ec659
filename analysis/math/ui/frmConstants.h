#pragma once
// "Define Constants": the editor of the global constants and of the current outing's own
// constants, one list shown at a time, over the constants logic of ConstantEditor. OK saves
// both lists and recompiles the folder's outings; Saved() tells the caller to recompute and
// redraw. The dialogs it opens (the entry dialog, the name chooser, the file dialogs and the
// printer) go through replaceable functions, so tests drive the window without nested loops.
// Left open while another program saves the constant file, the global constants the user has not
// changed show the file's.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/followed_file.h"
#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/math/constant_editor.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/editor_dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace analysis::math::ui {

class frmConstants : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmConstants(core::AnalysisSession& session, MathChannels& math, QWidget* parent = nullptr);

    EditorDialogs dialogs = EditorDialogs::standard();

    /// The constants saved flag: true once OK (or Yes to the closing question) saved.
    bool Saved() const { return m_saved; }
    const ConstantEditor& editor() const { return m_editor; }

    void AddConstant();
    void EditConstant();
    void DeleteConstant(std::int16_t index);
    void ShowConstants();
    /// Saves the lists that changed (nothing when none did), asking before it replaces a file
    /// that is not the version read. False when the window must stay open (the user said No,
    /// or a write failed and was reported).
    bool SaveChanges();
    void PrintConstants();
    void exportConstants();
    void importConstants();
    void refreshGlobal();
    void copySelection(bool cut);
    void deleteSelection();
    void paste();
    void copyToOuting();
    void copyToGlobal();
    void setOutingMode(bool outing);

    void reject() override;  // Cancel, Exit, Escape and the close box

    /// At each follow: the constant file, read again where another program saved it, shown where
    /// the user has not changed it.
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    enum class SaveResult { Saved, Declined, Failed };
    SaveResult saveLists();
    /// Rebuilds the folder's outings after a save and says each share that did not answer, but
    /// the share of `said`.
    void finishSave(bool saved, const std::string& said);
    QAction* action(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    std::vector<std::int16_t> selectedTags() const;
    std::string outingCaption() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showMessage(const core::UserMessage& message);

    core::AnalysisSession& m_session;
    MathChannels& m_math;
    ConstantEditor m_editor;
    core::FollowedFile m_constantFile;  // the constant file as the window last read it
    bool m_saved = false;
    bool m_wrote = false;  // a list was written by this window
    bool m_closing = false;

    QLabel* lblType;
    QTreeWidget* lvwConst;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QRadioButton* optGlobal;
    QRadioButton* optOuting;
    QAction* mnuCopyToOuting;
    QAction* mnuCopyToGlobal;
    QAction* mnuPaste;
    QMenu* mnuPopUp;
};

}  // namespace analysis::math::ui
