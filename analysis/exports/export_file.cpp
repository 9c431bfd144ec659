/*
 * Gathers an export's bytes in memory and hands them to the platform's file replacement once a
 * megabyte or more has built up. The first write error stays in m_status and is reported by
 * commit, which must be the last call.
 */
#include "analysis/exports/export_file.h"

#include <utility>

namespace analysis::exports {

namespace {
constexpr std::size_t kFlushSize = 1 << 20;
}

platform::Result<ExportFile> ExportFile::create(const std::string& path) {
    auto file = platform::FileReplacement::beginAsAsked(path);
    if (!file) return file.error();
    return ExportFile(std::move(*file));
}

void ExportFile::append(std::string_view bytes) {
    append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void ExportFile::append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    // A seek only moves m_position; the gap becomes zeros here. A seek to 1023 after 114 bytes
    // adds 909 zeros before the next bytes.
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
    // After a failed write, later bytes are dropped, yet the buffer is still emptied.
    if (m_status) m_status = m_file.write(m_buffer);
    m_buffer.clear();
}

platform::Status ExportFile::commit() {
    flush();
    if (!m_status) return m_status;
    if (auto committed = m_file.commit(); !committed) return committed.error();
    return platform::Status::success();
}

}  // namespace analysis::exports
