#include "platform/persist/move_aside.hpp"

#include <system_error>

#include "platform/persist/atomic_file.hpp"

namespace gw::persist {

std::filesystem::path free_aside_name(const std::filesystem::path& file) {
    std::filesystem::path aside = file.string() + ".corrupt";
    for (int n = 2;; ++n) {
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(aside, ec).type();
        // A name the OS cannot tell about is returned as it is: the rename onto it fails and
        // the file stays where it was, which loses nothing.
        if (type == std::filesystem::file_type::not_found ||
            (ec && type == std::filesystem::file_type::none))
            return aside;
        aside = file.string() + ".corrupt." + std::to_string(n);
    }
}

void move_aside_unreadable(Log& log, const std::filesystem::path& dir, const std::string& name,
                           const std::string& problem) {
    const std::filesystem::path aside = free_aside_name(dir / name);
    std::error_code ec;
    std::filesystem::rename(dir / name, aside, ec);
    if (ec) throw FileError(dir / name, "cannot move unreadable file aside", ec.value());
    log.debug(name + ": " + problem);
    log.error(name + " unreadable, moved to " + aside.filename().string());
}

}  // namespace gw::persist
