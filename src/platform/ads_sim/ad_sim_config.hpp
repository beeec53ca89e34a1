// What the simulated ad networks answer: per ad kind (or Lumeo placement) whether a load fills,
// how long it takes, how a shown ad plays out. A scenario's "ads" key and the [ads.sim] settings
// both end up here; what names no entry has no fill.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw::persist {
class Settings;
}

namespace gw {

struct AdSimEntry {
    // One per load, the last repeating.
    std::vector<bool> fill{true};
    double latency = 1;             // seconds of unscaled time to the load's answer
    std::string error = "No fill";  // the failure message of a load without fill
    double impression = 0.5;        // seconds from a show to the impression / banner show callback
    double watch = 5;               // seconds a full-screen ad stays open
    // How a full-screen ad ends: "close", "destroyed" (audience network), "finished",
    // "skipped", "failed" (Lumeo). Empty: "close" / "finished".
    std::string end;
    bool click = false;  // the viewer clicks the ad at its impression

    // The answer to load number `n` (0-based).
    bool fills(int n) const;
};

struct AdSimConfig {
    bool online = true;
    // The audience network's kinds: "rewardedVideo", "interstitial", "banner".
    std::map<std::string, AdSimEntry, std::less<>> fb;
    // Lumeo's named placements; the default placement and the banner apart.
    std::map<std::string, AdSimEntry, std::less<>> lumeo_placements;
    std::optional<AdSimEntry> lumeo_default;
    std::optional<AdSimEntry> lumeo_banner;

    // The scenario key. Throws std::invalid_argument naming the member at fault ("ads.FB.banner
    // .latency: ...").
    static AdSimConfig parse(const Json& j);
    // The [ads.sim.FB.*] and [ads.sim.Lumeo.*] settings (the front ends and the bot).
    static AdSimConfig from_settings(const persist::Settings& s);
};

}  // namespace gw
