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
    // The "ads" key (null when absent) and whether the scenario has its own "http" table.
    std::function<void(GameApp&, const Json& ads, bool has_http)> ads;
    // The `orientation` step: "portrait" or "landscape". Returns an error message or "".
    std::function<std::string(GameApp&, const std::string& orientation)> orientation;
    // Called before each frame the runner runs (front-end style input bookkeeping).
    std::function<void(GameApp&)> before_frame;
};
ScenarioHooks make_scenario_hooks(GameApp& app);
// The widget and other object properties the hooks add (for checking paths before a run).
std::vector<std::string> scenario_property_names();

// What a scenario file is checked against before its first frame: the game's types (and a
// test's) and the build's scene list. Made once, it checks any number of files.
class ScenarioChecker {
  public:
    // Throws when the build's scene list cannot be read.
    ScenarioChecker(const std::filesystem::path& assets_dir,
                    const std::function<void(TypeRegistry&)>& extra_types = {});
    // Why the text is not a valid scenario (the message `scenario` prints before it exits 2), or
    // nothing when it is one. Runs nothing.
    std::optional<std::string> check(const std::string& text, const std::string& file) const;

    const TypeRegistry& registry() const { return registry_; }
    const QuerySources& sources() const { return sources_; }
    const std::vector<std::string>& build() const { return build_; }

  private:
    TypeRegistry registry_;
    QuerySources sources_;
    std::vector<std::string> build_;
};

// Runs the scenario; returns the exit code (0 held, 1 an expectation failed, 2 invalid file).
int run_scenario(const ScenarioOptions& options);

}  // namespace gw
