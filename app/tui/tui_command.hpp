// `gravewick tui`: the game in a terminal (ncurses). The menus are lists of their buttons, the
// screen's texts stand beside them, and a level is a top-down map with the HUD line. Keys feed the
// input service and press the screens' own buttons; nothing of the game logic lives here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace gw::tui {

struct TuiOptions {
    std::filesystem::path assets_dir;
    std::optional<std::filesystem::path> data_dir;  // empty: the player's data folder
    std::optional<std::filesystem::path> settings_file;
    std::optional<std::string>
        launch_notification;  // opened from the notification with this payload
    uint64_t seed = 1;
    double fps = 30;
    std::optional<long> frames;  // quit after this many frames
};

// The subcommand's options, declared on `cli`; returns the subcommand.
CLI::App* add_tui_command(CLI::App& cli, TuiOptions& options);

// Runs the game in the terminal until q (or --frames). The global --data-dir and --settings
// apply when the subcommand does not name its own. 0 on a normal end; 2 when the game cannot
// start or standard input and output are not a terminal.
int run_tui(TuiOptions options, const std::filesystem::path& assets,
            const std::string& global_data_dir, const std::string& global_settings);

}  // namespace gw::tui
