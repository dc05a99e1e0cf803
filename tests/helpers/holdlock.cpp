// Another program holding the book: opens it through the sqlite3 C API,
// takes an exclusive lock (BEGIN EXCLUSIVE), runs the SQL it is given inside
// that transaction, prints "locked" and waits. A line "commit" on its input
// commits; any other line, or the end of its input, rolls back. It prints
// "released" and ends.
//
//     orisande_test_holdlock BOOK [SQL]

#include <cstdio>
#include <cstring>
#include <sqlite3.h>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOOK [SQL]\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        (argc > 2 && sqlite3_exec(db, argv[2], nullptr, nullptr, nullptr) != SQLITE_OK)) {
        std::fprintf(stderr, "holdlock: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    char line[64] = {};
    const bool commit =
        std::fgets(line, sizeof line, stdin) && std::strncmp(line, "commit", 6) == 0;
    const int rc = sqlite3_exec(db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("released\n");
    std::fflush(stdout);
    return rc == SQLITE_OK ? 0 : 1;
}
