#pragma once
// A window's own tick driven by a test: the time-outs of its timer are held back, so the tick
// runs only where the test runs it. A test then never races the timer (another program's save
// stays unseen until the test's own tick, or until the window's OK reads the files as they
// stand) and never waits for it.

#include <gtest/gtest.h>

class QObject;

namespace test_support {

/// Holds the ticks of `window`'s timer named `timer` (the main windows' "Timer1") for as long as
/// the timer lives: it stays started at its interval, as the window set it, and every time-out it
/// gives by itself, now or after the window starts it again, is dropped. Fails where the window
/// has no such timer.
::testing::AssertionResult holdTick(QObject& window, const char* timer = "Timer1");

/// Runs `window`'s tick now as its held timer would: one time-out of that timer, given through the
/// timer itself, so it runs what the window connected to it. Fails where the window has no such
/// timer or the window has not started it. The timer is held from then on.
::testing::AssertionResult runTick(QObject& window, const char* timer = "Timer1");

/// Gives every started timer of `window` and its children one time-out now, as the passing of
/// their intervals would (a window that follows another program's save on a timer of its own);
/// those timers are held from then on. How many were given one.
int runEveryTick(QObject& window);

}  // namespace test_support
