#include "platform/ui/url_opener.h"

#include <memory>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform::ui {
namespace {

// How long the desktop's opener is given to say that it could not open a link. An opener that
// runs on past this has handed the link to a program that is showing it.
constexpr int kOpenerVerdictMs = 3000;

// The seam: the opener standing in for the desktop, when installed.
std::function<bool(const QUrl&)>& installedOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// The desktop's own opener for a link: its mail opener for a "mailto:" link where it has one,
// else its general one; empty where the desktop has neither.
QString openerFor(const QUrl& url) {
    if (url.scheme() == QLatin1String("mailto")) {
        const QString mail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!mail.isEmpty()) return mail;
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

}  // namespace

void openUrl(const QUrl& url, const std::function<void(bool opened)>& done) {
    if (const auto& opener = installedOpener()) {
        const bool opened = opener(url);
        if (done) done(opened);
        return;
    }
    const QString program = openerFor(url);
    if (program.isEmpty()) {
        if (done) done(false);
        return;
    }
    // Started directly, never through a shell; it lives on past the call while it runs (it may
    // be the browser's parent until the browser ends).
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    auto answer = [done, answered](bool opened) {
        if (std::exchange(*answered, true)) return;
        if (done) done(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int exitCode, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && exitCode == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         answer(false);
                         process->deleteLater();
                     });
    QTimer::singleShot(kOpenerVerdictMs, process, [answer] { answer(true); });
    process->start();
}

bool openUrl(const QUrl& url) {
    if (const auto& opener = installedOpener()) return opener(url);
    // The window keeps painting while the desktop's opener decides; the user's input waits, so
    // no command starts inside this one.
    auto result = std::make_shared<std::optional<bool>>();
    QEventLoop wait;
    QPointer<QEventLoop> waiting(&wait);
    openUrl(url, [result, waiting](bool opened) {
        *result = opened;
        if (waiting) waiting->quit();
    });
    if (!result->has_value()) wait.exec(QEventLoop::ExcludeUserInputEvents);
    return result->value_or(false);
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
