// `gravewick doctor`: looks at a data folder the way the game would at its next start, without
// changing anything, and says for each file what it is and what the game will do with it.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace gw {

// Prints the findings (text, or one JSON document with `json`). Returns 0 when every file is
// fine, 1 when something was found (a damaged file, a stray temp file, a kept damaged copy).
int run_doctor(const std::filesystem::path& data_dir, bool json, std::ostream& out);

}  // namespace gw
