/*
 * Drives one audience network banner through load, show and disposal. LoadBanner creates the view
 * and hands the SDK callbacks that update the two state flags; ShowFbBannerAd uses up the loaded
 * state, and the impression callback tells AdManager, which later asks for the next load. adView
 * ties these steps together: it names the current view, and 0 means there is none.
 */
#include "ads/ad_view_scene.hpp"

#include "ads/ad_manager.hpp"

namespace CoustomAdsScriptsByKorv {

using gw::AdManager;
using gw::FbAdId;

void AdViewScene::on_enable() {
    // Enabling can happen more than once, so the SDK is initialised on the first time only.
    if (initialised_) return;
    initialised_ = true;
    sdk().initialise();
}

void AdViewScene::on_destroy() {
    if (adView) sdk().dispose(adView);
    adView = 0;
}

void AdViewScene::LoadBanner() {
    // One load at a time, and none while a loaded banner still waits to be shown. Past this point
    // an old view, even one on screen, is disposed.
    if (isAdRequested || isFbBannerAdLoaded) return;
    if (adView) sdk().dispose(adView);
    adView = 0;
    AdManager* ads = AdManager::Instance(host());
    std::string placement = ads ? ads->adIds.bannerId : std::string();
    // In test mode a bannerId of 123 is requested as IMG_16_9_APP_INSTALL#123.
    if (ads && ads->isTestMode) placement = "IMG_16_9_APP_INSTALL#" + placement;
    const FbAdId ad = sdk().create_ad(gw::FbAdKind::Banner, placement, gw::FbBannerSize::Height50);
    adView = ad;
    isAdRequested = true;
    sdk().register_object(ad, object());
    gw::Ref<AdViewScene> self(*this);
    gw::Host* h = &host();
    sdk().set_callbacks(
        ad, {.did_load =
                 [self, ad, h] {
                     // The callback can outlive the component or its view: self is empty once the
                     // component is gone, and a differing id means the event belongs to a replaced
                     // banner, which must not change the flags.
                     if (!self || ad != self->adView) return;
                     self->isFbBannerAdLoaded = true;
                     self->isAdRequested = false;
                     self->currentScreenOrientation = h->service<gw::UiService>().orientation();
                     h->log().info("FB  adView.AdViewDidLoad");
                 },
             .did_fail =
                 [self, ad, h](const std::string&) {
                     // Clearing the request flag lets the next LoadBanner pass its guard; that
                     // call also disposes the failed view.
                     if (!self || ad != self->adView) return;
                     self->isAdRequested = false;
                     h->log().info("FB   adView.AdViewDidFailWithError");
                 },
             .will_log_impression =
                 [self, h] {
                     if (!self) return;
                     if (AdManager* m = AdManager::Instance(*h))
                         m->FbBannerAdImpressionLogged(self->isLastBannerPositionTop);
                     h->log().info("FB adView.AdViewWillLogImpression");
                 },
             .did_click =
                 [self, h] {
                     if (self) h->log().info("FB adView.AdViewDidClick");
                 }});
    // Comes last, so the callbacks are in place before a result can arrive.
    sdk().load(ad);
}

void AdViewScene::ShowFbBannerAd(bool _isTop) {
    if (!isFbBannerAdLoaded) return;
    host().log().info("FB + Show ");
    isLastBannerPositionTop = _isTop;
    if (_isTop)
        sdk().show_banner_top(adView);
    else
        sdk().show_banner_bottom(adView);
    // One load pays for one show. The view stays on screen, but the mediator now sees no ready
    // banner and loads a fresh one at the next refresh.
    isFbBannerAdLoaded = false;
}

void AdViewScene::DestoryFbBanner() {
    if (adView) sdk().dispose(adView);
    adView = 0;
}

void AdViewScene::SetAdViewPosition(AdPosition position) {
    switch (position) {
        case AdPosition::TOP:
            sdk().show_banner_top(adView);
            break;
        case AdPosition::BOTTOM:
            sdk().show_banner_bottom(adView);
            break;
        // The SDK's units, measured from the top.
        case AdPosition::CUSTOM:
            sdk().show_banner_offset(adView, 100);
            break;
        // An unknown value leaves the recorded position untouched.
        default:
            return;
    }
    currentAdViewPosition = position;
}

// Cycles custom, top, bottom and back to custom. The position starts as custom, so the first call
// moves the banner to the top.
void AdViewScene::ChangePosition() {
    switch (currentAdViewPosition) {
        case AdPosition::CUSTOM:
            SetAdViewPosition(AdPosition::TOP);
            break;
        case AdPosition::TOP:
            SetAdViewPosition(AdPosition::BOTTOM);
            break;
        case AdPosition::BOTTOM:
            SetAdViewPosition(AdPosition::CUSTOM);
            break;
    }
}

void AdViewScene::on_rect_resized() {
    if (!adView) return;
    const gw::ScreenOrientation now = host().service<gw::UiService>().orientation();
    // A resize without a turn needs no new placement. The comparison is with the orientation saved
    // at load or at the last re-placement.
    if (now == currentScreenOrientation) return;
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = now;
}

void AdViewScene::reflect(gw::TypeBuilder<AdViewScene>& t) {
    t.field("isFbBannerAdLoaded", &AdViewScene::isFbBannerAdLoaded,
            "a banner is loaded and not yet shown")
        .field("isAdRequested", &AdViewScene::isAdRequested, "a load is outstanding")
        .state("adView", &AdViewScene::adView, "the SDK's reference of the banner view (0: none)")
        .state("currentAdViewPosition", &AdViewScene::currentAdViewPosition,
               "position last applied through SetAdViewPosition")
        .state("currentScreenOrientation", &AdViewScene::currentScreenOrientation,
               "orientation saved when a banner loaded or was re-placed")
        .state("isLastBannerPositionTop", &AdViewScene::isLastBannerPositionTop,
               "edge of the last show (true: top), passed with each impression report")
        .op("LoadBanner", &AdViewScene::LoadBanner)
        .op("ShowFbBannerAd", &AdViewScene::ShowFbBannerAd)
        .op("DestoryFbBanner", &AdViewScene::DestoryFbBanner)
        .op("SetAdViewPosition", &AdViewScene::SetAdViewPosition)
        .op("ChangePosition", &AdViewScene::ChangePosition);
}

}  // namespace CoustomAdsScriptsByKorv
