#include "platform/ui/unusable_file.h"

#include "platform/ui/message_box.h"

namespace platform::ui {

std::optional<WriteIntent> askToReplace(const FileState& state, const QString& replacement,
                                        const QString& title) {
    if (!state.isUnusable()) return WriteIntent::Confirmed;
    QString text = QStringLiteral("The file %1 could not be read").arg(QString::fromStdString(state.path));
    if (!state.reason.empty()) text += QStringLiteral(":\n") + QString::fromStdString(state.reason);
    text += QStringLiteral("\n\nReplace it with %1?").arg(replacement);
    const Answer answer = msgBox(text, Buttons::YesNo, Icon::Exclamation, title, DefaultButton::Second);
    if (answer != Answer::Yes) return std::nullopt;
    return WriteIntent::Confirmed;
}

}  // namespace platform::ui
