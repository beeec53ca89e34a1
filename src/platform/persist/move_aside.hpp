// Keeps a damaged file of the data folder for the player or support to look at: the next save
// would otherwise replace it, and with it the only trace of what went wrong.
#pragma once

#include <filesystem>
#include <string>

#include "platform/host/log.hpp"

namespace gw::persist {

// The first of "FILE.corrupt", "FILE.corrupt.2", "FILE.corrupt.3", ... that is not taken: every
// damaged copy is kept, none replaces an older one.
std::filesystem::path free_aside_name(const std::filesystem::path& file);

// Renames `dir`/`name` to free_aside_name, logs `problem` at debug level and "NAME unreadable,
// moved to NAME.corrupt[.N]" at error level. Throws FileError when the file cannot be moved;
// nothing is logged then.
void move_aside_unreadable(Log& log, const std::filesystem::path& dir, const std::string& name,
                           const std::string& problem);

}  // namespace gw::persist
