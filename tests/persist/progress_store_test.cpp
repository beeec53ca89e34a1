#include "platform/persist/progress_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "persist/temp_dir.hpp"
#include "platform/persist/atomic_file.hpp"

// Counts every heap allocation in this test program, to show that reads allocate nothing.
namespace {
// Shared by the whole process, so a test compares two readings and never relies on the absolute
// value.
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// Replaces the global operator for everything linked into this program. malloc(0) may return null,
// which would look like a failure here, so a request for zero bytes asks for one.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both delete forms must hand it to
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace gw::persist {
namespace {

using Kind = ProgressStore::Kind;

class ProgressStoreTest : public ::testing::Test {
  protected:
    ProgressStore open() { return ProgressStore::open(db_file_); }

    // Runs SQL through a separate connection, as another program touching the file would.
    void raw_sql(const char* sql) {
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(sqlite3_open(db_file_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // error stays null when the SQL succeeds, and sqlite3_free accepts null, so the cleanup
        // below needs no branch.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Must be declared before db_file_, whose initializer calls dir_.path(); members are
    // initialized in declaration order.
    testing::TempDir dir_;
    std::filesystem::path db_file_ = dir_.path() / "prefs.sqlite";
};

TEST_F(ProgressStoreTest, ValuesRoundTripBitExactAcrossRestart) {
    const int32_t ints[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 42,
                            std::numeric_limits<int32_t>::max()};
    const float floats[] = {0.f,
                            -0.f,
                            0.1f,
                            -2.5f,
                            3.4028235e38f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(uint32_t{0x7fc01234})};  // NaN with a payload
    auto int_key = [](std::size_t n) { return "int." + std::to_string(n); };
    auto float_key = [](std::size_t n) { return "float." + std::to_string(n); };

    // The default 7 is in neither table, so a key that was lost shows up as a mismatch instead of
    // passing by luck.
    auto check = [&](const ProgressStore& store) {
        for (std::size_t n = 0; n < std::size(ints); ++n) {
            EXPECT_EQ(store.get_int(int_key(n), 7), ints[n]) << int_key(n);
        }
        for (std::size_t n = 0; n < std::size(floats); ++n) {
            // Bits are compared because == would accept 0 for -0 and would reject a NaN even
            // against itself.
            EXPECT_EQ(std::bit_cast<uint32_t>(store.get_float(float_key(n), 7.f)),
                      std::bit_cast<uint32_t>(floats[n]))
                << float_key(n);
        }
    };
    {
        // The inner scope destroys this store before the file is opened again, so the second check
        // cannot lean on its cache.
        ProgressStore store = open();
        for (std::size_t n = 0; n < std::size(ints); ++n)
            store.set_int(int_key(n), ints[n]);
        for (std::size_t n = 0; n < std::size(floats); ++n)
            store.set_float(float_key(n), floats[n]);
        check(store);
    }
    check(open());  // from disk, as after the game restarts
}

TEST_F(ProgressStoreTest, MissingKeysReadAsCallersDefault) {
    ProgressStore store = open();
    EXPECT_EQ(store.get_int("never.set"), 0);
    EXPECT_EQ(store.get_int("never.set", -5), -5);
    EXPECT_EQ(store.get_float("never.set"), 0.f);
    EXPECT_EQ(store.get_float("never.set", 1.5f), 1.5f);
    EXPECT_EQ(store.find("never.set"), std::nullopt);
    EXPECT_TRUE(store.entries().empty());
    // A near-miss on either side of a stored key must not match it.
    store.set_int("level", 3);
    // "leve" is a prefix of the stored key and "levels" extends it, so a comparison that ignored
    // either length would return 3.
    EXPECT_EQ(store.get_int("leve", -1), -1);
    EXPECT_EQ(store.get_int("levels", -1), -1);
}

TEST_F(ProgressStoreTest, CachedReadsDoNotAllocate) {
    ProgressStore store = open();
    // Longer than any small-string buffer, so building a std::string from it would allocate.
    const std::string hit = "achievements.zombie_slayer.progress";
    // Same length as hit and different only in the last letter, so the lookup has to compare the
    // whole key before it can miss.
    const std::string miss = "achievements.zombie_slayer.progresS";
    store.set_int(hit, 9);
    store.set_float("audio.music_volume_for_the_main_menu", 0.5f);

    int64_t sum = 0;
    // Read after the keys and entries have been built, so that their allocations fall outside the
    // measured span.
    const std::size_t before = g_allocations.load();
    for (int n = 0; n < 100; ++n) {
        sum += store.get_int(hit) + store.get_int(miss, 1);
        sum += static_cast<int64_t>(store.get_float("audio.music_volume_for_the_main_menu") * 2);
        // hit holds an int, so a float read of it yields the default 3 without touching the heap.
        sum += static_cast<int64_t>(store.get_float(hit, 3.f));
    }
    EXPECT_EQ(g_allocations.load(), before);
    // Each round adds 9 for the hit, 1 for the missing key's default, 0.5 * 2 = 1 for the volume
    // and 3 for the read of the wrong kind. That is 14 a round and 1400 in all, which shows the
    // reads were correct as well as free of allocations.
    EXPECT_EQ(sum, 100 * (9 + 1 + 1 + 3));
}

TEST_F(ProgressStoreTest, SetOfOtherKindReplacesEntryAndKind) {
    {
        ProgressStore store = open();
        // The two keys change kind in opposite directions, so that neither kind is favoured when
        // an entry is replaced.
        store.set_int("to.float", 5);
        store.set_float("to.float", 2.5f);
        store.set_float("to.int", 2.5f);
        store.set_int("to.int", 5);

        // Reading with the getter of the other kind gives the caller's default and never converts:
        // 2.5 does not come back as 2.
        EXPECT_EQ(store.get_int("to.float", -1), -1);
        EXPECT_EQ(store.get_float("to.float", -1.f), 2.5f);
        EXPECT_EQ(store.get_float("to.int", -1.f), -1.f);
        EXPECT_EQ(store.get_int("to.int", -1), 5);
    }
    ProgressStore store = open();
    auto a = store.find("to.float");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, Kind::Float);
    EXPECT_EQ(a->f, 2.5f);
    // The int field reads 0, not the 5 that was stored before the entry became a float.
    EXPECT_EQ(a->i, 0);
    auto b = store.find("to.int");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind, Kind::Int);
    EXPECT_EQ(b->i, 5);
    EXPECT_EQ(store.get_int("to.float", -1), -1);
    // Two keys and four writes leave two entries, so a change of kind replaces the row and adds
    // none.
    EXPECT_EQ(store.entries().size(), 2u);
}

TEST_F(ProgressStoreTest, EntriesSortedByKey) {
    ProgressStore store = open();
    store.set_int("zombies.killed", 10);
    store.set_float("audio.volume", 0.75f);
    store.set_int("level", 2);
    // Writing a key again must update its entry: the list still has three items, and this one
    // reads 11.
    store.set_int("zombies.killed", 11);

    auto check = [](const std::vector<ProgressStore::Entry>& all) {
        // Stops the lambda before the indexing below could run past a shorter list.
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0].key, "audio.volume");
        EXPECT_EQ(all[0].kind, Kind::Float);
        EXPECT_EQ(all[0].f, 0.75f);
        EXPECT_EQ(all[1].key, "level");
        EXPECT_EQ(all[2].key, "zombies.killed");
        EXPECT_EQ(all[2].i, 11);
    };
    // The order must hold both for a cache filled by writes out of order and for one loaded from
    // the file.
    check(store.entries());
    check(open().entries());
}

TEST_F(ProgressStoreTest, SetIsOnDiskBeforeItReturns) {
    // Stays alive through the reads below, so its destructor cannot be what brings the values to
    // disk.
    ProgressStore writer = open();
    writer.set_int("coins", 120);
    writer.set_float("best.time", 61.25f);
    // A second handle while the first stays open reads only what reached the database.
    ProgressStore reader = open();
    EXPECT_EQ(reader.get_int("coins"), 120);
    EXPECT_EQ(reader.get_float("best.time"), 61.25f);
}

TEST_F(ProgressStoreTest, OddKeysAreStoredVerbatim) {
    // These keys would break SQL built by pasting text together, act as patterns in a LIKE, or end
    // early as C strings. The last one passes its length, 3 + 1 + 6 = 10, because the constructor
    // without a length would stop at the nul.
    const std::string keys[] = {"",
                                "it's",
                                "\"quoted\"",
                                "a'); DROP TABLE prefs; --",
                                "semi;colon",
                                "%_* wildcards",
                                "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                                std::string("nul\0inside", 10)};
    {
        ProgressStore store = open();
        for (std::size_t n = 0; n < std::size(keys); ++n) {
            // Values start at 1, since 0 is what get_int returns for a missing key.
            store.set_int(keys[n], static_cast<int32_t>(n + 1));
        }
    }
    ProgressStore store = open();
    EXPECT_EQ(store.entries().size(), std::size(keys));
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        EXPECT_EQ(store.get_int(keys[n]), static_cast<int32_t>(n + 1)) << keys[n];
    }
    // The part before the embedded nul is a different key, so it must not find the value stored
    // under the longer one.
    EXPECT_EQ(store.get_int("nul"), 0);
}

TEST_F(ProgressStoreTest, FailedWriteLeavesCacheMatchingDisk) {
    {
        ProgressStore store = open();
        store.set_int("boom", 1);
        // Another program adds a trigger that refuses the next write of this key.
        raw_sql(
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
        try {
            // The refused write also changes the kind, so a cache updated before the database
            // would now hold a float.
            store.set_float("boom", 2.f);
            ADD_FAILURE() << "set did not fail";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("disk says no"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos) << e.what();
        }
        // The int is still readable and the float read gives its default, so neither value nor
        // kind moved.
        EXPECT_EQ(store.get_int("boom"), 1);
        EXPECT_EQ(store.get_float("boom", -1.f), -1.f);
        // Failing a second time shows that the first error did not leave the write in a state
        // where it passes unnoticed.
        EXPECT_THROW(store.set_int("boom", 3), StoreError);
        EXPECT_EQ(store.get_int("boom"), 1);
        // The statement stays usable for other keys.
        store.set_int("other", 4);
        EXPECT_EQ(store.entries().size(), 2u);
    }
    // The trigger is still in the file, but it fires on inserts only, so loading the old row is
    // not affected.
    ProgressStore store = open();
    EXPECT_EQ(store.get_int("boom"), 1);
    EXPECT_EQ(store.get_int("other"), 4);
}

TEST_F(ProgressStoreTest, WithAFailureHandlerAFailedWriteIsKeptInMemoryAndRetried) {
    ProgressStore store = open();
    store.set_int("level", 1);
    std::vector<std::string> failures;
    store.on_write_failure([&](const StoreError& e) { failures.push_back(e.what()); });
    raw_sql(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    store.set_int("level", 2);  // does not throw
    store.set_float("new", 0.5f);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("disk says no"), std::string::npos) << failures[0];
    EXPECT_EQ(store.get_int("level"), 2) << "the game goes on with the new value";
    EXPECT_EQ(store.get_float("new"), 0.5f);
    EXPECT_EQ(open().get_int("level"), 1) << "the disk still holds the old one";

    raw_sql("DROP TRIGGER refuse");
    store.set_int("level", 3);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(open().get_int("level"), 3);
}

TEST_F(ProgressStoreTest, DamagedFileIsReportedAndKept) {
    // SQLite takes an empty file for a new database, so the file needs content that does not start
    // with a valid header to be refused.
    const std::string garbage = std::string(4096, 'G') + "not a database";
    write_file_atomic(db_file_, garbage);
    try {
        open();
        ADD_FAILURE() << "opening garbage did not fail";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(db_file_.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    // The bytes must be the same as before: a failed open may not recreate or truncate the file.
    EXPECT_EQ(read_file(db_file_), garbage);
}

TEST_F(ProgressStoreTest, ForeignEntriesAreReportedNotGuessed) {
    // The temporary store creates the table and is gone at the end of the statement, before raw
    // SQL adds rows.
    open().set_int("fine", 1);
    // The columns are key, kind and value. Refused are the unknown kind 7, the int 4294967296 (one
    // more than 32 bits can hold), -1 as the bits of a float, and text where a number belongs.
    const char* bad_rows[] = {
        "INSERT INTO prefs VALUES('bad.kind', 7, 1)",
        "INSERT INTO prefs VALUES('too.big', 0, 4294967296)",
        "INSERT INTO prefs VALUES('float.bits', 1, -1)",
        "INSERT INTO prefs VALUES('text.value', 0, 'seven')",
    };
    for (const char* row : bad_rows) {
        SCOPED_TRACE(row);
        raw_sql(row);
        try {
            open();
            ADD_FAILURE() << "no error";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(db_file_.string()), std::string::npos);
        }
        // Removes the bad row before the next is added, so that each failure has one cause, and
        // keeps the good row for the final check.
        raw_sql("DELETE FROM prefs WHERE key <> 'fine'");
    }
    EXPECT_EQ(open().get_int("fine"), 1);
}

// A damaged store does not stop the game: it is kept beside a fresh one with its journal,
// under a name that never replaces an earlier one; a store that merely cannot be reached is
// still an error and nothing is moved.
TEST_F(ProgressStoreTest, DamagedFileIsSetAsideAndAFreshStoreOpens) {
    const std::string garbage = std::string(4096, 'G') + "not a database";
    for (const char* aside : {"prefs.sqlite.corrupt", "prefs.sqlite.corrupt.2"}) {
        SCOPED_TRACE(aside);
        write_file_atomic(db_file_, garbage);
        write_file_atomic(dir_.path() / "prefs.sqlite-wal", "journal");
        std::string said;
        ProgressStore store = ProgressStore::open_or_set_aside(db_file_, said);
        EXPECT_NE(said.find(aside), std::string::npos) << said;
        EXPECT_NE(said.find("not a database"), std::string::npos) << said;
        EXPECT_TRUE(store.entries().empty());
        store.set_int("fresh", 1);
        EXPECT_EQ(read_file(dir_.path() / aside), garbage);
        EXPECT_EQ(read_file(dir_.path() / (std::string(aside) + "-wal")), "journal");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "prefs.sqlite-wal.kept"));

    std::string said = "stale";
    EXPECT_EQ(ProgressStore::open_or_set_aside(db_file_, said).get_int("fresh"), 1);
    EXPECT_EQ(said, "");
    EXPECT_THROW(ProgressStore::open_or_set_aside(dir_.path() / "no" / "prefs.sqlite", said),
                 StoreError);
}

// A store the game refuses is left byte for byte as it was (not even switched to WAL), and an
// empty file is a damaged store, not a fresh install: a store the game wrote is never empty.
TEST_F(ProgressStoreTest, RefusedFilesAreLeftAsTheyWereAndAnEmptyOneIsDamaged) {
    raw_sql(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
        "value INTEGER NOT NULL) WITHOUT ROWID; INSERT INTO prefs VALUES('bad.kind', 7, 1)");
    const std::optional<std::string> before = read_file(db_file_);
    ASSERT_TRUE(before);
    EXPECT_THROW(open(), StoreError);
    EXPECT_EQ(read_file(db_file_), before);
    EXPECT_FALSE(std::filesystem::exists(db_file_.string() + "-wal"));

    write_file_atomic(db_file_, "");
    std::string said;
    ProgressStore store = ProgressStore::open_or_set_aside(db_file_, said);
    EXPECT_NE(said.find("empty"), std::string::npos) << said;
    EXPECT_NE(said.find("prefs.sqlite.corrupt"), std::string::npos) << said;
    EXPECT_EQ(read_file(dir_.path() / "prefs.sqlite.corrupt"), "");
}

TEST_F(ProgressStoreTest, MissingFolderIsAnError) {
    try {
        // SQLite creates a missing database file but not a missing folder above it.
        ProgressStore::open(dir_.path() / "no" / "prefs.sqlite");
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("no/prefs.sqlite"), std::string::npos) << e.what();
    }
}

TEST_F(ProgressStoreTest, MovedStoreKeepsWorking) {
    ProgressStore first = open();
    first.set_int("a", 1);
    ProgressStore second = std::move(first);
    second.set_int("b", 2);
    ProgressStore third = ProgressStore::open(dir_.path() / "other.sqlite");
    // The target already has other.sqlite open, so assignment must drop that database and take
    // over the one holding "a" and "b".
    third = std::move(second);
    third.set_int("c", 3);
    EXPECT_EQ(third.get_int("a") + third.get_int("b") + third.get_int("c"), 6);
    // All three keys are in the first file, so "c" followed the moved connection and did not go to
    // other.sqlite.
    EXPECT_EQ(open().entries().size(), 3u);
}

}  // namespace
}  // namespace gw::persist
