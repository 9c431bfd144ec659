#include "platform/core/paired_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/byte_io.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/file_state.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Layout of a journal:
// 0x00 char[16] magic "QUORVANE-PAIR-J2"
// 0x10 uint32 file count (2); the journal lies beside the first
// per file: uint32 path length, the path relative to the journal's folder; uint8 1 when the file
//           is changing, then uint8 1 when the file was there, uint64 its old length, the old
//           bytes, uint32 the count of versions the save wrote, per version uint64 its length and
//           uint64 its FNV-1a hash
// end  uint64 FNV-1a hash of every byte before it
// A pointer: char[16] "QUORVANE-PAIR-P2", uint32 path length, the journal's path relative to the
// pointer's folder, uint64 hash.
//
// The earlier layout, still read and played back: magic "QUORVANE-PAIRJNL" ("QUORVANE-PAIRPTR" for
// a pointer), the paths absolute, one version per changing file (uint64 length, uint64 hash, no
// count).
constexpr std::array<char, 16> kJournalMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                             '-', 'P', 'A', 'I', 'R', '-', 'J', '2'};
constexpr std::array<char, 16> kPointerMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                             '-', 'P', 'A', 'I', 'R', '-', 'P', '2'};
constexpr std::array<char, 16> kEarlierJournalMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                                    '-', 'P', 'A', 'I', 'R', 'J', 'N', 'L'};
constexpr std::array<char, 16> kEarlierPointerMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                                    '-', 'P', 'A', 'I', 'R', 'P', 'T', 'R'};
constexpr std::string_view kPairMark = ".quorvane-pair";
// A paired save writes settings files, never an outing.
constexpr std::uint64_t kLargestPairJournal = 64u << 20;
// A file written more often than this in one save is no save of the suite's.
constexpr std::uint32_t kMostVersions = 4096;

using Entry = PairedSave::Entry;
using Version = PairedSave::Version;
using internal::resolvedFile;

thread_local PairedSave* t_active = nullptr;
// The journal this thread is playing back: its own opens do not wait for its lock.
thread_local const std::string* t_playing = nullptr;

std::function<void(internal::PairedSaveStep)>& pairedStepHook() {
    static std::function<void(internal::PairedSaveStep)> hook;
    return hook;
}

void stepReached(internal::PairedSaveStep at) {
    if (pairedStepHook()) pairedStepHook()(at);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `file` as named from `folder` (both as resolvedFile gives them): relative where it can be.
std::string relativeTo(const std::string& folder, const std::string& file) {
    const std::string relative = std::filesystem::path(file).lexically_relative(folder).string();
    return relative.empty() ? file : relative;
}

// A path kept in a journal or pointer found in `folder` (reached by any path): relative ones
// from that folder, as the system resolves them.
std::string keptPathFrom(const std::string& folder, const std::string& kept) {
    if (kept.empty() || kept.front() == '/') return kept;
    return folder + "/" + kept;
}

// The bytes of a regular file read without the file layer (which would play this very journal
// back); nothing when no file is there. A file longer than `largest` is refused by its length
// (BadFormat) before a byte of it is read.
Result<std::optional<Bytes>> fileBytesOf(const std::string& path, int fd = -1,
                                         std::uint64_t largest = UINT64_MAX) {
    UniqueFd own;
    if (fd < 0) {
        own.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!own) {
            if (errno == ENOENT) return std::optional<Bytes>{};
            return internal::ioError("Cannot read", path, errno);
        }
        fd = own.get();
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) return internal::ioError("Cannot read", path, errno);
    if (!S_ISREG(info.st_mode)) return Error{ErrorCode::Refused, path + " is not a regular file"};
    if (static_cast<std::uint64_t>(info.st_size) > largest)
        return Error{ErrorCode::BadFormat, "it is " + std::to_string(info.st_size) +
                                               " bytes long, longer than any journal of a save of two files "
                                               "can be (" +
                                               std::to_string(largest) + " bytes)"};
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    UniqueFd borrowed(fd);
    auto read = internal::readUpTo(borrowed, path, 0, bytes);
    (void)borrowed.release();
    if (!read) return read.error();
    bytes.resize(*read);
    return std::optional<Bytes>(std::move(bytes));
}

void putText(ByteWriter& out, const std::string& text) {
    out.u32(static_cast<std::uint32_t>(text.size()));
    out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Bytes pairJournalBytes(std::span<const Entry> entries, const std::string& journal) {
    const std::string folder = internal::folderOf(journal);
    Bytes bytes;
    ByteWriter out(bytes);
    out.chars(kJournalMagic);
    out.u32(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        putText(out, relativeTo(folder, entry.path));
        out.u8(entry.changing ? 1 : 0);
        if (!entry.changing) continue;
        out.u8(entry.oldThere ? 1 : 0);
        out.u64(entry.oldBytes.size());
        out.bytes(entry.oldBytes);
        out.u32(static_cast<std::uint32_t>(entry.written.size()));
        for (const Version& version : entry.written) {
            out.u64(version.length);
            out.u64(version.hash);
        }
    }
    out.u64(contentHashOf(bytes));
    return bytes;
}

Bytes pairPointerBytes(const std::string& pointer, const std::string& journal) {
    Bytes bytes;
    ByteWriter out(bytes);
    out.chars(kPointerMagic);
    putText(out, relativeTo(internal::folderOf(pointer), journal));
    out.u64(contentHashOf(bytes));
    return bytes;
}

std::string pathTextOf(ByteReader& in) {
    const auto length = in.next<std::uint32_t>();
    if (length > in.remaining()) return {};
    std::string text(length, '\0');
    in.bytes(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    return text;
}

// What lies under a pair name: a journal, a pointer to one, or bytes of neither (damaged). The
// paths are as kept (relative to the folder the pair file lies in, or absolute).
struct PairFile {
    enum class Kind { Journal, Pointer, Damaged } kind = Kind::Damaged;
    std::vector<Entry> entries;  // a journal's
    std::string journal;         // a pointer's
};

PairFile parsePairFile(std::span<const std::uint8_t> bytes) {
    PairFile parsed;
    if (bytes.size() < kJournalMagic.size() + 4 + 8) return parsed;
    const auto body = bytes.first(bytes.size() - 8);
    if (contentHashOf(body) != loadLittle<std::uint64_t>(bytes.data() + body.size())) return parsed;
    const auto is = [&](const std::array<char, 16>& magic) {
        return std::equal(magic.begin(), magic.end(), body.begin());
    };
    const bool earlier = is(kEarlierJournalMagic) || is(kEarlierPointerMagic);
    const bool journal = is(kJournalMagic) || is(kEarlierJournalMagic);
    const bool pointer = is(kPointerMagic) || is(kEarlierPointerMagic);
    ByteReader in(body, kJournalMagic.size());
    if (pointer) {
        parsed.journal = pathTextOf(in);
        if (in.overrun() || in.remaining() != 0 || parsed.journal.empty()) return parsed;
        if (earlier && parsed.journal.front() != '/') return parsed;
        parsed.kind = PairFile::Kind::Pointer;
        return parsed;
    }
    if (!journal) return parsed;
    const auto count = in.next<std::uint32_t>();
    if (count != 2) return parsed;
    for (std::uint32_t k = 0; k < count; ++k) {
        Entry entry;
        entry.path = pathTextOf(in);
        entry.changing = in.next<std::uint8_t>() != 0;
        if (entry.changing) {
            entry.oldThere = in.next<std::uint8_t>() != 0;
            const auto oldLength = in.next<std::uint64_t>();
            if (oldLength > in.remaining()) return parsed;
            entry.oldBytes.resize(static_cast<std::size_t>(oldLength));
            in.bytes(entry.oldBytes);
            const std::uint32_t versions = earlier ? 1 : in.next<std::uint32_t>();
            if (versions == 0 || versions > kMostVersions || versions > in.remaining() / 16) return parsed;
            for (std::uint32_t v = 0; v < versions; ++v) {
                Version version;
                version.length = in.next<std::uint64_t>();
                version.hash = in.next<std::uint64_t>();
                entry.written.push_back(version);
            }
        }
        if (in.overrun() || entry.path.empty() || (earlier && entry.path.front() != '/')) return parsed;
        parsed.entries.push_back(std::move(entry));
    }
    if (in.overrun() || in.remaining() != 0) return parsed;
    parsed.kind = PairFile::Kind::Journal;
    return parsed;
}

// Writes `bytes` under `at` in one step (a flushed temporary file renamed there) and gives the new
// file, open and locked, with the permissions and group of the file `like` names (those of a new
// file when it is not there): whoever may write that file may finish the save's put-back. Only
// where no file is at `at` unless `replacing` (the save's own journal, written anew): EEXIST when
// one is.
Result<UniqueFd> placeWholeLocked(const std::string& at, std::span<const std::uint8_t> bytes,
                                  const std::string& like, bool replacing = true) {
    auto temp = internal::createTemporaryFor(at);
    if (!temp) return temp.error();
    struct Unplaced {
        const std::string& path;
        bool placed = false;
        ~Unplaced() {
            if (!placed) ::unlink(path.c_str());
        }
    } unplaced{temp->path};
    struct stat info {};
    if (::stat(like.c_str(), &info) == 0) internal::takeModeOf(temp->fd.get(), info);
    if (auto written = internal::writeAll(temp->fd.get(), bytes, 0, at); !written) return written.error();
    if (::fsync(temp->fd.get()) != 0) return internal::ioError("Cannot flush", at, errno);
    if (replacing) {
        if (::rename(temp->path.c_str(), at.c_str()) != 0) return internal::ioError("Cannot make", at, errno);
    } else if (const int err = renameNoReplace(temp->path, at); err != 0) {
        return Error{err == EEXIST ? ErrorCode::Changed : ErrorCode::Io,
                     "Cannot make " + at + ": " + std::strerror(err)};
    }
    unplaced.placed = true;
    return std::move(temp->fd);
}

std::string bothFilesNamed(std::span<const Entry> entries) {
    return entries[0].shown + " with " + entries[1].shown;
}

Error cannotMakePairJournal(std::span<const Entry> entries, const Error& why) {
    return Error{why.code, "Cannot save " + bothFilesNamed(entries) +
                               ": the journal that keeps both files as they were until both are "
                               "written cannot be made (" +
                               why.message + ")"};
}

std::string leftByPairedSave(const std::string& path, const std::string& journal) {
    return "The file " + path + " was left by a save of two files that did not finish, and its journal " +
           journal;
}

bool holdsVersionOf(const std::optional<Bytes>& now, const Entry& entry) {
    if (!now) return false;
    const std::uint64_t hash = contentHashOf(*now);
    return std::any_of(entry.written.begin(), entry.written.end(), [&](const Version& version) {
        return version.length == now->size() && version.hash == hash;
    });
}

// Puts one file back as it stood before the save: from bytes the save wrote, never from bytes
// another program wrote since. Whether the file was put back; `changedSince` when it holds bytes
// of neither.
Result<bool> putBackPairedFile(const Entry& entry, bool& changedSince) {
    if (!entry.changing) return false;
    // Compared and put back under the folder's write lock, as every write is (unless this thread
    // holds it already): a save of another program cannot land between the two.
    std::optional<FileLock> folder;
    if (!internal::holdsWriteLockOf(entry.path)) {
        auto lock = lockForWriting(entry.path);
        if (!lock) return lock.error();
        folder.emplace(std::move(*lock));
    }
    auto now = fileBytesOf(entry.path);
    if (!now) {
        if (now.code() != ErrorCode::Refused) return now.error();
        changedSince = true;  // something else stands at the name now
        return false;
    }
    if (!holdsVersionOf(*now, entry)) {
        const bool holdsOld =
            now->has_value() == entry.oldThere && (!entry.oldThere || **now == entry.oldBytes);
        changedSince = !holdsOld;
        return false;
    }
    if (!entry.oldThere) {
        if (::unlink(entry.path.c_str()) != 0 && errno != ENOENT)
            return internal::ioError("Cannot remove", entry.path, errno);
        if (auto flushed = internal::syncFolder(entry.path); !flushed) return flushed.error();
        return true;
    }
    if (auto written = writeFileAtomically(entry.path, entry.oldBytes); !written) return written.error();
    return true;
}

// Whether the folder of a file of the journal marks it as a file of that save: the journal itself
// beside the first, a pointer to it beside the second. A journal writes into no file without the
// mark, so a journal made by hand (or copied from elsewhere) cannot put bytes into any file its
// maker could not replace anyway. Paths as resolvedFile gives them.
bool markedFor(const Entry& entry, std::size_t k, const std::string& journal) {
    const std::string mark = pairedJournalPathOf(entry.path);
    if (k == 0) return mark == journal;
    auto bytes = fileBytesOf(mark, -1, kLargestPairJournal);
    if (!bytes || !bytes->has_value()) return false;
    const PairFile pointer = parsePairFile(**bytes);
    return pointer.kind == PairFile::Kind::Pointer &&
           resolvedFile(keptPathFrom(internal::folderOf(mark), pointer.journal)) == journal;
}

// Removes a pointer left by a save that ended (its journal gone), unless its save still holds it.
void removeStalePointer(const std::string& at) {
    UniqueFd fd(::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || internal::lockWithin(fd.get(), std::chrono::milliseconds(0)) != 0) return;
    struct stat held {};
    struct stat now {};
    if (::fstat(fd.get(), &held) == 0 && ::lstat(at.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
        held.st_dev == now.st_dev)
        ::unlink(at.c_str());
}

struct PlayedBack {
    std::vector<std::string> back;      // put back
    std::vector<std::string> changed;   // written since
    std::vector<std::string> unmarked;  // no mark of the save beside it
};

std::string pairedPutBackText(std::span<const Entry> entries, const PlayedBack& played) {
    const auto& back = played.back;
    std::string text;
    const std::string ended = " that did not reach the disk whole.";
    if (back.size() == 2) {
        text = "The files " + back[0] + " and " + back[1] +
               " were put back as they stood before a save of both" + ended;
    } else if (back.size() == 1) {
        const std::string& other = back[0] == entries[0].shown ? entries[1].shown : entries[0].shown;
        text = "The file " + back[0] + " was put back as it stood before a save of it with " + other + ended;
    } else {
        text = "A save of " + bothFilesNamed(entries) +
               " did not reach the disk whole, and nothing was put back.";
    }
    for (const std::string& path : played.changed)
        text += " The file " + path +
                " was not put back: it was written after that save, and keeps what was "
                "written there since.";
    for (const std::string& path : played.unmarked)
        text += " The file " + path + " was not put back: nothing beside it names that save's journal.";
    return text;
}

// How a file of a journal is named in messages: the path the user gave for the file opened; one
// in the same folder by that folder as given; any other by where it is.
std::string shownFor(const std::string& file, const std::string& opened, const std::string& openedReal) {
    if (file == openedReal) return opened;
    if (internal::folderOf(file) == internal::folderOf(openedReal))
        return internal::folderOf(opened) + "/" + fileNameOf(file);
    return file;
}

Error stillSaving(const std::string& path, std::chrono::milliseconds waited) {
    return Error{ErrorCode::Timeout, "The file " + path + " cannot be read: another program of the " +
                                         "suite has been saving it for " + internal::waitedText(waited)};
}

// putBackPairedSave, waiting at most `wait` for a save still running (none: its file is read as it
// stands).
Result<std::optional<std::string>> putBackPairedSaveWithin(const std::string& path,
                                                           std::chrono::milliseconds wait) {
    const std::string self = resolvedFile(path);
    const std::string at = pairedJournalPathOf(self);
    struct stat entry {};
    if (::lstat(at.c_str(), &entry) != 0) return std::optional<std::string>{};
    for (int attempt = 0;; ++attempt) {
        auto found = fileBytesOf(at, -1, kLargestPairJournal);
        if (!found && found.code() == ErrorCode::BadFormat)
            return Error{ErrorCode::BadFormat, leftByPairedSave(path, at) + " is no journal of the suite: " +
                                                   found.error().message + ": remove it to read the file"};
        if (!found)
            return Error{found.code(),
                         leftByPairedSave(path, at) + " cannot be read: " + found.error().message};
        if (!found->has_value()) return std::optional<std::string>{};  // its save ended meanwhile
        const PairFile named = parsePairFile(**found);
        if (named.kind == PairFile::Kind::Damaged)
            return Error{ErrorCode::BadFormat,
                         leftByPairedSave(path, at) + " is damaged: remove it to read the file as it stands"};
        const std::string journal = named.kind == PairFile::Kind::Journal
                                        ? at
                                        : resolvedFile(keptPathFrom(internal::folderOf(at), named.journal));
        // The save of this thread, running or being played back, is not one left behind.
        if ((t_active && t_active->journal() == journal) || (t_playing && *t_playing == journal))
            return std::optional<std::string>{};
        UniqueFd fd(::open(journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            const int err = errno;
            if (err == ENOENT && named.kind == PairFile::Kind::Pointer) {
                // The save ended: its journal went before its pointer.
                removeStalePointer(at);
                return std::optional<std::string>{};
            }
            if (err == ENOENT && attempt < 3) continue;
            return internal::ioError(
                leftByPairedSave(path, journal) + " cannot be opened to put it back:", journal, err);
        }
        // Any answer but "free" is a save that may still run.
        std::chrono::milliseconds waited{0};
        const int locked = internal::lockWithin(fd.get(), wait, &waited);
        if (locked == EWOULDBLOCK) {
            if (wait.count() == 0) return std::optional<std::string>{};
            return stillSaving(path, waited);
        }
        if (locked == ECANCELED) return internal::stoppedWaiting(path);
        if (locked != 0)
            return Error{ErrorCode::Io, "The file " + path + " cannot be read: a save of it may still be " +
                                            "running, since its journal " + journal + " cannot be locked (" +
                                            std::strerror(locked) + ")"};
        struct stat held {};
        struct stat now {};
        if (::fstat(fd.get(), &held) != 0) return internal::ioError("Cannot read", journal, errno);
        // Its save replaced or removed it before letting go: look again.
        if (held.st_nlink == 0 || ::lstat(journal.c_str(), &now) != 0 || now.st_ino != held.st_ino ||
            now.st_dev != held.st_dev) {
            if (attempt < 3) continue;
            return std::optional<std::string>{};
        }
        auto bytes = fileBytesOf(journal, fd.get(), kLargestPairJournal);
        if (!bytes && bytes.code() == ErrorCode::BadFormat)
            return Error{ErrorCode::BadFormat, leftByPairedSave(path, journal) +
                                                   " is no journal of the suite: " + bytes.error().message +
                                                   ": remove it to read the file"};
        if (!bytes) return bytes.error();
        PairFile parsed = parsePairFile(**bytes);
        if (parsed.kind != PairFile::Kind::Journal)
            return Error{ErrorCode::BadFormat, leftByPairedSave(path, journal) +
                                                   " is damaged: remove it to read the file as it stands"};
        // Its files as they are, found from the folder the journal lies in wherever it is now.
        for (Entry& file : parsed.entries) {
            file.path = resolvedFile(keptPathFrom(internal::folderOf(journal), file.path));
            file.shown = shownFor(file.path, path, self);
        }
        if (std::none_of(parsed.entries.begin(), parsed.entries.end(),
                         [&](const Entry& e) { return e.path == self; })) {
            // A pointer of another file's save, left behind: it names nothing of this file.
            if (named.kind == PairFile::Kind::Pointer) removeStalePointer(at);
            return std::optional<std::string>{};
        }
        const std::string* outer = std::exchange(t_playing, &journal);
        PairedSave* active = std::exchange(t_active, nullptr);
        PlayedBack done;
        Status played = Status::success();
        const bool pointed = markedFor(parsed.entries[1], 1, journal);
        for (std::size_t k = 0; k < parsed.entries.size(); ++k) {
            const Entry& file = parsed.entries[k];
            if (file.changing && !(k == 0 ? markedFor(file, 0, journal) : pointed)) {
                done.unmarked.push_back(file.shown);
                continue;
            }
            bool changedSince = false;
            auto put = putBackPairedFile(file, changedSince);
            if (!put) {
                played = Error{put.code(), leftByPairedSave(path, journal) + " could not put " + file.shown +
                                               " back: " + put.error().message};
                break;
            }
            if (*put) done.back.push_back(file.shown);
            if (changedSince) done.changed.push_back(file.shown);
        }
        // A file found as it was may hold those bytes by a put-back whose folder was not flushed
        // (a save not made on a failing disk): the journal goes only once each is lastingly so.
        for (std::size_t k = 0; played && k < parsed.entries.size(); ++k) {
            const Entry& file = parsed.entries[k];
            if (!file.changing) continue;
            if (auto flushed = internal::syncFolder(file.path); !flushed)
                played = Error{flushed.code(), leftByPairedSave(path, journal) + " could not put " +
                                                   file.shown + " back lastingly: " + flushed.message()};
        }
        t_playing = outer;
        t_active = active;
        if (!played) return played.error();
        if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
            return internal::ioError("Cannot remove the journal", journal, errno);
        (void)internal::syncFolder(journal);
        if (pointed) ::unlink(pairedJournalPathOf(parsed.entries[1].path).c_str());
        if (done.back.empty() && done.changed.empty() && done.unmarked.empty())
            return std::optional<std::string>{};
        std::string text = pairedPutBackText(parsed.entries, done);
        internal::sayPutBack(text);
        return std::optional<std::string>(std::move(text));
    }
}

}  // namespace

std::string pairedJournalPathOf(const std::string& path) {
    return internal::folderOf(path) + "/." + fileNameOf(path) + std::string(kPairMark);
}

PairedSave::PairedSave(const std::string& first, const std::string& second) : m_outer(t_active) {
    m_entries.resize(2);
    m_entries[0].path = resolvedFile(first);
    m_entries[0].shown = first;
    m_entries[1].path = resolvedFile(second);
    m_entries[1].shown = second;
    t_active = this;
}

PairedSave::~PairedSave() {
    t_active = m_outer;
    (void)end();
}

void PairedSave::letGo() {
    ::unlink(pairedJournalPathOf(m_entries[1].path).c_str());
    m_held.reset();
    m_pointer.reset();
    m_journal.clear();
}

Status PairedSave::end() {
    // A write of the save that may not outlast a power cut (a flush refused) leaves the save
    // unmade, whatever its writes returned and whatever its caller goes on to do.
    if (m_notLasting) return notMade(*m_notLasting);
    if (m_journal.empty()) return Status::success();
    if (m_noted) stepReached(internal::PairedSaveStep::BothWritten);
    // The journal going is the end of the save, made lasting before the save returns; the pointer
    // left without it names nothing.
    Status ended = internal::removeLastingly(m_journal);
    if (ended) {
        if (m_noted) stepReached(internal::PairedSaveStep::JournalRemoved);
        letGo();
        return ended;
    }
    return notMade(ended.error());
}

Status PairedSave::notMade(Error why) {
    m_notLasting.reset();
    std::string text = "The files " + m_entries[0].shown + " and " + m_entries[1].shown +
                       " were not written: " + why.message + ".";
    if (m_journal.empty()) return Error{ErrorCode::Io, text + " Both are as they were before the save."};
    // As a save in place: a save that may not outlast a power cut, which could bring back one file
    // new and the other old, is not made. Both files are put back now, each flushed with its
    // folder, so that they hold those bytes either way; only then does the journal go. A journal
    // whose removal was not made lasting is made again first: a put-back's flush of the folder
    // would make its removal lasting while the other file still holds the save's bytes.
    struct stat named {};
    Status journalThere = Status::success();
    if (::lstat(m_journal.c_str(), &named) != 0) journalThere = writeJournal();
    Status back = putBack();
    if (back) {
        // Both files are lastingly as they were: a journal a power cut brings back finds nothing
        // to put back.
        (void)internal::removeLastingly(m_journal);
        letGo();
        return Error{ErrorCode::Io, text + " Both are as they were before the save."};
    }
    // Not put back: the files may hold what this save wrote (renamed in before a flush was
    // refused), and the words say what each holds now.
    const std::string journal = m_journal;
    text = "The files " + m_entries[0].shown + " and " + m_entries[1].shown +
           " could not be written lastingly: " + why.message +
           ". They could not be put back as they were: " + back.message() + ".";
    bool holdsTheSave = false;
    for (const Entry& entry : m_entries) {
        const bool wrote = changed(entry.path);
        holdsTheSave = holdsTheSave || wrote;
        text += " " + entry.shown + (wrote ? " holds what this save wrote." : " is as it was.");
    }
    if (::lstat(journal.c_str(), &named) != 0) {
        text += " Nor could the journal " + journal +
                " that would put them back be kept: " + journalThere.message() + ".";
        letGo();
    } else {
        keepForNextOpen();
        text += " The journal " + journal +
                " is kept: the next program of the suite that opens either file puts both back.";
    }
    Error error{ErrorCode::Io, std::move(text)};
    error.newBytesInPlace = holdsTheSave;
    return error;
}

void PairedSave::keepForNextOpen() {
    m_held.reset();
    m_pointer.reset();
    m_journal.clear();
}

void PairedSave::giveBackUnchanged() {
    if (m_journal.empty()) return;
    for (const Entry& entry : m_entries)
        if (changed(entry.path)) return;
    // Nothing of the save stands in either file (a write refused, to be asked about): nothing is
    // held while the program asks, and the next write takes the journal again, keeping the bytes
    // the files hold then.
    (void)internal::removeLastingly(m_journal);
    letGo();
    for (Entry& entry : m_entries) {
        entry.changing = false;
        entry.oldThere = false;
        entry.oldBytes.clear();
        entry.written.clear();
    }
    m_noted = false;
}

const Entry* PairedSave::entryOf(const std::string& path) const {
    const std::string real = resolvedFile(path);
    for (const Entry& entry : m_entries)
        if (entry.path == real) return &entry;
    return nullptr;
}

bool PairedSave::wrote(const std::string& path) const {
    const Entry* entry = entryOf(path);
    return entry && entry->changing;
}

bool PairedSave::changed(const std::string& path) const {
    const Entry* entry = entryOf(path);
    if (!entry || !entry->changing) return false;
    auto now = fileBytesOf(entry->path);
    if (!now) return true;
    return now->has_value() != entry->oldThere || (entry->oldThere && **now != entry->oldBytes);
}

bool PairedSave::made(const std::string& path) const {
    const Entry* entry = entryOf(path);
    return entry && entry->changing && !entry->oldThere;
}

Status PairedSave::putBack() {
    PairedSave* active = std::exchange(t_active, nullptr);
    Status result = Status::success();
    for (const Entry& entry : m_entries) {
        bool changedSince = false;
        auto put = putBackPairedFile(entry, changedSince);
        if (!put) {
            result = put.error();
            break;
        }
        if (changedSince) {
            result =
                Error{ErrorCode::Changed,
                      "The file " + entry.shown + " was written by another program since this save wrote it"};
            break;
        }
    }
    t_active = active;
    return result;
}

Status PairedSave::writeJournal() {
    auto held = placeWholeLocked(m_journal, pairJournalBytes(m_entries, m_journal), m_entries[0].path);
    if (!held) return held.error();
    m_held = std::move(*held);
    return internal::syncFolder(m_journal);
}

Status PairedSave::take() {
    if (!m_journal.empty()) return Status::success();
    // The journal beside the first file, a pointer to it beside the second; each made only where
    // no other save's is. Journal first: a pointer is never found before its journal, so none is
    // taken for one whose save ended.
    const std::string journal = pairedJournalPathOf(m_entries[0].path);
    const std::string pointer = pairedJournalPathOf(m_entries[1].path);
    const auto deadline = std::chrono::steady_clock::now() + kWriteLockWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Another save's journal or pointer at a name: waited for (no folder lock is held here),
        // or put back when it was left behind.
        const auto waitAt = [&](const std::string& file) -> Status {
            if (left.count() <= 0) return stillSaving(file, kWriteLockWait);
            auto back = putBackPairedSaveWithin(file, left);
            if (!back) return back.error();
            return Status::success();
        };
        auto made = placeWholeLocked(journal, pairJournalBytes(m_entries, journal), m_entries[0].path, false);
        if (!made && made.code() == ErrorCode::Changed) {
            if (auto waited = waitAt(m_entries[0].shown); !waited)
                return cannotMakePairJournal(m_entries, waited.error());
            continue;
        }
        if (!made) return cannotMakePairJournal(m_entries, made.error());
        auto pointed =
            placeWholeLocked(pointer, pairPointerBytes(pointer, journal), m_entries[1].path, false);
        if (!pointed) {
            ::unlink(journal.c_str());
            if (pointed.code() != ErrorCode::Changed)
                return cannotMakePairJournal(m_entries, pointed.error());
            made->reset();
            if (auto waited = waitAt(m_entries[1].shown); !waited)
                return cannotMakePairJournal(m_entries, waited.error());
            continue;
        }
        Status flushed = internal::syncFolder(journal);
        if (flushed && internal::folderOf(pointer) != internal::folderOf(journal))
            flushed = internal::syncFolder(pointer);
        if (!flushed) {
            ::unlink(journal.c_str());
            ::unlink(pointer.c_str());
            return cannotMakePairJournal(m_entries, flushed.error());
        }
        m_journal = journal;
        m_held = std::move(*made);
        m_pointer = std::move(*pointed);
        return Status::success();
    }
}

Status PairedSave::noteChange(const std::string& target, int newContents) {
    const std::string real = resolvedFile(target);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.path == real; });
    if (found == m_entries.end()) return Status::success();
    if (auto taken = take(); !taken) return taken;
    auto next = fileBytesOf(real, newContents);
    if (!next) return cannotMakePairJournal(m_entries, next.error());
    // A file written more than once in one save keeps the bytes it held before the save, and
    // each version written counts as the save's.
    if (!found->changing) {
        auto now = fileBytesOf(real);
        if (!now) return cannotMakePairJournal(m_entries, now.error());
        found->changing = true;
        found->oldThere = now->has_value();
        found->oldBytes = now->has_value() ? std::move(**now) : Bytes{};
    }
    found->written.push_back({(*next)->size(), contentHashOf(**next)});
    const bool first = !m_noted;
    if (!first) stepReached(internal::PairedSaveStep::FirstWritten);
    // Replaced in one step: a kill leaves the journal of before (this write not yet made) or
    // this one.
    if (auto made = writeJournal(); !made) {
        if (!m_notLasting) m_notLasting = made.error();
        return cannotMakePairJournal(m_entries, made.error());
    }
    m_noted = true;
    stepReached(first ? internal::PairedSaveStep::JournalMade : internal::PairedSaveStep::JournalUpdated);
    return Status::success();
}

Result<std::optional<std::string>> putBackPairedSave(const std::string& path) {
    return putBackPairedSaveWithin(
        path, internal::holdsWriteLock() ? std::chrono::milliseconds(0) : kWriteLockWait);
}

namespace internal {

PairedWriteAttempt::~PairedWriteAttempt() {
    if (t_active) t_active->giveBackUnchanged();
}

Status noteWholeFileChange(const std::string& target, int newContents) {
    if (!t_active) return Status::success();
    return t_active->noteChange(target, newContents);
}

bool noteFlushFailed(const std::string& target, const Error& why) {
    if (!t_active || !t_active->entryOf(target)) return false;
    if (!t_active->m_notLasting) t_active->m_notLasting = why;
    return true;
}

Status beforeWriteLock(const std::string& path) {
    if (t_active && t_active->entryOf(path)) return t_active->take();
    // A save made while this thread holds another folder's lock waits for no journal either.
    auto back =
        putBackPairedSaveWithin(path, holdsWriteLock() ? std::chrono::milliseconds(0) : kWriteLockWait);
    if (!back) return back.error();
    return Status::success();
}

void setPairedSaveStepHook(std::function<void(PairedSaveStep)> hook) { pairedStepHook() = std::move(hook); }

}  // namespace internal

}  // namespace platform
