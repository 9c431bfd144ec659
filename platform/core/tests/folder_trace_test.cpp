// The trace of a folder (folder_trace.h) itself: it fails the test with what it waited for rather
// than waiting for good on work that never ends, and takes no end of a process the test started on
// its own.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/tests/folder_trace.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/scratch_dir.h"

namespace folder_trace_tests {

// Work that never ends is killed at the trace's deadline, every thread of it taken (a thread of a
// traced child that ended holds the child's own end back until its tracer takes it), and the test
// fails with what the trace waited for, how far the work had got and where its threads stood.
TEST(FolderTrace, WorkThatNeverEndsFailsTheTestWithWhatTheTraceWaitedFor) {
    test_support::ScratchDir dir;
    std::string whyNot;
    std::optional<folder_trace::Trace> trace;
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        trace = folder_trace::traceFolder(
            dir.str(),
            [] {
                std::thread([] {
                    for (;;) ::pause();
                }).detach();
                folder_trace::mark();
                for (;;) ::pause();
                return true;
            },
            whyNot, std::nullopt, std::chrono::milliseconds(300));
    }
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    EXPECT_FALSE(trace);
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    // How far the work got by the deadline is the machine's affair: only that each is said.
    for (const char* part :
         {"did not end within 300 ms and was killed", "the trace was waiting for ",
          "stops seen: ", "marks made: ", "the last system call seen: ", "its threads then: thread "})
        EXPECT_NE(said.find(part), std::string::npos) << part << " not in: " << said;
    // Nothing of it is left ended and not taken.
    siginfo_t left{};
    EXPECT_TRUE(::waitid(P_ALL, 0, &left, WEXITED | WNOHANG | WNOWAIT | __WALL) != 0 || left.si_pid == 0)
        << "process " << left.si_pid << " was left to be reaped";
}

// A process the test started and has not waited for yet keeps its end for the test's own wait.
TEST(FolderTrace, TheEndOfAnotherChildOfTheTestIsLeftToItsOwnWait) {
    test_support::ScratchDir dir;
    test_support::ForkedChild other = test_support::ForkedChild::start([] { return 7; });
    ASSERT_TRUE(other);
    // Ended before the trace starts: its end waits to be taken all through the trace.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other.pid()), &info, WEXITED | WNOWAIT), 0);
    std::string whyNot;
    const auto trace = folder_trace::traceFolder(
        dir.str(), [] { return true; }, whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone);
    const auto status = other.wait();
    ASSERT_TRUE(status) << "the end of the other child was taken";
    EXPECT_EQ(test_support::exitCodeOf(*status), 7);
}

}  // namespace folder_trace_tests
