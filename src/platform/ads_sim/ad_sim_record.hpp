// What the simulated ad networks did and what they show now: every SDK call, every full-screen
// ad shown, the ads open now and the banners on screen. One per host; both networks write here,
// the front ends draw from it and scenarios query it. While a full-screen ad is open the host's
// game clock is covered (game time stands still).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads_sim/ad_sim_config.hpp"
#include "platform/host/host.hpp"

namespace gw {

struct AdSimCall {
    std::string network;  // "FB" or "Lumeo"
    std::string op;       // "initialise", "load", "show", "dispose", ...
    std::string kind;     // "rewardedVideo", "interstitial", "banner", "video" or ""
    std::string placement;
};

struct AdSimShown {
    std::string network, kind, placement;
};

// A full-screen ad on screen.
struct AdSimOpen {
    uint64_t id = 0;  // the network's own reference
    std::string network, kind, placement;
    double opened_at = 0;   // unscaled seconds
    double watch = 0;       // seconds until it may close
    bool closable = false;  // the watch time is over and the viewer has yet to close it
};

struct AdSimBanner {
    uint64_t id = 0;
    std::string network, placement;
    std::string position;  // "top", "bottom" or "offset 100"
};

class AdSimRecord : public Service {
  public:
    explicit AdSimRecord(Host& host) : host_(host) {}

    // What the networks answer; until set, nothing fills.
    void configure(AdSimConfig config) { config_ = std::move(config); }
    const AdSimConfig& config() const { return config_; }

    // An interactive run: a full-screen ad whose watch time is over stays open until the viewer
    // closes it (close_front()); otherwise it closes by itself.
    void set_wait_for_viewer(bool on) { wait_for_viewer_ = on; }
    bool wait_for_viewer() const { return wait_for_viewer_; }

    void call(std::string network, std::string op, std::string kind, std::string placement);
    void opened(AdSimOpen ad);
    // The ad of `network` with `id` left the screen (closed, ended, disposed).
    void closed(const std::string& network, uint64_t id);
    void banner_shown(AdSimBanner b);
    void banner_removed(const std::string& network, uint64_t id);
    void mark_closable(const std::string& network, uint64_t id);
    // The viewer pressed the close button of the topmost closable ad; false when none is.
    bool close_front();
    // Which network listens for the viewer's close (set by each network).
    using CloseHandler = void (*)(Host&, uint64_t id);
    void set_close_handler(std::string network, CloseHandler h);

    const std::vector<AdSimCall>& calls() const { return calls_; }
    const std::vector<AdSimShown>& shown() const { return shown_; }
    const std::vector<AdSimOpen>& open() const { return open_; }
    const std::vector<AdSimBanner>& banners() const { return banners_; }

    Json calls_json() const;
    Json shown_json() const;
    Json open_json() const;
    Json banners_json() const;

  private:
    Host& host_;
    AdSimConfig config_;
    bool wait_for_viewer_ = false;
    std::vector<AdSimCall> calls_;
    std::vector<AdSimShown> shown_;
    std::vector<AdSimOpen> open_;
    std::vector<AdSimBanner> banners_;
    std::vector<std::pair<std::string, CloseHandler>> close_handlers_;
};

// Applies the [ads.sim] settings to both simulated networks and lets a full-screen ad wait for
// the viewer's close (the front ends and the bot, which close it as a player does).
void configure_ad_sims_from_settings(Host& host, const persist::Settings& s, bool wait_for_viewer);

}  // namespace gw
