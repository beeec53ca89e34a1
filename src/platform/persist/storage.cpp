#include "platform/persist/storage.hpp"

#include <stdexcept>

#include "platform/persist/data_folder.hpp"

namespace gw::persist {

void Storage::open(const std::filesystem::path& data_dir) {
    prepare_data_dir(data_dir);
    prefs_.reset();
    std::string set_aside;
    prefs_.emplace(ProgressStore::open_or_set_aside(data_dir / kPrefsFile, set_aside));
    if (!set_aside.empty()) host_.log().error(set_aside);
    data_dir_ = data_dir;
}

ProgressStore& Storage::prefs() {
    if (!prefs_) throw std::logic_error("the progress store is used before it was opened");
    return *prefs_;
}

}  // namespace gw::persist
