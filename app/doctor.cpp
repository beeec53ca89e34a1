/*
 * Judges each entry of a data folder and reports the verdicts as text or as one JSON document.
 * run_doctor lists and sorts the entries, examine picks a check by file name, and the check hands
 * back a Finding that both output forms share. The checks for saves, notifications and navmesh
 * caches go through the game's own readers, while the progress store is opened directly with
 * SQLite. Actions such as "set aside" are only described here, not carried out. The exit status
 * comes from the same Finding::problem test that words the last line.
 */
#include "doctor.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/nav/nav_cache.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/move_aside.hpp"
#include "platform/persist/storage.hpp"
#include "platform/sdk/notifications_service.hpp"
#include "store/gun.hpp"
#include "store/selectin_save.hpp"

namespace gw {

namespace fs = std::filesystem;

namespace {

// Filled by position in the checks below, so a change in the order of the fields has to be made in
// every initialiser too. The checks set state, action and detail after looking at the content.
struct Finding {
    std::string file;
    std::string kind;    // what the file is
    std::string format;  // its format and version, as far as it can be read
    uintmax_t size = 0;
    std::string state;   // "ok", "damaged", "stray", "kept", "foreign"
    std::string action;  // what the game does with it at its next start
    // Counts or sizes for a sound file, the reader's reason for a damaged one; empty for files
    // known by name alone, and then left out of the text output.
    std::string detail;
    // "stray" and "kept" count as problems although nothing is damaged. So would a state left
    // empty, which means a new check has to set one on every path.
    bool problem() const { return state != "ok" && state != "foreign"; }
};

// Read-only: the game's own open would switch a sound file to WAL mode, and touch nothing else.
Finding check_prefs(const fs::path& file) {
    Finding f{
        file.filename().string(), "progress store", "SQLite", fs::file_size(file), "", "", ""};
    // Has to come before the open: SQLite takes a file of zero bytes for a valid empty database,
    // so quick_check would pass and the answer would be the different one about a missing table.
    if (f.size == 0) {
        f.state = "damaged";
        f.action = "not read: an empty file is no store the game wrote";
        return f;
    }
    sqlite3* db = nullptr;
    std::string why;
    // -1 stands for "not counted". A store with 0 entries is sound, which is why the test further
    // down is >= 0.
    int entries = -1;
    // Without the create flag, SQLite does not make a new file if this one has vanished since the
    // listing.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            // quick_check gives the single row "ok" for a sound database; otherwise its first row
            // describes a problem, and that text becomes the detail.
            const unsigned char* t = sqlite3_column_text(s, 0);
            why = t ? reinterpret_cast<const char*>(t) : "";
        } else {
            why = sqlite3_errmsg(db);
        }
        sqlite3_finalize(s);
        if (why == "ok" &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            entries = sqlite3_column_int(s, 0);
        else if (why == "ok")
            why = "no table of entries: " + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    } else {
        // SQLite usually hands back a handle even when opening fails, and the reason is read from
        // it. Only when it could not allocate one is there nothing to ask.
        why = db ? sqlite3_errmsg(db) : "cannot open";
    }
    // Closed on both paths, since a failed open can leave a handle as well; closing a null one
    // does nothing. The error texts were copied into `why` before this, as they belong to the
    // handle.
    sqlite3_close_v2(db);
    if (entries >= 0) {
        f.state = "ok";
        f.action = "use";
        f.detail = std::to_string(entries) + " entries";
    } else {
        f.state = "damaged";
        f.action = "set aside as " + persist::free_aside_name(file).filename().string() +
                   " (with its journal); the game starts a "
                   "fresh progress store";
        f.detail = why;
    }
    return f;
}

Finding check_save(const fs::path& file) {
    Finding f{file.filename().string(),
              "gun save",
              "JSON (the game's save record)",
              fs::file_size(file),
              "",
              "",
              ""};
    // Gets its text either from the decoder or from a read error, and is shown only when no save
    // came out.
    std::string problem;
    std::optional<SavedGuns> saved;
    try {
        auto text = persist::read_file(file);
        // The file counts as sound only if the decoder returns a record; being readable is not
        // enough.
        if (text) saved = decode_save_file(*text, problem);
    } catch (const persist::FileError& e) {
        problem = e.what();
    }
    if (saved) {
        f.state = "ok";
        f.action = "use";
        f.detail = std::to_string(saved->money) + " coins, " + std::to_string(saved->guns.size()) +
                   " guns";
    } else {
        f.state = "damaged";
        f.action = "set aside as " + persist::free_aside_name(file).filename().string() +
                   "; the game goes on as on a first run";
        f.detail = problem;
    }
    return f;
}

Finding check_notifications(const fs::path& file) {
    Finding f{file.filename().string(),
              "local notifications",
              "JSON (the notifications service's records)",
              fs::file_size(file),
              "",
              "",
              ""};
    try {
        // Reading and parsing share one try, so a std::exception from either marks the file as
        // damaged and its message becomes the detail.
        auto text = persist::read_file(file);
        sdk::NotificationsFile n = sdk::parse_notifications_file(text.value_or(""));
        f.state = "ok";
        f.action = "use";
        f.detail = std::to_string(n.channels.size()) + " channels, " +
                   std::to_string(n.notifications.size()) + " notifications";
    } catch (const std::exception& e) {
        f.state = "damaged";
        f.action = "set aside as " + persist::free_aside_name(file).filename().string() +
                   "; the service starts empty";
        f.detail = e.what();
    }
    return f;
}

Finding check_navmesh(const fs::path& file) {
    Finding f{file.filename().string(),
              "navmesh cache",
              "cache format " + std::to_string(kNavCacheFormatVersion),
              fs::file_size(file),
              "",
              "",
              ""};
    // The content key is in the name: "navmesh-<16 hex digits>.cache".
    const std::string name = f.file;
    // Stays 0 when the name holds no hex number. The reader is then asked with that key and gives
    // the verdict, so a bad name needs no branch of its own.
    uint64_t key = 0;
    try {
        // Skips the 8 characters of "navmesh-" and reads 16: "navmesh-00000000000000ff.cache"
        // gives 255. The caller has already checked that the name is 30 characters long, so substr
        // stays in range.
        key = std::stoull(name.substr(8, 16), nullptr, 16);
    } catch (const std::exception&) {
    }
    // Filled only to prove that the cache can be read; its size goes into the report and the data
    // is dropped.
    NavTileData tile;
    std::string why;
    if (read_nav_cache(file, key, tile, why) == NavCacheRead::Hit) {
        f.state = "ok";
        f.action = "use";
        f.detail = std::to_string(tile.size()) + " bytes of navmesh";
    } else {
        f.state = "damaged";
        f.action = "rebuild and rewrite when its scene loads";
        f.detail = why;
    }
    return f;
}

// The order of the tests matters. Exact names come first, then the navmesh pattern with its fixed
// length, then the looser marks. A navmesh name of another length falls through to those and may
// end up as "foreign".
Finding examine(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name == persist::Storage::kPrefsFile) return check_prefs(file);
    if (name == SelectinSave::kSaveFileName) return check_save(file);
    if (name == sdk::NotificationsService::kFileName) return check_notifications(file);
    if (name.starts_with("navmesh-") && name.ends_with(".cache") && name.size() == 8 + 16 + 6)
        return check_navmesh(file);
    // A folder gets size 0, because asking for the file size of a directory is an error.
    Finding f{name, "", "", fs::is_regular_file(file) ? fs::file_size(file) : 0, "", "", ""};
    // Tested ahead of the marks below, and ".corrupt" ahead of the journal endings, so a name such
    // as "x.corrupt-wal" is reported as a kept copy and not as part of the live store.
    if (persist::is_atomic_temp_name(name)) {
        f.kind = "unfinished write";
        f.state = "stray";
        f.action = "removed at the next start";
    } else if (name.find(".corrupt") != std::string::npos) {
        f.kind = "damaged copy";
        f.state = "kept";
        f.action = "kept for the player; the game never reads it";
    } else if (name.ends_with("-wal") || name.ends_with("-shm")) {
        f.kind = "progress store journal";
        f.state = "ok";
        f.action = "use, with the store";
    } else {
        f.kind = "not the game's";
        f.state = "foreign";
        f.action = "left alone";
    }
    return f;
}

}  // namespace

int run_doctor(const fs::path& data_dir, bool json, std::ostream& out) {
    std::vector<Finding> found;
    std::error_code ec;
    // The error_code form answers false instead of throwing. A folder that does not exist is the
    // normal state before the first start, so it returns 0.
    if (!fs::is_directory(data_dir, ec)) {
        if (json)
            out << nlohmann::json{{"dataDir", data_dir.string()},
                                  {"exists", false},
                                  {"files", nlohmann::json::array()}}
                       .dump(2)
                << "\n";
        else
            out << data_dir.string() << ": no data folder yet; the game makes one at its start\n";
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(data_dir, ec))
        files.push_back(e.path());
    // A directory is listed in no fixed order; sorting makes two runs over the same folder print
    // the same report.
    std::sort(files.begin(), files.end());
    for (const auto& p : files)
        found.push_back(examine(p));
    // Worked out once, so that the JSON field, the closing line and the exit status cannot
    // disagree.
    const bool problems =
        std::any_of(found.begin(), found.end(), [](auto& f) { return f.problem(); });
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& f : found)
            list.push_back({{"file", f.file},
                            {"kind", f.kind},
                            {"format", f.format},
                            {"size", f.size},
                            {"state", f.state},
                            {"action", f.action},
                            {"detail", f.detail}});
        out << nlohmann::json{{"dataDir", data_dir.string()},
                              {"exists", true},
                              {"files", list},
                              {"problems", problems}}
                   .dump(2)
            << "\n";
    } else {
        out << data_dir.string() << "\n";
        for (const auto& f : found) {
            out << "  " << f.file << ": " << f.kind;
            if (!f.format.empty()) out << ", " << f.format;
            out << ", " << f.size << " bytes: " << f.state << " (" << f.action << ")";
            if (!f.detail.empty()) out << ": " << f.detail;
            out << "\n";
        }
        out << (problems ? "something needs attention\n" : "all well\n");
    }
    return problems ? 1 : 0;
}

}  // namespace gw
