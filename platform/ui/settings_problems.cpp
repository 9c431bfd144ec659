#include "platform/ui/settings_problems.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/ui/message_box.h"

namespace platform::ui {

void showSettingsProblems(SettingsStore& store, const QString& title) {
    store.setProblemHandler([title](const std::string& text) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) return;
        const QString message = QString::fromStdString(text);
        auto show = [title, message] { msgBox(message, Buttons::OkOnly, Icon::Exclamation, title); };
        if (QThread::currentThread() == app->thread() && app->thread()->loopLevel() == 0) {
            show();
        } else {
            QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
        }
    });
}

}  // namespace platform::ui
