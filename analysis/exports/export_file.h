#pragma once
// A file written by an export, through the platform's whole-file writer: the target is
// replaced only when the whole export succeeded, keeping its permissions; an export that fails
// or is abandoned leaves the file that was there before exactly as it was, and a target the
// user may not write is refused before anything is written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/core/result.h"

namespace analysis::exports {

class ExportFile {
public:
    /// Starts the new contents of `path`.
    static platform::Result<ExportFile> create(const std::string& path);

    ExportFile(ExportFile&& other) noexcept = default;
    ExportFile& operator=(ExportFile&&) = delete;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void append(std::string_view bytes);
    void append(std::span<const std::uint8_t> bytes);
    /// Moves the write position: the bytes skipped read as zeros once something is written
    /// beyond them, and are not written at all when nothing follows.
    void seek(std::uint64_t position);
    std::uint64_t position() const { return m_position; }

    /// Writes what is buffered and replaces the target with the whole file.
    platform::Status commit();

private:
    explicit ExportFile(platform::FileReplacement file) : m_file(std::move(file)) {}
    void flush();

    platform::FileReplacement m_file;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_position = 0;  // where the next byte goes
    std::uint64_t m_written = 0;   // bytes handed to the buffer or the file so far
    platform::Status m_status = platform::Status::success();
};

}  // namespace analysis::exports
