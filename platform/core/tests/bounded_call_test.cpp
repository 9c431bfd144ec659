// A file call made for a window: answered within its bound, or gone on without, its worker left to
// end by itself, never holding up the program's exit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/bounded_call.h"
#include "tools/testsupport/forked_child.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A call that waits until let go, as one into a share whose server stopped; owns what it uses.
struct Held {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

bool waitUntil(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms))
        if (done()) return true;
    return done();
}

TEST(BoundedCall, AnAnswerInTimeIsGivenAndAFailureIsThrownHere) {
    EXPECT_EQ(callWithin("/answers", [] { return std::string("folder"); }),
              std::optional<std::string>("folder"));
    EXPECT_THROW((void)callWithin("/answers", []() -> int { throw std::runtime_error("refused"); }),
                 std::runtime_error);
}

TEST(BoundedCall, ACallPastItsBoundIsGoneOnWithoutAndItsFileSystemIsNotAskedAgainUntilItAnswers) {
    const std::string key = "/mnt/silent-" + std::to_string(::getpid());
    auto held = std::make_shared<Held>();
    auto runs = std::make_shared<std::atomic<int>>(0);
    const auto call = [held, runs] {
        ++*runs;
        held->released.wait();
        return true;
    };
    EXPECT_EQ(callWithin(key, call, 20ms), std::nullopt);
    EXPECT_TRUE(stillWaiting(key));
    // Another call into the same file system goes on at once, with no second worker waiting.
    EXPECT_EQ(callWithin(key, call, 10s), std::nullopt);
    EXPECT_EQ(runs->load(), 1);
    // Another file system is asked as ever.
    EXPECT_EQ(callWithin(key + "-other", [] { return 7; }), std::optional<int>(7));
    // Once the first call ends, its file system is asked again.
    held->release.set_value();
    ASSERT_TRUE(waitUntil([&] { return !stillWaiting(key); }));
    EXPECT_EQ(callWithin(key, call, 10s), std::optional<bool>(true));
    EXPECT_EQ(runs->load(), 2);
}

// The worker of a call gone on without is still waiting as the program exits: the exit does not
// wait for it, whatever the exit runs (the handlers of the C library's exit included).
TEST(BoundedCall, AWorkerStillWaitingDoesNotHoldUpTheProgramsExit) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    auto child = test_support::ForkedChild::start([&] {
        ::close(pipeEnds[1]);
        const int readEnd = pipeEnds[0];
        // Waits on a pipe whose writer (the test) never writes: a call that never answers.
        const auto answered = callWithin(
            "/mnt/silent",
            [readEnd] {
                char byte = 0;
                return ::read(readEnd, &byte, 1);
            },
            20ms);
        std::exit(answered ? 1 : 0);
        return 2;
    });
    ::close(pipeEnds[0]);
    ASSERT_TRUE(child);
    const auto status = child.waitWithin(30s);
    ::close(pipeEnds[1]);
    ASSERT_TRUE(status.has_value()) << "the program did not end while its worker waited";
    EXPECT_EQ(test_support::exitCodeOf(*status), 0);
}

}  // namespace
}  // namespace platform
