/*
 * Opens the help pages and the support mail through the desktop, and tells the user in a box when
 * that fails. A help page's path is derived from the help file's own path, checked on disk and
 * then offered to the desktop; the program's help window takes over if the desktop does not open
 * it. Mail has no such second way, so a refusal there ends in the message.
 */
#include "shared/ui/help_and_mail.h"

#include <QFileInfo>
#include <QUrl>

#include <filesystem>

#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"
#include "shared/ui/help_window.h"

namespace shared::ui {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;

std::string HelpPagePath(std::string_view helpFile, HelpTopic topic) {
    const char* page = topic == HelpTopic::Index    ? "keywords.html"
                       : topic == HelpTopic::Search ? "search.html"
                                                    : "index.html";
    const std::filesystem::path file(helpFile);
    // "help/guide.chm" with the Search topic gives "help/guide/search.html" as the path to
    // resolve.
    return platform::resolveExisting((file.parent_path() / file.stem() / page).string());
}

std::optional<QString> SetHelpFile(const QString& programTitle) {
    auto found = FindHelpFile(ss(programTitle));
    if (!found) {
        msgBox(qs(kNoHelpFileText), Buttons::OkOnly, Icon::Exclamation, qs(kLoadHelpTitle));
        return std::nullopt;
    }
    return qs(*found);
}

bool OpenHelpPage(const QString& helpFile, HelpTopic topic) {
    const QString page = qs(HelpPagePath(ss(helpFile), topic));
    // A missing page ends here with false: neither the desktop nor the help window is asked for
    // it.
    if (!FileExists(ss(page))) {
        msgBox("Unable to find the help page " + page, Buttons::OkOnly, Icon::Exclamation, kHelpTitle);
        return false;
    }
    if (platform::ui::openUrl(QUrl::fromLocalFile(page))) return true;
    // No browser on this desktop: the same pages in the program's own help window.
    const QFileInfo file(page);
    HelpWindow* window = HelpWindow::forFolder(file.absolutePath());
    if (topic == HelpTopic::Search)
        window->showSearch();
    else
        window->showPage(file.fileName());
    return true;
}

bool OpenSupportEmail(QWidget* /*owner: the desktop places the mail window itself*/, const QString& address) {
    if (platform::ui::openUrl(QUrl(qs(SupportEmailLink(ss(address)))))) return true;
    msgBox("Unable to open a new mail to " + address + "\nNo mail program is set up on this desktop.",
           Buttons::OkOnly, Icon::Exclamation, kSupportEmailTitle);
    return false;
}

}  // namespace shared::ui
