/*
 * Builds the running game around one Host and takes it down again. The constructor fills the type
 * registry and the settings first, because the host's services are then configured from them, and
 * connects the scene files last. After that, open_first_scene loads a scene, and
 * simulate_ad_networks can replace the HTTP transport with scripted answers. The helpers at the
 * top choose the assets folder and a data folder that may last only for the run.
 */
#include "game_app.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "ads/ad_settings.hpp"
#include "level/damage_hooks.hpp"
#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/device/app_services.hpp"
#include "platform/device/comfort_settings.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/host/jobs.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/net/http_service.hpp"
#include "platform/net/scenario_transport.hpp"
#include "platform/persist/storage.hpp"
#include "platform/sdk/notifications_service.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw {

namespace fs = std::filesystem;

// A non-empty environment variable wins and is not checked for existence. Otherwise the search
// climbs from the executable: for /opt/g/bin/game it tries /opt/g/bin, /opt/g and /opt, but not
// the root itself. The path fixed at build time is the last resort.
fs::path default_assets_dir() {
    if (const char* env = std::getenv("GRAVEWICK_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "assets" / "scenes" / "build.json", ec)) return dir / "assets";
    }
    return GW_ASSETS_DIR;
}

// A given folder is used as it stands and outlives this object; only a made-up one is deleted by
// the destructor.
RunDataFolder::RunDataFolder(const std::optional<fs::path>& given, const char* prefix)
    : temporary_(!given) {
    if (given) {
        path_ = *given;
        return;
    }
    std::random_device rd;
    // Two random numbers keep runs at the same time apart. Only the name is made here, not the
    // directory.
    path_ = fs::temp_directory_path() /
            (std::string(prefix) + std::to_string(rd()) + std::to_string(rd()));
}

RunDataFolder::~RunDataFolder() {
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception, which must not escape a
    // destructor.
    if (temporary_) fs::remove_all(path_, ec);
}

GameApp::GameApp(const LaunchOptions& options) : options_(options) {
    register_all_types(registry_);
    if (options.extra_types) options.extra_types(registry_);
    if (options.settings_file) settings_ = persist::Settings::load(*options.settings_file);
    if (!options.settings_overrides.empty())
        settings_.merge_json_overrides(options.settings_overrides);

    // Turns a rate into the length of one frame: 50 fps gives 0.02.
    host_ = std::make_unique<Host>(Host::Config{1.0 / options.fps, options.seed});
    host_->log().set_echo(options.echo_log);
    host_->log().keep_last(options.keep_records);
    host_->service<AudioService>().keep_last(options.keep_records);
    // The host gets only the address of registry_, here and in the context below, so the registry
    // must outlive it.
    host_->set_cloner(&registry_);
    host_->context<RegistryContext>().registry = &registry_;
    host_->service<persist::Storage>().open(options.data_dir);
    host_->service<HttpService>().apply_settings(settings_);
    host_->service<UiService>().set_number_locale(settings_.get_string("ui.locale"));
    host_->service<AppServices>().apply_settings(settings_);
    host_->service<AdSettings>().apply(settings_);
    host_->service<ComfortSettings>().apply_settings(settings_);
    host_->service<NavMeshService>().set_cache_dir(options.data_dir);
    const auto threads = static_cast<int>(settings_.get_int("engine.threads"));
    // Zero asks for the automatic count; any other number is passed on unchanged.
    host_->service<Jobs>().set_threads(threads == 0 ? Jobs::automatic_threads() : threads);
    host_->service<DeviceClock>().set_source(options.device_clock);
    auto& notifications = host_->service<sdk::NotificationsService>();
    notifications.open(options.data_dir);
    if (options.launch.is_object() && options.launch.contains("notification"))
        notifications.launch_from_data(options.launch["notification"].get<std::string>());
    host_->service<NavMeshService>().watchdog().configure(
        {settings_.get_bool("nav.watchdog"),
         static_cast<float>(settings_.get_number("nav.stuck_seconds")),
         static_cast<float>(settings_.get_number("nav.progress_metres")),
         static_cast<float>(settings_.get_number("nav.arrival_metres")),
         static_cast<float>(settings_.get_number("nav.search_metres"))});
    // The game's side of the framework's damage and weapon hit hooks.
    install_damage_hooks(*host_);
    AimAssistSettings& assist = fps_hooks(*host_).aim_assist;
    assist.on = settings_.get_bool("play.aim_assist");
    // Clamped before narrowing to float: 60 becomes 45, and -5 becomes 0.
    assist.cone_degrees = static_cast<float>(
        std::clamp(settings_.get_number("play.aim_assist_cone_degrees"), 0.0, 45.0));

    scenes_ = std::make_unique<SceneFiles>(*host_, registry_, options.assets_dir);
    scenes_->load_build_list();
    // A plain pointer: scenes_ keeps ownership.
    host_->set_scene_source(scenes_.get());
}

GameApp::~GameApp() {
    // The host goes first: its objects may hold references into the template cache.
    host_.reset();
    scenes_.reset();
}

// An empty name means the first scene of the build list.
void GameApp::open_first_scene(const std::string& name) {
    const auto& list = host_->build_list();
    std::string scene = name.empty() ? (list.empty() ? std::string() : list.front()) : name;
    host_->load_scene_now(scene);
}

void GameApp::simulate_ad_networks(bool wait_for_viewer) {
    configure_ad_sims_from_settings(*host_, settings_, wait_for_viewer);
    ScenarioTransport::Table table;
    ScenarioTransport::Answer probe;
    // Without an error text the default answer stands, so the probe address replies as if online.
    if (!settings_.get_bool("ads.sim.online")) probe.error = "offline (ads.sim.online is false)";
    table[settings_.get_string("net.probe_address")] = probe;
    host_->service<HttpService>().set_transport(std::make_unique<ScenarioTransport>(table));
}

}  // namespace gw
