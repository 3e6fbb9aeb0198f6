// The persistent store: defaults, types and conversions, survival across reopen, batches of
// writes, writes on a full disk, and broken database files moved aside.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "TmpfsMount.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using engine::Store;

namespace {

// Exercises the process-wide store through reads, writes, batches and recovery, with a temporary
// directory per test. The fixture closes the store around each test, so a test works on values in
// memory until it calls open(), and on a file after that. Log lines are collected in logs_, and
// many tests count them to tell silent success from a reported problem. What reached the file is
// checked by reopening it or through a separate SQLite connection, because the store's own getters
// also return values that are not written yet.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/reef_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/store.db";
        // The store outlives each test, so it is closed first; tests that never call open() count
        // on finding no keys from an earlier one.
        Store::instance().close();
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        Store::instance().close();
        // The sink captures this fixture, so it has to go before the fixture is destroyed; close()
        // comes before it so that lines logged while closing still have a place to go.
        engine::setLogSink(nullptr);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Names come in readdir order, which is unspecified, so compare the whole list only when one
    // entry is expected. Dot files are skipped, and a directory that cannot be opened gives an
    // empty list.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& path, const std::string& bytes) const {
        // The stream is a temporary that is destroyed at the end of the statement, so the bytes
        // are flushed and the file is closed before the caller opens it as a database.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A real store file holding a few values, closed (and checkpointed) again.
    std::string makeValidDatabase() {
        Store& s = Store::instance();
        EXPECT_TRUE(s.open(path_));
        // The values alone are 200 x 50 = 10000 bytes, which spreads the file over several pages,
        // so the damage cases have pages beyond the first to break.
        for (int i = 0; i < 200; ++i) s.setStringForKey("filler" + std::to_string(i), std::string(50, 'x'));
        s.setIntegerForKey("coin_num", 1500);
        s.close();
        return read(path_);
    }
    std::string dir_, path_;
    std::vector<std::string> logs_;
};

// Nothing is opened, so this covers the store in memory. The typed getters answer an absent key
// with the caller's default, or 0 when none is given, while getText and getType return an empty
// optional.
TEST_F(StoreTest, AbsentKeysGiveTheReadersDefault) {
    Store& s = Store::instance();
    EXPECT_EQ(s.getIntegerForKey("lock_num", 1), 1);
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 0);
    EXPECT_TRUE(s.getBoolForKey("soundable", true));
    EXPECT_FLOAT_EQ(s.getFloatForKey("LevelPos", -1.0f), -1.0f);
    EXPECT_EQ(s.getStringForKey("LifeTime", "1969-12-31-23-59-59"), "1969-12-31-23-59-59");
    EXPECT_FALSE(s.hasKey("coin_num"));
    EXPECT_FALSE(s.getText("coin_num").has_value());
    EXPECT_FALSE(s.getType("coin_num").has_value());
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndConvertBetweenNumbers) {
    Store& s = Store::instance();
    s.setIntegerForKey("i", -42);
    s.setBoolForKey("b", true);
    s.setFloatForKey("f", 7345.125f);
    s.setFloatForKey("tiny", 0.1f);
    s.setStringForKey("s", "2015-3-7-9-5-0");
    s.setStringForKey("empty", "");

    EXPECT_EQ(s.getIntegerForKey("i", 5), -42);
    EXPECT_FLOAT_EQ(s.getFloatForKey("i", 5), -42.0f);   // integer reads as a float
    EXPECT_TRUE(s.getBoolForKey("i"));
    EXPECT_EQ(s.getIntegerForKey("b"), 1);   // booleans are 0/1
    EXPECT_TRUE(s.getBoolForKey("b"));
    EXPECT_EQ(s.getFloatForKey("f"), 7345.125f);
    EXPECT_EQ(s.getFloatForKey("tiny"), 0.1f);   // exact round trip
    EXPECT_EQ(s.getIntegerForKey("f"), 7345);    // float reads as an integer
    EXPECT_EQ(s.getStringForKey("s", "x"), "2015-3-7-9-5-0");
    EXPECT_EQ(s.getStringForKey("empty", "default"), "");   // stored empty is not absent
    // A string does not convert to a number: the default.
    EXPECT_EQ(s.getIntegerForKey("s", 9), 9);
    EXPECT_TRUE(s.getBoolForKey("s", true));
    EXPECT_FLOAT_EQ(s.getFloatForKey("s", 2.5f), 2.5f);

    EXPECT_EQ(s.getType("b"), Store::Type::Boolean);
    EXPECT_EQ(s.getText("b"), "1");
    EXPECT_EQ(s.getText("i"), "-42");
    EXPECT_EQ(s.getText("tiny"), "0.1");   // the shortest text that reads back exactly
    EXPECT_EQ(s.getText("f"), "7345.125");

    // Overwriting changes the type; removing makes it absent again.
    s.setStringForKey("i", "text");
    EXPECT_EQ(s.getType("i"), Store::Type::String);
    EXPECT_EQ(s.getIntegerForKey("i", 3), 3);
    s.removeKey("i");
    EXPECT_FALSE(s.hasKey("i"));
}

TEST_F(StoreTest, KeysAndValuesWithQuotesAndBinaryAreStoredAsTheyAre) {
    Store& s = Store::instance();
    // The quotes and the SQL text would change a statement if the key were pasted into it, so the
    // key has to travel as plain data.
    std::string key = "it's \"quoted\"; DROP TABLE store; --";
    // The explicit length keeps all five bytes; without it the string would end at the zero byte
    // and hold just "a".
    std::string value("a\0b'c", 5);
    s.setStringForKey(key, value);
    EXPECT_EQ(s.getStringForKey(key), value);
    s.setIntegerForKey("after", 1);
    EXPECT_EQ(s.getIntegerForKey("after"), 1);
}

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getPath(), path_);
    s.setIntegerForKey("coin_num", 2400);
    s.setBoolForKey("musicable", false);
    s.setFloatForKey("LevelPos", 11520.5f);
    s.setStringForKey("loadMsg", "a|b|c");
    s.close();
    EXPECT_EQ(s.getPath(), "");
    // Back in memory: the file's values are not visible.
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 0);

    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 2400);
    // The default is the opposite of the stored value, so a lost key cannot pass as a kept one.
    EXPECT_FALSE(s.getBoolForKey("musicable", true));
    EXPECT_EQ(s.getFloatForKey("LevelPos", -1), 11520.5f);
    EXPECT_EQ(s.getStringForKey("loadMsg"), "a|b|c");
    EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, ACopyInMemoryStartsFromTheFileAndLeavesItAsItWas) {
    const std::string bytes = makeValidDatabase();
    Store& s = Store::instance();
    for (int round = 0; round < 2; ++round) {   // each copy from the file again
        ASSERT_TRUE(s.openCopy(path_));
        EXPECT_EQ(s.getPath(), "");
        EXPECT_EQ(s.getIntegerForKey("coin_num"), 1500);
        EXPECT_EQ(s.getStringForKey("filler7"), std::string(50, 'x'));
        s.setIntegerForKey("coin_num", 9);
        s.setBoolForKey("musicable", true);
        EXPECT_EQ(s.getIntegerForKey("coin_num"), 9);
        s.close();
    }
    EXPECT_EQ(read(path_), bytes) << "the file is only read";
    EXPECT_TRUE(logs_.empty());

    write(path_, "not a database at all, only some text");
    EXPECT_FALSE(s.openCopy(path_));
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 0) << "an empty store instead";
    s.setIntegerForKey("coin_num", 3);
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 3);
    EXPECT_FALSE(s.openCopy(dir_ + "/absent.db"));
    const std::vector<std::string> names = files();
    EXPECT_EQ(std::find(names.begin(), names.end(), "absent.db"), names.end()) << "no file is made";
}

TEST_F(StoreTest, EveryWriteIsOnDiskAtOnce) {
    // A second connection, as another process after a kill would see the file, reads each value
    // right after its write: nothing waits for close().
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    s.setIntegerForKey("coin_num", 800);
    sqlite3* other = nullptr;
    // Read-only, so the check cannot change the file it looks at; the store still has its own
    // connection open.
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT type, value FROM store WHERE key='coin_num'", -1, &q, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    // The type column holds the number of the enumerator, so renumbering Store::Type would change
    // the meaning of files already written.
    EXPECT_EQ(sqlite3_column_int(q, 0), int(Store::Type::Integer));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), "800");
    sqlite3_finalize(q);
    sqlite3_close(other);
}

// The stored text of a key as a second connection reads the file; "<absent>" when it is not there.
std::string onDisk(const std::string& path, const std::string& key) {
    sqlite3* other = nullptr;
    // Three outcomes: "<no file>" when the open fails, "<absent>" when there is no row or the
    // query cannot be prepared, and otherwise the stored text.
    std::string text = "<no file>";
    if (sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        text = "<absent>";
        if (sqlite3_prepare_v2(other, "SELECT value FROM store WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        }
        // If the prepare failed, q is still null and this does nothing. The statement must be
        // finalized before the close below, because sqlite3_close refuses a connection with live
        // statements.
        sqlite3_finalize(q);
    }
    // Runs after a failed open too, since SQLite usually hands back a handle even then; closing a
    // null one is harmless.
    sqlite3_close(other);
    return text;
}

TEST_F(StoreTest, ABatchReachesTheFileWholeAtItsOutermostCommit) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    s.setIntegerForKey("coin_num", 100);
    s.setIntegerForKey("prog_1", 7);
    {
        // A batch lasts as long as its scope, and leaving the braces commits it. The values before
        // it, 100 and 7, are already in the file and serve as the reference for the checks inside.
        Store::Batch pack;
        s.setIntegerForKey("coin_num", s.getIntegerForKey("coin_num") + 8000);
        {
            Store::Batch inner;   // a reward inside a larger one waits for the outer commit
            s.setIntegerForKey("prog_1", s.getIntegerForKey("prog_1") + 2);
            s.setIntegerForKey("prog_3", 2);
        }
        // A removal followed by a write of the same key must end as the write: prog_1 goes 7, 9,
        // absent, 9, and the file gets 9. spin_time below takes the opposite order and must leave
        // no row.
        s.removeKey("prog_1");
        s.setIntegerForKey("prog_1", 9);
        s.setStringForKey("spin_time", "2026-12-22");
        s.removeKey("spin_time");
        // This process reads its own writes; the file still holds the values before the batch.
        EXPECT_EQ(s.getIntegerForKey("coin_num"), 8100);
        EXPECT_EQ(s.getIntegerForKey("prog_3"), 2);
        EXPECT_FALSE(s.hasKey("spin_time"));
        // The inner batch has ended by now, yet none of its writes may show in the file while the
        // outer one is open.
        EXPECT_EQ(onDisk(path_, "coin_num"), "100");
        EXPECT_EQ(onDisk(path_, "prog_1"), "7");
        EXPECT_EQ(onDisk(path_, "prog_3"), "<absent>");
    }
    EXPECT_EQ(onDisk(path_, "coin_num"), "8100");
    EXPECT_EQ(onDisk(path_, "prog_1"), "9");
    EXPECT_EQ(onDisk(path_, "prog_3"), "2");
    EXPECT_EQ(onDisk(path_, "spin_time"), "<absent>");
    EXPECT_EQ(s.unwrittenCount(), 0u);
    s.commitBatch();   // an unmatched commit does nothing
    EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, WritesOnAFullDiskStayInMemoryAndReachTheFileWhenThereIsRoom) {
    TmpfsMount disk(512);
    if (!disk.mounted()) GTEST_SKIP() << "no full-disk test: " << disk.reason();
    const std::string path = disk.path("store.db");
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path));
    s.setIntegerForKey("coin_num", 100);
    disk.fill();

    // A purchase on the full disk: the game goes on with it, one line says so.
    {
        Store::Batch pack;
        s.setIntegerForKey("coin_num", 8100);
        s.setIntegerForKey("prog_1", 2);
    }
    // The batch left two keys unwritten and these add 50 different ones, which makes the 52
    // expected from unwrittenCount().
    for (int i = 0; i < 50; ++i) s.setStringForKey("filler" + std::to_string(i), std::string(2000, 'x'));
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 8100);
    EXPECT_EQ(s.getIntegerForKey("prog_1"), 2);
    EXPECT_EQ(s.unwrittenCount(), 52u);
    EXPECT_EQ(onDisk(path, "coin_num"), "100");
    EXPECT_EQ(onDisk(path, "prog_1"), "<absent>");
    // One failed batch and 50 more unwritten values give a single line, so a full disk does not
    // flood the log. The failing flush() below adds none either.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("failed"), std::string::npos) << logs_[0];
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(logs_.size(), 1u);

    // Room again: the next write takes every kept value along, in one transaction.
    disk.emptyFiller();
    // This write concerns just lock_num, but a success here must also carry the 52 kept values, so
    // the count drops to 0.
    s.setIntegerForKey("lock_num", 3);
    EXPECT_EQ(s.unwrittenCount(), 0u);
    EXPECT_EQ(onDisk(path, "coin_num"), "8100");
    EXPECT_EQ(onDisk(path, "prog_1"), "2");
    EXPECT_EQ(onDisk(path, "lock_num"), "3");
    // The second line reports the recovery, which makes one line for the start of the trouble and
    // one for its end.
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[1].find("written"), std::string::npos) << logs_[1];

    // Full again, and the game goes to the background once there is room: flush() writes it.
    disk.fill();
    s.setIntegerForKey("coin_num", 9100);
    EXPECT_EQ(onDisk(path, "coin_num"), "8100");
    disk.emptyFiller();
    // No new write happens after the room returns, so flush() alone has to bring 9100 to the file.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(onDisk(path, "coin_num"), "9100");
    s.close();
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 9100);
    EXPECT_EQ(s.getIntegerForKey("prog_1"), 2);
    // disk is a local that is destroyed before TearDown runs, so the store lets go of its file
    // while the mount still exists.
    s.close();
}

struct BrokenFile {
    const char* name;
    // Gets the bytes of a valid store and returns the damaged ones; a case may ignore its input
    // and make up its own content.
    std::function<std::string(const std::string& valid)> make;
};

TEST_F(StoreTest, BrokenDatabaseIsMovedAsideAndAFreshOneStarts) {
    // The truncated case cuts at half the size plus 17, which does not fall on a page boundary:
    // 20480 bytes become 10257, two full 4096-byte pages and 2065 bytes of a third.
    const BrokenFile cases[] = {
        {"garbage", [](const std::string&) { return std::string(8192, '\x5a'); }},
        {"text", [](const std::string&) { return std::string("coin_num=99999\n"); }},
        {"header only", [](const std::string& v) { return v.substr(0, 100); }},
        {"truncated", [](const std::string& v) { return v.substr(0, v.size() / 2 + 17); }},
        {"flipped page headers",
         [](const std::string& v) {
             // Starts at the second page, so the file header stays intact and the file still looks
             // like a database; the damage is found only by reading further in.
             std::string b = v;
             for (size_t page = 4096; page + 16 < b.size(); page += 4096)
                 for (size_t i = 0; i < 12; ++i) b[page + i] = char(~b[page + i]);
             return b;
         }},
        {"flipped file header",
         [](const std::string& v) {
             // The first 16 bytes are the signature every SQLite file starts with. The XOR changes
             // each of them, for example 'S' (0x53) to 0x12.
             std::string b = v;
             for (size_t i = 0; i < 16; ++i) b[i] = char(b[i] ^ 0x41);
             return b;
         }},
    };
    std::string valid = makeValidDatabase();
    // More than 12288 bytes means there are pages at 4096 and 8192 for the page header case to
    // flip.
    ASSERT_GT(valid.size(), 3 * 4096u);
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The star stands outside the quotes so the shell expands it. This removes the files set
        // aside by the previous case, which would otherwise be picked up below.
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'/*").c_str()), 0);
        std::string broken = c.make(valid);
        write(path_, broken);
        logs_.clear();

        Store& s = Store::instance();
        // Recovery counts as a successful open: the caller gets a working file and learns of the
        // damage from the log.
        EXPECT_TRUE(s.open(path_));
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("moved aside"), std::string::npos) << logs_[0];
        // Fresh defaults, and the fresh file works across a reopen.
        EXPECT_EQ(s.getIntegerForKey("coin_num", 0), 0);
        s.setIntegerForKey("coin_num", 7);
        s.close();
        EXPECT_TRUE(s.open(path_));
        EXPECT_EQ(s.getIntegerForKey("coin_num"), 7);
        s.close();
        // The broken bytes are kept beside it, unchanged, for a later look.
        std::string aside;
        // A write-ahead log may have been moved aside under a similar name, so it is skipped to
        // find the database itself.
        for (const std::string& f : files())
            if (f.find("store.db.corrupt-") == 0 && f.find("-wal") == std::string::npos) aside = f;
        ASSERT_FALSE(aside.empty());
        // A byte for byte match means the open must not repair or rewrite the damaged file before
        // moving it.
        EXPECT_EQ(read(dir_ + "/" + aside), broken);
    }
}

TEST_F(StoreTest, EmptyFileIsANewDatabaseNotDamage) {
    // SQLite treats a file of zero length as a new database, so no log line may appear and nothing
    // counts as broken.
    write(path_, "");
    Store& s = Store::instance();
    EXPECT_TRUE(s.open(path_));
    EXPECT_TRUE(logs_.empty());
    s.setBoolForKey("soundable", false);
    s.close();
    EXPECT_TRUE(s.open(path_));
    EXPECT_FALSE(s.getBoolForKey("soundable", true));
}

// A sound database whose table is not the store's: SQLite refuses the store's statements with a
// plain error, but its integrity check finds nothing wrong, so nothing in it is thrown away.
TEST_F(StoreTest, UnrelatedSoundDatabaseIsLeftAsItIs) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE store (a INTEGER); INSERT INTO store VALUES (1)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    Store& s = Store::instance();
    EXPECT_FALSE(s.open(path_));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("cannot open"), std::string::npos) << logs_[0];
    EXPECT_EQ(logs_[0].find("moved aside"), std::string::npos) << logs_[0];
    for (const std::string& f : files()) EXPECT_EQ(f.find(".corrupt-"), std::string::npos) << f;
    s.setIntegerForKey("lock_num", 4);
    EXPECT_EQ(s.getIntegerForKey("lock_num", 1), 4);
    s.close();
    // Its own row is still there.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    int rows = 0;
    EXPECT_EQ(sqlite3_exec(
                  db, "SELECT a FROM store WHERE a = 1",
                  [](void* n, int, char**, char**) {
                      ++*static_cast<int*>(n);
                      return 0;
                  },
                  &rows, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1);
}

// A damaged file that cannot be renamed (here its aside name would be too long for the file
// system) is said to be so, not "moved aside", and is neither opened again nor written into.
TEST_F(StoreTest, DamagedFileThatCannotBeMovedAsideIsSaidSoAndLeftAlone) {
    const std::string path = dir_ + "/" + std::string(240, 's') + ".db";
    const std::string garbage(8192, '\x5a');
    write(path, garbage);
    Store& s = Store::instance();
    EXPECT_FALSE(s.open(path));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("nor moved aside"), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("File name too long"), std::string::npos) << logs_[0];
    EXPECT_EQ(logs_[0].find("starting from defaults"), std::string::npos) << logs_[0];
    s.setIntegerForKey("coin_num", 3);
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 3);
    s.close();
    EXPECT_EQ(read(path), garbage);
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(StoreTest, UnopenablePathKeepsTheStoreInMemoryAndMovesNothing) {
    // A directory where the file should be: not damage, so nothing is renamed.
    std::string path = dir_ + "/sub";
    ASSERT_EQ(std::system(("mkdir '" + path + "'").c_str()), 0);
    Store& s = Store::instance();
    // Unlike damage, this reports false, and the store goes on in memory.
    EXPECT_FALSE(s.open(path));
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_EQ(files(), std::vector<std::string>{"sub"});
    s.setIntegerForKey("coin_num", 3);
    EXPECT_EQ(s.getIntegerForKey("coin_num"), 3);
    // The parent directories do not exist and SQLite does not create them, so this open fails as
    // well.
    EXPECT_FALSE(s.open(dir_ + "/missing/dir/store.db"));
}

}   // namespace

// A host that keeps the database elsewhere (the browser page) hears of every committed change,
// after it is readable, and of nothing else.
TEST_F(StoreTest, WriteListenerHearsEachCommittedChangeWithItsValueInPlace) {
    ASSERT_TRUE(Store::instance().open(path_));
    std::vector<std::string> heard;
    Store::instance().setWriteListener([&](const std::string& key) {
        auto text = Store::instance().getText(key);
        heard.push_back(key + "=" + (text ? *text : "-"));
    });
    Store& store = Store::instance();
    store.setIntegerForKey("coin_num", 800);
    store.setBoolForKey("soundable", false);
    store.setFloatForKey("LevelPos", 0.5f);
    store.setStringForKey("LifeTime", "2026-12-24-7-0-0");
    store.getIntegerForKey("coin_num");
    store.hasKey("soundable");
    store.removeKey("LevelPos");
    {
        Store::Batch batch;
        store.setIntegerForKey("prog_0", 3);
        store.setIntegerForKey("coin_num", 200);
        EXPECT_EQ(heard.size(), 5u);   // not before the batch's commit
    }
    Store::instance().setWriteListener(nullptr);
    store.setIntegerForKey("coin_num", 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"coin_num=800", "soundable=0", "LevelPos=0.5",
                                               "LifeTime=2026-12-24-7-0-0", "LevelPos=-", "coin_num=200", "prog_0=3"}));
}

// The listener is the host's code: what it throws is logged, the batch still commits whole from
// its destructor, and the keys after the one that threw are heard too.
TEST_F(StoreTest, AThrowingWriteListenerNeverEscapesABatch) {
    ASSERT_TRUE(Store::instance().open(path_));
    Store& store = Store::instance();
    std::vector<std::string> heard;
    store.setWriteListener([&](const std::string& key) {
        heard.push_back(key);
        if (key == "coin_num") throw std::runtime_error("the host's copy failed");
        if (key == "lock_num") throw 7;
    });
    {
        Store::Batch batch;
        store.setIntegerForKey("coin_num", 200);
        store.setIntegerForKey("lock_num", 3);
        store.setIntegerForKey("prog_0", 1);
    }
    store.setIntegerForKey("coin_num", 300);
    store.setWriteListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"coin_num", "lock_num", "prog_0", "coin_num"}));
    EXPECT_EQ(logs_.size(), 3u);
    EXPECT_NE(logs_.at(0).find("the write listener failed on coin_num: the host's copy failed"), std::string::npos);
    EXPECT_NE(logs_.at(1).find("the write listener failed on lock_num"), std::string::npos);
    store.close();
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getIntegerForKey("coin_num"), 300);
    EXPECT_EQ(store.getIntegerForKey("lock_num"), 3);
    EXPECT_EQ(store.getIntegerForKey("prog_0"), 1);
}
