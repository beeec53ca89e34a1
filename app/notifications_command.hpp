// `gravewick notifications list [--json]`: the reminders the device holds for the game, read from
// the data folder without starting the game; each is scheduled or displayed by the system clock.
#pragma once

#include <filesystem>
#include <ostream>

namespace gw {

// 0 listed (an absent file lists nothing); 1 when the file is damaged (it is left as it is).
int notifications_list(const std::filesystem::path& data_dir, bool json, std::ostream& out,
                       std::ostream& err);

}  // namespace gw
