#include "platform/core/sqlite_ofd_vfs.h"

#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr const char* kVfsName = "quorvane-ofd";

// SQLite's lock bytes (its os.h), so these locks and a plain SQLite program's exclude each other.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
// SQLite's shared-memory lock bytes: eight slots from byte 120, then the "someone is attached"
// byte that tells the first user of the index to reset it.
constexpr off_t kIndexLockBase = 120;
constexpr off_t kIndexAttachedByte = kIndexLockBase + SQLITE_SHM_NLOCK;
constexpr off_t kPageSize = 4096;

// The base file system reads and writes without locking of its own; every lock is taken here.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs{};

// The shared-memory index of a database in write-ahead mode ("<database>-shm"), mapped by one
// connection, with the locks SQLite asks for held on this connection's own descriptor.
struct SharedIndex {
    int fd = -1;
    std::string path;
    std::vector<void*> regions;
    std::size_t regionSize = 0;
    // An index this program may only read: SQLite reads the log into memory of its own and
    // takes its read locks here (see attachIndex).
    bool readOnly = false;
};

// One open file: SQLite's handle for it, the base file system's handle behind it (in the
// same allocation) and, for a main database, the descriptor that carries the locks.
struct LockedFile {
    sqlite3_file handle;
    int lockFd;
    int level;
    const char* name;
    SharedIndex* index;
    sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

LockedFile* asLocked(sqlite3_file* f) { return reinterpret_cast<LockedFile*>(f); }

// 0 when set; else the errno (EAGAIN or EACCES when another holder is in the way).
int setLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    lock.l_pid = 0;
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool heldByAnother(int err) { return err == EAGAIN || err == EACCES; }

int busyOr(int err, int ioError) { return heldByAnother(err) ? SQLITE_BUSY : ioError; }

void releaseIndex(LockedFile* file, bool remove) {
    SharedIndex* index = file->index;
    if (!index) return;
    for (void* region : index->regions) ::munmap(region, index->regionSize);
    if (index->fd >= 0) ::close(index->fd);  // releases its locks with it
    if (remove && !index->readOnly) ::unlink(index->path.c_str());
    delete index;
    file->index = nullptr;
}

int xClose(sqlite3_file* f) {
    LockedFile* file = asLocked(f);
    releaseIndex(file, false);
    const int rc = file->base()->pMethods ? file->base()->pMethods->xClose(file->base()) : SQLITE_OK;
    if (file->lockFd >= 0) ::close(file->lockFd);  // releases the locks with it
    file->lockFd = -1;
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xRead(b, buffer, amount, offset);
}

int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xWrite(b, buffer, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xTruncate(b, size);
}

int xSync(sqlite3_file* f, int flags) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xSync(b, flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xFileSize(b, size);
}

// The levels and their bytes follow SQLite's own POSIX locking: a reader holds a read lock on
// the shared range, a writer-to-be a write lock on the reserved byte, a writer waiting for the
// readers to leave a write lock on the pending byte (which keeps new readers out), and the
// writer a write lock on the whole shared range.
int xLock(sqlite3_file* f, int level) {
    LockedFile* file = asLocked(f);
    if (file->level >= level) return SQLITE_OK;
    if (file->lockFd < 0) return SQLITE_IOERR_LOCK;
    if (level == SQLITE_LOCK_SHARED) {
        if (int err = setLock(file->lockFd, F_RDLCK, kPendingByte, 1)) return busyOr(err, SQLITE_IOERR_LOCK);
        const int err = setLock(file->lockFd, F_RDLCK, kSharedFirst, kSharedSize);
        setLock(file->lockFd, F_UNLCK, kPendingByte, 1);
        if (err) return busyOr(err, SQLITE_IOERR_LOCK);
        file->level = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        if (int err = setLock(file->lockFd, F_WRLCK, kReservedByte, 1)) return busyOr(err, SQLITE_IOERR_LOCK);
        file->level = SQLITE_LOCK_RESERVED;
        return SQLITE_OK;
    }
    if (file->level < SQLITE_LOCK_PENDING) {
        if (int err = setLock(file->lockFd, F_WRLCK, kPendingByte, 1)) return busyOr(err, SQLITE_IOERR_LOCK);
        file->level = SQLITE_LOCK_PENDING;
    }
    if (level == SQLITE_LOCK_EXCLUSIVE) {
        // On failure the pending lock stays, so readers drain while the writer retries.
        if (int err = setLock(file->lockFd, F_WRLCK, kSharedFirst, kSharedSize)) {
            return busyOr(err, SQLITE_IOERR_LOCK);
        }
        file->level = SQLITE_LOCK_EXCLUSIVE;
    }
    return SQLITE_OK;
}

int xUnlock(sqlite3_file* f, int level) {
    LockedFile* file = asLocked(f);
    if (file->level <= level) return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        if (file->level >= SQLITE_LOCK_EXCLUSIVE &&
            setLock(file->lockFd, F_RDLCK, kSharedFirst, kSharedSize) != 0) {
            return SQLITE_IOERR_RDLOCK;
        }
        if (setLock(file->lockFd, F_UNLCK, kPendingByte, 2) != 0) return SQLITE_IOERR_UNLOCK;
        file->level = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (setLock(file->lockFd, F_UNLCK, kPendingByte, 2 + kSharedSize) != 0) return SQLITE_IOERR_UNLOCK;
    file->level = SQLITE_LOCK_NONE;
    return SQLITE_OK;
}

int xCheckReservedLock(sqlite3_file* f, int* reserved) {
    LockedFile* file = asLocked(f);
    if (file->level >= SQLITE_LOCK_RESERVED) {
        *reserved = 1;
        return SQLITE_OK;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kReservedByte;
    lock.l_len = 1;
    lock.l_pid = 0;
    if (file->lockFd < 0 || ::fcntl(file->lockFd, F_OFD_GETLK, &lock) != 0) {
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    }
    *reserved = lock.l_type != F_UNLCK;
    return SQLITE_OK;
}

int xFileControl(sqlite3_file* f, int op, void* arg) {
    LockedFile* file = asLocked(f);
    if (op == SQLITE_FCNTL_LOCKSTATE) {
        *static_cast<int*>(arg) = file->level;
        return SQLITE_OK;
    }
    sqlite3_file* b = file->base();
    return b->pMethods->xFileControl(b, op, arg);
}

int xSectorSize(sqlite3_file* f) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xSectorSize(b);
}

int xDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* b = asLocked(f)->base();
    return b->pMethods->xDeviceCharacteristics(b);
}

// Attaches to the index: the first user (nobody holds the attached byte) resets it, since
// what it holds may be left from a program that ended without detaching; every user then
// holds a read lock on the attached byte until it detaches.
int attachIndex(LockedFile* file) {
    auto index = std::make_unique<SharedIndex>();
    index->path = std::string(file->name) + "-shm";
    index->fd = ::open(index->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (index->fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // An index the program may not write: as SQLite's own file system does, a connection
        // that only reads then reads the log into memory of its own (xShmMap answers that the
        // index cannot be used), holding its read lock on the index that is there, so no writer
        // takes the log away meanwhile. Without an index there is nothing to lock, and the
        // database cannot be read with its log.
        index->fd = ::open(index->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (index->fd < 0) return SQLITE_CANTOPEN;
        index->readOnly = true;
        file->index = index.release();
        return SQLITE_OK;
    }
    if (index->fd < 0) return SQLITE_IOERR_SHMOPEN;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kIndexAttachedByte;
    probe.l_len = 1;
    if (::fcntl(index->fd, F_OFD_GETLK, &probe) != 0) {
        ::close(index->fd);
        return SQLITE_IOERR_LOCK;
    }
    if (probe.l_type == F_WRLCK) {
        ::close(index->fd);
        return SQLITE_BUSY;  // another user is resetting it right now
    }
    if (probe.l_type == F_UNLCK && setLock(index->fd, F_WRLCK, kIndexAttachedByte, 1) == 0) {
        // A few bytes, less than the index header: SQLite rebuilds the index from the log.
        if (::ftruncate(index->fd, 3) != 0) {
            ::close(index->fd);
            return SQLITE_IOERR_SHMOPEN;
        }
    }
    if (int err = setLock(index->fd, F_RDLCK, kIndexAttachedByte, 1)) {
        ::close(index->fd);
        return busyOr(err, SQLITE_IOERR_LOCK);
    }
    file->index = index.release();
    return SQLITE_OK;
}

int xShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    LockedFile* file = asLocked(f);
    *out = nullptr;
    if (!file->name) return SQLITE_IOERR_SHMOPEN;
    if (!file->index) {
        if (int rc = attachIndex(file); rc != SQLITE_OK) return rc;
    }
    SharedIndex& index = *file->index;
    if (index.readOnly) return SQLITE_READONLY_CANTINIT;
    index.regionSize = static_cast<std::size_t>(regionSize);
    const auto wanted = static_cast<std::size_t>(region) + 1;
    if (index.regions.size() < wanted) {
        struct stat st {};
        if (::fstat(index.fd, &st) != 0) return SQLITE_IOERR_SHMSIZE;
        const off_t needed = static_cast<off_t>(wanted * index.regionSize);
        if (st.st_size < needed) {
            if (!extend) return SQLITE_OK;
            // Writing the last byte of every new page allocates it now, so a full disk is an
            // error here rather than a fault when the memory is touched.
            for (off_t page = st.st_size / kPageSize; page < needed / kPageSize; ++page) {
                if (::pwrite(index.fd, "", 1, page * kPageSize + kPageSize - 1) != 1)
                    return SQLITE_IOERR_SHMSIZE;
            }
        }
        while (index.regions.size() < wanted) {
            const off_t offset = static_cast<off_t>(index.regions.size() * index.regionSize);
            void* mapped =
                ::mmap(nullptr, index.regionSize, PROT_READ | PROT_WRITE, MAP_SHARED, index.fd, offset);
            if (mapped == MAP_FAILED) return SQLITE_IOERR_SHMMAP;
            index.regions.push_back(mapped);
        }
    }
    *out = index.regions[static_cast<std::size_t>(region)];
    return SQLITE_OK;
}

int xShmLock(sqlite3_file* f, int offset, int count, int flags) {
    LockedFile* file = asLocked(f);
    if (!file->index) return SQLITE_IOERR_SHMLOCK;
    const short type = (flags & SQLITE_SHM_UNLOCK)   ? F_UNLCK
                       : (flags & SQLITE_SHM_SHARED) ? F_RDLCK
                                                     : F_WRLCK;
    if (int err = setLock(file->index->fd, type, kIndexLockBase + offset, count)) {
        return busyOr(err, SQLITE_IOERR_SHMLOCK);
    }
    return SQLITE_OK;
}

void xShmBarrier(sqlite3_file*) { std::atomic_thread_fence(std::memory_order_seq_cst); }

int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    releaseIndex(asLocked(f), deleteFlag != 0);
    return SQLITE_OK;
}

// Version 2: shared memory, no memory-mapped reads.
const sqlite3_io_methods kMethods = {2,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     nullptr,
                                     nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    LockedFile* file = asLocked(f);
    file->handle.pMethods = nullptr;
    file->lockFd = -1;
    file->level = SQLITE_LOCK_NONE;
    file->name = nullptr;
    file->index = nullptr;
    file->base()->pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, file->base(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        file->name = name;  // SQLite keeps the name for as long as the file is open
        // Write locks need a descriptor open for writing; a read-only database takes read locks only.
        file->lockFd = ::open(name, O_RDWR | O_CLOEXEC);
        if (file->lockFd < 0) file->lockFd = ::open(name, O_RDONLY | O_CLOEXEC);
        if (file->lockFd < 0) {
            file->base()->pMethods->xClose(file->base());
            return SQLITE_CANTOPEN;
        }
    }
    file->handle.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

const char* ofdLockingVfsName() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find("unix-none");
        if (!g_base) return;
        g_vfs = *g_base;
        g_vfs.pNext = nullptr;
        g_vfs.zName = kVfsName;
        g_vfs.szOsFile = static_cast<int>(sizeof(LockedFile)) + g_base->szOsFile;
        g_vfs.xOpen = xOpen;
        registered = sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
    });
    return registered ? kVfsName : nullptr;
}

}  // namespace platform
