// Another program that holds a settings store in an exclusive transaction, as a program using
// plain SQLite can: nobody else writes the store until this one lets go.
//   settings_holder <store> [everything]
// With "everything" (in exclusive locking mode, which only a program alone with the store
// gets) nobody reads it either. Prints "held" once it holds the store, and lets go when its
// standard input ends.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 3;
    if (argc == 3 &&
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return 4;
    }
    for (const char* sql : {"BEGIN EXCLUSIVE", "SELECT count(*) FROM settings"}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return 4;
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {}
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
