#include "platform/ui/termination_watch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"

namespace platform::ui {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may touch only static data: the pipe's write end, whether a request is
// already on its way, and the handling to put back.
std::atomic<int> g_writeEnd{-1};
std::atomic<bool> g_pending{false};
std::array<struct sigaction, kSignals.size()> g_previous{};

void onTerminationSignal(int signal) {
    if (g_pending.exchange(true)) {
        // The orderly end did not come: the second request ends the process as the signal's
        // own handling would.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

// The answer Escape gives a message box (Cancel when the set has it, Abort for Abort, Retry,
// Ignore, else its last button, No or Ok), and an input box's Cancel.
MessageReply escapeReply(const MessageRequest& request) {
    // Nobody sees the box: what it says (a change that could not be saved, a file kept) is
    // written to standard error, where a service manager's log keeps it.
    if (request.kind == MessageRequest::Kind::Message)
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text.simplified()));
    if (request.kind == MessageRequest::Kind::Input) return {Answer::Cancel, std::nullopt};
    const std::vector<Answer> answers = answersOf(request.buttons);
    if (std::find(answers.begin(), answers.end(), Answer::Cancel) != answers.end())
        return {Answer::Cancel, {}};
    if (request.buttons == Buttons::AbortRetryIgnore) return {Answer::Abort, {}};
    return {answers.back(), {}};
}

}  // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Termination requests cannot be watched: no pipe");
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_writeEnd = ends[1];
    g_pending = false;
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationWatch::onSignal);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    // A read or save waiting for another program's save ends within a moment of the request.
    platform::stopFileWaitsWhen([] { return g_pending.load(); });
}

TerminationWatch::~TerminationWatch() {
    if (m_readEnd < 0) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    platform::stopFileWaitsWhen({});
    g_writeEnd = -1;
    ::close(m_readEnd);
    ::close(m_writeEnd);
    if (m_requested) qApp->removeEventFilter(this);
}

bool TerminationWatch::signalArrived() const { return m_readEnd >= 0 && g_pending.load(); }

void TerminationWatch::onSignal() {
    char bytes[16];
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {}
    if (m_requested) return;
    m_requested = true;
    // From now on a box answers at once, without showing, in place of any handler before.
    m_answerBoxes = std::make_unique<ScopedMessageHandler>(escapeReply);
    qApp->installEventFilter(this);
    answerOpenWindows();
    emit terminationRequested();
    // Ends every event loop running now, and keeps a loop started before the main loop from
    // running (the program looks at requested() before it enters its main loop).
    QCoreApplication::exit(0);
}

void TerminationWatch::answerOpenWindows() {
    // Pop-up menus first (they hold the input), then every dialog as Escape answers it.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) break;
        popup->close();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

bool TerminationWatch::eventFilter(QObject* watched, QEvent* event) {
    // A dialog or menu opened while the program ends (by a command finishing its way out, or
    // by the closing itself) is answered as soon as it shows.
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow()) {
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        } else if (auto* menu = qobject_cast<QMenu*>(watched)) {
            QTimer::singleShot(0, menu, [menu] { menu->close(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::ui

#include "moc_termination_watch.cpp"
