#pragma once
// A logger data file read whole into memory on a worker, for a window's thread, which makes no file
// call that can hang on a share the file may stand on. The worker opens the file as OpenDataFile
// opens it and copies it part by part into memory, telling how far it got; the window waits on its
// own loop and gives the read up once no part came within a bound (the worker then left to finish
// on its own, owning what it uses). A load then runs on the window's thread from the copy through
// an OpenedDataFileScope, its reading code unchanged, and the outing it makes keeps the copy for its
// samples (OutingSampleStore): the file's bytes stay in memory while the outing is loaded, shared by
// every outing loaded from the one copy.
//
// Thread safety: a DataFileCopy is used from one thread; what it shares with its worker is guarded
// by the mutex of that shared state.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/core/outing_open.h"
#include "platform/core/bounded_call.h"

namespace analysis::core {

class DataFileCopy {
public:
    enum class State {
        Reading,       // parts still coming
        Read,          // ended: take() gives the opening
        NotAnswering,  // no part came within the bound: given up
    };
    /// How far the read got: bytes copied, and the file's length once opened.
    struct Progress {
        std::uint64_t Read = 0;
        std::uint64_t Length = 0;
    };

    /// Whether the open waits for another program's save of the file that is running.
    enum class Others { Wait, DoNotWait };

    /// Starts reading `requestedName` on a worker, keyed by the file system that holds it: while an
    /// earlier call into that file system still waits, nothing is started and the copy is given up.
    /// While the open waits for another program's save (Others::Wait), the bound is that wait's
    /// (platform::kWriteLockWait) and `bound` beside it.
    explicit DataFileCopy(const std::string& requestedName, Others others = Others::Wait,
                          std::chrono::milliseconds bound = platform::kFileCallBound);
    ~DataFileCopy();
    DataFileCopy(const DataFileCopy&) = delete;
    DataFileCopy& operator=(const DataFileCopy&) = delete;

    /// Waits up to `wait` for the read to go on, and says where it stands.
    State waitFor(std::chrono::milliseconds wait);
    Progress progress() const;
    /// Once Read: the opening as OpenDataFile gives it (the same refusal for a file that cannot be
    /// opened), its File a copy in memory of the bytes the file held; a file that fails part way
    /// is refused as one that cannot be read.
    DataFileOpening take();

    /// The bytes read at a time: small enough that a slow share still gives one within the bound.
    static constexpr std::size_t kPartBytes = 64 * 1024;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<platform::StartedCall> m_call;
    std::chrono::milliseconds m_bound;
    State m_state = State::Reading;
};

}  // namespace analysis::core
