// What the deployer's settings say about ads: the probe and settings addresses, test mode, the
// Lumeo game identifier and placement names, the audience network's identifiers. The mediator
// reads it in its enable step; an empty text keeps the value the scene gave. One per host.
#pragma once

#include <optional>
#include <string>

#include "platform/host/host.hpp"

namespace gw::persist {
class Settings;
}

namespace gw {

class AdSettings : public Service {
  public:
    explicit AdSettings(Host&) {}

    // Reads net.probe_address, ads.settings_address, ads.test_mode, ads.lumeo_*, ads.ids.*.
    void apply(const persist::Settings& s);

    std::string probe_address = "https://www.google.com/";
    std::string settings_address = "https://gravewick.example/ads/settings.json";
    std::optional<bool> test_mode;  // unset: the scene's value
    std::string lumeo_id, lumeo_rewarded_placement, lumeo_banner_placement;
    std::string ids_name, ids_app_id, ids_banner_id, ids_interstitial_id, ids_rewarded_video_id;
};

}  // namespace gw
