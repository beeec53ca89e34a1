#include "scenario.hpp"

namespace gw {

// Where the modules of the game meet the scenario runner.
ScenarioHooks make_scenario_hooks(GameApp& app) {
    (void)app;
    ScenarioHooks hooks;
    return hooks;
}

std::vector<std::string> scenario_property_names() {
    return {};
}

}  // namespace gw
