/*
 * Connects the scenario runner to services of the running host. Step hooks act on the GameApp they
 * are handed: they press buttons, hold input, turn the screen and replace the HTTP transport. The
 * sources go the other way and read what the run has recorded back as JSON. Those readers keep a
 * pointer to the host of the app given to make_scenario_hooks, so that host must outlive them.
 */
#include "scenario.hpp"

#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/device/app_services.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/aim.hpp"
#include "platform/net/http_service.hpp"
#include "platform/net/scenario_transport.hpp"
#include "platform/sdk/notifications_service.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/click_status.hpp"
#include "platform/ui/ui_service.hpp"
#include "platform/ui/widget_values.hpp"

namespace gw {

// Where the modules of the game meet the scenario runner.
ScenarioHooks make_scenario_hooks(GameApp& app) {
    ScenarioHooks hooks;
    Host* host = &app.host();
    hooks.http = [](GameApp& a, const Json& table) {
        a.host().service<HttpService>().set_transport(
            std::make_unique<ScenarioTransport>(ScenarioTransport::parse(table)));
    };
    hooks.ads = [](GameApp& a, const Json& ads, bool has_http) {
        Host& h = a.host();
        if (!ads.is_null()) h.service<AdSimRecord>().configure(AdSimConfig::parse(ads));
        // Going on would put the transport built here in place of the one the http hook makes from
        // the scenario's own table.
        if (has_http) return;
        // Nothing of a scenario reaches the network: with "ads", only the probe is answered.
        ScenarioTransport::Table table;
        if (!ads.is_null()) {
            ScenarioTransport::Answer probe;
            if (!ads.value("online", true)) probe.error = "offline (ads.online is false)";
            // The address comes from the settings, so the probe is answered wherever the game is
            // configured to send it. With online set to false the answer carries an error; a
            // missing key counts as online.
            table[a.settings().get_string("net.probe_address")] = probe;
        }
        h.service<HttpService>().set_transport(std::make_unique<ScenarioTransport>(table));
    };
    hooks.orientation = [](GameApp& a, const std::string& o) -> std::string {
        // Turning away other words here lets the choice below treat whatever is not portrait as
        // landscape.
        if (o != "portrait" && o != "landscape")
            return "orientation is \"portrait\" or \"landscape\"";
        a.host().service<UiService>().set_orientation(
            o == "portrait" ? ScreenOrientation::Portrait : ScreenOrientation::Landscape);
        return {};
    };
    hooks.sources.ads = [host](const std::string& which) -> Json {
        const AdSimRecord* r = host->find_service<AdSimRecord>();
        // A host without the ad record gives an empty list; a name outside the three below gives
        // the banners.
        if (!r) return Json::array();
        if (which == "calls") return r->calls_json();
        if (which == "shown") return r->shown_json();
        if (which == "open") return r->open_json();
        return r->banners_json();
    };
    hooks.sources.properties.push_back(
        [](Object& o, const std::string& name) { return widget_value(o, name); });
    hooks.tap = [](GameApp&, Object& o) -> std::string {
        Button* b = o.get_component<Button>();
        if (!b) return "no button on " + o.path();
        ClickStatus s = b->click();
        // Finding a button is not enough: a click it refuses fails the step, with the described
        // status as the message.
        return s == ClickStatus::Clicked ? std::string() : std::string(describe(s));
    };
    hooks.sources.audio = [host] { return host->service<AudioService>().played_json(); };
    hooks.sources.opened = [host] { return host->service<AppServices>().opened_json(); };
    hooks.sources.notifications = [host] {
        return host->service<sdk::NotificationsService>().summary_json();
    };
    hooks.input = [](GameApp& a, const Json& j) {
        return a.host().service<InputState>().hold_json(j);
    };
    hooks.before_frame = [](GameApp& a) { a.host().service<InputState>().begin_frame(); };
    hooks.aim_at = [](GameApp& a, Object& o) { return aim_player_at(a.host(), o); };
    (void)host;
    hooks.sources.property_names = scenario_property_names();
    return hooks;
}

std::vector<std::string> scenario_property_names() {
    return {"text", "fill", "color", "interactable", "sprite", "isOn"};
}

}  // namespace gw
