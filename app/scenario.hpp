// `gravewick scenario FILE`: a scripted playthrough on the headless host. Checks the whole file
// before the first frame (exit 2 when it is not a valid scenario), runs its steps, and reports
// what it found (exit 1 when an expectation failed).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game_app.hpp"
#include "query.hpp"

namespace gw {

struct ScenarioOptions {
    std::filesystem::path file;
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> settings_file;
    std::filesystem::path assets_dir;
    bool quiet = false;
    // Types a test adds beside the game's own, for scenes of its own.
    std::function<void(TypeRegistry&)> extra_types;
};

// What the modules of the game add to a run: where audio / opened addresses come from, widget
// values, how `tap`, `input`, `aim_at` and the `http` key act. Filled by scenario_hooks.cpp.
struct ScenarioHooks {
    QuerySources sources;
    // Each returns an error message, or an empty string when the step did its work.
    std::function<std::string(GameApp&, Object&)> tap;
    std::function<std::string(GameApp&, const Json& input)> input;
    std::function<std::string(GameApp&, Object&)> aim_at;
    // Installs the scenario's simulated HTTP table on a fresh launch.
    std::function<void(GameApp&, const Json& table)> http;
    // Called before each frame the runner runs (front-end style input bookkeeping).
    std::function<void(GameApp&)> before_frame;
};
ScenarioHooks make_scenario_hooks(GameApp& app);
// The widget and other object properties the hooks add (for checking paths before a run).
std::vector<std::string> scenario_property_names();

// Runs the scenario; returns the exit code (0 held, 1 an expectation failed, 2 invalid file).
int run_scenario(const ScenarioOptions& options);

}  // namespace gw
