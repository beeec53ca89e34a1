// Data folder location and start-up cleanup.
#include "platform/persist/data_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/persist/atomic_file.hpp"

namespace gw::persist {

namespace {

// An absolute path from the environment, or empty if the variable is unset, empty or
// relative (a relative base would make the folder depend on the current directory).
std::filesystem::path absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

}  // namespace

std::filesystem::path default_data_dir() {
    if (auto xdg = absolute_env("XDG_DATA_HOME"); !xdg.empty()) return xdg / "gravewick";
    if (auto home = absolute_env("HOME"); !home.empty()) {
        return home / ".local" / "share" / "gravewick";
    }
    throw std::runtime_error(
        "cannot find a data folder: set XDG_DATA_HOME or HOME to an absolute path");
}

void prepare_data_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw FileError(dir, "cannot create folder", ec.value());
    if (!std::filesystem::is_directory(dir, ec)) {
        throw FileError(dir, "not a folder", ec ? ec.value() : ENOTDIR);
    }

    // Collect first, remove after: removing entries while iterating may skip or repeat some.
    std::vector<std::filesystem::path> strays;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) throw FileError(dir, "cannot list folder", ec.value());
    for (; it != std::filesystem::directory_iterator{}; it.increment(ec)) {
        // symlink_status: a link named like a temp file is not ours; never follow it.
        std::error_code entry_ec;
        if (it->symlink_status(entry_ec).type() != std::filesystem::file_type::regular) continue;
        if (is_atomic_temp_name(it->path().filename().string())) strays.push_back(it->path());
    }
    // A failed increment ends the loop with `ec` set.
    if (ec) throw FileError(dir, "cannot list folder", ec.value());
    for (const auto& stray : strays) {
        std::filesystem::remove(stray, ec);
        if (ec) throw FileError(stray, "cannot remove stray temp file", ec.value());
    }
}

}  // namespace gw::persist
