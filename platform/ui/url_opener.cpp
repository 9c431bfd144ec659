#include "platform/ui/url_opener.h"

#include <QDesktopServices>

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
    // The desktop knows its own ways to open a link (its opener, $BROWSER, the desktop's own
    // command): it alone decides whether it can.
    return QDesktopServices::openUrl(url);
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
