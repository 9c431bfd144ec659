#include "platform/ui/unattended_commands.h"

#include <QSocketNotifier>

#include <unistd.h>

#include <memory>
#include <string>

#include "platform/core/action_table.h"

namespace platform::ui {

void takeUnattendedCommands(ActionTable& table, QObject& parent) {
    if (qEnvironmentVariableIsEmpty("QUORVANE_MESSAGE_LOG")) return;
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &parent);
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pending, &table] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            // The input ended (or cannot be read): no command comes any more.
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(got));
        // A command that lets window messages run (a download) takes no second one meanwhile.
        notifier->setEnabled(false);
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            const std::string name = pending->substr(0, end);
            pending->erase(0, end + 1);
            if (table.isEnabled(name)) (void)table.trigger(name);
        }
        notifier->setEnabled(true);
    });
}

}  // namespace platform::ui
