// What the game asks of the device around it: open an address in the browser or the store app,
// the application's identifier, product name and version (from the settings, set by the app at
// start), and the never-sleep screen setting. Headless, opened addresses are only recorded (the
// scenario query `opened`); a desktop front end turns on launching them with xdg-open.
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

namespace persist {
class Settings;
}

enum class OpenResult {
    Recorded,      // headless: kept in opened(), nothing launched
    Launched,      // recorded, and the launcher was started
    Refused,       // recorded, but not an http(s) address: not handed to the desktop
    LaunchFailed,  // recorded, but the launcher could not be started
};

class AppServices : public Service {
  public:
    explicit AppServices(Host& host) : host_(host) {}
    ~AppServices() override;
    // Reaps finished launchers (BeforeRoutines).
    void step(FramePhase phase) override;

    // --- application identity (valid at any time) ---
    // Reads app.identifier, app.product_name, app.version and app.store_address.
    void apply_settings(const persist::Settings& settings);
    const std::string& identifier() const { return identifier_; }
    const std::string& product_name() const { return product_name_; }
    const std::string& version() const { return version_; }
    // Scheme and host of the store's pages ("https://play.google.com"), without a trailing '/'.
    const std::string& store_address() const { return store_address_; }
    void set_identifier(std::string v) { identifier_ = std::move(v); }
    void set_product_name(std::string v) { product_name_ = std::move(v); }
    void set_version(std::string v) { version_ = std::move(v); }
    void set_store_address(std::string v);

    // --- opening addresses ---
    // Always recorded. With desktop launching on, an http:// or https:// address is handed to
    // the launcher as its one argument (never through a shell); the launcher runs on its own
    // and is reaped later. Failures are logged at error level.
    OpenResult open_url(std::string_view address);
    // Every address asked for so far, in order (the whole run, across scene loads).
    const std::vector<std::string>& opened() const { return opened_; }
    Json opened_json() const { return Json(opened_); }
    // Off by default (tests, headless runs). `launcher` is found on PATH.
    void set_desktop_launch(bool on, std::string launcher = "xdg-open");
    // Launchers started and not yet reaped.
    std::size_t pending_launches() const { return children_.size(); }

    // --- screen ---
    // The screen never dims while set (a level and the home screen set it at start).
    bool never_sleep() const { return never_sleep_; }
    void set_never_sleep(bool on) { never_sleep_ = on; }

  private:
    void reap();

    Host& host_;
    std::string identifier_ = "com.gravewick.game";
    std::string product_name_ = "Gravewick";
    std::string version_ = "0.1.0";
    std::string store_address_ = "https://play.google.com";
    std::vector<std::string> opened_;
    bool desktop_launch_ = false;
    std::string launcher_ = "xdg-open";
    std::vector<pid_t> children_;
    bool never_sleep_ = false;
};

}  // namespace gw
