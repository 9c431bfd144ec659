#include "platform/ui/file_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "platform/core/bounded_call.h"
#include "platform/core/install_paths.h"
#include "platform/core/mount_table.h"
#include "platform/ui/message_box.h"

namespace platform::ui {

namespace {

// The file system a call about `path` waits on, named by the mount table's text.
std::string fileSystemKey(const QString& path) {
    return fileSystemHoldingText(QFile::encodeName(path).toStdString()).point;
}

QString cannotBeReached(const QString& path) {
    return QDir::toNativeSeparators(path) + " cannot be reached: " +
           QString::fromStdString(notAnsweringWords(QFile::encodeName(path).toStdString())) + ".";
}

void sayCannotBeReached(const QString& path, const QString& title) {
    msgBox(cannotBeReached(path), Buttons::OkOnly, Icon::Exclamation, title);
}

}  // namespace

// Where a dialog opens: a folder that answered a look, and the name offered in it; and the places
// remembered for the dialogs that answered theirs.
struct FileDialog::Start {
    QString folder{};
    QString fileName{};
    QStringList notAnswering{};  // what did not answer a look, one path for each file system
    QString rememberedIn{};  // where a remembered place that did not answer is kept, the dialog kept from it
    QList<QUrl> sidebar{};   // the remembered sidebar entries that answered
    QStringList history{};   // the remembered "Look in" folders that answered
};

namespace {

// Icons of a file list left to its worker, which no one sees again: none, so no file is looked at.
class NoLookIcons final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo&) const override { return {}; }
    QString type(const QFileInfo&) const override { return {}; }
};

// Where the dialogs' remembered places are kept while a dialog that must not see them is made and
// ends: a folder that cannot be, so nothing is read there and nothing written.
const char* const kRememberedAside = "/dev/null";

// Has Qt's file dialogs read and write what they remember in `folder`.
void rememberIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

// Where Qt's file dialogs keep what they remember (QtProject.conf): the user's config home, which may
// stand on a share (a home folder on a network).
QString rememberedFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// Whether the folder of what the dialogs remember answered a look made off the window's thread:
// Qt's dialogs read it as they are made and write it as they go, on the window's thread.
bool rememberedAnswers(const QString& folder) {
    return callWithin(fileSystemKey(folder), [folder] { return QFileInfo(folder).exists(); }).has_value();
}

// Puts what the dialogs remember back in its place once the dialog it was kept from has ended.
class RememberedBack final : public QObject {
public:
    RememberedBack(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}
    ~RememberedBack() override { rememberIn(m_folder); }

private:
    QString m_folder;
};

// The program's own folder, where a dialog whose start does not answer opens; the top folder when
// that does not answer either.
QString programFolder() {
    const QString root = QString::fromStdString(installRoot());
    const bool answered =
        callWithin(fileSystemKey(root), [root] { return QFileInfo(root).isDir(); }).has_value();
    return answered ? root : QDir::rootPath();
}

// The places the dialogs remember (the sidebar's entries, the folders "Look in" lists, the last
// folder a dialog was in, where the program's first dialog goes as it is made), each looked at off
// the window's thread: the dialog is made to see only those that answered.
void lookAtRemembered(FileDialog::Start& start, QStringList& saidFor) {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    if (!settings.childGroups().contains(QStringLiteral("FileDialog"))) return;
    settings.beginGroup(QStringLiteral("FileDialog"));
    const auto answers = [&](const QString& path) {
        if (path.isEmpty()) return true;  // the list of drives: no folder
        const std::string key = fileSystemKey(path);
        if (callWithin(key, [path] { return QFileInfo(path).exists(); })) return true;
        if (!saidFor.contains(QString::fromStdString(key))) {
            saidFor.append(QString::fromStdString(key));
            start.notAnswering.append(path);
        }
        const QString file = settings.fileName();
        start.rememberedIn = file.left(file.lastIndexOf('/'));
        return false;
    };
    for (const QUrl& url : QUrl::fromStringList(settings.value(QStringLiteral("shortcuts")).toStringList()))
        if (answers(QDir::cleanPath(url.toLocalFile()))) start.sidebar.append(url);
    for (const QString& text : settings.value(QStringLiteral("history")).toStringList()) {
        const QUrl url(text);
        if (url.isLocalFile() && answers(url.toLocalFile())) start.history.append(url.toLocalFile());
    }
    answers(QDir::cleanPath(settings.value(QStringLiteral("lastVisited")).toUrl().toLocalFile()));
}

FileDialog::Start lookAtStartFolder(const QString& given) {
    const QString start =
        given.isEmpty() ? QDir::currentPath() : QDir::cleanPath(QDir::current().absoluteFilePath(given));
    struct Found {
        bool isDir = false;
        bool parentIsDir = false;
    };
    const auto found = callWithin(fileSystemKey(start), [start] {
        const QFileInfo info(start);
        Found f;
        f.isDir = info.isDir();
        if (!f.isDir) f.parentIsDir = QFileInfo(info.absolutePath()).isDir();
        return f;
    });
    if (!found) return {.folder = programFolder(), .notAnswering = {start}};
    if (found->isDir) return {.folder = start};
    const QFileInfo info(start);
    // A folder that is not there: where the dialog opens without one, the name still offered.
    return {.folder = found->parentIsDir ? info.absolutePath() : QDir::currentPath(),
            .fileName = info.fileName()};
}

FileDialog::Start lookAtStart(const QString& given) {
    FileDialog::Start start = lookAtStartFolder(given);
    QStringList saidFor;
    for (const QString& path : start.notAnswering)
        saidFor.append(QString::fromStdString(fileSystemKey(path)));
    // Not read where it does not answer: said, and the dialog neither reads nor writes it.
    if (const QString remembered = rememberedFolder(); rememberedAnswers(remembered)) {
        lookAtRemembered(start, saidFor);
    } else {
        if (!saidFor.contains(QString::fromStdString(fileSystemKey(remembered))))
            start.notAnswering.append(remembered + QStringLiteral("/QtProject.conf"));
        start.rememberedIn = remembered;
    }
    // The dialog reads what is remembered as it is made: kept from it there when a place did not answer.
    if (!start.rememberedIn.isEmpty()) rememberIn(QString::fromLatin1(kRememberedAside));
    return start;
}

}  // namespace

FileDialog::FileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter)
    : FileDialog(parent, title, lookAtStart(start), filter) {}

FileDialog::FileDialog(QWidget* parent, const QString& title, const Start& start, const QString& filter)
    : QFileDialog(parent, title, start.folder, filter), m_rememberedIn(start.rememberedIn) {
    if (!m_rememberedIn.isEmpty()) {
        rememberIn(m_rememberedIn);
        setSidebarUrls(start.sidebar);
        setHistory(start.history);
    }
    setOption(QFileDialog::DontUseNativeDialog);
    if (!start.fileName.isEmpty()) selectFile(start.fileName);
    // What the dialog does at each change of the name typed, and at its accept button or Enter in
    // the name, looks at the path on the window's thread: each waits here for a look off it first.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const bool completes =
            disconnect(edit, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
        const bool updates = disconnect(edit, SIGNAL(textChanged(QString)), this, SLOT(_q_updateOkButton()));
        if (completes || updates) connect(edit, &QLineEdit::textChanged, this, &FileDialog::typed);
        if (disconnect(edit, SIGNAL(returnPressed()), this, SLOT(accept())))
            connect(edit, &QLineEdit::returnPressed, this, &FileDialog::lookThenAccept);
    }
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (disconnect(buttons, SIGNAL(accepted()), this, SLOT(accept())))
            connect(buttons, &QDialogButtonBox::accepted, this, &FileDialog::lookThenAccept);
    }
    rerouteMoves();
    // What the file list learns of the folders it shows comes to the window's thread, which looks at
    // each file it names: it is let through only while those folders' file systems answer.
    if (auto* model = findChild<QFileSystemModel*>()) model->installEventFilter(this);
    for (const QString& path : start.notAnswering)
        m_saidFor.append(QString::fromStdString(fileSystemKey(path)));
    if (!start.notAnswering.isEmpty()) {
        QTimer::singleShot(0, this, [this, paths = start.notAnswering] {
            for (const QString& path : paths) sayNotAnswering(path);
        });
    }
}

FileDialog::~FileDialog() {
    // The dialog writes what it remembers as it ends, after this: where it was kept from it, or where
    // that does not answer now, it stays as it was, put back in its place as the dialog's last child
    // goes.
    QString keptFrom = m_rememberedIn;
    if (const QString remembered = rememberedFolder(); keptFrom.isEmpty() && !rememberedAnswers(remembered))
        keptFrom = remembered;
    if (!keptFrom.isEmpty()) {
        rememberIn(QString::fromLatin1(kRememberedAside));
        new RememberedBack(keptFrom, this);
    }
    // The file list's model waits, as it goes, for its worker listing the folders shown; a share
    // mounted in them that does not answer holds that worker. The model is then left to it, kept for
    // the program's life, and the window goes on.
    auto* model = findChild<QFileSystemModel*>();
    if (!model) return;
    const std::string root = QFile::encodeName(directory().absolutePath()).toStdString();
    for (const MountedFileSystem& mounted : mountedFileSystems()) {
        if (mounted.point == root || !isUnder(mounted.point, root)) continue;
        const auto answered = callWithin(mounted.point, [point = mounted.point] {
            struct stat info {};
            return ::stat(point.c_str(), &info) == 0;
        });
        if (!answered) {
            model->setParent(nullptr);
            // The dialog's own icon provider goes with it: the model is given one kept as long,
            // which looks at no file (the model asks it about each file it holds at once).
            static auto* const kept = new NoLookIcons;
            model->setIconProvider(kept);
            return;
        }
    }
}

void FileDialog::rerouteMoves() {
    // Each move the dialog makes inside itself looks at where it goes on the window's thread: each
    // waits here for a look off it first, and then goes to the dialog as it came.
    for (const char* name : {"listView", "treeView"}) {
        auto* view = findChild<QAbstractItemView*>(QLatin1String(name));
        if (!view) continue;
        if (disconnect(view, SIGNAL(activated(QModelIndex)), this, SLOT(_q_enterDirectory(QModelIndex))))
            connect(view, &QAbstractItemView::activated, this, &FileDialog::lookThenEnter);
        // Their keys for Up, Back and Forward (see eventFilter).
        view->installEventFilter(this);
    }
    if (auto* up = findChild<QAction*>(QStringLiteral("qt_goto_parent_action"));
        up && disconnect(up, SIGNAL(triggered()), this, SLOT(_q_navigateToParent())))
        connect(up, &QAction::triggered, this, &FileDialog::lookThenGoUp);
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        QItemSelectionModel* selections = view->selectionModel();
        if (selections && disconnect(selections, SIGNAL(currentChanged(QModelIndex, QModelIndex)), this,
                                     SLOT(_q_currentChanged(QModelIndex)))) {
            connect(selections, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
                // A file whose share does not answer is said when it is opened or chosen.
                if (answers(index.data(QFileSystemModel::FilePathRole).toString(), false))
                    QMetaObject::invokeMethod(this, "_q_currentChanged", Qt::DirectConnection,
                                              Q_ARG(QModelIndex, index));
            });
        }
    }
    if (auto* sidebar = findChild<QWidget*>(QStringLiteral("sidebar"))) {
        if (disconnect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(_q_goToUrl(QUrl))))
            connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(lookThenGoToUrl(QUrl)));
    }
    if (auto* combo = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        if (disconnect(combo, SIGNAL(textActivated(QString)), this, SLOT(_q_goToDirectory(QString))))
            connect(combo, &QComboBox::textActivated, this, &FileDialog::lookThenGoToDirectory);
    }
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"backButton", [this] { lookThenGoBack(-1); }},
        {"forwardButton", [this] { lookThenGoBack(1); }},
        {"toParentButton", [this] { lookThenGoUp(); }},
    };
    const char* const goes[] = {SLOT(_q_navigateBackward()), SLOT(_q_navigateForward()),
                                SLOT(_q_navigateToParent())};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = findChild<QToolButton*>(QLatin1String(buttons[i].first));
        if (button && disconnect(button, SIGNAL(clicked()), this, goes[i]))
            connect(button, &QToolButton::clicked, this, buttons[i].second);
    }
    // Back and Forward go through the folders the dialog was in, kept here as the dialog keeps them.
    if (auto* model = findChild<QFileSystemModel*>()) {
        connect(model, &QFileSystemModel::rootPathChanged, this, &FileDialog::followHistory);
        followHistory(QDir::cleanPath(model->rootPath()));
    }
}

namespace {

enum class KeyMove { None, Up, Back, Forward };

// The move a key makes in the dialog's list or tree, as the dialog takes it there.
KeyMove keyMove(const QKeyEvent& key) {
    const bool alt = key.modifiers() == Qt::AltModifier;
    switch (key.key()) {
    case Qt::Key_Backspace: return KeyMove::Up;
    case Qt::Key_Back: return KeyMove::Back;
    case Qt::Key_Forward: return KeyMove::Forward;
    case Qt::Key_Left: return alt ? KeyMove::Back : KeyMove::None;
    case Qt::Key_Right: return alt ? KeyMove::Forward : KeyMove::None;
    case Qt::Key_Up: return alt ? KeyMove::Up : KeyMove::None;
    default: return KeyMove::None;
    }
}

}  // namespace

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MetaCall && qobject_cast<QFileSystemModel*>(watched)) return !listAnswers();
    // The list and the tree take Backspace, Alt+Left and the Back key straight to where they go,
    // and the buttons' own keys may come to them: each is taken here, to look first.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    const QString name = watched->objectName();
    if (!key || (name != QLatin1String("listView") && name != QLatin1String("treeView")))
        return QFileDialog::eventFilter(watched, event);
    const KeyMove move = keyMove(*static_cast<QKeyEvent*>(event));
    if (move == KeyMove::None) return QFileDialog::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::ShortcutOverride) return true;  // the key comes here, not to a button
    switch (move) {
    case KeyMove::Up: lookThenGoUp(); break;
    case KeyMove::Back: lookThenGoBack(-1); break;
    default: lookThenGoBack(1);
    }
    return true;
}

bool FileDialog::listAnswers() {
    // The file system holding the folder shown, and each mounted under it: a listing names their
    // mount points, and the window looks at each file named.
    const QString shown = directory().absolutePath();
    const std::string root = QFile::encodeName(shown).toStdString();
    std::vector<std::pair<std::string, QString>> looks{{fileSystemKey(shown), shown}};
    for (const MountedFileSystem& mounted : mountedFileSystems()) {
        if (mounted.point != root && isUnder(mounted.point, root))
            looks.emplace_back(mounted.point, QFile::decodeName(mounted.point.c_str()));
    }
    for (const auto& [key, path] : looks) {
        const bool answered = callWithin(key, [point = key] {
                                  struct stat info {};
                                  return ::stat(point.c_str(), &info) == 0;
                              }).has_value();
        if (answered) continue;
        // Said once in a dialog: the list holds what it showed, and a move there says it again.
        if (!m_saidFor.contains(QString::fromStdString(key))) sayNotAnswering(path);
        return false;
    }
    return true;
}

void FileDialog::sayNotAnswering(const QString& path) {
    const QString key = QString::fromStdString(fileSystemKey(path));
    if (!m_saidFor.contains(key)) m_saidFor.append(key);
    sayCannotBeReached(path, windowTitle());
}

void FileDialog::followHistory(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (m_at >= 0 && m_history.value(m_at) == native) return;
    while (m_history.size() > m_at + 1) m_history.removeLast();
    m_history.append(native);
    ++m_at;
}

bool FileDialog::answers(const QString& path, bool say) {
    if (path.isEmpty()) return true;  // the list of drives: no folder
    const bool answered =
        callWithin(fileSystemKey(path), [path] { return QFileInfo(path).exists(); }).has_value();
    if (!answered && say) sayNotAnswering(path);
    return answered;
}

void FileDialog::lookThenEnter(const QModelIndex& index) {
    if (!answers(index.data(QFileSystemModel::FilePathRole).toString(), true)) return;
    QMetaObject::invokeMethod(this, "_q_enterDirectory", Qt::DirectConnection, Q_ARG(QModelIndex, index));
}

void FileDialog::lookThenGoToUrl(const QUrl& url) {
    if (!answers(url.toLocalFile(), true)) return;
    QMetaObject::invokeMethod(this, "_q_goToUrl", Qt::DirectConnection, Q_ARG(QUrl, url));
}

void FileDialog::lookThenGoToDirectory(const QString& text) {
    // The folder an entry of "Look in" names is kept with it; a typed one is its text.
    QString path = text;
    if (auto* combo = findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        combo && combo->currentIndex() >= 0) {
        const QString kept = combo->itemData(combo->currentIndex(), Qt::UserRole + 1).toUrl().toLocalFile();
        if (!kept.isEmpty()) path = kept;
    }
    if (!answers(path, true)) return;
    QMetaObject::invokeMethod(this, "_q_goToDirectory", Qt::DirectConnection, Q_ARG(QString, text));
}

void FileDialog::lookThenGoBack(int step) {
    const int to = m_at + step;
    if (to < 0 || to >= m_history.size()) return;
    if (!answers(QDir::fromNativeSeparators(m_history[to]), true)) return;
    m_at = to;
    QMetaObject::invokeMethod(this, step < 0 ? "_q_navigateBackward" : "_q_navigateForward",
                              Qt::DirectConnection);
}

void FileDialog::lookThenGoUp() {
    const QString here = directory().absolutePath();
    if (QDir::cleanPath(here) == "/") return;
    if (!answers(QDir::cleanPath(here + "/.."), true)) return;
    QMetaObject::invokeMethod(this, "_q_navigateToParent", Qt::DirectConnection);
}

std::optional<FileDialog::Looked> FileDialog::lookAt(const QString& path) {
    auto looked = callWithin(fileSystemKey(path), [path] {
        const QFileInfo info(path);
        Looked l;
        l.exists = info.exists();
        l.isDir = info.isDir();
        if (!l.exists)
            l.nameMax = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
        return l;
    });
    if (!looked) sayNotAnswering(path);
    return looked;
}

bool FileDialog::mayTake(const QString& path, const Looked& looked) {
    if (acceptMode() != AcceptSave || testOption(DontConfirmOverwrite) || !looked.exists || looked.isDir)
        return true;
    return askToReplace(path);
}

bool FileDialog::askToReplace(const QString& path) {
    return msgBox(QFileInfo(path).fileName() + " already exists.\nDo you want to replace it?", Buttons::YesNo,
                  Icon::Exclamation, windowTitle(), DefaultButton::Second) == Answer::Yes;
}

void FileDialog::typed(const QString& text) {
    QString path = text.trimmed();
    if (path.startsWith('"')) path = path.section('"', 1, 1);
    if (path == "~" || path.startsWith("~/")) path = QDir::homePath() + path.mid(1);
    if (!path.isEmpty() && QDir::isRelativePath(path)) path = directory().absolutePath() + '/' + path;
    const bool answered = path.isEmpty() || callWithin(fileSystemKey(path), [path] {
                                                return QFileInfo(path).exists();
                                            }).has_value();
    if (answered) {
        QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Qt::DirectConnection,
                                  Q_ARG(QString, text));
        QMetaObject::invokeMethod(this, "_q_updateOkButton", Qt::DirectConnection);
        return;
    }
    // Not looked into: the choice says so.
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(true);
    }
}

bool FileDialog::typedAnswers() {
    // A name typed with no file picked in the list is first looked for in the dialog's folder.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!edit || edit->text().isEmpty()) return true;
    if (view && view->selectionModel() && !view->selectionModel()->selectedRows().isEmpty()) return true;
    const QString text = edit->text();
    QStringList names;
    if (!text.contains('"')) {
        names.append(text);
    } else {
        const QStringList parts = text.split('"');
        for (qsizetype i = 1; i < parts.size(); i += 2) names.append(parts[i]);
    }
    const QString folder = directory().absolutePath();
    for (const QString& name : names) {
        const QString path = folder.endsWith('/') ? folder + name : folder + '/' + name;
        if (!answers(QDir::cleanPath(path), true)) return false;
    }
    return true;
}

void FileDialog::lookThenAccept() {
    if (!typedAnswers()) return;
    // The name as typed: with a default suffix the dialog first looks whether it names a folder.
    const QString suffix = defaultSuffix();
    setDefaultSuffix({});
    const QStringList files = selectedFiles();
    setDefaultSuffix(suffix);
    std::vector<Looked> looks;
    for (const QString& file : files) {
        const auto looked = lookAt(file);
        if (!looked) return;
        looks.push_back(*looked);
    }
    if (suffix.isEmpty()) {
        m_looked = files;
        m_looks = std::move(looks);
    }
    accept();
}

void FileDialog::accept() {
    if (!typedAnswers()) return;
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit && edit->text() == "..") return QFileDialog::accept();  // up a folder
    std::vector<Looked> looks;
    if (m_looks && m_looked == files) {
        looks = std::move(*m_looks);
    } else {
        for (const QString& file : files) {
            const auto looked = lookAt(file);
            if (!looked) return;
            looks.push_back(*looked);
        }
    }
    m_looks.reset();
    m_looked.clear();
    // The cases the dialog answers with a box or a move of its own go to it: their file system has
    // just answered.
    switch (fileMode()) {
    case Directory:
        if (!looks[0].exists || !looks[0].isDir) return QFileDialog::accept();
        break;
    case AnyFile:
        if (looks[0].isDir) {
            setDirectory(files.first());
            return;
        }
        if (!looks[0].exists && looks[0].nameMax >= 0 &&
            QFileInfo(files.first()).fileName().size() > looks[0].nameMax)
            return;
        if (!mayTake(files.first(), looks[0])) return;
        break;
    default:
        for (const Looked& looked : looks)
            if (!looked.exists || looked.isDir) return QFileDialog::accept();
    }
    m_chosen = files;
    QList<QUrl> urls;
    for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
    emit urlsSelected(urls);
    emit filesSelected(files);
    if (files.size() == 1) {
        emit urlSelected(urls.first());
        emit fileSelected(files.first());
    }
    QDialog::accept();
}

QStringList FileDialog::chosen() const {
    if (result() != QDialog::Accepted) return {};
    return m_chosen.isEmpty() ? selectedFiles() : m_chosen;
}

namespace {

QString chosenIn(FileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosen().value(0);
}

}  // namespace

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                         QFileDialog::Options options) {
    FileDialog dialog(parent, title, start, filter);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenIn(dialog);
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                         QFileDialog::Options options) {
    FileDialog dialog(parent, title, start, filter);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosenIn(dialog);
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start,
                     QFileDialog::Options options) {
    FileDialog dialog(parent, title, start);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    return chosenIn(dialog);
}

}  // namespace platform::ui

#include "moc_file_dialog.cpp"
