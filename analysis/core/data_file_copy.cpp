/*
 * Copies a data file part by part into memory on a worker thread and hands the finished opening to
 * the thread that polls for it. The two sides meet in one shared state, held by shared_ptr so that
 * a worker given up on still has valid memory to write to. The worker posts its progress and the
 * time of each step under the mutex; waitFor compares that time with the bound and settles on Read
 * or NotAnswering, which later calls keep returning. take() belongs after Read, because the
 * opening reaches the shared state just before done is set.
 */
#include "analysis/core/data_file_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "shared/share_answer.h"

namespace analysis::core {

struct DataFileCopy::Shared {
    std::mutex mutex;
    std::condition_variable moved;  // a part was copied, or the read ended
    Progress progress;
    // Counts from construction, so the time spent opening the file also runs against the bound.
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    bool waitingForSave = false;  // the open waits for another program's save to end
    bool done = false;
    DataFileOpening opening;
};

namespace {

using Clock = std::chrono::steady_clock;

platform::Result<platform::UniqueFd> memoryFile() {
    platform::UniqueFd fd(::memfd_create("outing data file", MFD_CLOEXEC));
    if (!fd) return platform::Result<platform::UniqueFd>::fail(platform::ErrorCode::Io, std::strerror(errno));
    return fd;
}

// write may accept fewer bytes than given: if 40000 of 65536 go in, the remaining 25536 are tried
// again. A return of zero ends the loop as a failure, so it cannot spin.
platform::Status writeAll(const platform::UniqueFd& fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return platform::Status::fail(platform::ErrorCode::Io, std::strerror(errno));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return platform::Status::success();
}

// Takes the mutex itself, so the caller must not hold it.
void moved(DataFileCopy::Shared& shared, std::uint64_t read, std::uint64_t length) {
    const std::lock_guard lock(shared.mutex);
    shared.progress = {read, length};
    shared.lastMove = Clock::now();
    shared.moved.notify_all();
}

// The worker's read: the opening, its file replaced by a copy in memory read to its end (which a
// file still written may have moved past the length it had when opened).
DataFileOpening copyOf(const std::string& requestedName, DataFileCopy::Others others,
                       DataFileCopy::Shared& shared) {
    // The guard lives only inside the lambda, so the second open below runs without it.
    DataFileOpening opening = [&requestedName] {
        const platform::NoWaitForOthers noWait;
        return OpenDataFile(requestedName);
    }();
    if (opening.SaveRunning && others == DataFileCopy::Others::Wait) {
        {
            const std::lock_guard lock(shared.mutex);
            // Raised before the second open so that waitFor already applies the longer bound, and
            // the lock is dropped again so that the window can still poll meanwhile.
            shared.waitingForSave = true;
            shared.lastMove = Clock::now();
        }
        opening = OpenDataFile(requestedName);
        const std::lock_guard lock(shared.mutex);
        shared.waitingForSave = false;
    }
    if (opening.Refusal) return opening;
    moved(shared, 0, opening.Length);
    auto copy = memoryFile();
    if (!copy) {
        opening.Refusal = unreadableDataFileMessage(requestedName, opening.Name, copy.error());
        return opening;
    }
    std::uint64_t read = 0;
    for (;;) {
        auto part = platform::readFileAt(opening.File, opening.Name, read, DataFileCopy::kPartBytes,
                                         platform::ShortRead::Keep);
        if (part && !part->empty()) {
            // A failed write to the copy is turned into a failed part, so both failures leave
            // through the refusal below.
            if (auto st = writeAll(*copy, *part); !st) part = st.error();
        }
        if (!part) {
            opening.Refusal = unreadableDataFileMessage(requestedName, opening.Name, part.error());
            opening.File.reset();
            return opening;
        }
        // An empty part is the end of the file: 150000 bytes come as 65536, 65536, 18928 and then
        // nothing.
        if (part->empty()) break;
        read += part->size();
        // Keeps Read from passing Length when the file grew: opened at 100000 bytes with 131072
        // read, both become 131072.
        moved(shared, read, std::max(read, opening.Length));
    }
    // Length stays as found at opening even if more was copied. The copy's file offset stands at
    // its end after the writes, so it has to be read by position.
    opening.File = std::move(*copy);
    return opening;
}

}  // namespace

DataFileCopy::DataFileCopy(const std::string& requestedName, Others others, std::chrono::milliseconds bound)
    : m_shared(std::make_shared<Shared>()), m_bound(bound) {
    m_call = std::make_unique<platform::StartedCall>(
        shared::shareKeyOf(requestedName), [shared = m_shared, requestedName, others] {
            // Runs before the lock is taken, since copyOf locks the same mutex for each step.
            DataFileOpening opening = copyOf(requestedName, others, *shared);
            const std::lock_guard lock(shared->mutex);
            shared->opening = std::move(opening);
            shared->done = true;
            shared->moved.notify_all();
        });
    if (!m_call->started()) m_state = State::NotAnswering;
}

DataFileCopy::~DataFileCopy() = default;

DataFileCopy::State DataFileCopy::waitFor(std::chrono::milliseconds wait) {
    if (m_state != State::Reading) return m_state;
    std::unique_lock lock(m_shared->mutex);
    const Progress before = m_shared->progress;
    const auto bound = [this] {
        return m_shared->waitingForSave ? m_bound + platform::kWriteLockWait : m_bound;
    };
    // Sleeps no longer than the bound still allows: with a bound of 5000 ms, a last move 4800 ms
    // ago and a wait of 1000 ms, it wakes after 200 ms.
    const auto until = std::min(Clock::now() + wait, m_shared->lastMove + bound());
    m_shared->moved.wait_until(lock, until, [&] {
        return m_shared->done || m_shared->progress.Read != before.Read ||
               m_shared->progress.Length != before.Length;
    });
    if (m_shared->done) {
        lock.unlock();
        // The worker has only to return, touching no file system: its call is waited to its end,
        // so the copy's end never leaves its file system counted as one that does not answer.
        m_call->waitEnd(std::chrono::hours(1));
        return m_state = State::Read;
    }
    // The bound is worked out again because waitingForSave may have changed during the wait.
    if (Clock::now() - m_shared->lastMove < bound()) return m_state;
    lock.unlock();
    m_call->giveUp();
    return m_state = State::NotAnswering;
}

DataFileCopy::Progress DataFileCopy::progress() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->progress;
}

// Moves the opening out, so it can be taken once.
DataFileOpening DataFileCopy::take() {
    const std::lock_guard lock(m_shared->mutex);
    return std::move(m_shared->opening);
}

}  // namespace analysis::core
