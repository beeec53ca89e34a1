// Stored state of a running game: the data folder, the progress store in it and the paths of
// the game's files. One per host (host.service<Storage>()); the app opens it before the first
// scene loads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host.hpp"
#include "platform/persist/progress_store.hpp"

namespace gw::persist {

class Storage : public Service {
  public:
    explicit Storage(Host& host) : host_(host) {}

    // Prepares `data_dir` (created, stray temp files removed) and opens "prefs.sqlite" in it; a
    // damaged one is moved aside (logged as an error) and the game starts on a fresh one.
    // Throws StoreError / FileError with a message naming the file.
    void open(const std::filesystem::path& data_dir);
    bool is_open() const { return prefs_.has_value(); }

    const std::filesystem::path& data_dir() const { return data_dir_; }
    // The file `name` of the data folder (folder and name joined).
    std::filesystem::path file(std::string_view name) const { return data_dir_ / name; }
    // [Valid after open()] The key-value preferences.
    ProgressStore& prefs();

    // A save of the running game that did not reach the disk (a full disk, a read-only
    // folder): logged at error level every time; the player is told once, through
    // save_notice(), and the game goes on with what it holds in memory.
    void report_unsaved(const std::string& what, bool disk_full);
    // What the front ends show the player once a save failed ("Progress could not be
    // saved: disk full"); empty while every save went through.
    const std::string& save_notice() const { return save_notice_; }

    static constexpr const char* kPrefsFile = "prefs.sqlite";

  private:
    Host& host_;
    std::filesystem::path data_dir_;
    std::optional<ProgressStore> prefs_;
    std::string save_notice_;
};

// The host's preferences: host.service<Storage>().prefs(). [Valid after open()]
inline ProgressStore& prefs(Host& host) {
    return host.service<Storage>().prefs();
}

}  // namespace gw::persist
