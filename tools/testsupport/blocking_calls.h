#pragma once
// Counts the calls a piece of code makes that wait: a sleep, a file lock another holds asked
// without LOCK_NB, a poll given a time with nothing ready, a ppoll or select given a time. A step that must
// never wait (a window's tick while another program's save stands) is proved so by counting none, whatever
// the machine's load does to how long it takes. An executable that links this replaces those C
// library entry points with counting ones that hand on to the C library's; link it only into the
// tests that count.

#include <string>
#include <vector>

namespace test_support {

class BlockingCalls {
public:
    /// Starts counting the calling thread's calls that may wait.
    BlockingCalls();
    /// Stops counting.
    ~BlockingCalls();
    BlockingCalls(const BlockingCalls&) = delete;
    BlockingCalls& operator=(const BlockingCalls&) = delete;

    /// Calls that may wait since the count started.
    long count() const;
    /// Those calls by name ("nanosleep 3, flock 1"), for a failure's words; empty when none.
    std::string said() const;

private:
    std::vector<long> m_start;  // the thread's count of each call when this count started
};

}  // namespace test_support
