// One launch of the game: the host with its services, the type registry with every type of the
// game, the build's scene files, the stored state in the data folder and the settings. The
// scenario runner, the autoplay bot and the front ends all run the game through this.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/registry.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/device/device_clock.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/settings.hpp"

namespace gw {

// Every type of the game and its platform, registered under its class name.
void register_all_types(TypeRegistry& registry);

struct LaunchOptions {
    std::filesystem::path data_dir;
    std::filesystem::path assets_dir;
    std::optional<std::filesystem::path> settings_file;
    Json settings_overrides = Json::object();
    uint64_t seed = 1;
    double fps = 60;
    bool echo_log = false;
    // How many of the newest log lines and started sounds the headless records keep at least
    // (0: all). Scenarios and tests read the whole record; long runs keep it from growing.
    std::size_t keep_records = 0;
    // How the app was opened: null from the launcher, {"notification": DATA} from the
    // notification carrying that payload.
    Json launch = nullptr;
    // The device's local clock; empty: the system clock in the system's zone.
    DeviceClock::Source device_clock;
    // Types a test adds beside the game's own (registered after them).
    std::function<void(TypeRegistry&)> extra_types;
};

// What long runs (autoplay, play, tui) keep of the headless records: many minutes of play.
inline constexpr std::size_t kLongRunRecords = 4096;

// The assets folder of this build: $GRAVEWICK_ASSETS, else the one next to the executable,
// else the source tree's.
std::filesystem::path default_assets_dir();

// The data folder of one run: the one given, or a fresh temporary one removed afterwards.
class RunDataFolder {
  public:
    RunDataFolder(const std::optional<std::filesystem::path>& given, const char* prefix);
    ~RunDataFolder();
    RunDataFolder(const RunDataFolder&) = delete;
    RunDataFolder& operator=(const RunDataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    bool temporary() const { return temporary_; }

  private:
    std::filesystem::path path_;
    bool temporary_;
};

class GameApp {
  public:
    // Throws (with a message naming the file) when the settings, the data folder or the build
    // list cannot be read.
    explicit GameApp(const LaunchOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    Host& host() { return *host_; }
    const TypeRegistry& registry() const { return registry_; }
    SceneFiles& scenes() { return *scenes_; }
    const persist::Settings& settings() const { return settings_; }
    const LaunchOptions& options() const { return options_; }

    // Opens `name` (the build's first scene when empty) before the first frame.
    void open_first_scene(const std::string& name = {});

    // The front ends and the bot: the simulated ad networks answer from the [ads.sim] settings,
    // and, as the networks are simulated, so is the connectivity probe: a table transport
    // answers net.probe_address (200 when ads.sim.online, else a network error) and nothing
    // else. With `wait_for_viewer`, a full-screen ad stays open until the player closes it.
    void simulate_ad_networks(bool wait_for_viewer);

  private:
    LaunchOptions options_;
    TypeRegistry registry_;
    persist::Settings settings_ = persist::Settings::defaults();
    std::unique_ptr<Host> host_;
    std::unique_ptr<SceneFiles> scenes_;
};

}  // namespace gw
