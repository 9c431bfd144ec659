#pragma once
// Drives the next modal dialog or message box of a Qt test (test support, see gui_app.h).

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <type_traits>

namespace test_support {

/// Watches for the next modal window that opens after it is made and runs an action on it
/// once the window's own event loop runs. A modal window already open when it is made (the
/// dialog whose action arms it) is not the next one. `wait()` (or the destructor) fails the
/// test when none came within the time-out; a modal window of another type is closed at the
/// time-out, so the test ends either way.
class NextDialogWatch {
public:
    using Action = std::function<bool(QWidget&)>;  // false: not the awaited type, keep watching
    explicit NextDialogWatch(Action action, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    NextDialogWatch(const NextDialogWatch&) = delete;
    NextDialogWatch& operator=(const NextDialogWatch&) = delete;
    ~NextDialogWatch();

    /// Waits (bounded) until the action has run; false, with a failure added to the test, if no
    /// dialog came.
    bool wait();

private:
    void poll();

    Action m_action;
    QPointer<QWidget> m_before;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_done = false;
    bool m_waited = false;
    bool m_reported = false;  // a modal window of another type came and was closed
};

/// Runs `action` on the next modal window of type T (QWidget: any) once it shows; check the
/// returned watch's `wait()` or let it go out of scope after the command that opens the window.
template <typename T = QWidget>
[[nodiscard]] NextDialogWatch onNextDialog(std::type_identity_t<std::function<void(T&)>> action,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return NextDialogWatch(
        [action = std::move(action)](QWidget& w) {
            T* dialog = qobject_cast<T*>(&w);
            if (!dialog) return false;
            action(*dialog);
            return true;
        },
        timeout);
}

}  // namespace test_support
