/*
 * Copies the ad keys of the settings into the host's AdSettings, which AdManager and
 * FileDownloader read.
 */
#include "ads/ad_settings.hpp"

#include "platform/persist/settings.hpp"

namespace gw {

// Has to run before AdManager's on_enable, which copies the identifiers once; the probe address is
// read again each round.
void AdSettings::apply(const persist::Settings& s) {
    probe_address = s.get_string("net.probe_address");
    settings_address = s.get_string("ads.settings_address");
    test_mode = s.get_bool("ads.test_mode");
    lumeo_id = s.get_string("ads.lumeo_id");
    lumeo_rewarded_placement = s.get_string("ads.lumeo_rewarded_placement");
    lumeo_banner_placement = s.get_string("ads.lumeo_banner_placement");
    ids_name = s.get_string("ads.ids.name");
    ids_app_id = s.get_string("ads.ids.app_id");
    ids_banner_id = s.get_string("ads.ids.banner_id");
    ids_interstitial_id = s.get_string("ads.ids.interstitial_id");
    ids_rewarded_video_id = s.get_string("ads.ids.rewarded_video_id");
}

}  // namespace gw
