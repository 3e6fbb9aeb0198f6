// The persistent key-value store: one SQLite table (key, type, value); every write is its own
// transaction, so a killed process never leaves a half-written value, and a batch of writes is
// one transaction, so a reward of several values lands whole or not at all.
//
// A write that fails (a full disk) keeps its value in memory, where reads find it; it is written
// again with the next write, by flush() (the game calls it when it goes to the background) and
// by close(). One line is logged when writes start failing and one when they succeed again.
//
// A database that cannot be opened or read is moved aside (renamed with a ".corrupt-<time>"
// suffix), one line is logged, and a fresh one is created: the game starts from the defaults.
// A statement SQLite merely refuses (a table of another shape) counts as damage only when
// SQLite's integrity check finds the file damaged; otherwise, as when the file cannot be renamed,
// the file is left as it is and the values stay in memory, with one line saying so.
// Until open() is called the store lives in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

class Store {
public:
    enum class Type { Integer = 1, Boolean = 2, Float = 3, String = 4 };
    static Store& instance();
    ~Store();

    bool open(const std::string& path);   // false only if even a fresh database fails
    void close();                         // writes what is unwritten, then back to an in-memory store
    // Closes, then an in-memory store holding the values of the store file `path`, which is only
    // read (the bot's games, each from the same file). False, with one log line, when the file
    // cannot be read as a store: the store is then an empty one in memory.
    bool openCopy(const std::string& path);
    const std::string& getPath() const { return path_; }

    // Reads give the default when the key is absent or holds a value of another type that does
    // not convert (an integer reads as a float and back; booleans are integers 0/1).
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes between beginBatch() and commitBatch() are read back at once but reach the file
    // together at the commit. Batches nest: the outermost commit writes.
    void beginBatch();
    void commitBatch();
    class Batch;
    // Writes the values kept in memory after a failed write; true when none is left.
    bool flush();
    size_t unwrittenCount() const { return unwritten_.size(); }

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);
    // The stored value as text (booleans 0/1), nullopt when absent.
    std::optional<std::string> getText(const std::string& key);
    std::optional<Type> getType(const std::string& key);

    // Called with each written or removed key once it is committed to the file (a batch's keys
    // at its commit): a host whose file system is not the device's (the browser's) copies the
    // database out from there. What it throws is logged and goes no further, so a batch's
    // destructor never throws.
    using WriteListener = std::function<void(const std::string& key)>;
    void setWriteListener(WriteListener listener) { writeListener_ = std::move(listener); }

private:
    // A value not yet in the file: written, or removed when `removed`.
    struct Pending {
        Type type = Type::String;
        std::string text;
        bool removed = false;
    };
    Store();
    bool openDatabase(const std::string& path);
    void write(const std::string& key, Pending value);
    bool read(const std::string& key, Type& type, std::string& text);
    sqlite3* db_ = nullptr;
    std::string path_;
    std::map<std::string, Pending> unwritten_;
    int batchDepth_ = 0;
    bool failing_ = false;   // the last attempt to write failed
    WriteListener writeListener_;
};

// Scoped batch: the writes made while it lives land in one transaction when it ends.
class Store::Batch {
public:
    Batch() { Store::instance().beginBatch(); }
    ~Batch() { Store::instance().commitBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

}   // namespace engine
