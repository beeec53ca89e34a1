// The game's saved preferences and progress: 32-bit int and float values by string key,
// kept in one SQLite file. Every set is on disk before it returns; reads come from memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gw::persist {

// A store operation failed; what() names the file and carries SQLite's message.
class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const std::string& what, bool damaged = false, bool disk_full = false)
        : std::runtime_error(what), damaged_(damaged), disk_full_(disk_full) {}
    // The file is there but is no progress store this code can read (not a database, a damaged
    // one, or rows this code did not write), as opposed to one that cannot be reached.
    bool damaged() const { return damaged_; }
    // A write failed for want of space (the disk, or the process's file size limit).
    bool disk_full() const { return disk_full_; }

  private:
    bool damaged_;
    bool disk_full_;
};

// Not thread-safe: use one store from one thread (the game thread). Any string works as a
// key, including the empty string. A key holds one kind of value at a time.
// Movable; a moved-from store may only be destroyed or assigned to.
class ProgressStore {
  public:
    enum class Kind { Int, Float };
    struct Entry {
        std::string key;
        Kind kind;
        int32_t i;  // the value when kind == Int, else 0
        float f;    // the value when kind == Float, else 0
    };

    // Opens or creates the database at `db_file` (its folder must exist) and loads every
    // entry into memory. Throws StoreError naming the file if it cannot be opened, is not
    // an SQLite database, or holds entries this code did not write. A damaged file is
    // left on disk as it was, for the player or support to look at.
    static ProgressStore open(const std::filesystem::path& db_file);

    // As open(), but a damaged file (StoreError::damaged) does not stop the game: it is moved
    // aside with its -wal and -shm files as "<name>.corrupt" (".corrupt.2" and on when that is
    // taken; nothing is ever deleted) and a fresh store is opened. `set_aside` then says what
    // happened, in one line for the log; it stays empty otherwise. Other failures throw.
    static ProgressStore open_or_set_aside(const std::filesystem::path& db_file,
                                           std::string& set_aside);

    ProgressStore(ProgressStore&&) noexcept;
    ProgressStore& operator=(ProgressStore&&) noexcept;
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;
    ~ProgressStore();

    // The value stored under `key`, or `def` if the key is missing or holds the other kind.
    // From memory: no I/O, no allocation.
    int32_t get_int(std::string_view key, int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.f) const;

    // Stores `v` under `key`, replacing any value of either kind. Durable on return
    // (written and synced to disk). Floats read back bit-exact, NaN payloads and -0 too.
    // Throws StoreError on a write failure; the store then still reads the old value, as
    // the disk does.
    void set_int(std::string_view key, int32_t v);
    void set_float(std::string_view key, float v);

    // How a running game takes a failed write: with a handler installed, a set that cannot
    // reach the disk keeps the new value in memory (reads return it, and the game goes on
    // with it), hands the failure to `handler`, and returns instead of throwing. The next
    // set of the same key tries the disk again. An empty handler restores throwing.
    using WriteFailed = std::function<void(const StoreError&)>;
    void on_write_failure(WriteFailed handler) { on_write_failure_ = std::move(handler); }

    // Every entry, sorted by key (byte order).
    std::vector<Entry> entries() const;
    // The entry under `key`, or std::nullopt.
    std::optional<Entry> find(std::string_view key) const;

  private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };

    ProgressStore() = default;
    const Entry* lookup(std::string_view key) const;
    void put(std::string_view key, Kind kind, int32_t i, float f);

    std::string file_name_;  // for error messages
    std::unique_ptr<sqlite3, DbClose> db_;
    std::unique_ptr<sqlite3_stmt, StmtFinalize> upsert_;
    // Sorted by key: the store is small, so a binary search is as quick as a hash and
    // entries() comes out sorted for free.
    std::vector<Entry> cache_;
    WriteFailed on_write_failure_;
};

}  // namespace gw::persist
