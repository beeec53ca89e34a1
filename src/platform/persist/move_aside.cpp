#include "platform/persist/move_aside.hpp"

#include <system_error>

#include "platform/persist/atomic_file.hpp"

namespace gw::persist {

std::filesystem::path free_aside_name(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file.string() + ".corrupt";
    // A name the OS cannot tell about counts as taken: better a higher number than a loss.
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() !=
                        std::filesystem::file_type::not_found ||
                    (ec && ec != std::errc::no_such_file_or_directory);
         ++n)
        aside = file.string() + ".corrupt." + std::to_string(n);
    return aside;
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
