#pragma once
// How far a download came, kept in the program's settings while it runs, so that a start after
// one that was not finished says what happened as it was: the program ended (the computer kept
// running), the computer stopped (it has started anew since), or the download's folder failed
// (a share gone) and its file could not be removed. A step is kept from the moment the hidden
// file is made until the download has said how it ended; the outing named before the logger was
// reset is one of the steps, so a start after a stop between the two says that too.

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/core/file_stamp.h"
#include "platform/core/settings_store.h"

namespace logpull {

class DataFileWriter;

/// The section of the program's settings the steps are kept in, one value per hidden file.
inline constexpr const char* kUnfinishedDownloads = "Logpull\\Unfinished Downloads";

/// One download's step as kept.
struct DownloadStep {
    enum class Step { Writing, Failed, Named };
    Step step = Step::Writing;
    std::string name;    // the hidden file's name (the value's name)
    std::string folder;  // where it was made
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // the file, which keeps its inode when it gets its name
    std::string boot;         // the computer's start the step was kept in
    std::uint16_t serial = 0;
    std::string failure;  // Failed: what the folder answered
    std::string named;    // Named: the path of the outing
    std::string mount;    // the mount point the folder lay on (empty when not kept)
    /// How the logger was cleared since (noteLoggerReset): empty while it was not, else
    /// kResetByDownload and the path of the outing saved by the download that reset it, or
    /// kClearedBySending.
    std::string loggerReset;

    /// The value's text and back; nothing for a text that is no step.
    std::string toText() const;
    static std::optional<DownloadStep> fromText(const std::string& name, const std::string& text);
};

/// What tells one start of the computer from the next (empty where the system does not say).
std::string computerStart();

/// Whether a step's folder is there to look into: a file of it that is missing is truly gone (a
/// share that is away answers nothing). A share's mount point while the share is not mounted shows
/// the computer's own disk, where the share's files are not: one the mount table lists is not
/// there, nor a folder now on another file system than the step's file was made on, unless it
/// lies on the mount point it lay on then (a share mounted again, numbered anew).
bool folderReachable(const DownloadStep& step);

/// The start of DownloadStep::loggerReset for a download that reset the logger, the path after it.
inline constexpr std::string_view kResetByDownload = "download:";
/// DownloadStep::loggerReset for a configuration sent over the logger's data.
inline constexpr std::string_view kClearedBySending = "configuration";

/// Keeps with every step kept of the logger `serial` (its outing not yet said) that the logger was
/// cleared: by the download that saved `savedAs`, or by a configuration sent over its data when
/// `savedAs` is empty. The first clearing is kept; only words hang on it.
void noteLoggerReset(platform::SettingsStore& store, std::uint16_t serial, const std::string& savedAs);

/// The steps kept.
std::vector<DownloadStep> readDownloadSteps(const platform::SettingsStore& store);
/// Forgets a step once what it stands for is said or gone.
void forgetDownloadStep(platform::SettingsStore& store, const std::string& name);

/// Keeps the steps of one download. Made before its hidden file (declared before the writer, so
/// it outlives it): it forgets the download when it goes, unless the hidden file is still there or
/// its folder cannot be reached (the folder failed and it could not be removed) or does not answer
/// the look within the bound (asked off the calling thread, share_answer.h).
class DownloadRecord {
public:
    explicit DownloadRecord(platform::SettingsStore& store) : m_store(store) {}
    ~DownloadRecord();
    DownloadRecord(const DownloadRecord&) = delete;
    DownloadRecord& operator=(const DownloadRecord&) = delete;

    /// The hidden file is made and is being written: `stamp` is the file's, `mount` the mount
    /// point its folder lay on (both found where the file was made, off the window's thread).
    void writing(const DataFileWriter& file, std::uint16_t serial,
                 const std::optional<platform::FileStamp>& stamp, const std::string& mount);
    /// Writing it failed, the folder saying `failure`.
    void failed(const std::string& failure);
    /// It has its name; the logger is not reset yet.
    void named(const std::string& path);

private:
    void keep();

    platform::SettingsStore& m_store;
    std::optional<DownloadStep> m_step;
    std::string m_hidden;  // the hidden file's path
};

}  // namespace logpull
