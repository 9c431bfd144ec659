#include "tools/testsupport/held_tick.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

namespace test_support {
namespace {

// Drops the timer events of the timer it watches but the one a test gives, and lives as long as
// that timer.
class DroppedTimeouts : public QObject {
public:
    static constexpr const char* kName = "heldTick";

    explicit DroppedTimeouts(QTimer& timer) : QObject(&timer) {
        setObjectName(kName);
        timer.installEventFilter(this);
    }
    // Gives the timer one time-out now: that one event passes, and none the timer gives by itself
    // meanwhile (in a box the tick opens).
    void give(QTimer& timer) {
        QTimerEvent timeout(timer.timerId());
        m_given = &timeout;
        QCoreApplication::sendEvent(&timer, &timeout);
        m_given = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event != m_given && watched == parent() && event->type() == QEvent::Timer;
    }

private:
    const QEvent* m_given = nullptr;
};

DroppedTimeouts* heldOn(QTimer& timer) {
    return static_cast<DroppedTimeouts*>(
        timer.findChild<QObject*>(DroppedTimeouts::kName, Qt::FindDirectChildrenOnly));
}

}  // namespace

::testing::AssertionResult holdTick(QObject& window, const char* timer) {
    auto* found = window.findChild<QTimer*>(timer);
    if (!found) return ::testing::AssertionFailure() << "the window has no timer named " << timer;
    if (!heldOn(*found)) new DroppedTimeouts(*found);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult runTick(QObject& window, const char* timer) {
    auto* found = window.findChild<QTimer*>(timer);
    if (!found) return ::testing::AssertionFailure() << "the window has no timer named " << timer;
    if (!found->isActive())
        return ::testing::AssertionFailure() << "the window's " << timer << " is not started";
    DroppedTimeouts* held = heldOn(*found);
    if (!held) held = new DroppedTimeouts(*found);
    held->give(*found);
    return ::testing::AssertionSuccess();
}

int runEveryTick(QObject& window) {
    QList<QPointer<QTimer>> timers;
    for (QTimer* timer : window.findChildren<QTimer*>())
        if (timer->isActive()) timers.append(timer);
    int given = 0;
    for (const QPointer<QTimer>& timer : timers) {
        // A time-out given before may have stopped or removed it.
        if (!timer || !timer->isActive()) continue;
        DroppedTimeouts* held = heldOn(*timer);
        if (!held) held = new DroppedTimeouts(*timer);
        held->give(*timer);
        ++given;
    }
    return given;
}

}  // namespace test_support
