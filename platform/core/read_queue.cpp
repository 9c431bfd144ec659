#include "platform/core/read_queue.h"

#include <liburing.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kQueueEntries = 64;
// The queue takes a read's length as 32 bits; larger pieces are read on their own.
constexpr std::size_t kLargestQueuedPiece = std::size_t{1} << 30;

Status readEach(const UniqueFd& file, const std::string& path, std::span<const ReadPiece> pieces) {
    for (const ReadPiece& piece : pieces) {
        if (auto st = readFileInto(file, path, piece.Offset, piece.Into); !st) return st;
    }
    return Status::success();
}

}  // namespace

struct ReadQueue::Ring {
    io_uring ring{};
    bool ready = false;
    Ring() { ready = io_uring_queue_init(kQueueEntries, &ring, 0) == 0; }
    ~Ring() {
        if (ready) io_uring_queue_exit(&ring);
    }
};

ReadQueue::ReadQueue(Mode mode) : m_mode(mode) {}

ReadQueue::~ReadQueue() = default;

Status ReadQueue::read(const UniqueFd& file, const std::string& path, std::span<const ReadPiece> pieces) {
    const bool small = std::all_of(pieces.begin(), pieces.end(), [](const ReadPiece& piece) {
        return piece.Into.size() <= kLargestQueuedPiece;
    });
    if (pieces.size() < 2 || m_mode == Mode::OneByOne || !small) return readEach(file, path, pieces);
    if (!m_tried) {
        m_tried = true;
        // A kernel without the queue, or one that forbids it, leaves the reads one by one.
        auto ring = std::make_unique<Ring>();
        if (ring->ready) m_ring = std::move(ring);
    }
    for (std::size_t start = 0; start < pieces.size(); start += kQueueEntries) {
        if (!m_ring) return readEach(file, path, pieces.subspan(start));
        const std::size_t count = std::min<std::size_t>(kQueueEntries, pieces.size() - start);
        if (auto st = submit(file, path, pieces.subspan(start, count)); !st) return st;
    }
    return Status::success();
}

Status ReadQueue::submit(const UniqueFd& file, const std::string& path, std::span<const ReadPiece> pieces) {
    io_uring& ring = m_ring->ring;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        io_uring_sqe* entry = io_uring_get_sqe(&ring);
        if (entry == nullptr) {
            m_ring.reset();
            return readEach(file, path, pieces);
        }
        io_uring_prep_read(entry, file.get(), pieces[k].Into.data(),
                           static_cast<unsigned>(pieces[k].Into.size()), pieces[k].Offset);
        io_uring_sqe_set_data64(entry, k);
    }
    const int submitted = io_uring_submit(&ring);
    if (submitted < 0) {
        // Entries the kernel did not take would still be taken on a later call, as would those
        // of a partial submission below: the queue is given up and the pieces read one by one.
        m_ring.reset();
        return readEach(file, path, pieces);
    }
    // A piece the queue did not fill whole (an error, the file's end, a read cut short) is read
    // again on its own: that finishes it or gives the error a read one by one gives.
    std::vector<bool> whole(pieces.size(), false);
    for (std::size_t got = 0; got < static_cast<std::size_t>(submitted);) {
        io_uring_cqe* done = nullptr;
        const int rc = io_uring_wait_cqe(&ring, &done);
        if (rc == -EINTR || rc == -EAGAIN) continue;
        if (rc < 0) {
            // The queue cannot say what became of its reads: it is given up.
            m_ring.reset();
            break;
        }
        const std::uint64_t k = io_uring_cqe_get_data64(done);
        if (k < pieces.size() && done->res >= 0 &&
            static_cast<std::size_t>(done->res) == pieces[k].Into.size())
            whole[k] = true;
        io_uring_cqe_seen(&ring, done);
        ++got;
    }
    if (m_ring && static_cast<std::size_t>(submitted) < pieces.size()) m_ring.reset();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (whole[k]) continue;
        if (auto st = readFileInto(file, path, pieces[k].Offset, pieces[k].Into); !st) return st;
    }
    return Status::success();
}

}  // namespace platform
