#include "analysis/exports/export_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace analysis::exports {

namespace {
constexpr std::size_t kFlushSize = 1 << 20;
}

platform::Result<ExportFile> ExportFile::create(const std::string& path) {
    auto temp = platform::createUniqueFile(path + ".");
    if (!temp) return temp.error();
    return ExportFile(path, std::move(*temp));
}

ExportFile::ExportFile(std::string target, platform::UniqueFile temp)
    : m_target(std::move(target)), m_temp(std::move(temp)) {}

ExportFile::ExportFile(ExportFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)),
      m_buffer(std::move(other.m_buffer)), m_position(other.m_position), m_written(other.m_written),
      m_status(std::move(other.m_status)), m_committed(other.m_committed) {
    other.m_temp.path.clear();
}

ExportFile::~ExportFile() {
    if (!m_committed && !m_temp.path.empty()) {
        m_temp.fd.reset();
        ::unlink(m_temp.path.c_str());
    }
}

void ExportFile::append(std::string_view bytes) {
    append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void ExportFile::append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (m_position > m_written) m_buffer.resize(m_buffer.size() + (m_position - m_written), 0);
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_position += bytes.size();
    m_written = m_position;
    if (m_buffer.size() >= kFlushSize) flush();
}

void ExportFile::seek(std::uint64_t position) {
    // Exports only ever move forward over what they have not written yet.
    if (position >= m_written) m_position = position;
}

void ExportFile::flush() {
    std::size_t done = 0;
    while (m_status && done < m_buffer.size()) {
        const ssize_t n = ::write(m_temp.fd.get(), m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            m_status = platform::Status::fail(platform::ErrorCode::Io,
                                              "Cannot write " + m_target + ": " + std::strerror(err));
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
}

platform::Status ExportFile::commit() {
    flush();
    if (m_status && ::fsync(m_temp.fd.get()) != 0) {
        const int err = errno;
        m_status = platform::Status::fail(platform::ErrorCode::Io,
                                          "Cannot write " + m_target + ": " + std::strerror(err));
    }
    m_temp.fd.reset();
    if (!m_status) return m_status;
    auto replaced = platform::replaceFileAtomically(m_temp.path, m_target);
    if (replaced) m_committed = true;
    return replaced;
}

}  // namespace analysis::exports
