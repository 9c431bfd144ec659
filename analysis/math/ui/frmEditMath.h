#pragma once
// "Define Math Channels": the editor of the math definitions over a working copy. The pick
// lists insert channels, functions, operators and constants of the current outing into the
// math string; Save writes the definitions and closes, and Saved() tells the caller to
// parse and recompile them. Left open while another program saves the definition file, the
// definitions the user has not changed show the file's.

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "analysis/core/followed_file.h"
#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/math/math_editor.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/editor_dialogs.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace analysis::math::ui {

class frmEditMath : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmEditMath(core::AnalysisSession& session, MathChannels& math, QWidget* parent = nullptr);

    /// The chooser, file dialogs and printer the window opens; tests put their own in place.
    EditorDialogs dialogs = EditorDialogs::standard();
    /// "Math Channels": the position picked in the working list, -1 when cancelled.
    std::function<int(QWidget* parent, const std::vector<MathDefinition>& working)> chooseMathChannel;
    /// "Math Scalings" for a name the channel descriptor file does not hold.
    std::function<void(QWidget* parent, const std::string& name)> defineScales;

    bool Saved() const { return m_result; }
    std::int16_t currentDefinition() const { return m_current; }

    void LoadMathChannel();
    void UpdateStatusBar();
    void LoadChannels(int list);
    void UpdateFunction();
    bool ValidateString();
    void NewMathChannel();
    bool SaveMathChanges();
    void PrintMath();
    void selectChannel();
    void exportMath();
    void importMath();

    void reject() override;  // Exit, Escape and the close box

    /// At each follow: the definition file, read again where another program saved it, shown
    /// where the user has not changed it.
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    void nextChannel(int step);
    void deleteChannel();
    void rename();
    /// A new or renamed channel's name without a channel descriptor gets its scalings.
    void scalesFor(const std::string& name);
    void showMessage(const core::UserMessage& message);
    QAction* action(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    std::vector<std::string> channelNames() const;
    std::vector<std::string> constantNames() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    core::AnalysisSession& m_session;
    MathChannels& m_math;
    MathEditor m_editor;
    core::FollowedFile m_definitionFile;  // the definition file as the window last read it
    std::int16_t m_current = 0;
    int m_currentList = 0;
    std::string m_search;
    bool m_warningsOff = false;
    bool m_result = false;
    bool m_closing = false;

    QLineEdit* txtChannel;
    QPlainTextEdit* txtMath;
    std::array<QListWidget*, 4> lstFunction{};
    std::array<QLabel*, 3> stbMath{};
    QAction* mnuSelectChannel;
    QAction* mnuNextChannel;
    QAction* mnuPreviousChannel;
    QAction* mnuDelete;
    QAction* mnuMathString;
};

}  // namespace analysis::math::ui
