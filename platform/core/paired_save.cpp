#include "platform/core/paired_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
// 0x00 char[16] magic "QUORVANE-PAIRJNL"
// 0x10 uint32 file count (2); the journal lies beside the first
// per file: uint32 path length, the path; uint8 1 when the file is changing, then
//           uint8 1 when the file was there, uint64 its old length, the old bytes,
//           uint64 the new length, uint64 the new bytes' FNV-1a hash
// end  uint64 FNV-1a hash of every byte before it
// A pointer: char[16] "QUORVANE-PAIRPTR", uint32 path length, the journal's path, uint64 hash.
constexpr std::array<char, 16> kJournalMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                             '-', 'P', 'A', 'I', 'R', 'J', 'N', 'L'};
constexpr std::array<char, 16> kPointerMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                             '-', 'P', 'A', 'I', 'R', 'P', 'T', 'R'};
constexpr std::string_view kPairMark = ".quorvane-pair";
// A paired save writes settings files, never an outing.
constexpr std::uint64_t kLargestPairJournal = 64u << 20;

using Entry = PairedSave::Entry;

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

// The file itself: links resolved, also for a file not yet there.
std::string realFileOf(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
    std::unique_ptr<char, decltype(&std::free)> folder(::realpath(internal::folderOf(path).c_str(), nullptr),
                                                       &std::free);
    if (folder) return std::string(folder.get()) + "/" + fileNameOf(path);
    return path;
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

Bytes pairJournalBytes(std::span<const Entry> entries) {
    Bytes bytes;
    ByteWriter out(bytes);
    out.chars(kJournalMagic);
    out.u32(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        out.u32(static_cast<std::uint32_t>(entry.path.size()));
        out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(entry.path.data()), entry.path.size()));
        out.u8(entry.changing ? 1 : 0);
        if (!entry.changing) continue;
        out.u8(entry.oldThere ? 1 : 0);
        out.u64(entry.oldBytes.size());
        out.bytes(entry.oldBytes);
        out.u64(entry.newLength);
        out.u64(entry.newHash);
    }
    out.u64(contentHashOf(bytes));
    return bytes;
}

Bytes pairPointerBytes(const std::string& journal) {
    Bytes bytes;
    ByteWriter out(bytes);
    out.chars(kPointerMagic);
    out.u32(static_cast<std::uint32_t>(journal.size()));
    out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(journal.data()), journal.size()));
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

// What lies under a pair name: a journal, a pointer to one, or bytes of neither (damaged).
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
    const bool journal = std::equal(kJournalMagic.begin(), kJournalMagic.end(), body.begin());
    const bool pointer = std::equal(kPointerMagic.begin(), kPointerMagic.end(), body.begin());
    ByteReader in(body, kJournalMagic.size());
    if (pointer) {
        parsed.journal = pathTextOf(in);
        if (in.overrun() || in.remaining() != 0 || parsed.journal.empty()) return parsed;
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
            entry.newLength = in.next<std::uint64_t>();
            entry.newHash = in.next<std::uint64_t>();
        }
        if (in.overrun() || entry.path.empty()) return parsed;
        parsed.entries.push_back(std::move(entry));
    }
    if (in.overrun() || in.remaining() != 0) return parsed;
    parsed.kind = PairFile::Kind::Journal;
    return parsed;
}

// Writes `bytes` under `at` in one step (a flushed temporary file renamed there) and gives the new
// file, open and locked, with the permissions and group of the file `like` names (those of a new
// file when it is not there): whoever may write that file may finish the save's put-back.
Result<UniqueFd> placeWholeLocked(const std::string& at, std::span<const std::uint8_t> bytes,
                                  const std::string& like) {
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
    if (::rename(temp->path.c_str(), at.c_str()) != 0) return internal::ioError("Cannot make", at, errno);
    unplaced.placed = true;
    return std::move(temp->fd);
}

std::string bothFilesNamed(std::span<const Entry> entries) {
    return entries[0].path + " with " + entries[1].path;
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

// Puts one file back as it stood before the save: into the bytes the save wrote, never into
// bytes another program wrote since. Whether the file was put back; `changedSince` when it holds
// bytes of neither.
Result<bool> putBackPairedFile(const Entry& entry, bool& changedSince) {
    if (!entry.changing) return false;
    auto now = fileBytesOf(entry.path);
    if (!now) {
        if (now.code() != ErrorCode::Refused) return now.error();
        changedSince = true;  // something else stands at the name now
        return false;
    }
    const bool holdsNew =
        now->has_value() && (*now)->size() == entry.newLength && contentHashOf(**now) == entry.newHash;
    if (!holdsNew) {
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
// maker could not replace anyway.
bool markedFor(const Entry& entry, std::size_t k, const std::string& journal) {
    const std::string mark = pairedJournalPathOf(entry.path);
    if (k == 0) return mark == journal;
    auto bytes = fileBytesOf(mark, -1, kLargestPairJournal);
    if (!bytes || !bytes->has_value()) return false;
    const PairFile pointer = parsePairFile(**bytes);
    return pointer.kind == PairFile::Kind::Pointer && pointer.journal == journal;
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
        const std::string& other = back[0] == entries[0].path ? entries[1].path : entries[0].path;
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

}  // namespace

std::string pairedJournalPathOf(const std::string& path) {
    return internal::folderOf(path) + "/." + fileNameOf(path) + std::string(kPairMark);
}

PairedSave::PairedSave(const std::string& first, const std::string& second) : m_outer(t_active) {
    m_entries.resize(2);
    m_entries[0].path = realFileOf(first);
    m_entries[1].path = realFileOf(second);
    t_active = this;
}

PairedSave::~PairedSave() {
    t_active = m_outer;
    if (m_journal.empty()) return;
    stepReached(internal::PairedSaveStep::BothWritten);
    // The journal going is the end of the save, made lasting before the save returns; the pointer
    // left without it names nothing.
    (void)internal::removeLastingly(m_journal);
    stepReached(internal::PairedSaveStep::JournalRemoved);
    ::unlink(pairedJournalPathOf(m_entries[1].path).c_str());
}

Status PairedSave::writeJournal() {
    auto held = placeWholeLocked(m_journal, pairJournalBytes(m_entries), m_entries[0].path);
    if (!held) return held.error();
    m_held = std::move(*held);
    return internal::syncFolder(m_journal);
}

Status PairedSave::noteChange(const std::string& target, int newContents) {
    const std::string real = realFileOf(target);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.path == real; });
    if (found == m_entries.end()) return Status::success();
    auto now = fileBytesOf(real);
    if (!now) return cannotMakePairJournal(m_entries, now.error());
    auto next = fileBytesOf(target, newContents);
    if (!next) return cannotMakePairJournal(m_entries, next.error());
    const bool first = m_journal.empty();
    const bool again = found->changing;
    // A file written twice in one save (put back after the other failed) keeps the bytes it held
    // before the save.
    if (!again) {
        found->changing = true;
        found->oldThere = now->has_value();
        found->oldBytes = now->has_value() ? std::move(**now) : Bytes{};
    }
    found->newLength = (*next)->size();
    found->newHash = contentHashOf(**next);
    if (first) {
        // The journal lies beside the file that changes first; the other file points to it.
        if (found != m_entries.begin()) std::swap(m_entries[0], m_entries[1]);
        m_journal = pairedJournalPathOf(m_entries[0].path);
        const std::string pointer = pairedJournalPathOf(m_entries[1].path);
        auto pointed = placeWholeLocked(pointer, pairPointerBytes(m_journal), m_entries[1].path);
        if (!pointed) {
            m_journal.clear();
            return cannotMakePairJournal(m_entries, pointed.error());
        }
        if (auto made = writeJournal(); !made) {
            ::unlink(m_journal.c_str());
            ::unlink(pointer.c_str());
            m_journal.clear();
            return cannotMakePairJournal(m_entries, made.error());
        }
        if (internal::folderOf(pointer) != internal::folderOf(m_journal))
            if (auto flushed = internal::syncFolder(pointer); !flushed) {
                ::unlink(m_journal.c_str());
                ::unlink(pointer.c_str());
                m_journal.clear();
                return cannotMakePairJournal(m_entries, flushed.error());
            }
        stepReached(internal::PairedSaveStep::JournalMade);
        return Status::success();
    }
    stepReached(internal::PairedSaveStep::FirstWritten);
    // Replaced in one step: a kill leaves the journal of before (the second file unchanged) or
    // this one.
    if (auto made = writeJournal(); !made) return cannotMakePairJournal(m_entries, made.error());
    stepReached(internal::PairedSaveStep::JournalUpdated);
    return Status::success();
}

Result<std::optional<std::string>> putBackPairedSave(const std::string& path) {
    const std::string at = pairedJournalPathOf(path);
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
        const std::string journal = named.kind == PairFile::Kind::Journal ? at : named.journal;
        // The save of this thread, running or being played back, is not one left behind.
        if ((t_active && t_active->journal() == journal) || (t_playing && *t_playing == journal))
            return std::optional<std::string>{};
        UniqueFd fd(::open(journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            const int err = errno;
            if (err == ENOENT && named.kind == PairFile::Kind::Pointer) {
                // The save ended: its journal went before its pointer.
                if (::unlink(at.c_str()) != 0 && errno != ENOENT)
                    return internal::ioError("Cannot remove the journal's pointer", at, errno);
                return std::optional<std::string>{};
            }
            if (err == ENOENT && attempt < 3) continue;
            return internal::ioError(
                leftByPairedSave(path, journal) + " cannot be opened to put it back:", journal, err);
        }
        // Any answer but "free" is a save that may still run.
        const int locked = internal::lockWithin(fd.get(), kWriteLockWait);
        if (locked == EWOULDBLOCK)
            return Error{ErrorCode::Timeout, "The file " + path + " cannot be read: another program of the " +
                                                 "suite has been saving it for " +
                                                 std::to_string(kWriteLockWait.count() / 1000) + " seconds"};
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
        const PairFile parsed = parsePairFile(**bytes);
        if (parsed.kind != PairFile::Kind::Journal)
            return Error{ErrorCode::BadFormat, leftByPairedSave(path, journal) +
                                                   " is damaged: remove it to read the file as it stands"};
        const std::string self = realFileOf(path);
        if (std::none_of(parsed.entries.begin(), parsed.entries.end(),
                         [&](const Entry& e) { return e.path == self; })) {
            // A pointer of another file's save, left behind: it names nothing of this file.
            if (named.kind == PairFile::Kind::Pointer) ::unlink(at.c_str());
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
                done.unmarked.push_back(file.path);
                continue;
            }
            bool changedSince = false;
            auto put = putBackPairedFile(file, changedSince);
            if (!put) {
                played = Error{put.code(), leftByPairedSave(path, journal) + " could not put " + file.path +
                                               " back: " + put.error().message};
                break;
            }
            if (*put) done.back.push_back(file.path);
            if (changedSince) done.changed.push_back(file.path);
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

namespace internal {

Status noteWholeFileChange(const std::string& target, int newContents) {
    if (!t_active) return Status::success();
    return t_active->noteChange(target, newContents);
}

void setPairedSaveStepHook(std::function<void(PairedSaveStep)> hook) { pairedStepHook() = std::move(hook); }

}  // namespace internal

}  // namespace platform
