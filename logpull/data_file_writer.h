#pragma once
// Writes a logger data file under a temporary name in its folder and gives it its ".DAT"
// name only when it is complete. An unfinished file is removed when the writer goes, so a
// failed or stopped download leaves no ".DAT" behind; an existing file is never replaced.
// The file gets the permissions of any new file (0666 less the umask), so a team sharing the
// data folder can read it.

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

    /// Removes the unfinished files of downloads that ended with their program (killed, or
    /// the machine stopped) from a folder; a download still running keeps its file. The count.
    static int removeAbandoned(const std::string& folder);

private:
    DataFileWriter(std::string folder, std::string tempPath, platform::UniqueFd fd);

    std::string m_folder;
    std::string m_tempPath;
    platform::UniqueFd m_fd;
};

}  // namespace logpull
