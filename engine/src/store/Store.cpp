#include "engine/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <vector>

#include "engine/Platform.h"

namespace engine {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value TEXT NOT NULL)";
const char* const kSelect = "SELECT type, value FROM store WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO store (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const kDelete = "DELETE FROM store WHERE key = ?1";

// The prepared statements of the open database, reused by every read and write.
struct Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
};

// One statement set per database handle; the store holds one handle at a time.
Statements g_statements;

void finalizeStatements() {
    sqlite3_finalize(g_statements.select);
    sqlite3_finalize(g_statements.upsert);
    sqlite3_finalize(g_statements.remove);
    g_statements = Statements();
}

// Whether SQLite's own integrity check finds the file damaged (or cannot even run on it).
bool failsIntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    bool damaged = true;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            damaged = !verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok";
        }
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return damaged;
}

// Damage that means the file is not a usable store; anything else (busy, no permission, no
// directory) leaves the file alone, since moving it aside would throw away good data. A plain
// error (a statement refused: a table of another shape, a schema the game did not write) is
// damage only when the integrity check says the file is damaged.
bool isDamage(int code, const std::string& path) {
    int primary = code & 0xff;
    if (primary == SQLITE_ERROR) return failsIntegrityCheck(path);
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH;
}

// Opens and checks one database file and prepares its statements into `out`. On failure
// returns null and sets `code` and `message`.
sqlite3* openChecked(const std::string& path, Statements& out, int& code, std::string& message) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int rc) -> sqlite3* {
        code = rc;
        message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_busy_timeout(db, 2000);
    // A killed process loses nothing committed in WAL mode with NORMAL sync; only a power cut
    // may roll back the last writes, never corrupt the file.
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema};
    for (const char* sql : setup) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    // Read every page once: a truncated or damaged file shows here rather than on a later read.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    bool ok = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) return fail(rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    // A table of another shape (an unrelated database) fails here.
    Statements s;
    if ((rc = sqlite3_prepare_v2(db, kSelect, -1, &s.select, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db, kUpsert, -1, &s.upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db, kDelete, -1, &s.remove, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(s.select);
        sqlite3_finalize(s.upsert);
        sqlite3_finalize(s.remove);
        return fail(rc);
    }
    out = s;
    return db;
}

// Renames the database and its journals out of the way; a stale journal left beside a fresh
// database would be replayed into it. False, with the file and its journals left as they are,
// when the database cannot be renamed.
bool moveAside(const std::string& path) {
    std::string suffix = ".corrupt-" + std::to_string(long(std::time(nullptr)));
    std::string target = path + suffix;
    for (int n = 1; std::FILE* f = std::fopen(target.c_str(), "rb"); ++n) {
        std::fclose(f);
        target = path + suffix + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        const int error = errno;
        logError("Store: database %s could not be read, nor moved aside to %s (%s); values stay in memory",
                 path.c_str(), target.c_str(), std::strerror(error));
        return false;
    }
    for (const char* journal : {"-wal", "-journal"}) {
        std::string from = path + journal;
        if (std::FILE* f = std::fopen(from.c_str(), "rb")) {
            std::fclose(f);
            std::rename(from.c_str(), (target + journal).c_str());
        }
    }
    std::remove((path + "-shm").c_str());
    logWarning("Store: database %s could not be read; moved aside to %s, starting from defaults", path.c_str(),
               target.c_str());
    return true;
}

bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || std::isnan(v)) return false;
    out = v;
    return true;
}

// A stored value as a number, for the integer, boolean and float reads.
bool numericValue(Store::Type type, const std::string& text, double& out) {
    long long i = 0;
    switch (type) {
        case Store::Type::Integer:
        case Store::Type::Boolean:
            if (!parseLong(text, i)) return false;
            out = double(i);
            return true;
        case Store::Type::Float: return parseDouble(text, out);
        case Store::Type::String: return false;
    }
    return false;
}

// The shortest text that reads back as the same float (0.1f is "0.1", not "0.100000001").
std::string formatFloat(float value) {
    char buffer[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}   // namespace

Store& Store::instance() {
    static Store store;
    return store;
}

Store::Store() { openDatabase(":memory:"); }

Store::~Store() {
    finalizeStatements();
    sqlite3_close_v2(db_);
}

// Replaces the current handle (closed first, so the file is released) with `path`. Values not
// yet written belong to the old handle and go with it.
bool Store::openDatabase(const std::string& path) {
    finalizeStatements();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    unwritten_.clear();
    batchDepth_ = 0;
    failing_ = false;
    int code = SQLITE_OK;
    std::string message;
    Statements statements;
    sqlite3* db = openChecked(path, statements, code, message);
    if (!db && isDamage(code, path)) {
        // A file that stays where it is is not opened again: the game would write into it.
        if (!moveAside(path)) return false;
        db = openChecked(path, statements, code, message);
    }
    if (!db) {
        logError("Store: cannot open %s (%s); values stay in memory", path.c_str(), message.c_str());
        return false;
    }
    db_ = db;
    g_statements = statements;
    if (path != ":memory:") path_ = path;
    return true;
}

bool Store::open(const std::string& path) {
    close();
    if (openDatabase(path)) return true;
    openDatabase(":memory:");
    return false;
}

bool Store::openCopy(const std::string& path) {
    close();
    sqlite3* src = nullptr;
    sqlite3_stmt* rows = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(src, "SELECT key, type, value FROM store", -1, &rows, nullptr) == SQLITE_OK;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        sqlite3_stmt* upsert = g_statements.upsert;
        sqlite3_reset(upsert);
        for (int column : {0, 2})
            sqlite3_bind_text(upsert, column + 1, reinterpret_cast<const char*>(sqlite3_column_text(rows, column)),
                              sqlite3_column_bytes(rows, column), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, sqlite3_column_int(rows, 1));
        ok = sqlite3_step(upsert) == SQLITE_DONE;
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ok)
        logError("Store: cannot read the store %s (%s); starting from an empty one", path.c_str(),
                 src ? sqlite3_errmsg(src) : "cannot open");
    sqlite3_finalize(rows);
    sqlite3_close_v2(src);
    return ok;
}

void Store::close() {
    batchDepth_ = 0;
    if (!flush())
        logError("Store: closing %s with %zu values unwritten; they are lost", path_.c_str(), unwritten_.size());
    openDatabase(":memory:");
}

namespace {

// Reads (type, value) of a key from the file; false when absent or unreadable.
bool readRow(sqlite3* db, const std::string& key, Store::Type& type, std::string& text) {
    sqlite3_stmt* s = g_statements.select;
    if (!db || !s) return false;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    bool found = false;
    if (rc == SQLITE_ROW) {
        int t = sqlite3_column_int(s, 0);
        const unsigned char* v = sqlite3_column_text(s, 1);
        if (t >= int(Store::Type::Integer) && t <= int(Store::Type::String)) {
            type = Store::Type(t);
            text.assign(v ? reinterpret_cast<const char*>(v) : "", size_t(sqlite3_column_bytes(s, 1)));
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        logError("Store: reading %s failed: %s", key.c_str(), sqlite3_errmsg(db));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

// Runs the upsert (with a type and text) or the delete (without) for one key; true when done.
bool runKeyStatement(sqlite3_stmt* s, const std::string& key, const Store::Type* type, const std::string* text) {
    if (!s) return false;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (type) sqlite3_bind_int(s, 2, int(*type));
    if (text) sqlite3_bind_text(s, 3, text->data(), int(text->size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return done;
}

}   // namespace

bool Store::read(const std::string& key, Type& type, std::string& text) {
    auto it = unwritten_.find(key);
    if (it == unwritten_.end()) return readRow(db_, key, type, text);
    if (it->second.removed) return false;
    type = it->second.type;
    text = it->second.text;
    return true;
}

void Store::write(const std::string& key, Pending value) {
    unwritten_[key] = std::move(value);
    if (batchDepth_ == 0) flush();
}

void Store::beginBatch() { ++batchDepth_; }

void Store::commitBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) flush();
}

// Every unwritten value in one transaction: all of them reach the file or none does.
bool Store::flush() {
    if (unwritten_.empty()) return true;
    if (!db_) return false;
    // One value is one statement, a transaction of its own already.
    const bool several = unwritten_.size() > 1;
    bool ok = !several || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = unwritten_.begin(); ok && it != unwritten_.end(); ++it) {
        const Pending& p = it->second;
        ok = p.removed ? runKeyStatement(g_statements.remove, it->first, nullptr, nullptr)
                       : runKeyStatement(g_statements.upsert, it->first, &p.type, &p.text);
    }
    if (ok && several) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!failing_)
            logWarning(
                "Store: writing %zu values to %s failed (%s); they stay in memory and are written again "
                "later",
                unwritten_.size(), path_.empty() ? ":memory:" : path_.c_str(), reason.c_str());
        failing_ = true;
        return false;
    }
    if (failing_) log("Store: %zu values kept in memory are written to %s now", unwritten_.size(), path_.c_str());
    failing_ = false;
    std::vector<std::string> keys;
    if (writeListener_)
        for (const auto& entry : unwritten_) keys.push_back(entry.first);
    unwritten_.clear();
    // The listener is the host's; what it throws stays here (a batch commits in a destructor).
    for (const std::string& key : keys) {
        try {
            writeListener_(key);
        } catch (const std::exception& e) {
            logError("Store: the write listener failed on %s: %s", key.c_str(), e.what());
        } catch (...) {
            logError("Store: the write listener failed on %s", key.c_str());
        }
    }
    return true;
}

int Store::getIntegerForKey(const std::string& key, int defaultValue) {
    Type type;
    std::string text;
    double v = 0;
    if (!read(key, type, text) || !numericValue(type, text, v)) return defaultValue;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

bool Store::getBoolForKey(const std::string& key, bool defaultValue) {
    Type type;
    std::string text;
    double v = 0;
    if (!read(key, type, text) || !numericValue(type, text, v)) return defaultValue;
    return v != 0;
}

float Store::getFloatForKey(const std::string& key, float defaultValue) {
    Type type;
    std::string text;
    double v = 0;
    if (!read(key, type, text) || !numericValue(type, text, v)) return defaultValue;
    return float(v);
}

std::string Store::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Type type;
    std::string text;
    if (!read(key, type, text)) return defaultValue;
    return text;
}

void Store::setIntegerForKey(const std::string& key, int value) {
    write(key, Pending{Type::Integer, std::to_string(value), false});
}

void Store::setBoolForKey(const std::string& key, bool value) {
    write(key, Pending{Type::Boolean, value ? "1" : "0", false});
}

void Store::setFloatForKey(const std::string& key, float value) {
    write(key, Pending{Type::Float, formatFloat(value), false});
}

void Store::setStringForKey(const std::string& key, const std::string& value) {
    write(key, Pending{Type::String, value, false});
}

bool Store::hasKey(const std::string& key) {
    Type type;
    std::string text;
    return read(key, type, text);
}

void Store::removeKey(const std::string& key) {
    Pending removal;
    removal.removed = true;
    write(key, std::move(removal));
}

std::optional<std::string> Store::getText(const std::string& key) {
    Type type;
    std::string text;
    if (!read(key, type, text)) return std::nullopt;
    return text;
}

std::optional<Store::Type> Store::getType(const std::string& key) {
    Type type;
    std::string text;
    if (!read(key, type, text)) return std::nullopt;
    return type;
}

}   // namespace engine
