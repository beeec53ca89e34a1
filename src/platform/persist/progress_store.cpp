// ProgressStore on SQLite: WAL + synchronous=FULL so each set is one durable commit, and a
// sorted in-memory copy of the table so reads never touch SQLite.
#include "platform/persist/progress_store.hpp"
#include "platform/persist/move_aside.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

namespace gw::persist {

namespace {

// Values of prefs.kind on disk. Never renumber: old files hold these.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

// A float is stored as its IEEE-754 bit pattern in an INTEGER column: a REAL column would
// turn -0.0 into 0.0 and NaN into NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kHasTable =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// How long a set waits for another process holding the database's write lock.
constexpr int kBusyTimeoutMs = 1000;

bool key_less(const ProgressStore::Entry& e, std::string_view key) {
    return std::string_view(e.key) < key;
}

}  // namespace

void ProgressStore::DbClose::operator()(sqlite3* db) const {
    // close_v2 waits for any statement still alive, so destruction order cannot leak the db.
    sqlite3_close_v2(db);
}

void ProgressStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

ProgressStore::ProgressStore(ProgressStore&&) noexcept = default;
ProgressStore& ProgressStore::operator=(ProgressStore&&) noexcept = default;
ProgressStore::~ProgressStore() = default;

ProgressStore ProgressStore::open(const std::filesystem::path& db_file) {
    ProgressStore store;
    store.file_name_ = db_file.string();
    const std::string where = "progress store '" + store.file_name_ + "'";
    auto fail = [&](std::string_view what) -> StoreError {
        const char* message = store.db_ ? sqlite3_errmsg(store.db_.get()) : "out of memory";
        const int code = store.db_ ? (sqlite3_extended_errcode(store.db_.get()) & 0xff) : 0;
        return StoreError("cannot open " + where + ": " + std::string(what) + ": " + message,
                          code == SQLITE_NOTADB || code == SQLITE_CORRUPT);
    };

    // SQLite takes an empty file for a new database, but the game never leaves one: a store it
    // wrote holds at least its header, in the file or, before the first checkpoint, in the WAL.
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const auto size = fs::file_size(db_file, ec);
        std::error_code wal_ec;
        const auto wal = fs::file_size(db_file.string() + "-wal", wal_ec);
        if (!ec && size == 0 && (wal_ec || wal == 0))
            throw StoreError("cannot open " + where + ": the file is empty", true);
    }

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(store.file_name_.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    store.db_.reset(raw);  // owned even on failure, so it gets closed
    if (rc != SQLITE_OK) throw fail("open");
    sqlite3_busy_timeout(store.db_.get(), kBusyTimeoutMs);

    // Runs one fixed statement to completion; returns the first column of its first row.
    auto run = [&](const char* sql) {
        sqlite3_stmt* raw_stmt = nullptr;
        if (sqlite3_prepare_v2(store.db_.get(), sql, -1, &raw_stmt, nullptr) != SQLITE_OK) {
            throw fail(sql);
        }
        std::unique_ptr<sqlite3_stmt, StmtFinalize> stmt(raw_stmt);
        std::string first;
        int step;
        while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
            if (first.empty() && text != nullptr) first = reinterpret_cast<const char*>(text);
        }
        if (step != SQLITE_DONE) throw fail(sql);
        return first;
    };

    // Everything is read and checked before anything is written: a file this code refuses is
    // left exactly as it was. The first statement reads the header, so a damaged or foreign
    // file fails here.
    const bool has_table = run(kHasTable) != "0";
    sqlite3_stmt* raw_stmt = nullptr;
    if (has_table &&
        sqlite3_prepare_v2(store.db_.get(), kSelectAll, -1, &raw_stmt, nullptr) != SQLITE_OK) {
        throw fail("read entries");
    }
    std::unique_ptr<sqlite3_stmt, StmtFinalize> select(raw_stmt);
    rc = SQLITE_DONE;
    while (select && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        // Types first: reading a column as text may convert it, and then its type is lost.
        const bool typed = sqlite3_column_type(s, 0) == SQLITE_TEXT &&
                           sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
                           sqlite3_column_type(s, 2) == SQLITE_INTEGER;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key_text(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const int64_t kind = sqlite3_column_int64(s, 1);
        const int64_t value = sqlite3_column_int64(s, 2);
        // Refuse rows this code could not have written rather than guess what they meant.
        if (typed && kind == kKindInt && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max()) {
            store.cache_.push_back(
                {std::move(key_text), Kind::Int, static_cast<int32_t>(value), 0.f});
        } else if (typed && kind == kKindFloat && value >= 0 &&
                   value <= std::numeric_limits<uint32_t>::max()) {
            float f = std::bit_cast<float>(static_cast<uint32_t>(value));
            store.cache_.push_back({std::move(key_text), Kind::Float, 0, f});
        } else {
            throw StoreError("cannot open " + where + ": damaged entry '" + key_text + "'", true);
        }
    }
    if (rc != SQLITE_DONE) throw fail("read entries");
    select.reset();

    if (run("PRAGMA journal_mode=WAL") != "wal") {
        throw StoreError("cannot open " + where + ": the file system does not support WAL");
    }
    // FULL syncs the WAL on every commit: a set that returned survives a power loss.
    run("PRAGMA synchronous=FULL");
    run(kCreateTable);
    std::sort(store.cache_.begin(), store.cache_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });

    if (sqlite3_prepare_v3(store.db_.get(), kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &raw_stmt,
                           nullptr) != SQLITE_OK) {
        throw fail("prepare upsert");
    }
    store.upsert_.reset(raw_stmt);
    return store;
}

ProgressStore ProgressStore::open_or_set_aside(const std::filesystem::path& db_file,
                                               std::string& set_aside) {
    namespace fs = std::filesystem;
    set_aside.clear();
    // SQLite drops journal files it cannot use while it opens the database, so what a damaged
    // store left beside it is linked under a second name first (only after a crash is there
    // any), and let go of once the store opened.
    const char* const sides[] = {"-wal", "-shm"};
    std::error_code ec;
    for (const char* side : sides)
        if (fs::exists(db_file.string() + side, ec))
            fs::create_hard_link(db_file.string() + side, db_file.string() + side + ".kept", ec);
    auto drop_kept = [&] {
        for (const char* side : sides)
            fs::remove(db_file.string() + side + ".kept", ec);
    };
    try {
        ProgressStore store = open(db_file);
        drop_kept();
        return store;
    } catch (const StoreError& e) {
        if (!e.damaged()) {
            drop_kept();
            throw;
        }
        const fs::path aside = free_aside_name(db_file);
        // The database first: without it the journal files mean nothing.
        fs::rename(db_file, aside, ec);
        if (ec)
            throw StoreError(std::string(e.what()) + "; moving it aside failed: " + ec.message());
        for (const char* side : sides) {
            const std::string kept = db_file.string() + side + ".kept";
            if (fs::exists(kept, ec)) {
                fs::rename(kept, aside.string() + side, ec);
                fs::remove(db_file.string() + side, ec);
            } else if (fs::exists(db_file.string() + side, ec)) {
                fs::rename(db_file.string() + side, aside.string() + side, ec);
            }
        }
        set_aside = db_file.filename().string() + " is damaged (" + e.what() +
                    "); moved aside as " + aside.filename().string() +
                    ", starting with a fresh progress store";
        return open(db_file);
    }
}

const ProgressStore::Entry* ProgressStore::lookup(std::string_view key) const {
    auto it = std::lower_bound(cache_.begin(), cache_.end(), key, key_less);
    return it != cache_.end() && it->key == key ? &*it : nullptr;
}

int32_t ProgressStore::get_int(std::string_view key, int32_t def) const {
    const Entry* e = lookup(key);
    return e != nullptr && e->kind == Kind::Int ? e->i : def;
}

float ProgressStore::get_float(std::string_view key, float def) const {
    const Entry* e = lookup(key);
    return e != nullptr && e->kind == Kind::Float ? e->f : def;
}

void ProgressStore::set_int(std::string_view key, int32_t v) {
    put(key, Kind::Int, v, 0.f);
}

void ProgressStore::set_float(std::string_view key, float v) {
    put(key, Kind::Float, 0, v);
}

void ProgressStore::put(std::string_view key, Kind kind, int32_t i, float f) {
    auto pos = static_cast<std::size_t>(
        std::lower_bound(cache_.begin(), cache_.end(), key, key_less) - cache_.begin());
    const bool present = pos < cache_.size() && cache_[pos].key == key;
    // Allocate before touching the disk, so once SQLite has the value the cache update
    // below cannot throw and leave memory and disk disagreeing.
    std::string new_key;
    if (!present) {
        new_key.assign(key);
        cache_.reserve(cache_.size() + 1);
    }

    sqlite3_stmt* s = upsert_.get();
    const int64_t stored = kind == Kind::Int ? int64_t{i} : int64_t{std::bit_cast<uint32_t>(f)};
    // An empty string_view may have a null data(); SQLite would bind that as NULL.
    const char* key_data = key.empty() ? "" : key.data();
    sqlite3_bind_text64(s, 1, key_data, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, 2, kind == Kind::Int ? kKindInt : kKindFloat);
    sqlite3_bind_int64(s, 3, stored);
    const int rc = sqlite3_step(s);
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(sqlite3_db_handle(s));
    const bool full = (sqlite3_extended_errcode(sqlite3_db_handle(s)) & 0xff) == SQLITE_FULL;
    sqlite3_reset(s);
    // The key binding points into the caller's buffer; drop it before that goes away.
    sqlite3_clear_bindings(s);
    std::optional<StoreError> failed;
    if (rc != SQLITE_DONE) {
        failed.emplace("cannot save '" + std::string(key) + "' to progress store '" + file_name_ +
                           "': " + message,
                       false, full);
        if (!on_write_failure_) throw *failed;
    }

    if (present) {
        cache_[pos].kind = kind;
        cache_[pos].i = i;
        cache_[pos].f = f;
    } else {
        cache_.insert(cache_.begin() + static_cast<std::ptrdiff_t>(pos),
                      Entry{std::move(new_key), kind, i, f});
    }
    if (failed) on_write_failure_(*failed);
}

std::vector<ProgressStore::Entry> ProgressStore::entries() const {
    return cache_;
}

std::optional<ProgressStore::Entry> ProgressStore::find(std::string_view key) const {
    const Entry* e = lookup(key);
    if (e == nullptr) return std::nullopt;
    return *e;
}

}  // namespace gw::persist
