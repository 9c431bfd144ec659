#pragma once
// Many small reads of one file at once. Where the kernel offers a submission queue
// (io_uring), the reads go to it together and cost one system call instead of one each; else
// they are read one after another. The queue is set up on first use and kept, since setting
// it up costs more than the reads it saves: one queue serves every file of a program, from one
// thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

struct ReadPiece {
    std::uint64_t Offset = 0;
    std::span<std::uint8_t> Into;
};

class ReadQueue {
public:
    enum class Mode {
        Kernel,    // the kernel's queue when it has one
        OneByOne,  // each piece read in turn
    };

    explicit ReadQueue(Mode mode = Mode::Kernel);
    ~ReadQueue();
    ReadQueue(const ReadQueue&) = delete;
    ReadQueue& operator=(const ReadQueue&) = delete;

    /// Fills every piece from its offset; a piece the file does not hold whole fails with the
    /// error `readFileInto` gives for it. The pieces must not overlap in memory.
    Status read(const UniqueFd& file, const std::string& path, std::span<const ReadPiece> pieces);

    /// True once the kernel's queue is set up and in use.
    bool usesKernelQueue() const { return m_ring != nullptr; }

private:
    struct Ring;
    Status submit(const UniqueFd& file, const std::string& path, std::span<const ReadPiece> pieces);

    Mode m_mode;
    bool m_tried = false;
    std::unique_ptr<Ring> m_ring;
};

}  // namespace platform
