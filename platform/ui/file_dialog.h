#pragma once
// The programs' file dialogs (open, save, choose a folder): the dialog drawn by the programs
// themselves, whose every look at a folder or file that may stand on a share is made off the
// window's thread with a bound (platform/core/bounded_call.h), keyed by the file system that holds
// it by the mount table's text. A start folder whose share does not answer is said, and the dialog
// opens on the program's own folder instead, as the program's folder pickers do; a path typed, or
// chosen, on such a share is said at the choice (a name typed relative to the dialog's folder too),
// nothing is taken and the dialog stays open. Each move inside the dialog (a folder or file opened in
// the list, the sidebar, "Look in", Back, Forward, Up, by mouse or by key) first looks at where it
// goes the same way: where that does not answer it is said and the dialog stays where it is. The
// places the dialogs remember between uses (the sidebar's, "Look in"'s, the last folder) are looked
// at as a dialog opens: one that does not answer is said and left out of it, and that dialog then
// neither reads nor writes what is remembered; so too where the folder it is kept in (QtProject.conf
// in the user's config home, which may stand on a share) does not answer a look as the dialog opens,
// or as it closes, when Qt's dialog writes it. The file list, whose news of the folder shown has the
// window look at each file it names, takes that news only while the file systems of that folder (the
// one holding it and each mounted in it) answer: one that does not is said once and the list holds
// what it showed. A save asks before an existing file is replaced (through the message box facade,
// so tests answer it).

#include <optional>
#include <vector>

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace platform::ui {

class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    /// A dialog titled `title` listing `filter` (name filters separated by ";;"), opened on `start`
    /// (a folder, or a file in a folder, whose name is then offered) once a look at it answered.
    FileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter = {});
    ~FileDialog() override;

    /// Takes the chosen paths once a look at them answered: a folder typed in a save opens it, a
    /// file that is not there (in an open) or not a folder (in a folder choice) is refused as the
    /// dialog always refused it. Where the look does not answer, says so and takes nothing.
    void accept() override;
    /// The paths chosen once the dialog was accepted.
    QStringList chosen() const;

protected:
    /// What a look at a chosen path found.
    struct Looked {
        bool exists = false;
        bool isDir = false;
        long nameMax = -1;  // the longest name its folder takes; -1 when unknown
    };
    /// A look at `path` made off the window's thread with a bound; nothing, said, when the file
    /// system holding it did not answer in time.
    std::optional<Looked> lookAt(const QString& path);
    /// Whether a chosen file, looked at, may be taken: a save asks before an existing file is
    /// replaced, unless told not to.
    virtual bool mayTake(const QString& path, const Looked& looked);
    /// Asks "... already exists." before `path` is replaced: whether the answer was Yes.
    bool askToReplace(const QString& path);
    /// Takes the keys of the file list and tree that move the dialog (Up, Back, Forward), to look first,
    /// and holds the file list's news while the folder it shows does not answer (listAnswers).
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    struct Start;

private Q_SLOTS:
    void lookThenGoToUrl(const QUrl& url);
    void lookThenGoToDirectory(const QString& text);

private:
    FileDialog(QWidget* parent, const QString& title, const Start& start, const QString& filter);
    void rerouteMoves();
    /// Whether the folder a name typed in the dialog is first looked for in answered a look; said
    /// when it did not.
    bool typedAnswers();
    /// Whether `path` answered a look made off the window's thread; said when `say` and it did not.
    bool answers(const QString& path, bool say);
    void lookThenEnter(const QModelIndex& index);
    void lookThenGoBack(int step);
    void lookThenGoUp();
    void followHistory(const QString& path);
    void lookThenAccept();
    void typed(const QString& text);
    /// Says that the share holding `path` is not answering, naming it.
    void sayNotAnswering(const QString& path);
    /// Whether the file systems of the folder the list shows answer a look made off the window's
    /// thread: the one holding it and each mounted under it. One that does not is said once.
    bool listAnswers();

    QStringList m_looked;  // the paths the accept button's look answered for
    std::optional<std::vector<Looked>> m_looks;
    QStringList m_chosen;
    QStringList m_history;   // the folders Back and Forward go through, as the dialog keeps them
    int m_at = -1;           // where in them the dialog is
    QString m_rememberedIn;  // where what the dialogs remember is kept, when it was kept from this one
    QStringList m_saidFor;   // the file systems this dialog said do not answer
};

/// The file chosen in an open dialog; empty when none was.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                         QFileDialog::Options options = {});
/// The file chosen in a save dialog, asked before an existing one is replaced; empty when none was.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                         QFileDialog::Options options = {});
/// The folder chosen; empty when none was.
QString chooseFolder(QWidget* parent, const QString& title, const QString& start,
                     QFileDialog::Options options = QFileDialog::ShowDirsOnly);

}  // namespace platform::ui
