#pragma once
// Counts the heap allocations a piece of code makes: every malloc, calloc, realloc and aligned
// allocation of the counting thread, which takes in operator new and Qt's containers and strings.
// An executable that links this replaces the C library's allocation entry points with counting
// ones that hand on to it; link it only into the tests that count.

namespace test_support {

class AllocationCount {
public:
    /// Starts counting the calling thread's allocations.
    AllocationCount();
    /// Stops counting.
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    /// Allocations since the count started.
    long count() const;

private:
    long m_start;
};

}  // namespace test_support
