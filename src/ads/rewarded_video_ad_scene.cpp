/*
 * Follows one rewarded video from creation to disposal and notes when a reward has been earned.
 * LoadRewardedVideo creates the ad and attaches callbacks, did_load makes ShowRewardedVideo
 * possible, the impression raises canGiveFbReward, and did_close gives the ad back. The id in
 * rewardedVideoAd ties events to the current ad, while the pending reward belongs to the component
 * and outlives the ad that earned it.
 */
#include "ads/rewarded_video_ad_scene.hpp"

#include "ads/ad_manager.hpp"

namespace CoustomAdsScriptsByKorv {

using gw::AdManager;
using gw::FbAdId;

void RewardedVideoAdScene::on_enable() {
    // Being enabled again must not start the SDK a second time.
    if (initialised_) return;
    initialised_ = true;
    sdk().initialise();
}

void RewardedVideoAdScene::on_destroy() {
    // did_close has already disposed and zeroed a closed ad; this covers one that is still
    // loading, waiting or on screen.
    if (rewardedVideoAd) sdk().dispose(rewardedVideoAd);
    rewardedVideoAd = 0;
}

void RewardedVideoAdScene::LoadRewardedVideo() {
    // One ad at a time: a call is ignored while a load is outstanding or a loaded video waits to
    // be shown.
    if (isAdRequested || isFbRewardedAdLoaded) return;
    AdManager* ads = AdManager::Instance(host());
    std::string placement = ads ? ads->adIds.rewardedVideoId : std::string();
    // With test mode on, "123" becomes "PLAYABLE#123"; without a mediator the placement stays
    // empty.
    if (ads && ads->isTestMode) placement = "PLAYABLE#" + placement;
    const FbAdId ad = sdk().create_ad(gw::FbAdKind::RewardedVideo, placement);
    // The id and the request flag must be in place before load(): did_load and did_fail ignore an
    // id they don't know, and they clear the flag.
    rewardedVideoAd = ad;
    isAdRequested = true;
    sdk().register_object(ad, object());
    // Callbacks can outlive the component, so each one tests this reference before it uses the
    // component or the host.
    gw::Ref<RewardedVideoAdScene> self(*this);
    gw::Host* h = &host();
    sdk().set_callbacks(ad, {.did_load =
                                 [self, ad] {
                                     if (self) self->did_load(ad);
                                 },
                             .did_fail =
                                 [self, ad](const std::string& m) {
                                     if (self) self->did_fail(ad, m);
                                 },
                             .will_log_impression =
                                 [self, h] {
                                     if (!self) return;
                                     // No ad id is compared here, so the impression counts even if
                                     // another load has replaced the current id. Nothing in this
                                     // component clears the flag again; whoever pays the reward
                                     // does.
                                     self->canGiveFbReward = true;
                                     h->log().info("RewardedVideo ad logged impression.");
                                 },
                             .did_click =
                                 [self, h] {
                                     if (self) h->log().info("RewardedVideo ad clicked.");
                                 },
                             .did_close =
                                 [self, ad] {
                                     if (self) self->did_close(ad);
                                 },
                             .activity_destroyed =
                                 [self, ad] {
                                     if (self) self->activity_destroyed(ad);
                                 },
                             // The confirmation callbacks are attached and do nothing.
                             .reward_succeeded = [] {},
                             .reward_failed = [] {}});
    sdk().load(ad);
}

void RewardedVideoAdScene::ShowRewardedVideo() {
    if (!isFbRewardedAdLoaded) return;
    sdk().show(rewardedVideoAd);
    // The id stays, so that the close event still matches, but the next load is allowed from now
    // on.
    isFbRewardedAdLoaded = false;
}

void RewardedVideoAdScene::did_load(FbAdId ad) {
    if (ad != rewardedVideoAd) return;
    host().log().info("RewardedVideo ad loaded.");
    isFbRewardedAdLoaded = true;
    didClose = false;
    isAdRequested = false;
}

void RewardedVideoAdScene::did_fail(FbAdId ad, const std::string& message) {
    if (ad != rewardedVideoAd) return;
    // Only the request ends; a reward already pending is not touched by a failed load.
    isAdRequested = false;
    host().log().info("RewardedVideo ad failed to load with error: " + message);
}

void RewardedVideoAdScene::did_close(FbAdId ad) {
    // A video closed after the next one was requested is disposed below, while the id and didClose
    // keep describing the newer ad.
    if (ad == rewardedVideoAd) {
        didClose = true;
        rewardedVideoAd = 0;
    }
    sdk().dispose(ad);
}

void RewardedVideoAdScene::activity_destroyed(FbAdId ad) {
    if (ad == rewardedVideoAd && didClose) return;
    host().log().info("Rewarded video activity destroyed without being closed first.");
    host().log().info("Game should resume. User should not get a reward.");
}

void RewardedVideoAdScene::reflect(gw::TypeBuilder<RewardedVideoAdScene>& t) {
    t.field("isAdRequested", &RewardedVideoAdScene::isAdRequested, "a load is outstanding")
        .field("isFbRewardedAdLoaded", &RewardedVideoAdScene::isFbRewardedAdLoaded,
               "a video is loaded and not yet shown")
        .field("canGiveFbReward", &RewardedVideoAdScene::canGiveFbReward,
               "pending reward, cleared by the mediator")
        .state("rewardedVideoAd", &RewardedVideoAdScene::rewardedVideoAd,
               "the SDK's reference of the current ad object (0: none)")
        .state("didClose", &RewardedVideoAdScene::didClose, "the current ad was closed")
        .op("LoadRewardedVideo", &RewardedVideoAdScene::LoadRewardedVideo)
        .op("ShowRewardedVideo", &RewardedVideoAdScene::ShowRewardedVideo);
}

}  // namespace CoustomAdsScriptsByKorv
