#pragma once
// A SQLite file system whose database locks belong to the connection's own open file
// description (Linux "OFD" record locks) instead of to the process.
//
// SQLite's ordinary locks are POSIX record locks, which belong to the process: whenever any
// code in the process opens and closes the database file (a file browser probing it, a copy,
// a checksum), the kernel drops every lock the process held on it, and another program then
// believes it is alone with the database. Locks on a descriptor of the connection's own are
// released only when that descriptor closes, so nothing else in the process can take them
// away. The same holds for the locks on the write-ahead log's shared-memory index. They use
// the same bytes as SQLite's own locks and conflict with them, so a program using plain SQLite
// on the same files is still kept out correctly.

namespace platform {

/// Registers the file system on first use (thread-safe) and gives its name for
/// sqlite3_open_v2; null when it cannot be registered.
const char* ofdLockingVfsName();

}  // namespace platform
