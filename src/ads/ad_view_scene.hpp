// The audience network's banner adapter: one banner view at a time (a new load disposes the
// previous one), shown at the top or bottom edge on the mediator's call; its impression is
// reported to the mediator, which drives the banner refresh. It re-places the banner when the
// screen turns.
#pragma once

#include "platform/ads_sim/audience_network_sdk.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/ui_service.hpp"

namespace CoustomAdsScriptsByKorv {

enum class AdPosition { CUSTOM = 0, TOP = 1, BOTTOM = 2 };

class AdViewScene : public gw::Component {
  public:
    bool isFbBannerAdLoaded = false;
    bool isAdRequested = false;

    void on_enable() override;
    void on_destroy() override;
    void on_rect_resized() override;

    void LoadBanner();
    void ShowFbBannerAd(bool _isTop);
    void DestoryFbBanner();
    void SetAdViewPosition(AdPosition position);
    void ChangePosition();

    static void reflect(gw::TypeBuilder<AdViewScene>& t);

  private:
    gw::AudienceNetworkSdk& sdk() const { return host().service<gw::AudienceNetworkSdk>(); }

    gw::FbAdId adView = 0;
    AdPosition currentAdViewPosition = AdPosition::CUSTOM;
    gw::ScreenOrientation currentScreenOrientation = gw::ScreenOrientation::Unknown;
    bool isLastBannerPositionTop = true;
    bool initialised_ = false;
};

}  // namespace CoustomAdsScriptsByKorv
