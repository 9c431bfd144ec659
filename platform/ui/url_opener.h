#pragma once
// The one way the programs ask the desktop to open a link (a help page, a "mailto:" link): in a
// program the desktop's own opener for it (xdg-open, xdg-email for mail), started directly, whose
// exit status says whether the desktop could open the link; a test installs an opener in its
// place that records each link and says whether it opened. Call on the GUI thread only.

#include <functional>

#include <QList>
#include <QString>
#include <QUrl>

namespace platform::ui {

/// Opens the link with the desktop's program for it; false when nothing on this desktop opens it
/// (no opener, or the opener ended with a failure). The windows keep painting while the opener
/// decides (at most a few seconds); the user's input waits until then.
bool openUrl(const QUrl& url);

/// As openUrl, without waiting: `done` hears whether the link opened once the opener has said so
/// (at once where the desktop has no opener).
void openUrl(const QUrl& url, const std::function<void(bool opened)>& done);

/// Puts an opener in place of the desktop while it lives and restores the one before; it
/// records every link and answers as told.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(bool opens = true);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

    /// Whether the links that follow open.
    void setOpens(bool opens) { m_opens = opens; }
    /// Every link asked for, oldest first.
    const QList<QUrl>& urls() const { return m_urls; }

private:
    bool m_opens;
    QList<QUrl> m_urls;
    std::function<bool(const QUrl&)> m_previous;
};

}  // namespace platform::ui
