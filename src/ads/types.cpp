/*
 * Enters the ad enumerations, records and components in the type registry under fixed strings,
 * each record and component bringing its members through its own reflect(). Enumerations and
 * records go in ahead of the components.
 */
#include "ads/types.hpp"

#include "ads/ad_manager.hpp"
#include "ads/ad_view_scene.hpp"
#include "ads/file_downloader.hpp"
#include "ads/interstitial_ad_scene.hpp"
#include "ads/keep_first_ad_manager.hpp"
#include "ads/lumeo_ads.hpp"
#include "ads/rewarded_video_ad_scene.hpp"

namespace gw {

// The strings are independent of the C++ names: renaming a class here leaves its registered name
// unchanged.
void register_ads_types(TypeRegistry& r) {
    using namespace CoustomAdsScriptsByKorv;
    r.enumeration<Sequence>("Sequence", {{"FB", Sequence::FB}, {"Lumeo", Sequence::Lumeo}});
    r.enumeration<AdPosition>(
        "AdPosition",
        {{"CUSTOM", AdPosition::CUSTOM}, {"TOP", AdPosition::TOP}, {"BOTTOM", AdPosition::BOTTOM}});
    r.reflect_record<Ids>("Ids");
    r.reflect_record<parseJSON>("parseJSON");
    // Its reflect() lists no members; only the type itself is registered.
    r.reflect_component<KeepFirstAdManager>("KeepFirstAdManager");
    r.reflect_component<AdViewScene>("AdViewScene");
    r.reflect_component<InterstitialAdScene>("InterstitialAdScene");
    r.reflect_component<RewardedVideoAdScene>("RewardedVideoAdScene");
    r.reflect_component<lumeoAds>("lumeoAds");
    r.reflect_component<AdManager>("AdManager");
    r.reflect_component<FileDownloader>("FileDownloader");
}

}  // namespace gw
