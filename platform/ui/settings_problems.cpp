/*
 * Routes problem texts from the settings store and from the write journal through one helper,
 * which picks between showing a box now and queuing it. The notices left at the end of a run skip
 * that helper and show directly.
 */
#include "platform/ui/settings_problems.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/core/write_journal.h"
#include "platform/ui/message_box.h"

namespace platform::ui {

namespace {

// Says a text in a box: at once when the GUI thread runs no event loop, else from the event loop.
void sayInBox(const QString& title, const std::string& text) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no GUI thread to show a box on, so the text is dropped.
    if (app == nullptr) return;
    const QString message = QString::fromStdString(text);
    auto show = [title, message] { msgBox(message, Buttons::OkOnly, Icon::Exclamation, title); };
    // The thread is compared first because loopLevel() may only be asked from within its own
    // thread.
    if (QThread::currentThread() == app->thread() && app->thread()->loopLevel() == 0) {
        show();
    } else {
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    }
}

}  // namespace

void showSettingsProblems(SettingsStore& store, const QString& title) {
    // The title is captured by value, since the handler runs long after this call returned.
    store.setProblemHandler([title](const std::string& text) { sayInBox(title, text); });
}

void showFilesPutBack(const QString& title) {
    platform::setPutBackHandler([title](const std::string& text) { sayInBox(title, text); });
}

void sayNoticesNotSaved(SettingsStore& store, const QString& title) {
    if (store.deliverNotices(true)) return;
    QString text = QString::fromStdString("The settings file " + store.path() +
                                          " is held by another program: the other programs of the suite were "
                                          "not told of");
    for (const std::string& what : store.waitingNotices()) text += "\n- " + QString::fromStdString(what);
    // Opens at once, so the caller must be on the GUI thread.
    msgBox(text, Buttons::OkOnly, Icon::Exclamation, title);
}

}  // namespace platform::ui
