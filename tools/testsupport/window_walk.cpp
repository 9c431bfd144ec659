#include "tools/testsupport/window_walk.h"

#include "tools/testsupport/scratch_only.h"
#include "tools/testsupport/user_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace test_support {

namespace {

std::string plainText(QString text) { return text.remove('&').simplified().toStdString(); }

// Qt's own dialogs: recorded, never walked inside (their buttons browse folders and printers).
bool isQtDialog(const QWidget* window) {
    static const std::set<std::string> classes = {
        "QFileDialog", "QPrintDialog", "QPageSetupDialog", "QColorDialog",        "QFontDialog",
        "QMessageBox", "QInputDialog", "QProgressDialog",  "QPrintPreviewDialog", "QErrorMessage"};
    // A dialog of the program's own making that is one of these too (a save dialog): it browses the
    // file system as it stands, and its entries rename and delete whatever its rows name.
    for (const std::string& name : classes)
        if (window->inherits(name.c_str())) return true;
    return false;
}

// Whether nothing in a window takes the user's input (WalkedWindow::onlyTells).
bool onlyTells(const QWidget& window) {
    if (window.focusPolicy() != Qt::NoFocus || !window.actions().isEmpty()) return false;
    const auto children = window.findChildren<QWidget*>();
    return std::none_of(children.begin(), children.end(), [](const QWidget* w) {
        return w->isVisible() && (w->focusPolicy() != Qt::NoFocus || !w->actions().isEmpty());
    });
}

// Buttons and entries that close the window they stand in: left for the end of the window's walk.
bool closesItsWindow(const QObject* control, const QString& caption) {
    static const std::set<std::string> names = {"cmdOK",   "cmdOk",   "cmdCancel", "CmdCancel", "cmdClose",
                                                "cmdExit", "cmdDone", "mnuClose",  "mnuExit"};
    static const std::set<std::string> captions = {"OK", "Cancel", "Close", "Exit", "Done"};
    return names.count(control->objectName().toStdString()) || captions.count(plainText(caption));
}

// A control the user sees now: neither it nor a frame it stands in is hidden within its window.
bool shownToUser(const QWidget* control, const QWidget* window) {
    for (const QWidget* at = control; at && at != window; at = at->parentWidget())
        if (at->isHidden()) return false;
    return true;
}

// The window a control stands in: a window of its own, or a window inside the main window's area
// (the widget its sub-window holds).
const QWidget* windowOf(const QWidget* control) {
    for (const QWidget* at = control; at; at = at->parentWidget()) {
        if (at->isWindow()) return at;
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(at->parentWidget()); sub && sub->widget() == at)
            return at;
    }
    return nullptr;
}

// The controls of a window, its own alone (not those of windows standing on it).
template <class T>
QList<T*> ownControls(QWidget& window) {
    QList<T*> out;
    for (T* c : window.findChildren<T*>()) {
        const QWidget* holder = qobject_cast<QWidget*>(c);
        if (!holder) holder = qobject_cast<QWidget*>(c->parent());
        if (holder && windowOf(holder) != &window && holder != &window) continue;
        out.push_back(c);
    }
    return out;
}

// A control's place within its window: its object name where that is its own, else its class and
// its place among the window's controls of that class.
std::string controlId(QWidget& window, QObject* control) {
    const QString name = control->objectName();
    if (!name.isEmpty() && window.findChildren<QObject*>(name).size() == 1) return name.toStdString();
    const char* cls = control->metaObject()->className();
    int k = 0;
    for (QObject* c : window.findChildren<QObject*>()) {
        if (c == control) break;
        if (std::string(c->metaObject()->className()) == cls) ++k;
    }
    return std::string(cls) + "#" + std::to_string(k);
}

QObject* controlById(QWidget& window, const std::string& id) {
    const auto hash = id.find('#');
    if (hash == std::string::npos) {
        const auto found = window.findChildren<QObject*>(QString::fromStdString(id));
        return found.size() == 1 ? found.front() : nullptr;
    }
    const std::string cls = id.substr(0, hash);
    const int place = std::stoi(id.substr(hash + 1));
    int k = 0;
    for (QObject* c : window.findChildren<QObject*>()) {
        if (std::string(c->metaObject()->className()) != cls) continue;
        if (k++ == place) return c;
    }
    return nullptr;
}

// What turns a window's pages: a tab bar (a page of tabs' or the window's own, whose pages the
// window shows and hides), a stack of pages no tab bar turns, a tool box.
struct PageTurner {
    QWidget* turner = nullptr;
    int count() const {
        if (auto* tabs = qobject_cast<QTabBar*>(turner)) return tabs->count();
        if (auto* stack = qobject_cast<QStackedWidget*>(turner)) return stack->count();
        if (auto* box = qobject_cast<QToolBox*>(turner)) return box->count();
        return 0;
    }
    int current() const {
        if (auto* tabs = qobject_cast<QTabBar*>(turner)) return tabs->currentIndex();
        if (auto* stack = qobject_cast<QStackedWidget*>(turner)) return stack->currentIndex();
        if (auto* box = qobject_cast<QToolBox*>(turner)) return box->currentIndex();
        return -1;
    }
    // As the user's click on the page's tab turns it.
    void turn(int page) const {
        if (page < 0 || page == current()) return;
        if (auto* tabs = qobject_cast<QTabBar*>(turner))
            tabs->setCurrentIndex(page);
        else if (auto* stack = qobject_cast<QStackedWidget*>(turner))
            stack->setCurrentIndex(page);
        else if (auto* box = qobject_cast<QToolBox*>(turner))
            box->setCurrentIndex(page);
    }
    std::string pageName(int page) const {
        if (auto* tabs = qobject_cast<QTabBar*>(turner)) return plainText(tabs->tabText(page));
        if (auto* box = qobject_cast<QToolBox*>(turner)) return plainText(box->itemText(page));
        if (auto* stack = qobject_cast<QStackedWidget*>(turner)) {
            const QString name = stack->widget(page)->objectName();
            return name.isEmpty() ? "page " + std::to_string(page + 1) : name.toStdString();
        }
        return {};
    }
};

// The page turners of a window, its own alone: a stack a page of tabs or a tool box holds is
// turned by them.
std::vector<PageTurner> pageTurnersOf(QWidget& window) {
    std::vector<PageTurner> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (windowOf(w) != &window) continue;
        if (qobject_cast<QTabBar*>(w) || qobject_cast<QToolBox*>(w)) {
            if (PageTurner{w}.count() > 1) out.push_back({w});
        } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
            QWidget* holder = stack->parentWidget();
            if (!qobject_cast<QTabWidget*>(holder) && !qobject_cast<QToolBox*>(holder) && stack->count() > 1)
                out.push_back({w});
        }
    }
    return out;
}

// Runs `see` on every page of the window in turn, as the user turns to each (the page shown at
// first, then each other page of each turner); the window is left on the pages it showed.
void onEveryPage(QWidget& window, const std::function<void()>& see) {
    see();
    for (const PageTurner& t : pageTurnersOf(window)) {
        QPointer<QWidget> turner(t.turner);
        const int first = t.current();
        for (int page = 0; turner && page < t.count(); ++page) {
            if (page == first) continue;
            t.turn(page);
            see();
        }
        if (turner) t.turn(first);
    }
}

// Shows the page that holds `control`, as the user turns to it first; whether it is shown.
bool showPageOf(QWidget* control, QWidget& window) {
    if (shownToUser(control, &window)) return true;
    QPointer<QWidget> held(control);
    for (const PageTurner& t : pageTurnersOf(window)) {
        for (int page = 0; held && page < t.count(); ++page) {
            t.turn(page);
            if (shownToUser(held, &window)) return true;
        }
    }
    return false;
}

// The controls the user can come to on some page of the window.
std::set<const QWidget*> shownOnSomePage(QWidget& window) {
    std::set<const QWidget*> out;
    onEveryPage(window, [&] {
        for (QWidget* c : window.findChildren<QWidget*>())
            if (shownToUser(c, &window)) out.insert(c);
    });
    return out;
}

// Enables a control the program holds disabled, and the frames it stands in, as another edition
// or the state of another install has it.
void enableForTheWalk(QWidget* control, QWidget& window) {
    for (QWidget* at = control; at && at != &window; at = at->parentWidget())
        if (!at->isEnabled()) at->setEnabled(true);
}

// Where on a picture the user's right click is given: its middle, then near each of its edges
// (the margins beside a graph's plot, where its axes stand, offer menus of their own).
constexpr int kSpots = 5;
QPoint spotOf(const QWidget& surface, int spot) {
    const QRect r = surface.rect();
    constexpr int kIn = 3;
    switch (spot) {
    case 1: return {r.left() + kIn, r.center().y()};
    case 2: return {r.right() - kIn, r.center().y()};
    case 3: return {r.center().x(), r.top() + kIn};
    case 4: return {r.center().x(), r.bottom() - kIn};
    default: return r.center();
    }
}
std::string spotWords(int spot) {
    static const char* const words[kSpots] = {"", " at its left edge", " at its right edge",
                                              " at its top edge", " at its bottom edge"};
    return spot > 0 && spot < kSpots ? words[spot] : "";
}

// The rows of a list the walk takes: the first row of each kind of row, rows told apart by the
// picture they show (a list whose rows show none has one kind).
std::vector<int> rowsOfEachKind(const QAbstractItemView& list) {
    std::vector<int> rows;
    std::vector<QImage> kinds;
    const QAbstractItemModel* model = list.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant picture = model->index(row, 0).data(Qt::DecorationRole);
        QImage kind;
        if (picture.canConvert<QIcon>()) kind = picture.value<QIcon>().pixmap(QSize(16, 16)).toImage();
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
        kinds.push_back(kind);
        rows.push_back(row);
    }
    return rows;
}

// The file a file chooser that opens files offers first: the first, by name, of the files its
// filter shows in the folder it opens on; none for a chooser that saves or picks a folder.
QString firstFileOffered(const QFileDialog& chooser) {
    if (chooser.acceptMode() != QFileDialog::AcceptOpen || chooser.fileMode() == QFileDialog::Directory)
        return {};
    QStringList patterns;
    const QString filter = chooser.selectedNameFilter();
    const int open = filter.indexOf('(');
    const int close = filter.lastIndexOf(')');
    if (open >= 0 && close > open)
        patterns = filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
    else if (!filter.trimmed().isEmpty())
        patterns = filter.split(' ', Qt::SkipEmptyParts);
    const QDir folder = chooser.directory();
    const QStringList files = folder.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name);
    return files.isEmpty() ? QString() : QFileInfo(folder, files.front()).absoluteFilePath();
}

std::vector<QMenu*> shownMenus() {
    std::vector<QMenu*> menus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menus.push_back(m);
    return menus;
}

QList<QAction*> entriesOf(QMenu& menu) {
    QList<QAction*> entries;
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && !a->menu() && a->isVisible()) entries.push_back(a);
    return entries;
}

// A window that shows, as the user sees it: a window of its own (not a pop-up or a tip) or a
// window inside the main window's area; the widget it holds.
QWidget* shownWindow(QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget() ? sub->widget() : sub;
    if (!w->isWindow()) return nullptr;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow: return nullptr;
    default: break;
    }
    return w;
}

// Runs posted work (a window walked from the event that showed it, when it is not modal) until
// none is left.
void runPosted(const int& pending) {
    for (int round = 0; pending > 0 && round < 1000; ++round) QCoreApplication::processEvents();
}

// What the walk and the way back both do: a step made in a window, context menus answered from
// the event that shows them.
class Stepper : public QObject {
public:
    Stepper() { qApp->installEventFilter(this); }
    ~Stepper() override { qApp->removeEventFilter(this); }
    Stepper(const Stepper&) = delete;
    Stepper& operator=(const Stepper&) = delete;

    /// A window shown, given the window and its frame (the area's sub-window, or itself).
    std::function<void(QWidget& window, QWidget& frame)> onWindow;
    int pending = 0;

    /// The entries of the context menu a list opens at its first row (none: it opens none).
    std::vector<std::string> contextEntries(QWidget& window, const std::string& id, int spot = 0) {
        m_entry = -1;
        m_entries.clear();
        openContextMenu(window, id, spot);
        runPosted(pending);
        return m_entries;
    }

    bool perform(QWidget& window, const WalkStep& step) {
        if (step.kind == WalkStep::Kind::FirstFile) {
            auto* chooser = qobject_cast<QFileDialog*>(&window);
            const QString file = chooser ? firstFileOffered(*chooser) : QString();
            if (file.isEmpty()) return false;
            chooser->selectFile(file);
            static_cast<QDialog*>(chooser)->accept();  // its Open
            runPosted(pending);
            return true;
        }
        QObject* control = controlById(window, step.control);
        if (!control) return false;
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setEnabled(true);
            action->trigger();
            runPosted(pending);
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(control);
        if (!widget) return false;
        if (step.kind == WalkStep::Kind::Ok) {
            auto* ok = qobject_cast<QAbstractButton*>(widget);
            if (!ok) return false;
            for (QLineEdit* box : ownControls<QLineEdit>(window)) {
                if (!box->text().isEmpty() || box->isReadOnly() || !box->isEnabled() ||
                    !shownToUser(box, &window) || qobject_cast<QComboBox*>(box->parentWidget()) ||
                    qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
                    continue;
                box->setFocus();
                QTest::keyClicks(box, "W1");
            }
            ok->click();
            runPosted(pending);
            return true;
        }
        showPageOf(widget, window);
        enableForTheWalk(widget, window);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->click();
            runPosted(pending);
            return true;
        }
        if (step.kind == WalkStep::Kind::ContextEntry) {
            m_entry = step.entry;
            openContextMenu(window, step.control, step.spot);
            runPosted(pending);
            return true;
        }
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        const int row = std::max(step.entry, 0);
        if (!list || !list->model() || list->model()->rowCount() <= row) return false;
        const QModelIndex at = list->model()->index(row, 0);
        switch (step.kind) {
        case WalkStep::Kind::RowEnter:
            list->setCurrentIndex(at);
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case WalkStep::Kind::RowDoubleClick: {
            // As the user's double click comes: a click, then the second press and its release.
            list->setCurrentIndex(at);
            list->scrollTo(at);
            const QPoint middle = list->visualRect(at).center();
            QPointer<QWidget> viewport(list->viewport());
            QTest::mouseClick(viewport, Qt::LeftButton, {}, middle);
            if (viewport) QTest::mouseDClick(viewport, Qt::LeftButton, {}, middle);
            if (viewport) QTest::mouseRelease(viewport, Qt::LeftButton, {}, middle);
            break;
        }
        case WalkStep::Kind::ContextEntry:
        case WalkStep::Kind::Click:
        case WalkStep::Kind::Ok:
        case WalkStep::Kind::FirstFile:
        case WalkStep::Kind::Again: return false;
        }
        runPosted(pending);
        return true;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* menu = qobject_cast<QMenu*>(object); menu && menu->windowType() == Qt::Popup) {
            ++pending;
            ++m_menusShown;
            QPointer<QMenu> shown(menu);
            QMetaObject::invokeMethod(
                this, [this, shown] { answerMenu(shown); }, Qt::QueuedConnection);
            return false;
        }
        QWidget* window = shownWindow(object);
        if (!window || m_active.count(window)) return false;
        QPointer<QWidget> held(window);
        QPointer<QWidget> frame(static_cast<QWidget*>(object));
        ++pending;
        QMetaObject::invokeMethod(
            this,
            [this, held, frame] {
                --pending;
                if (!held || !frame || !held->isVisible() || m_active.count(held) || !onWindow) return;
                const QWidget* walked = held;
                m_active.insert(walked);
                onWindow(*held, *frame);
                m_active.erase(walked);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // A list's context menu at its first row; a surface's (a picture the program draws on) at its
    // spot, as the user's right click there gives it, the pointer moved there first.
    void openContextMenu(QWidget& window, const std::string& id, int spot) {
        auto* control = qobject_cast<QWidget*>(controlById(window, id));
        if (!control) return;
        showPageOf(control, window);
        auto* list = qobject_cast<QAbstractItemView*>(control);
        if (!list) {
            const QPoint at = spotOf(*control, spot);
            const int shown = m_menusShown;
            QPointer<QWidget> held(control);
            QMouseEvent move(QEvent::MouseMove, at, control->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(control, &move);
            if (!held) return;
            QTest::mouseClick(control, Qt::RightButton, {}, at);
            if (held && m_menusShown == shown) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
                QApplication::sendEvent(control, &event);
            }
            return;
        }
        if (!list->model() || list->model()->rowCount() == 0) return;
        const QModelIndex first = list->model()->index(0, 0);
        list->setCurrentIndex(first);
        const QPoint at = list->visualRect(first).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    }

    void answerMenu(QPointer<QMenu> menu) {
        --pending;
        if (!menu || !menu->isVisible()) return;
        const QList<QAction*> entries = entriesOf(*menu);
        if (m_entry < 0 || m_entry >= entries.size()) {
            for (QAction* a : entries) m_entries.push_back(plainText(a->text()));
            menu->close();
            return;
        }
        QAction* chosen = entries[m_entry];
        m_entry = -1;
        chosen->setEnabled(true);
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
        if (menu && menu->isVisible()) menu->close();
    }

    std::set<const QWidget*> m_active;  // the windows being walked (a window shown anew is met again)
    int m_entry = -1;
    int m_menusShown = 0;
    std::vector<std::string> m_entries;
};

// The steps a window offers: its buttons and entries, then its lists' rows and context menus.
std::vector<WalkStep> stepsOf(QWidget& window, Stepper& stepper) {
    std::vector<WalkStep> steps;
    std::optional<WalkStep> okStep;
    const std::set<const QWidget*> shown = shownOnSomePage(window);
    for (QAbstractButton* button : ownControls<QAbstractButton>(window)) {
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button) ||
            qobject_cast<QTabBar*>(button->parentWidget()) ||
            qobject_cast<QLineEdit*>(button->parentWidget()) || !shown.count(button) ||
            closesItsWindow(button, button->text()))
            continue;
        WalkStep s{WalkStep::Kind::Click, controlId(window, button), -1, plainText(button->text())};
        if (!button->isEnabled()) s.text += " (disabled)";
        steps.push_back(s);
    }
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty() ||
            closesItsWindow(action, action->text()))
            continue;
        WalkStep s{WalkStep::Kind::Click, controlId(window, action), -1, plainText(action->text())};
        if (!action->isEnabled()) s.text += " (disabled)";
        steps.push_back(s);
    }
    for (QAbstractItemView* list : ownControls<QAbstractItemView>(window)) {
        if (!shown.count(list) || !list->model() || list->model()->rowCount() == 0) continue;
        const std::string id = controlId(window, list);
        showPageOf(list, window);
        for (const int row : rowsOfEachKind(*list)) {
            const std::string which = row == 0 ? "the first row" : "row " + std::to_string(row + 1);
            steps.push_back({WalkStep::Kind::RowEnter, id, row, "Enter on " + which});
            steps.push_back({WalkStep::Kind::RowDoubleClick, id, row, "double click on " + which});
        }
        if (list->contextMenuPolicy() == Qt::NoContextMenu ||
            list->contextMenuPolicy() == Qt::PreventContextMenu)
            continue;
        const auto entries = stepper.contextEntries(window, id);
        for (std::size_t k = 0; k < entries.size(); ++k)
            steps.push_back({WalkStep::Kind::ContextEntry, id, static_cast<int>(k), entries[k]});
    }
    // The window's OK last, its empty boxes typed in.
    for (QAbstractButton* button : ownControls<QAbstractButton>(window)) {
        const std::string name = button->objectName().toStdString();
        if ((name == "cmdOK" || name == "cmdOk" || plainText(button->text()) == "OK") &&
            shown.count(button) && button->isEnabled()) {
            okStep =
                WalkStep{WalkStep::Kind::Ok, controlId(window, button), -1, "OK, its empty boxes typed in"};
            break;
        }
    }
    // The pictures the program draws on, and the controls that offer a menu of their own: the
    // entries of the menu a right click opens there (one menu met on several of them, once).
    std::set<std::vector<std::string>> menus;
    for (QWidget* surface : ownControls<QWidget>(window)) {
        if (surface == &window || !shown.count(surface) || qobject_cast<QAbstractItemView*>(surface) ||
            qobject_cast<QAbstractItemView*>(surface->parentWidget()) ||
            qobject_cast<QAbstractScrollArea*>(surface->parentWidget()))
            continue;
        static const char* const controls[] = {
            "QLineEdit",      "QAbstractButton", "QComboBox",       "QAbstractSpinBox", "QTextEdit",
            "QPlainTextEdit", "QTabBar",         "QAbstractSlider", "QMenuBar",         "QStatusBar",
            "QToolBar",       "QDialog",         "QMdiSubWindow"};
        if (std::any_of(std::begin(controls), std::end(controls),
                        [surface](const char* c) { return surface->inherits(c); }))
            continue;
        const Qt::ContextMenuPolicy policy = surface->contextMenuPolicy();
        const bool drawn = std::string_view(surface->metaObject()->className()).rfind("Q", 0) != 0;
        if (!drawn && policy != Qt::CustomContextMenu && policy != Qt::ActionsContextMenu) continue;
        if (policy == Qt::NoContextMenu || policy == Qt::PreventContextMenu) continue;
        const std::string id = controlId(window, surface);
        for (int spot = 0; spot < kSpots; ++spot) {
            QPointer<QWidget> held(surface);
            const auto entries = stepper.contextEntries(window, id, spot);
            if (!held) break;
            if (entries.empty() || !menus.insert(entries).second) continue;
            for (std::size_t k = 0; k < entries.size(); ++k)
                steps.push_back({WalkStep::Kind::ContextEntry, id, static_cast<int>(k),
                                 entries[k] + spotWords(spot), spot});
        }
    }
    if (okStep) steps.push_back(*okStep);
    return steps;
}

}  // namespace

std::string WalkStep::describe() const {
    switch (kind) {
    case Kind::Click:
    case Kind::Ok: return text + " (" + control + ")";
    case Kind::RowEnter:
    case Kind::RowDoubleClick: return text + " of " + control;
    case Kind::ContextEntry: return control + "'s context entry " + text;
    case Kind::FirstFile: return text;
    case Kind::Again: return "the command again";
    }
    return control;
}

std::string WalkedWindow::describe() const {
    std::string out;
    for (const WalkStep& s : way) out += s.describe() + " > ";
    out += name + (modal ? "" : " (not modal)");
    if (!pages.empty()) {
        out += ", pages:";
        for (std::size_t k = 0; k < pages.size(); ++k) out += (k ? ", " : " ") + pages[k];
    }
    return out;
}

std::string walkedName(const QWidget* window) {
    return window->objectName().isEmpty() ? window->metaObject()->className()
                                          : window->objectName().toStdString();
}

std::vector<std::pair<QWidget*, std::string>> inputControlsOf(QWidget& window) {
    std::vector<std::pair<QWidget*, std::string>> out;
    const std::set<const QWidget*> shown = shownOnSomePage(window);
    for (QWidget* c : ownControls<QWidget>(window)) {
        if (!shown.count(c)) continue;
        QWidget* holder = c->parentWidget();
        const bool part = qobject_cast<QComboBox*>(holder) || qobject_cast<QAbstractSpinBox*>(holder);
        bool input = false;
        if (auto* box = qobject_cast<QLineEdit*>(c))
            input = !box->isReadOnly() && !part;
        else if (auto* text = qobject_cast<QPlainTextEdit*>(c))
            input = !text->isReadOnly();
        else if (auto* rich = qobject_cast<QTextEdit*>(c))
            input = !rich->isReadOnly();
        else
            input = qobject_cast<QComboBox*>(c) || qobject_cast<QCheckBox*>(c) ||
                    qobject_cast<QRadioButton*>(c) || qobject_cast<QAbstractSpinBox*>(c);
        if (input) out.emplace_back(c, controlId(window, c));
    }
    return out;
}

std::vector<std::string> pagesOf(QWidget& window) {
    std::vector<std::string> out;
    for (const PageTurner& t : pageTurnersOf(window))
        for (int page = 0; page < t.count(); ++page) out.push_back(t.pageName(page));
    return out;
}

void tabThroughEveryPage(QWidget& window) {
    onEveryPage(window, [&] { tabThrough(window); });
}

QWidget* controlAt(QWidget& window, const std::string& place) {
    return qobject_cast<QWidget*>(controlById(window, place));
}

bool editAsTheUser(QWidget& control) {
    if (!control.isEnabled()) return false;
    // The user's window is the active one: focus comes and goes as the user's typing has it.
    QWidget* window = control.window();
    if (!showPageOf(&control, *window)) return false;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        bool number = false;
        const double value = box->text().trimmed().toDouble(&number);
        const QString other = number ? QString::number(value + 1) : "Z" + box->text().trimmed();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, other.left(box->maxLength()));
        box->clearFocus();
        return true;
    }
    if (auto* list = qobject_cast<QComboBox*>(&control)) {
        if (list->count() < 2) return false;
        const int next = (list->currentIndex() + 1) % list->count();
        list->setCurrentIndex(next);
        emit list->activated(next);
        return true;
    }
    if (auto* option = qobject_cast<QRadioButton*>(&control)) {
        if (option->isChecked()) return false;
        option->click();
        return true;
    }
    if (auto* check = qobject_cast<QCheckBox*>(&control)) {
        check->click();
        return true;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&control)) {
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        spin->clearFocus();
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(&control)) {
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, " Z");
        text->clearFocus();
        return true;
    }
    return false;
}

void closeWindow(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

struct ShownWindows::Notes : QObject {
    std::set<std::string> names;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (QWidget* window = shownWindow(object)) names.insert(walkedName(window));
        return false;
    }
};

ShownWindows::ShownWindows() : m_notes(std::make_unique<Notes>()) { qApp->installEventFilter(m_notes.get()); }
ShownWindows::~ShownWindows() { qApp->removeEventFilter(m_notes.get()); }
const std::set<std::string>& ShownWindows::names() const { return m_notes->names; }

namespace {

// Closes a window walked, where it still stands (a window closed may be gone). One that will not
// close (a Cancel that asks, answered so that it stays) is hidden, which ends its event loop too.
void closeFrame(const QPointer<QWidget>& window, const QPointer<QWidget>& frame) {
    if (frame && frame != window) {
        if (frame->isVisible()) frame->close();
        if (frame && frame->isVisible()) frame->hide();
        return;
    }
    if (window && window->isVisible()) closeWindow(*window);
    if (window && window->isVisible()) window->hide();
}

// The windows closed are deleted now, as the event loop of a program at rest deletes them.
void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Walk {
    WalkLimits limits;
    Stepper stepper;
    std::vector<WalkedWindow> found;
    std::set<std::string> walked;
    std::vector<WalkStep> way;
    std::vector<std::string> names;      // the windows on the way
    std::vector<std::string> reachedBy;  // the window each step of the way opened

    // The way to the window the last step of `way` opened, named `name`, each step with the window
    // it opened.
    std::vector<WalkStep> wayTo(const std::string& name) {
        if (!way.empty()) {
            reachedBy.resize(way.size());
            reachedBy.back() = name;
        }
        std::vector<WalkStep> out = way;
        for (std::size_t k = 0; k < out.size() && k < reachedBy.size(); ++k) out[k].opens = reachedBy[k];
        return out;
    }

    // A window one of whose steps closed it before its last: the way to it, and the step to go on
    // from once the command has opened it again.
    struct Resume {
        std::vector<WalkStep> way;
        std::size_t next = 0;
        /// The steps of the runs before that left it (WalkWindow::way): the step that closed the
        /// window in each, then the command again.
        std::vector<WalkStep> before;
    };
    std::vector<Resume> left;
    std::optional<Resume> resuming;
    // The steps of the runs before this one that the windows met now need (Resume::before).
    std::vector<WalkStep> before;

    // The way to a window met now, with the runs before it.
    std::vector<WalkStep> wayFromTheStart() const {
        std::vector<WalkStep> out = before;
        out.insert(out.end(), way.begin(), way.end());
        return out;
    }

    // The same, each step of this run with the window it opened, the last `name`.
    std::vector<WalkStep> wayFromTheStart(const std::string& name) {
        std::vector<WalkStep> out = before;
        const std::vector<WalkStep> to = wayTo(name);
        out.insert(out.end(), to.begin(), to.end());
        return out;
    }

    // The step that just closed a window without opening one (a name prompt's OK), with the way
    // to it, the step last: a window opened next below that way is opened by what the step gave (Math
    // Scalings for the name OK'd; the conversion's progress once its last question is answered), and
    // is reached through it.
    struct Closing {
        std::vector<WalkStep> way;
    };
    std::optional<Closing> closedBy;
    std::size_t visits = 0;

    // Performs a step of a window, noting it where it closed the window and opened none.
    void perform(const QPointer<QWidget>& held, const WalkStep& step) {
        const std::size_t before = visits;
        closedBy.reset();
        stepper.perform(*held, step);
        if ((!held || !held->isVisible()) && visits == before) {
            // Each step before it with the window it opened; the step itself opened none.
            Closing closing{way};
            for (std::size_t k = 0; k + 1 < closing.way.size() && k < reachedBy.size(); ++k)
                closing.way[k].opens = reachedBy[k];
            closing.way.back().opens.clear();
            closedBy = std::move(closing);
        }
    }

    void visit(QWidget& window, QWidget& frame) {
        ++visits;
        // A window met while another stands at the same depth (one a step opened beside it, shown
        // as that one is looked over) does not become the window the steps before it opened.
        struct KeepOpeners {
            std::vector<std::string>& openers;
            const std::vector<std::string> kept = openers;
            ~KeepOpeners() { openers = kept; }
        } keep{reachedBy};
        // The window is opened by what the step gave, modal or not (a report chosen in a list whose
        // window then shows it).
        // The step may lie deeper than the way now (a question answered inside the window a step
        // opened, both closed before the next window shows): the window is reached through it all.
        const std::optional<Closing> by = closedBy;
        const bool through = by && by->way.size() > way.size();
        const std::vector<WalkStep> now = way;
        if (through) {
            way = by->way;
            reachedBy.resize(way.size());
            for (std::size_t k = 0; k < way.size(); ++k) reachedBy[k] = way[k].opens;
        }
        closedBy.reset();
        visitAt(window, frame);
        if (!through) return;
        way = now;
        // Another window the same step opened (a report's workbook, then its track window) is
        // reached through it too, where no step inside this one closed a window since.
        if (!closedBy) closedBy = by;
    }

    void visitAt(QWidget& window, QWidget& frame) {
        const std::string name = walkedName(&window);
        QPointer<QWidget> held(&window);
        QPointer<QWidget> heldFrame(&frame);
        if (resuming) return goOn(window, held, heldFrame);
        const bool modal =
            window.isModal() || frame.isModal() || QApplication::activeModalWidget() == &window;
        if (auto* chooser = qobject_cast<QFileDialog*>(&window))
            if (!firstFileOffered(*chooser).isEmpty()) return answer(*chooser, held, heldFrame, modal);
        const bool known = walked.count(name) > 0 || isQtDialog(&window);
        const auto met =
            std::find_if(found.begin(), found.end(), [&](const WalkedWindow& w) { return w.name == name; });
        const std::size_t at = static_cast<std::size_t>(met - found.begin());
        if (met == found.end())
            found.push_back({name,
                             window.windowTitle().toStdString(),
                             modal,
                             wayFromTheStart(name),
                             {},
                             limits.note ? limits.note(window) : std::string(),
                             pagesOf(window),
                             {},
                             onlyTells(window)});
        else
            met->otherWays.push_back(wayFromTheStart(name));
        const bool onTheWay = std::find(names.begin(), names.end(), name) != names.end();
        if (known || onTheWay || static_cast<int>(way.size()) >= limits.depth)
            return closeFrame(held, heldFrame);
        walked.insert(name);
        names.push_back(name);
        const std::vector<WalkStep> steps = stepsOf(window, stepper);
        for (const WalkStep& step : steps) found[at].steps.push_back(step.describe());
        walkSteps(held, steps, 0);
        names.pop_back();
        closeFrame(held, heldFrame);
    }

    // A file chooser that offers a file: answered with it, each time one shows (what it opens is
    // walked once, as every window is), the first time recorded.
    void answer(QFileDialog& chooser, const QPointer<QWidget>& held, const QPointer<QWidget>& heldFrame,
                bool modal) {
        const std::string name = walkedName(&chooser);
        const WalkStep step{WalkStep::Kind::FirstFile, name, -1,
                            "Open with " + QFileInfo(firstFileOffered(chooser)).fileName().toStdString() +
                                ", the first file it offers"};
        const auto met =
            std::find_if(found.begin(), found.end(), [&](const WalkedWindow& w) { return w.name == name; });
        if (met == found.end())
            found.push_back({name,
                             chooser.windowTitle().toStdString(),
                             modal,
                             wayFromTheStart(name),
                             {},
                             {},
                             {},
                             {step.describe()},
                             false});
        else
            met->otherWays.push_back(wayFromTheStart(name));
        const bool onTheWay = std::find(names.begin(), names.end(), name) != names.end();
        if (onTheWay || static_cast<int>(way.size()) >= limits.depth) return closeFrame(held, heldFrame);
        names.push_back(name);
        walkSteps(held, {step}, 0);
        names.pop_back();
        closeFrame(held, heldFrame);
    }

    // Takes the window's steps from `from` on; where one closes the window before the last, the
    // rest are left for the command to open it again.
    void walkSteps(const QPointer<QWidget>& held, const std::vector<WalkStep>& steps, std::size_t from) {
        for (std::size_t k = from; k < steps.size(); ++k) {
            if (!held || !held->isVisible()) {
                std::vector<WalkStep> then = wayFromTheStart();
                then.push_back(steps[k - 1]);
                then.push_back({WalkStep::Kind::Again, {}, -1, "the command again"});
                left.push_back({way, k, std::move(then)});
                break;
            }
            way.push_back(steps[k]);
            perform(held, steps[k]);
            way.pop_back();
            for (QMenu* menu : shownMenus()) menu->close();
        }
    }

    // Opened again: follows the way to the window left, then goes on with its steps.
    void goOn(QWidget& window, const QPointer<QWidget>& held, const QPointer<QWidget>& heldFrame) {
        const std::string name = walkedName(&window);
        (void)wayTo(name);
        if (way.size() < resuming->way.size()) {
            const WalkStep step = resuming->way[way.size()];
            names.push_back(name);
            way.push_back(step);
            perform(held, step);
            way.pop_back();
            names.pop_back();
        } else if (way.size() == resuming->way.size()) {
            const std::size_t from = resuming->next;
            resuming.reset();
            names.push_back(name);
            walkSteps(held, stepsOf(window, stepper), from);
            names.pop_back();
        }
        closeFrame(held, heldFrame);
    }
};

}  // namespace

std::vector<WalkedWindow> walkWindows(const std::function<void()>& command, WalkLimits limits) {
    // The walk presses whatever a window offers (New Folder, Delete) on whatever folder it opens on.
    if (const std::string why = onlyScratchWritable(); !why.empty()) ADD_FAILURE() << why;
    Walk walk;
    walk.limits = limits;
    walk.stepper.onWindow = [&walk](QWidget& window, QWidget& frame) { walk.visit(window, frame); };
    command();
    runPosted(walk.stepper.pending);
    deleteClosed();
    // The windows a step closed before their last step: opened again by the command, each goes on
    // from the step after it.
    while (!walk.left.empty()) {
        walk.resuming = walk.left.front();
        walk.before = walk.resuming->before;
        walk.left.erase(walk.left.begin());
        walk.closedBy.reset();  // a step of the run before opened nothing more
        command();
        runPosted(walk.stepper.pending);
        deleteClosed();
        walk.resuming.reset();
    }
    return std::move(walk.found);
}

namespace {

// Follows one run's part of a way (no command again in it); `act`, where given, at its end.
bool followRun(const std::function<void()>& command, const std::vector<WalkStep>& way, const WindowAct* act,
               const WindowAct& leave) {
    Stepper stepper;
    std::size_t depth = 0;
    bool reached = false;
    bool stepped = true;
    stepper.onWindow = [&](QWidget& window, QWidget& frame) {
        QPointer<QWidget> held(&window);
        QPointer<QWidget> heldFrame(&frame);
        // A window the act opened that is not modal (a graph the act draws anew) stays as the
        // program leaves it; a modal one is closed, as nothing else would end it.
        const bool modal =
            window.isModal() || frame.isModal() || QApplication::activeModalWidget() == &window;
        if (reached && !modal) return;
        // A window the last step opened beside the one it opens on the way, not modal (a report's
        // workbook beside its track window), stays as the program leaves it.
        if (!modal && depth > 0 && depth <= way.size() && !way[depth - 1].opens.empty() &&
            way[depth - 1].opens != walkedName(&window))
            return;
        if (reached || depth > way.size()) return closeFrame(held, heldFrame);
        if (depth == way.size()) {
            // The way back ends at the window the walk met there; another window there is a turn the
            // walk did not take (a question it answered otherwise), and nothing is done in it.
            if (act && !way.empty() && !way.back().opens.empty() && way.back().opens != walkedName(&window)) {
                ADD_FAILURE() << "the way back reached " << walkedName(&window) << " where the walk met "
                              << way.back().opens;
                stepped = false;
                return closeFrame(held, heldFrame);
            }
            reached = act != nullptr;
            if (act) (*act)(window);
            return closeFrame(held, heldFrame);
        }
        // The window looked over as the walk looked at it before its steps (its pages turned, its
        // menus opened): what a step finds may hang on that (a list shown again, a row chosen). Qt's
        // own dialogs the walk never looks inside (a file chooser's menus rename and delete).
        if (!isQtDialog(&window)) (void)stepsOf(window, stepper);
        if (!held) {
            stepped = false;
            return;
        }
        const WalkStep step = way[depth++];
        stepped = stepper.perform(window, step) && stepped;
        // A window the step closed (a prompt OK'd) is not left again: its close stands.
        if (held && held->isVisible()) leave(*held);
        closeFrame(held, heldFrame);
    };
    command();
    runPosted(stepper.pending);
    deleteClosed();
    // A run before the last ends with the step that closed its window.
    return act ? reached && stepped : stepped && depth == way.size();
}

}  // namespace

bool reachWindow(const std::function<void()>& command, const std::vector<WalkStep>& way, const WindowAct& act,
                 const WindowAct& leave) {
    if (const std::string why = onlyScratchWritable(); !why.empty()) ADD_FAILURE() << why;
    std::vector<std::vector<WalkStep>> runs(1);
    for (const WalkStep& step : way) {
        if (step.kind == WalkStep::Kind::Again)
            runs.emplace_back();
        else
            runs.back().push_back(step);
    }
    bool stepped = true;
    for (std::size_t k = 0; k + 1 < runs.size(); ++k)
        stepped = followRun(command, runs[k], nullptr, leave) && stepped;
    return followRun(command, runs.back(), &act, leave) && stepped;
}

}  // namespace test_support
