/*
 * Opens the progress store and turns its write failures into log lines and one lasting notice for
 * the player.
 */
#include "platform/persist/storage.hpp"

#include <stdexcept>

#include "platform/persist/data_folder.hpp"

namespace gw::persist {

void Storage::open(const std::filesystem::path& data_dir) {
    prepare_data_dir(data_dir);
    // Any earlier store goes first, so if opening throws, is_open() is false and prefs() throws.
    prefs_.reset();
    std::string set_aside;
    prefs_.emplace(ProgressStore::open_or_set_aside(data_dir / kPrefsFile, set_aside));
    if (!set_aside.empty()) host_.log().error(set_aside);
    prefs_->on_write_failure(
        [this](const StoreError& e) { report_unsaved(e.what(), e.disk_full()); });
    data_dir_ = data_dir;
}

void Storage::report_unsaved(const std::string& what, bool disk_full) {
    host_.log().error(what);
    // The first failure fixes the wording: a later full disk does not replace "the data folder
    // cannot be written".
    if (!save_notice_.empty()) return;
    save_notice_ = std::string("Progress could not be saved: ") +
                   (disk_full ? "disk full" : "the data folder cannot be written");
    host_.log().info(save_notice_);
}

ProgressStore& Storage::prefs() {
    if (!prefs_) throw std::logic_error("the progress store is used before it was opened");
    return *prefs_;
}

}  // namespace gw::persist
