#include "shared/ui/help_and_mail.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

std::optional<QString> SetHelpFile(const QString& programTitle) {
    auto found = FindHelpFile(ss(programTitle));
    if (!found) {
        platform::ui::msgBox(qs(kNoHelpFileText), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kLoadHelpTitle));
        return std::nullopt;
    }
    return qs(*found);
}

bool OpenHelpFile(const QString& helpFile) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

void OpenSupportEmail(QWidget* /*owner: the desktop places the mail window itself*/, const QString& address) {
    QDesktopServices::openUrl(QUrl(qs(SupportEmailLink(ss(address)))));
}

}  // namespace shared::ui
