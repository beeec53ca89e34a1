#include "platform/persist/move_aside.hpp"

#include <system_error>

#include "platform/persist/atomic_file.hpp"

namespace gw::persist {

void move_aside_unreadable(Log& log, const std::filesystem::path& dir, const std::string& name,
                           const std::string& problem) {
    const std::string aside = name + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(dir / name, dir / aside, ec);
    if (ec) throw FileError(dir / name, "cannot move unreadable file aside", ec.value());
    log.debug(name + ": " + problem);
    log.error(name + " unreadable, moved to " + aside);
}

}  // namespace gw::persist
