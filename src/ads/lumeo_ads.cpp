/*
 * Passes the mediator's wishes to the Lumeo SDK and the SDK's results back. start() registers the
 * listener and starts the SDK with the mediator's id; the ready queries and show calls then ask
 * the SDK afresh and keep no copy of its state. Only three things are remembered here: a reward
 * waiting to be collected, an outstanding banner request, and the screen edge of the last banner.
 */
#include "ads/lumeo_ads.hpp"

#include "ads/ad_manager.hpp"

namespace CoustomAdsScriptsByKorv {

using gw::AdManager;

gw::LumeoSdk& lumeoAds::sdk() const {
    return host().service<gw::LumeoSdk>();
}

void lumeoAds::on_enable() {
    sdk();  // made now, not in the middle of a frame step
}

std::string lumeoAds::rewarded_placement() const {
    AdManager* ads = AdManager::Instance(host());
    // The name is looked up on each call, so a change in the mediator's settings counts from the
    // next query or show.
    return ads ? ads->lumeoRewardedPlacementName : std::string("rewardedVideo");
}

std::string lumeoAds::banner_placement() const {
    AdManager* ads = AdManager::Instance(host());
    return ads ? ads->lumeoBannerPlacementName : std::string("Banner");
}

void lumeoAds::start() {
    // The listener goes in before initialise(), so results raised during the start-up already have
    // a receiver.
    sdk().add_listener(*this, *this);
    AdManager* ads = AdManager::Instance(host());
    // Without a mediator the SDK starts with an empty id and test mode off.
    sdk().initialise(ads ? ads->lumeoId : std::string(), ads && ads->isTestMode);
}

bool lumeoAds::isLumeoRewardedVideoReady() const {
    return sdk().is_ready(rewarded_placement());
}

bool lumeoAds::isLumeointerstitialLoaded() const {
    // No argument means the SDK's default placement, the same one ShowLumeoInterStitial uses.
    return sdk().is_ready();
}

bool lumeoAds::isLumeoBannerReady() const {
    return sdk().banner_is_loaded();
}

void lumeoAds::ShowRewardedVideo() {
    // Readiness is asked for the very placement that is shown; a call with nothing ready is
    // dropped without a message.
    if (isLumeoRewardedVideoReady()) sdk().show(rewarded_placement());
}

void lumeoAds::ShowLumeoInterStitial() {
    if (sdk().is_ready()) sdk().show();
}

void lumeoAds::LoadBanner() {
    if (sdk().banner_is_loaded() || isBannerRequested) return;
    // Set before the load call: an error reported inside that call clears the flag through
    // bannerLoadError, and setting it afterwards would undo that.
    isBannerRequested = true;
    // The SDK may answer after this component is destroyed, so the callback goes through a
    // reference that it tests.
    gw::Ref<lumeoAds> self(*this);
    sdk().banner_load(banner_placement(), *this, [self](const std::string& message) {
        if (lumeoAds* a = self.get()) a->bannerLoadError(message);
    });
}

void lumeoAds::ShowBanner(bool isTop) {
    if (isTop)
        showBannerTop();
    else
        ShowBannerBotom();
}

void lumeoAds::showBannerTop() {
    show_banner_at(true);
}

void lumeoAds::ShowBannerBotom() {
    show_banner_at(false);
}

void lumeoAds::show_banner_at(bool top) {
    // The SDK is asked anew at each use, so the two log lines give the banner's state before and
    // after the show.
    auto said = [this] { return sdk().banner_is_loaded() ? "True" : "False"; };
    host().log().error(std::string("banner ready") + said());
    if (sdk().banner_is_loaded()) {
        gw::Ref<lumeoAds> self(*this);
        // Stored before banner_show() because its callback, Show(), reads the edge to tell the
        // mediator where the banner appeared.
        isLastAdPositiontop = top;
        sdk().banner_set_position(top ? gw::LumeoBannerPosition::TopCenter
                                      : gw::LumeoBannerPosition::BottomCenter);
        sdk().banner_show(banner_placement(), *this, [self] {
            if (lumeoAds* a = self.get()) a->Show();
        });
    }
    host().log().error(std::string("Baner show") + said());
}

void lumeoAds::destroyBanner() {
    sdk().banner_hide(true);
    host().log().error("Baner show dddd");
}

// The listener interface brings these three events too, but nothing here depends on them:
// readiness is asked of the SDK when it is needed.
void lumeoAds::OnLumeoAdsReady(const std::string&) {}
void lumeoAds::OnLumeoAdsDidError(const std::string&) {}
void lumeoAds::OnLumeoAdsDidStart(const std::string&) {}

void lumeoAds::OnLumeoAdsDidFinish(const std::string&, gw::LumeoShowResult result) {
    // Any placement: a default-placement interstitial watched to the end pays too.
    if (result == gw::LumeoShowResult::finished) canGiveLumeoReward = true;
}

void lumeoAds::bannerLoadError(std::string message) {
    // After a failed load LoadBanner may ask again.
    isBannerRequested = false;
    host().log().info("bannerLoadError " + message);
}

void lumeoAds::Show() {
    // Without a mediator the impression is simply not passed on.
    if (AdManager* ads = AdManager::Instance(host()))
        ads->LumeoBannerAdImpressionLogged(isLastAdPositiontop);
}

void lumeoAds::reflect(gw::TypeBuilder<lumeoAds>& t) {
    t.field("canGiveLumeoReward", &lumeoAds::canGiveLumeoReward,
            "a finished show's reward not yet collected")
        .state("isBannerRequested", &lumeoAds::isBannerRequested,
               "a banner load was asked for; cleared only by a load error")
        .state("isLastAdPositiontop", &lumeoAds::isLastAdPositiontop,
               "edge of the last banner show (true: top)")
        .property("isLumeoRewardedVideoReady", &lumeoAds::isLumeoRewardedVideoReady,
                  "the SDK has a video of the rewarded placement ready")
        .property("isLumeointerstitialLoaded", &lumeoAds::isLumeointerstitialLoaded,
                  "the SDK has a video of its default placement ready")
        .property("isLumeoBannerReady", &lumeoAds::isLumeoBannerReady,
                  "the SDK has a banner loaded")
        .op("ShowRewardedVideo", &lumeoAds::ShowRewardedVideo)
        .op("ShowLumeoInterStitial", &lumeoAds::ShowLumeoInterStitial)
        .op("LoadBanner", &lumeoAds::LoadBanner)
        .op("ShowBanner", &lumeoAds::ShowBanner)
        .op("showBannerTop", &lumeoAds::showBannerTop)
        .op("ShowBannerBotom", &lumeoAds::ShowBannerBotom)
        .op("destroyBanner", &lumeoAds::destroyBanner)
        .op("bannerLoadError", &lumeoAds::bannerLoadError)
        .op("Show", &lumeoAds::Show);
}

}  // namespace CoustomAdsScriptsByKorv
