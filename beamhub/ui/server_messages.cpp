#include "beamhub/ui/server_messages.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <iostream>

#include "beamhub/radio_settings.h"
#include "platform/ui/message_box.h"

namespace beamhub::ui {

bool CanShowMessageBoxes() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

MessageReporter MakeMessageReporter(QObject& context, bool showBoxes) {
    return [&context, showBoxes](std::string_view text) {
        std::cerr << kMessageTitle << ": " << text << std::endl;
        if (!showBoxes) return;
        const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        auto show = [message] {
            platform::ui::msgBox(message, platform::ui::Buttons::OkOnly, platform::ui::Icon::Critical,
                                 QString::fromUtf8(kMessageTitle.data(), kMessageTitle.size()));
        };
        if (QThread::currentThread() == context.thread()) {
            show();
        } else {
            QMetaObject::invokeMethod(&context, show, Qt::QueuedConnection);
        }
    };
}

}  // namespace beamhub::ui
