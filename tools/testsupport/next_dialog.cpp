/*
 * Polls the application's active modal widget from a 5 ms timer, so the check also runs inside the
 * event loop that a modal window spins for itself. The constructor notes the modal window already
 * open, poll() offers a different one to the action and records the outcome in m_done or
 * m_reported, and wait() spins the loop until there is an outcome and returns it.
 */
#include "tools/testsupport/next_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include <algorithm>
#include <exception>

namespace test_support {

namespace {

void closeModal(QWidget& w) {
    if (auto* dialog = qobject_cast<QDialog*>(&w))
        dialog->reject();
    else
        w.close();
}

}  // namespace

NextDialogWatch::NextDialogWatch(Action action, std::chrono::milliseconds timeout)
    : m_action(std::move(action)), m_before(QApplication::activeModalWidget()),
      m_deadline(std::chrono::steady_clock::now() + timeout) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

NextDialogWatch::~NextDialogWatch() {
    // An explicit wait() has already reported a missing dialog, so the destructor does not report
    // it twice.
    if (!m_waited) wait();
}

void NextDialogWatch::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool timedOut = std::chrono::steady_clock::now() >= m_deadline;
    if (modal && modal != m_before) {
        m_timer.stop();  // the action may open dialogs of its own
        QPointer<QWidget> opened(modal);
        bool awaited = true;
        try {
            awaited = m_action(*modal);
        } catch (const std::exception& e) {  // e.g. a missing control: no exception crosses Qt's loop
            ADD_FAILURE() << e.what();
        }
        if (awaited) {
            m_done = true;
            // An action that stopped early (a failed assertion) must not leave the test waiting.
            if (opened && opened->isVisible() && QApplication::activeModalWidget() == opened)
                closeModal(*opened);
            return;
        }
        if (timedOut) {
            ADD_FAILURE() << "the modal window that came, \"" << modal->objectName().toStdString()
                          << "\", is not the awaited type";
            m_reported = true;
            closeModal(*modal);
            return;
        }
        // Within the deadline a refused window is left open, and the next tick offers it to the
        // action again.
        m_timer.start();
        return;
    }
    // The stopped timer is how wait() learns that the time ran out with no new window.
    if (timedOut) m_timer.stop();
}

bool NextDialogWatch::wait() {
    m_waited = true;
    // This is negative when wait() comes after the deadline. It is then clamped to 0, and the
    // added 50 ms let a last poll run: -200 ms left waits up to 50 ms, 3000 ms up to 3050 ms.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
    (void)QTest::qWaitFor([this] { return m_done || !m_timer.isActive(); },
                          std::max(0, static_cast<int>(left.count())) + 50);
    m_timer.stop();
    if (!m_done && !m_reported) ADD_FAILURE() << "no modal dialog came";
    return m_done;
}

}  // namespace test_support
