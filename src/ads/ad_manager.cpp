/*
 * Chooses which of two ad networks serves an ad and keeps ads loaded ahead of need. on_enable
 * settles the configuration and finds the adapters on the same object; start launches the
 * connectivity probe, whose result gates background loading in update. Shows go through
 * show_by_priority, apart from the calls that name one network. Banners form a cycle: an adapter's
 * impression report restarts the load-and-show routine until DestroyBanner sets its flag. Rewards
 * wait as flags on the adapters until collect_pending_reward takes them.
 */
#include "ads/ad_manager.hpp"

#include <exception>

#include "ads/ad_settings.hpp"
#include "ads/ad_view_scene.hpp"
#include "ads/interstitial_ad_scene.hpp"
#include "ads/lumeo_ads.hpp"
#include "ads/rewarded_video_ad_scene.hpp"
#include "platform/net/http_service.hpp"

namespace gw {

using namespace CoustomAdsScriptsByKorv;

void Ids::reflect(TypeBuilder<Ids>& t) {
    t.field("name", &Ids::name, "describes the set; no logic reads it")
        .field("appId", &Ids::appId, "the audience network's app identifier; descriptive")
        .field("bannerId", &Ids::bannerId, "banner placement identifier")
        .field("interstitialId", &Ids::interstitialId, "interstitial placement identifier")
        .field("rewardedVideoId", &Ids::rewardedVideoId, "rewarded-video placement identifier");
}

namespace {

// A missing component leaves an empty reference and logs an error without stopping, since later
// uses test the reference first.
template <class T>
void fetch_one(Object& o, Ref<T>& slot, const char* type, Log& log) {
    T* found = o.get_component<T>();
    slot = found ? Ref<T>(*found) : Ref<T>();
    if (!found)
        log.error(std::string("AdManager on ") + o.path() + " has no " + type +
                  "; it counts as having nothing loaded");
}

}  // namespace

void AdManager::fetch_adapters() {
    Object& o = object();
    fetch_one(o, fb_Banner, "AdViewScene", host().log());
    fetch_one(o, fb_Interstitial, "InterstitialAdScene", host().log());
    fetch_one(o, fb_RewardedVideo, "RewardedVideoAdScene", host().log());
    fetch_one(o, lumeoAds, "lumeoAds", host().log());
}

void AdManager::on_enable() {
    // The deployer's settings, where they give a value, over the scene's.
    const AdSettings& s = host().service<AdSettings>();
    // Optional, not a plain bool, so that a deployer's false can replace a scene's true, while an
    // unset value changes nothing.
    if (s.test_mode) isTestMode = *s.test_mode;
    auto keep_or = [](std::string& field, const std::string& v) {
        if (!v.empty()) field = v;
    };
    keep_or(lumeoId, s.lumeo_id);
    keep_or(lumeoRewardedPlacementName, s.lumeo_rewarded_placement);
    keep_or(lumeoBannerPlacementName, s.lumeo_banner_placement);
    keep_or(adIds.name, s.ids_name);
    keep_or(adIds.appId, s.ids_app_id);
    keep_or(adIds.bannerId, s.ids_banner_id);
    keep_or(adIds.interstitialId, s.ids_interstitial_id);
    keep_or(adIds.rewardedVideoId, s.ids_rewarded_video_id);
    // show_by_priority indexes entries 0 and 1 without a bounds check, so two must exist before
    // the first show. A lone Lumeo becomes Lumeo, FB; of three entries the third is dropped.
    if (priority.size() != 2) {
        host().log().error("AdManager.priority must have exactly two entries, has " +
                           std::to_string(priority.size()) + "; missing entries read as FB");
        priority.resize(2, Sequence::FB);
    }
    host().service<HttpService>();  // made now, not in the middle of a frame step
    fetch_adapters();
}

void AdManager::start() {
    start_routine("probe", probe());
}

// Loops without end. The one-second pause starts after the answer, so a request that takes 3
// seconds makes a round of about 4, and two requests of this loop never overlap.
Routine AdManager::probe() {
    for (;;) {
        std::shared_ptr<HttpRequest> req =
            host().service<HttpService>().get({.url = host().service<AdSettings>().probe_address});
        co_await req->wait();
        // A network failure and an HTTP error both count as offline, which holds back loading in
        // update until a later round succeeds.
        isInternetWorking = !req->network_error() && !req->http_error();
        co_await seconds(1);
    }
}

// Replaces ads as they run out. Readiness covers both networks, but the load calls reach only the
// audience network's adapters, so a ready ad on an enabled Lumeo holds back a load there.
void AdManager::update() {
    if (!canAutoRequest || !isInternetWorking) return;
    if (canUseRewardedVideo && !isRewardedVideoReady()) LoadRewardedVideoAd();
    if (!isInterstitialReady()) LoadInterstitialAd();
}

// Doubles as the null check: true means the adapter reference is set, so callers dereference it
// directly. The enable flags are the caller's to test.
bool AdManager::fb_ready(Kind kind) const {
    switch (kind) {
        case Kind::RewardedVideo:
            return fb_RewardedVideo && fb_RewardedVideo->isFbRewardedAdLoaded;
        case Kind::Interstitial:
            return fb_Interstitial && fb_Interstitial->isFbInterstitialAdLoaded;
        case Kind::Banner:
            return fb_Banner && fb_Banner->isFbBannerAdLoaded;
    }
    return false;
}

bool AdManager::lumeo_ready(Kind kind) const {
    if (!lumeoAds) return false;
    switch (kind) {
        case Kind::RewardedVideo:
            return lumeoAds->isLumeoRewardedVideoReady();
        case Kind::Interstitial:
            return lumeoAds->isLumeointerstitialLoaded();
        case Kind::Banner:
            return lumeoAds->isLumeoBannerReady();
    }
    return false;
}

// Takes the first entry whose network is enabled and ready. With priority Lumeo, FB, both enabled
// and only the audience network holding an interstitial, entry 0 fails lumeo_ready, entry 1 passes
// fb_ready, and the result is true. A network that is not in the list is not tried: with FB, FB a
// ready Lumeo ad stays unshown. banner_top matters for banners alone.
bool AdManager::show_by_priority(Kind kind, bool banner_top) {
    for (int i = 0; i < 2; ++i) {
        const Sequence s = priority[static_cast<std::size_t>(i)];
        if (s == Sequence::FB && canUseFacebook && fb_ready(kind)) {
            switch (kind) {
                case Kind::RewardedVideo:
                    fb_RewardedVideo->ShowRewardedVideo();
                    break;
                case Kind::Interstitial:
                    fb_Interstitial->ShowInterstitial();
                    break;
                case Kind::Banner:
                    fb_Banner->ShowFbBannerAd(banner_top);
                    break;
            }
            return true;
        }
        if (s == Sequence::Lumeo && canUseLumeoAds && lumeo_ready(kind)) {
            switch (kind) {
                case Kind::RewardedVideo:
                    lumeoAds->ShowRewardedVideo();
                    break;
                case Kind::Interstitial:
                    lumeoAds->ShowLumeoInterStitial();
                    break;
                case Kind::Banner:
                    lumeoAds->ShowBanner(banner_top);
                    break;
            }
            return true;
        }
    }
    return false;
}

bool AdManager::isRewardedVideoReady() const {
    return (canUseFacebook && fb_ready(Kind::RewardedVideo)) ||
           (canUseLumeoAds && lumeo_ready(Kind::RewardedVideo));
}

bool AdManager::isInterstitialReady() const {
    return (canUseFacebook && fb_ready(Kind::Interstitial)) ||
           (canUseLumeoAds && lumeo_ready(Kind::Interstitial));
}

// Leaves out the enable flags, as LoadBannerAds does, unlike the two queries above. True therefore
// does not promise that show_by_priority will show a banner.
bool AdManager::isBannerAdReady() const {
    return lumeo_ready(Kind::Banner) || fb_ready(Kind::Banner);
}

// Falls back to an interstitial when neither entry can serve, which raises interstitialRequests as
// well. Requests made while rewarded videos are disabled are counted, but show nothing.
void AdManager::ShowRewardedVideoAd() {
    ++rewardedVideoRequests;
    if (!canUseRewardedVideo) return;
    if (!show_by_priority(Kind::RewardedVideo)) ShowInterstitialAd();
}

bool AdManager::canGiveReward() const {
    return (fb_RewardedVideo && fb_RewardedVideo->canGiveFbReward) ||
           (lumeoAds && lumeoAds->canGiveLumeoReward);
}

// Clears the flags of both adapters together, so rewards pending on both networks are settled by
// one grant.
void AdManager::ReportRewardIsGiven() {
    ++rewardReports;
    if (fb_RewardedVideo) fb_RewardedVideo->canGiveFbReward = false;
    if (lumeoAds) lumeoAds->canGiveLumeoReward = false;
}

// A std::exception from an adapter is logged and goes no further, so the calling screen carries
// on.
void AdManager::ShowInterstitialAd() {
    ++interstitialRequests;
    try {
        show_by_priority(Kind::Interstitial);
    } catch (const std::exception& e) {
        host().log().info(std::string("ShowInterstial _") + e.what());
    }
}

// The flag has to be cleared before the routine starts, because a set flag ends its wait and
// suppresses its show.
void AdManager::ShowBannerAdTop() {
    isDestoryBanner = false;
    start_routine(LoadAndShowBannerAd(true, false));
}

void AdManager::ShowBannerAdBottom() {
    isDestoryBanner = false;
    start_routine(LoadAndShowBannerAd(false, false));
}

void AdManager::DestroyBanner() {
    // Set first and outside the try, so a waiting banner routine stops even if an adapter throws
    // below.
    isDestoryBanner = true;
    try {
        if (fb_Banner) fb_Banner->DestoryFbBanner();
        if (lumeoAds) lumeoAds->destroyBanner();
    } catch (const std::exception& e) {
        host().log().info(std::string("DestroyBanner_") + e.what());
    }
}

void AdManager::LoadRewardedVideoAd() {
    if (canUseRewardedVideo && canUseFacebook && fb_RewardedVideo)
        fb_RewardedVideo->LoadRewardedVideo();
}

void AdManager::LoadInterstitialAd() {
    if (canUseFacebook && fb_Interstitial) fb_Interstitial->LoadInterstitial();
}

void AdManager::LoadBannerAds() {
    if (fb_Banner) fb_Banner->LoadBanner();
    if (lumeoAds) lumeoAds->LoadBanner();
}

// Bypasses the priority list. Without a ready banner the call does nothing and starts no load.
void AdManager::ShowLumeoBannerAdTop() {
    if (canUseLumeoAds && lumeo_ready(Kind::Banner)) lumeoAds->ShowBanner(true);
}

void AdManager::ShowLumeoBannerAdBotom() {
    if (canUseLumeoAds && lumeo_ready(Kind::Banner)) lumeoAds->ShowBanner(false);
}

void AdManager::ShowFacebookBannerAdTop() {
    if (canUseFacebook && fb_ready(Kind::Banner)) fb_Banner->ShowFbBannerAd(true);
}

void AdManager::ShowFacebookBannerAdBotom() {
    if (canUseFacebook && fb_ready(Kind::Banner)) fb_Banner->ShowFbBannerAd(false);
}

// Loads a banner if none is ready, waits for it and shows it on the given edge. isLocal marks a
// refresh, which first waits 5 seconds. While one instance runs, another call returns at once and
// its edge is not used.
Routine AdManager::LoadAndShowBannerAd(bool _isTop, bool isLocal) {
    if (isLoadAndShowBannerAdRunning) co_return;
    // Raised before the first wait, so that an overlapping call sees it and leaves.
    isLoadAndShowBannerAdRunning = true;
    if (isLocal) co_await seconds(5);
    if (!isBannerAdReady()) LoadBannerAds();
    // Polls every half second with no time limit: only a ready banner or DestroyBanner ends the
    // wait, hence the second flag test below.
    while (!isBannerAdReady() && !isDestoryBanner)
        co_await seconds(0.5);
    if (!isDestoryBanner) show_by_priority(Kind::Banner, _isTop);
    isLoadAndShowBannerAdRunning = false;
}

// Keeps the cycle turning: one banner's impression schedules the next on the same edge. After
// DestroyBanner a late impression is ignored.
void AdManager::FbBannerAdImpressionLogged(bool isTop) {
    if (!isDestoryBanner) start_routine(LoadAndShowBannerAd(isTop, true));
}

void AdManager::LumeoBannerAdImpressionLogged(bool isTop) {
    if (!isDestoryBanner) start_routine(LoadAndShowBannerAd(isTop, true));
}

void AdManager::reflect(TypeBuilder<AdManager>& t) {
    t.field("isTestMode", &AdManager::isTestMode, "test mode for both networks")
        .field("canAutoRequest", &AdManager::canAutoRequest,
               "load rewarded videos and interstitials in the background")
        .field("canUseFacebook", &AdManager::canUseFacebook,
               "the audience network may serve rewarded videos, interstitials and banners")
        .field("canUseRewardedVideo", &AdManager::canUseRewardedVideo,
               "rewarded videos may be loaded and shown at all")
        .field("canUseLumeoAds", &AdManager::canUseLumeoAds,
               "the Lumeo network may serve rewarded videos, interstitials and banners")
        .field("adIds", &AdManager::adIds, "the audience network's identifiers")
        .field("lumeoId", &AdManager::lumeoId, "game identifier the Lumeo SDK starts with")
        .field("lumeoRewardedPlacementName", &AdManager::lumeoRewardedPlacementName,
               "Lumeo placement of rewarded videos")
        .field("lumeoBannerPlacementName", &AdManager::lumeoBannerPlacementName,
               "Lumeo placement of banners")
        .field("isInternetWorking", &AdManager::isInternetWorking,
               "result of the last connectivity probe")
        .field("priority", &AdManager::priority,
               "exactly two entries: the network tried first, then second")
        .state("fb_Banner", &AdManager::fb_Banner, "audience network banner adapter")
        .state("fb_Interstitial", &AdManager::fb_Interstitial,
               "audience network interstitial adapter")
        .state("fb_RewardedVideo", &AdManager::fb_RewardedVideo,
               "audience network rewarded-video adapter")
        .state("lumeoAds", &AdManager::lumeoAds, "Lumeo adapter")
        .state("isDestoryBanner", &AdManager::isDestoryBanner,
               "set by DestroyBanner; stops the banner routine and the refresh")
        .state("isLoadAndShowBannerAdRunning", &AdManager::isLoadAndShowBannerAdRunning,
               "a banner load-and-show routine is in progress")
        .state("interstitialRequests", &AdManager::interstitialRequests, "interstitials asked for")
        .state("rewardedVideoRequests", &AdManager::rewardedVideoRequests,
               "rewarded videos asked for")
        .state("rewardReports", &AdManager::rewardReports, "rewards reported as given")
        .property("isRewardedVideoReady", &AdManager::isRewardedVideoReady,
                  "a rewarded video can be offered")
        .property("isInterstitialReady", &AdManager::isInterstitialReady,
                  "an enabled network has an interstitial ready")
        .property("isBannerAdReady", &AdManager::isBannerAdReady,
                  "either network has a banner loaded (whatever the flags)")
        .op("isRewardedVideoReady", &AdManager::rewardedReadyFlag)
        .op("ShowRewardedVideoAd", &AdManager::ShowRewardedVideoAd)
        .op("canGiveReward", &AdManager::canGiveRewardFlag)
        .op("ReportRewardIsGiven", &AdManager::ReportRewardIsGiven)
        .op("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
        .op("ShowBannerAdTop", &AdManager::ShowBannerAdTop)
        .op("ShowBannerAdBottom", &AdManager::ShowBannerAdBottom)
        .op("DestroyBanner", &AdManager::DestroyBanner)
        .op("LoadRewardedVideoAd", &AdManager::LoadRewardedVideoAd)
        .op("LoadInterstitialAd", &AdManager::LoadInterstitialAd)
        .op("LoadBannerAds", &AdManager::LoadBannerAds)
        .op("ShowLumeoBannerAdTop", &AdManager::ShowLumeoBannerAdTop)
        .op("ShowLumeoBannerAdBotom", &AdManager::ShowLumeoBannerAdBotom)
        .op("ShowFacebookBannerAdTop", &AdManager::ShowFacebookBannerAdTop)
        .op("ShowFacebookBannerAdBotom", &AdManager::ShowFacebookBannerAdBotom)
        .op("LoadAndShowBannerAd", &AdManager::LoadAndShowBannerAd)
        .op("FbBannerAdImpressionLogged", &AdManager::FbBannerAdImpressionLogged)
        .op("LumeoBannerAdImpressionLogged", &AdManager::LumeoBannerAdImpressionLogged);
}

// fn runs before this returns, so it may capture the caller's locals by reference.
void with_ads(Host& host, const std::function<void(AdManager&)>& fn) {
    if (AdManager* ads = AdManager::Instance(host)) fn(*ads);
}

// The flags are cleared before true is returned, so a second call straight after finds nothing
// pending and returns false.
bool collect_pending_reward(Host& host) {
    bool grant = false;
    with_ads(host, [&](AdManager& ads) {
        if (!ads.canGiveReward()) return;
        ads.ReportRewardIsGiven();
        grant = true;
    });
    return grant;
}

}  // namespace gw
