#pragma once
// The one way the suite creates a new file that something acts on once it is there (a downloaded
// outing, whose logger is then cleared): the bytes go to a hidden file in the target folder, which
// is flushed, given its name (never over a file already there) and its folder flushed before the
// creator hears of success. A power cut after that keeps the file and its name; a failure at any
// step is said with the system's reason, never taken for success.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

/// Gives a proposed name for each try (0, 1, ...) of a new file's name.
using NameProposal = std::function<std::string(int attempt)>;

/// Gives the file open as `file` under `path` the first name in its folder that `nameFor`
/// proposes and no file has yet (nor one in another case), so that file and name outlast a power
/// cut: the file is flushed, renamed, and its folder flushed. The full path of the new name.
/// Fails, with `systemError` set to the error number, when a flush or the rename fails or no
/// proposed name is free; `named` then holds the new path when the file got it before a failed
/// flush of the folder.
Result<std::string> nameLastingly(const UniqueFd& file, const std::string& path, const NameProposal& nameFor,
                                  int attempts, int& systemError, std::string& named);

/// Makes the folder at `path` and each folder above it that is missing, so that they outlast a
/// power cut before anything goes into them: each new folder is flushed, and its name with it by a
/// flush of its parent. Folders already there are left as they are. Fails naming the folder that
/// could not be made or flushed, with the system's reason; a path that names something other than
/// a folder is refused.
Status makeFolderLastingly(const std::string& path);

/// Makes a regular file already under its name outlast a power cut, as a new file is made before
/// anything acts on it: its bytes are flushed, then its folder. Fails with the system's reason.
Status flushLastingly(const std::string& path);

/// A new file made under a hidden unique name in a folder and given its own name only when it
/// is complete and lasting. Its lock is held while it is written, so a start of the program
/// tells a file still being written from one whose writer is gone (forEachAbandonedFile). A file
/// that never got its name is removed when the object goes.
class NewFile {
public:
    /// Creates the file in `folder` as `prefix` followed by six letters or digits.
    static Result<NewFile> create(const std::string& folder, const std::string& prefix);

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    /// Appends bytes.
    Status write(std::span<const std::uint8_t> bytes);
    /// Makes the file lasting under the first free name `nameFor` proposes (nameLastingly); the
    /// full path.
    Result<std::string> commit(const NameProposal& nameFor, int attempts);

    const std::string& folder() const { return m_folder; }
    /// The hidden file while it is written (its path, and the handle it is open as for reading
    /// and writing); empty once it has its name.
    const std::string& path() const { return m_temp.path; }
    const UniqueFd& handle() const { return m_temp.fd; }
    /// The error number of the system call that made the last write or commit fail (0: none).
    int systemError() const { return m_systemError; }
    /// The path the file was given by a commit whose last flush failed (else empty).
    const std::string& named() const { return m_named; }

private:
    NewFile(std::string folder, UniqueFile temp) : m_folder(std::move(folder)), m_temp(std::move(temp)) {}

    std::string m_folder;
    UniqueFile m_temp;
    std::uint64_t m_size = 0;
    int m_systemError = 0;
    std::string m_named;
};

}  // namespace platform
