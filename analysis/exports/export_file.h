#pragma once
// A file written by an export: the bytes go to a temporary file beside the target, which
// replaces the target only when the whole export succeeded. An export that fails or is
// abandoned leaves the file that was there before exactly as it was.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace analysis::exports {

class ExportFile {
public:
    /// Creates the temporary file beside `path`.
    static platform::Result<ExportFile> create(const std::string& path);

    ExportFile(ExportFile&& other) noexcept;
    ExportFile& operator=(ExportFile&&) = delete;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    /// Removes the temporary file unless it was committed.
    ~ExportFile();

    void append(std::string_view bytes);
    void append(std::span<const std::uint8_t> bytes);
    /// Moves the write position: the bytes skipped read as zeros once something is written
    /// beyond them, and are not written at all when nothing follows.
    void seek(std::uint64_t position);
    std::uint64_t position() const { return m_position; }

    /// Writes what is buffered, flushes the file to disk and renames it over the target.
    platform::Status commit();

private:
    ExportFile(std::string target, platform::UniqueFile temp);
    void flush();

    std::string m_target;
    platform::UniqueFile m_temp;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_position = 0;  // where the next byte goes
    std::uint64_t m_written = 0;   // bytes handed to the buffer or the file so far
    platform::Status m_status = platform::Status::success();
    bool m_committed = false;
};

}  // namespace analysis::exports
