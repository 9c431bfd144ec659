// The test support's clock: a window's timer held drops the time-outs it gives by itself, also
// after the window starts it again, and gives one only where the test runs it; the calls that
// wait are counted on the counting thread alone, a glance or a poll that finds its answer at
// once not among them.
#include "tools/testsupport/held_tick.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <QTimerEvent>

#include "tools/testsupport/blocking_calls.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// A time-out of `timer` as the event loop gives it when its interval passed.
void timeOut(QTimer& timer) {
    QTimerEvent timeout(timer.timerId());
    QCoreApplication::sendEvent(&timer, &timeout);
}

TEST(HeldTick, TheTimersOwnTimeOutsAreDroppedAndTheTestsRunTheTick) {
    test_support::guiApp();
    QObject window;
    auto* tick = new QTimer(&window);
    tick->setObjectName("Timer1");
    tick->setInterval(2000);
    int ticks = 0;
    QObject::connect(tick, &QTimer::timeout, &window, [&] { ++ticks; });
    tick->start();
    timeOut(*tick);
    EXPECT_EQ(ticks, 1) << "not held: the time-out runs the tick";

    ASSERT_TRUE(test_support::holdTick(window));
    timeOut(*tick);
    EXPECT_EQ(ticks, 1) << "held: dropped";
    EXPECT_TRUE(test_support::runTick(window));
    EXPECT_EQ(ticks, 2) << "run by the test, through the timer";
    tick->start();  // the window starts it again, as a load does
    timeOut(*tick);
    EXPECT_EQ(ticks, 2) << "still held";

    tick->stop();
    EXPECT_FALSE(test_support::runTick(window)) << "a timer the window stopped gives no tick";
    EXPECT_FALSE(test_support::holdTick(window, "Timer2"));
    EXPECT_FALSE(test_support::runTick(window, "Timer2"));
}

TEST(HeldTick, EveryStartedTimerOfAWindowGivesOneTimeOut) {
    test_support::guiApp();
    QObject window;
    QObject part(&window);
    int own = 0;
    int parts = 0;
    int stopped = 0;
    auto* ownTimer = new QTimer(&window);
    auto* partTimer = new QTimer(&part);
    auto* stoppedTimer = new QTimer(&window);
    QObject::connect(ownTimer, &QTimer::timeout, &window, [&] { ++own; });
    QObject::connect(partTimer, &QTimer::timeout, &window, [&] { ++parts; });
    QObject::connect(stoppedTimer, &QTimer::timeout, &window, [&] { ++stopped; });
    ownTimer->start(1000);
    partTimer->start(1000);
    EXPECT_EQ(test_support::runEveryTick(window), 2);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(stopped, 0);
    timeOut(*ownTimer);
    EXPECT_EQ(own, 1) << "held from then on";
}

TEST(BlockingCalls, CountsTheCallsThatWaitOnTheCountingThreadOnly) {
    test_support::ScratchDir dir;
    const int fd = ::open(dir.file("lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        const test_support::BlockingCalls waits;
        EXPECT_EQ(::flock(fd, LOCK_EX), 0) << "free: taken at once";
        EXPECT_EQ(::flock(fd, LOCK_UN), 0);
        pollfd nothing{pipeEnds[0], POLLIN, 0};
        EXPECT_EQ(::poll(&nothing, 1, 0), 0) << "a glance";
        std::thread([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }).join();
        EXPECT_EQ(waits.count(), 0) << waits.said();

        pollfd writable{pipeEnds[1], POLLOUT, 0};
        EXPECT_EQ(::poll(&writable, 1, 1000), 1) << "ready at once";
        EXPECT_EQ(waits.count(), 0) << waits.said();
        EXPECT_EQ(::poll(&nothing, 1, 1), 0) << "waited out";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(waits.count(), 2) << waits.said();
        EXPECT_NE(waits.said().find("poll 1"), std::string::npos) << waits.said();
    }
    const test_support::BlockingCalls after;
    EXPECT_EQ(after.count(), 0) << "a new count starts at none";
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::close(fd);
}

}  // namespace
