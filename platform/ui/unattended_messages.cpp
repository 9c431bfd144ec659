/*
 * Answers message boxes without a user, logging each one first to the file the environment names.
 */
#include "platform/ui/unattended_messages.h"

#include <QFile>
#include <QTextStream>

namespace platform::ui {

std::unique_ptr<ScopedMessageHandler> unattendedMessageLog() {
    const QString messageLog = qEnvironmentVariable("QUORVANE_MESSAGE_LOG");
    if (messageLog.isEmpty()) return nullptr;
    return std::make_unique<ScopedMessageHandler>([messageLog](const MessageRequest& request) {
        QFile log(messageLog);
        // A log that cannot be opened loses the line, but the box is still answered, so the run
        // goes on.
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream(&log) << request.title << ": " << request.text.simplified() << "\n";
        }
        return MessageReply{defaultAnswer(request.buttons, request.defaultButton), request.defaultText};
    });
}

}  // namespace platform::ui
