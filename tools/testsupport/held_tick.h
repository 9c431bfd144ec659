#pragma once
// A window's own tick held for a test: the time-outs of its timer are dropped, so the tick runs
// only where the test runs it (the window's tick slot, called at the moment the test chooses).
// A test then never races the timer: another program's save stays unseen until the test's own
// tick, or until the window's OK reads the files as they stand.

#include <gtest/gtest.h>

class QObject;

namespace test_support {

/// Holds the ticks of `window`'s timer named `timer` (the main windows' "Timer1") for as long as
/// the timer lives: it stays started at its interval, as the window set it, and every time-out it
/// gives, now or after the window starts it again, is dropped. Fails where the window has no
/// such timer.
::testing::AssertionResult holdTick(QObject& window, const char* timer = "Timer1");

}  // namespace test_support
