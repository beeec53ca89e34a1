// The Lumeo network's adapter: rewarded videos from a named placement, interstitials from the
// network's default placement, banners from a named banner placement. It is the SDK's listener
// for show results and raises its pending reward for every show that finishes.
#pragma once

#include <string>

#include "platform/ads_sim/lumeo_sdk.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace CoustomAdsScriptsByKorv {

class lumeoAds : public gw::Component, public gw::LumeoListener {
  public:
    bool canGiveLumeoReward = false;

    lumeoAds() = default;
    lumeoAds(const lumeoAds& o)
        : gw::Component(o), gw::LumeoListener(o), canGiveLumeoReward(o.canGiveLumeoReward) {}

    void on_enable() override;
    void start() override;

    bool isLumeoRewardedVideoReady() const;
    bool isLumeointerstitialLoaded() const;
    bool isLumeoBannerReady() const;
    void ShowRewardedVideo();
    void ShowLumeoInterStitial();
    void LoadBanner();
    void ShowBanner(bool isTop);
    void showBannerTop();
    void ShowBannerBotom();
    void destroyBanner();

    void OnLumeoAdsReady(const std::string& placementId) override;
    void OnLumeoAdsDidError(const std::string& message) override;
    void OnLumeoAdsDidStart(const std::string& placementId) override;
    void OnLumeoAdsDidFinish(const std::string& placementId, gw::LumeoShowResult result) override;
    void bannerLoadError(std::string message);
    void Show();

    static void reflect(gw::TypeBuilder<lumeoAds>& t);

  private:
    bool isBannerRequested = false;
    bool isLastAdPositiontop = true;

    void show_banner_at(bool top);
    gw::LumeoSdk& sdk() const;
    // The mediator's placement names; the defaults when there is none.
    std::string rewarded_placement() const;
    std::string banner_placement() const;
    bool rewardedReadyOp() { return isLumeoRewardedVideoReady(); }
    bool interstitialReadyOp() { return isLumeointerstitialLoaded(); }
    bool bannerReadyOp() { return isLumeoBannerReady(); }
};

}  // namespace CoustomAdsScriptsByKorv
