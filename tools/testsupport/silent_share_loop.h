#pragma once
// Test support for windows beside a silent share (silent_share.h): whether the window's thread,
// once the work is done, runs its loop (a timer fires) while the share is still silent. Where the
// work waited on the share after all, the timer fires only after the share's deadline let it go.

#include <QTest>
#include <QTimer>

#include <memory>

#include "tools/testsupport/silent_share.h"

namespace test_support {

inline bool timerFiresWhileSilent(const SilentShare& share) {
    auto fired = std::make_shared<bool>(false);
    auto silent = std::make_shared<bool>(false);
    QTimer::singleShot(0, [fired, silent, &share] {
        *silent = !share.letGo();
        *fired = true;
    });
    // A poll with a deadline far past the share's own: the check is the share's state, not the time.
    return QTest::qWaitFor([fired] { return *fired; }, 300000) && *silent;
}

}  // namespace test_support
