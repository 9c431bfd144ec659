#pragma once
// How a program of the suite ends when the system asks it to (a desktop logout, `kill`, a
// service manager, Ctrl+C): SIGTERM, SIGINT and SIGHUP reach the GUI thread through a pipe
// and a socket notifier. There, in whatever state the program is (a message box, a modal
// dialog, a pop-up menu, idle), the open dialogs are answered as Escape answers them, every
// event loop ends, and from then on a message box answers at once and a dialog closes as
// soon as it shows, so nothing waits for a user who is no longer there. The program then
// writes back what is complete and ends. A second request ends the process at once.

#include <memory>

#include <QObject>

class QEvent;

namespace platform::ui {

class ScopedMessageHandler;

class TerminationWatch : public QObject {
    Q_OBJECT
public:
    /// Watches from construction (one watch at a time; construct it after the application).
    explicit TerminationWatch(QObject* parent = nullptr);
    /// Puts back the signal handling of before.
    ~TerminationWatch() override;
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    /// True once a termination request has arrived.
    bool requested() const { return m_requested; }
    /// True from the moment a termination signal arrives, before the GUI thread has taken it
    /// up (requested()): work that waits, on any thread, stops waiting (see
    /// SettingsStore::stopWaitingWhen; the write layer's waits stop by themselves,
    /// platform::stopFileWaitsWhen).
    bool signalArrived() const;

signals:
    /// Once, on the GUI thread, after the open dialogs were answered and before the event
    /// loops end: a start-up in progress stops here (see requested()).
    void terminationRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSignal();
    void answerOpenWindows();

    std::unique_ptr<ScopedMessageHandler> m_answerBoxes;  // from the request on
    int m_readEnd = -1;                                   // the pipe the signal handler writes to
    int m_writeEnd = -1;
    bool m_requested = false;
};

}  // namespace platform::ui
