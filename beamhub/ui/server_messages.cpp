/*
 * Turns a message text into a line on standard error and, if boxes are wanted, a box on the
 * context object's thread. The reporter keeps only a reference to that object, which must
 * therefore outlive it.
 */
#include "beamhub/ui/server_messages.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <iostream>

#include "beamhub/radio_settings.h"
#include "platform/ui/message_box.h"

namespace beamhub::ui {

bool CanShowMessageBoxes(bool unattended) {
    if (unattended) return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

MessageReporter MakeMessageReporter(QObject& context, bool showBoxes, ReportKind kind) {
    return [&context, showBoxes, kind](std::string_view text) {
        std::cerr << kMessageTitle << ": " << text << std::endl;
        if (!showBoxes) return;
        // Copies the text, because a queued box opens after this call has returned and the
        // caller's view may be gone.
        const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        auto show = [message, kind] {
            const QString title = QString::fromUtf8(kMessageTitle.data(), kMessageTitle.size());
            if (kind == ReportKind::Notice) {
                platform::ui::showNotice(message, platform::ui::Icon::Exclamation, title);
                return;
            }
            platform::ui::msgBox(message, platform::ui::Buttons::OkOnly, platform::ui::Icon::Critical, title);
        };
        if (QThread::currentThread() == context.thread()) {
            show();
        } else {
            // Queued, so the calling thread goes on without waiting for the box, even for an
            // Answered report.
            QMetaObject::invokeMethod(&context, show, Qt::QueuedConnection);
        }
    };
}

}  // namespace beamhub::ui
