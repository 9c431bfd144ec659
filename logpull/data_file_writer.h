#pragma once
// Writes a logger data file under a temporary name in its folder and gives it its ".DAT"
// name only when it is complete. An unfinished file is removed when the writer goes, so a
// failed or stopped download leaves no ".DAT" behind; an existing file is never replaced.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace logpull {

class DataFileWriter {
public:
    /// Creates the temporary file in the folder.
    static platform::Result<DataFileWriter> create(const std::string& folder);
    ~DataFileWriter();
    DataFileWriter(DataFileWriter&&) noexcept;
    DataFileWriter& operator=(DataFileWriter&&) = delete;
    DataFileWriter(const DataFileWriter&) = delete;

    /// Writes all bytes; false on a short write.
    bool write(std::span<const std::uint8_t> bytes);
    /// Flushes the file and gives it the first free name that nameFor(0), nameFor(1), ...
    /// proposes (names within the folder); the full path of the file.
    platform::Result<std::string> commit(const std::function<std::string(int attempt)>& nameFor);

private:
    DataFileWriter(std::string folder, std::string tempPath, platform::UniqueFd fd);

    std::string m_folder;
    std::string m_tempPath;
    platform::UniqueFd m_fd;
};

}  // namespace logpull
