// The audience network's interstitial adapter: one ad object at a time, loaded on the
// mediator's request and shown on its call; a closed ad is disposed.
#pragma once

#include "platform/ads_sim/audience_network_sdk.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace CoustomAdsScriptsByKorv {

class InterstitialAdScene : public gw::Component {
  public:
    bool isAdRequested = false;
    bool isFbInterstitialAdLoaded = false;

    void on_enable() override;
    void on_destroy() override;

    void LoadInterstitial();
    void ShowInterstitial();

    static void reflect(gw::TypeBuilder<InterstitialAdScene>& t);

  private:
    // Each handler is told which ad object raised the event (see RewardedVideoAdScene).
    void did_load(gw::FbAdId ad);
    void did_fail(gw::FbAdId ad, const std::string& message);
    void did_close(gw::FbAdId ad);
    void activity_destroyed(gw::FbAdId ad);
    gw::AudienceNetworkSdk& sdk() const { return host().service<gw::AudienceNetworkSdk>(); }

    gw::FbAdId interstitialAd = 0;
    bool isLoaded = false;
    bool didClose = false;
    bool initialised_ = false;
};

}  // namespace CoustomAdsScriptsByKorv
