#include "scenario.hpp"

#if HAVE_GW_NET
#include "platform/net/http_service.hpp"
#include "platform/net/scenario_transport.hpp"
#endif

#if HAVE_GW_UI
#include "platform/ui/button.hpp"
#include "platform/ui/click_status.hpp"
#include "platform/ui/widget_values.hpp"
#endif

#if HAVE_GW_AUDIO
#include "platform/audio/audio_service.hpp"
#endif
#if HAVE_GW_APP
#include "platform/app/app_services.hpp"
#include "platform/app/input_state.hpp"
#endif

namespace gw {

// Where the modules of the game meet the scenario runner.
ScenarioHooks make_scenario_hooks(GameApp& app) {
    (void)app;
    ScenarioHooks hooks;
#if HAVE_GW_NET
    hooks.http = [](GameApp& a, const Json& table) {
        a.host().service<HttpService>().set_transport(
            std::make_unique<ScenarioTransport>(ScenarioTransport::parse(table)));
    };
#endif
    return hooks;
}

std::vector<std::string> scenario_property_names() {
    return {};
}

}  // namespace gw
