#pragma once
// Writes a logger data file under a hidden temporary name in its folder and gives it its ".DAT"
// name only when it is complete, through the lasting create of the write layer: the file and its
// name are flushed (the file, then its folder after the rename) before the caller hears of
// success, so nothing acts on an outing a power cut could still take. An unfinished file is
// removed when the writer goes; an existing file is never replaced. The file gets the
// permissions of any new file (0666 less the umask), so a team sharing the data folder can read it.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/lasting_create.h"
#include "platform/core/result.h"

namespace logpull {

/// Where the name of a data file's hidden temporary file starts.
inline constexpr const char* kDownloadPrefix = ".download-";

class DataFileWriter {
public:
    /// Creates the temporary file in the folder.
    static platform::Result<DataFileWriter> create(const std::string& folder);

    /// Writes all bytes; fails with the system's reason.
    platform::Status write(std::span<const std::uint8_t> bytes);
    /// Makes the file lasting under the first free name that nameFor(0), nameFor(1), ...
    /// proposes (names within the folder); the full path of the file.
    platform::Result<std::string> commit(const platform::NameProposal& nameFor);

    const std::string& folder() const { return m_file.folder(); }
    /// The hidden file while it is written, and the handle to read it back through.
    const std::string& path() const { return m_file.path(); }
    const platform::UniqueFd& handle() const { return m_file.handle(); }
    /// The error number behind the last failed write or commit.
    int systemError() const { return m_file.systemError(); }
    /// The path a commit gave the file before the flush of its folder failed (else empty).
    const std::string& named() const { return m_file.named(); }

private:
    explicit DataFileWriter(platform::NewFile file) : m_file(std::move(file)) {}

    platform::NewFile m_file;
};

}  // namespace logpull
