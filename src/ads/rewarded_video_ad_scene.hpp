// The audience network's rewarded-video adapter: one ad object at a time, loaded on the
// mediator's request, shown on its call; it raises the pending reward when the video logs its
// impression (when it starts to be seen), and keeps it through an early close.
#pragma once

#include "platform/ads_sim/audience_network_sdk.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace CoustomAdsScriptsByKorv {

class RewardedVideoAdScene : public gw::Component {
  public:
    bool isAdRequested = false;
    bool isFbRewardedAdLoaded = false;
    bool canGiveFbReward = false;

    void on_enable() override;
    void on_destroy() override;

    void LoadRewardedVideo();
    void ShowRewardedVideo();

    static void reflect(gw::TypeBuilder<RewardedVideoAdScene>& t);

  private:
    // Each handler is told which ad object raised the event: a close or an activity-destroyed
    // event of an ad shown earlier must not touch the ad loaded since.
    void did_load(gw::FbAdId ad);
    void did_fail(gw::FbAdId ad, const std::string& message);
    void did_close(gw::FbAdId ad);
    void activity_destroyed(gw::FbAdId ad);
    gw::AudienceNetworkSdk& sdk() const { return host().service<gw::AudienceNetworkSdk>(); }

    gw::FbAdId rewardedVideoAd = 0;
    bool didClose = false;
    bool initialised_ = false;
};

}  // namespace CoustomAdsScriptsByKorv
