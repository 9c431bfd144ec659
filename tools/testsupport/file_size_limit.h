#pragma once
// Writes that stop at a byte offset, as on a full disk: while the object lives, no file the
// process writes grows past the limit (the write fails instead of raising SIGXFSZ). The limit
// and the signal setting are the whole process's; both are put back when the object goes.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace test_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit cut = m_old;
        cut.rlim_cur = static_cast<rlim_t>(bytes);
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_previous)(int) = SIG_DFL;
};

}  // namespace test_support
