#include "platform/ui/url_opener.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace platform::ui {
namespace {

// The seam: the opener standing in for the desktop, when installed.
std::function<bool(const QUrl&)>& installedOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

bool openUrl(const QUrl& url) {
    if (const auto& opener = installedOpener()) return opener(url);
    // The desktop looks for its launcher afresh and warns on every link it cannot open; the
    // programs decide once and then fall back on their own help window without a word.
    static const bool launcherFound = !linkLauncher().isEmpty();
    return launcherFound && QDesktopServices::openUrl(url);
}

QString linkLauncher() {
    // The programs the desktop services try, in their order.
    for (const char* name : {"xdg-open", "google-chrome", "firefox", "mozilla", "opera"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return {};
}

ScopedUrlOpener::ScopedUrlOpener(bool opens)
    : m_opens(opens), m_previous(std::exchange(installedOpener(), {})) {
    installedOpener() = [this](const QUrl& url) {
        m_urls.append(url);
        return m_opens;
    };
}

ScopedUrlOpener::~ScopedUrlOpener() { installedOpener() = std::move(m_previous); }

}  // namespace platform::ui
