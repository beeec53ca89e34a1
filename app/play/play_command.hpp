// `gravewick play`: the game in a desktop window. The window shows the running host (the 3D view
// through the scene's camera and the game's own screens from its UI widgets) and feeds the
// input service; it holds no game logic. One host frame of the fixed step per displayed frame.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace gw::play {

// A press of a screen button at a moment of unscaled time: the button on the object at an
// object path ("/Canvas/Menu/Buttons/PlayButton"), or the active button bound to an operation
// ("Play_btn_click").
struct ScriptedClick {
    std::string target;
    double at = 0;
};

// Input held from a moment of unscaled time on, over what the devices give: the scenario
// runner's input object ({"fire": true, "move": [0, 1], "look": [2, 0]}), until the next one.
struct ScriptedInput {
    std::string json;
    double at = 0;
};

struct PlayOptions {
    std::filesystem::path assets_dir;
    std::optional<std::filesystem::path> data_dir;  // empty: the player's data folder
    std::optional<std::filesystem::path> settings_file;
    std::optional<std::string>
        launch_notification;  // opened from the notification with this payload
    uint64_t seed = 1;
    int width = 1280, height = 720;
    struct Screenshot {
        double at = 0;  // unscaled seconds
        std::filesystem::path file;
    };
    std::vector<Screenshot> screenshots;  // in the order given
    std::optional<long> frames;           // quit after this many frames
    std::vector<ScriptedClick> clicks;
    std::vector<ScriptedInput> inputs;  // in the order given
    bool echo_log = false;
    bool overlay = false;  // the developer overlay from the start (F1 toggles it)
};

// Parses "TARGET@SECONDS"; throws std::invalid_argument with a message saying what is wrong.
ScriptedClick parse_click(const std::string& text);
// Parses "JSON@SECONDS" and checks the JSON is an input object the input service takes; throws
// std::invalid_argument saying what is wrong.
ScriptedInput parse_input(const std::string& text);

// The subcommand's options, declared on `cli`; returns the subcommand.
CLI::App* add_play_command(CLI::App& cli, PlayOptions& options);

// Runs the window until it is closed (or --frames). 0 on a normal end; 1 when a scripted click
// found no button, or the screenshot could not be written or its moment never came; 2 when there
// is no display or OpenGL.
int run_play(const PlayOptions& options);

}  // namespace gw::play
