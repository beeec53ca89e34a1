/*
 * Follows one interstitial from creation to disposal, keeping the ad's id and a few flags in step
 * with the SDK's events. LoadInterstitial creates the ad and attaches callbacks, did_load makes
 * ShowInterstitial possible, and did_close gives the ad back. A shown ad keeps its id until it
 * closes or the next load replaces it, so the handlers compare the id they were bound to with
 * interstitialAd before they touch the flags.
 */
#include "ads/interstitial_ad_scene.hpp"

#include "ads/ad_manager.hpp"

namespace CoustomAdsScriptsByKorv {

using gw::AdManager;
using gw::FbAdId;

void InterstitialAdScene::on_enable() {
    // Enabling can happen more than once in a component's life; the flag keeps the SDK start-up to
    // the first time.
    if (initialised_) return;
    initialised_ = true;
    sdk().initialise();
}

void InterstitialAdScene::on_destroy() {
    // Zero means no ad. did_close zeroes the id when it disposes the current ad, so a closed ad is
    // not disposed again here.
    if (interstitialAd) sdk().dispose(interstitialAd);
    interstitialAd = 0;
}

void InterstitialAdScene::LoadInterstitial() {
    // A request is ignored from the moment one is sent until the ad is shown or fails: did_load
    // clears the first flag and sets the second.
    if (isAdRequested || isFbInterstitialAdLoaded) return;
    AdManager* ads = AdManager::Instance(host());
    std::string placement = ads ? ads->adIds.interstitialId : std::string();
    // In test mode an id of "123" is requested as "PLAYABLE#123"; without a mediator the placement
    // is empty and gets no prefix.
    if (ads && ads->isTestMode) placement = "PLAYABLE#" + placement;
    const FbAdId ad = sdk().create_ad(gw::FbAdKind::Interstitial, placement);
    // Id and request flag are set before load(), so an event raised inside that call would already
    // match the id, and its clearing of the flag would not be overwritten.
    interstitialAd = ad;
    isAdRequested = true;
    sdk().register_object(ad, object());
    // The component can be gone when an event arrives, so each callback tests this reference
    // first, and uses the host pointer only after that test.
    gw::Ref<InterstitialAdScene> self(*this);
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
                                     if (self) h->log().info("Interstitial ad logged impression.");
                                 },
                             .did_click =
                                 [self, h] {
                                     if (self) h->log().info("Interstitial ad clicked.");
                                 },
                             .did_close =
                                 [self, ad] {
                                     if (self) self->did_close(ad);
                                 },
                             .activity_destroyed =
                                 [self, ad] {
                                     if (self) self->activity_destroyed(ad);
                                 }});
    sdk().load(ad);
}

void InterstitialAdScene::ShowInterstitial() {
    if (!isLoaded) return;
    sdk().show(interstitialAd);
    // Both flags drop at once, so a second call shows nothing and the next load may start while
    // this ad is still on screen.
    isLoaded = false;
    isFbInterstitialAdLoaded = false;
}

void InterstitialAdScene::did_load(FbAdId ad) {
    if (ad != interstitialAd) return;
    host().log().info("Interstitial ad loaded.");
    isLoaded = true;
    didClose = false;
    isAdRequested = false;
    isFbInterstitialAdLoaded = true;
}

void InterstitialAdScene::did_fail(FbAdId ad, const std::string& message) {
    if (ad != interstitialAd) return;
    // Clearing the request lets the next LoadInterstitial create a new ad.
    isAdRequested = false;
    host().log().info("Interstitial ad failed to load with error: " + message);
}

void InterstitialAdScene::did_close(FbAdId ad) {
    host().log().info("Interstitial ad did close.");
    // If ad 1 is on screen and ad 2 was requested meanwhile, closing ad 1 leaves the id at 2 and
    // disposes only ad 1.
    if (ad == interstitialAd) {
        didClose = true;
        interstitialAd = 0;
    }
    sdk().dispose(ad);
}

void InterstitialAdScene::activity_destroyed(FbAdId ad) {
    if (ad == interstitialAd && didClose) return;
    host().log().info("Interstitial activity destroyed without being closed first.");
    host().log().info("Game should resume.");
}

void InterstitialAdScene::reflect(gw::TypeBuilder<InterstitialAdScene>& t) {
    t.field("isAdRequested", &InterstitialAdScene::isAdRequested, "a load is outstanding")
        .field("isFbInterstitialAdLoaded", &InterstitialAdScene::isFbInterstitialAdLoaded,
               "an interstitial is loaded and not yet shown")
        .state("interstitialAd", &InterstitialAdScene::interstitialAd,
               "the SDK's reference of the current ad object (0: none)")
        .state("isLoaded", &InterstitialAdScene::isLoaded,
               "loaded and not yet shown (moves with isFbInterstitialAdLoaded)")
        .state("didClose", &InterstitialAdScene::didClose, "the current ad was closed")
        .op("LoadInterstitial", &InterstitialAdScene::LoadInterstitial)
        .op("ShowInterstitial", &InterstitialAdScene::ShowInterstitial);
}

}  // namespace CoustomAdsScriptsByKorv
