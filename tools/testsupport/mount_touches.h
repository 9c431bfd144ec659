#pragma once
// Test support: the mount points a piece of work names in its file system calls. The running test
// is run again, alone, under strace; in that run (inTracedRun) it does its work between the marks
// of a TracedWork, and the calls between them are read back. A mount point the work looks up that
// is not the folder it works in or one of that folder's ancestors is one a share that is away
// elsewhere would hold up.

#include <string>
#include <vector>

namespace test_support {

/// Whether this is the run under strace: the test then does the work to count and nothing more.
bool inTracedRun();

/// In the run under strace, marks where the work to count starts (made) and ends (gone).
class TracedWork {
public:
    TracedWork();
    ~TracedWork();
    TracedWork(const TracedWork&) = delete;
    TracedWork& operator=(const TracedWork&) = delete;
};

/// What the work of the running test touched, run again under strace.
struct MountTouches {
    /// Mount points named between the marks that are none of the folders nor their ancestors.
    std::vector<std::string> others;
    /// Why it could not be traced here (no strace, the run failed); empty when it was.
    std::string skipped;
};

/// Runs the running test again under strace and reads back the mount points its work named,
/// besides `folders` (as given or as found) and their ancestors.
MountTouches mountPointsTouchedBesides(const std::vector<std::string>& folders);

/// Expects the work of the running test, done in scratch folders, to name no mount point besides
/// theirs and their ancestors; says the case `work` skipped where it cannot be traced.
void expectNoOtherMountPointTouched(const std::string& work);

}  // namespace test_support
