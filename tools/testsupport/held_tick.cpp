#include "tools/testsupport/held_tick.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

namespace test_support {
namespace {

// Drops the timer events of the timer it watches, and lives as long as that timer.
class DroppedTimeouts : public QObject {
public:
    explicit DroppedTimeouts(QTimer& timer) : QObject(&timer) {
        setObjectName(kName);
        timer.installEventFilter(this);
    }
    static constexpr const char* kName = "heldTick";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return watched == parent() && event->type() == QEvent::Timer;
    }
};

}  // namespace

::testing::AssertionResult holdTick(QObject& window, const char* timer) {
    auto* found = window.findChild<QTimer*>(timer);
    if (!found) return ::testing::AssertionFailure() << "the window has no timer named " << timer;
    if (!found->findChild<QObject*>(DroppedTimeouts::kName, Qt::FindDirectChildrenOnly))
        new DroppedTimeouts(*found);
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
