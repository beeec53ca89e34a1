// The ad mediator as the screens see it: five operations on one object that outlives scene
// loads. Until the ad networks are wired in, nothing stands behind them: no video is ever
// ready, no reward is ever pending, and interstitial requests do nothing.
#pragma once

#include <functional>

#include "platform/data/registry.hpp"
#include "progress/singlton.hpp"

namespace gw {

class AdManager : public Single<AdManager> {
  public:
    // True while a rewarded video can be offered.
    bool isRewardedVideoReady() const { return false; }
    // Starts one rewarded video, or an interstitial in its place; does not wait.
    void ShowRewardedVideoAd();
    // True while a pending reward exists; asking does not clear it.
    bool canGiveReward() const { return false; }
    // Clears every pending reward.
    void ReportRewardIsGiven();
    // Starts one interstitial if one is ready; does not wait.
    void ShowInterstitialAd();

    static void reflect(TypeBuilder<AdManager>& t);

  private:
    // How often the screens asked, for tests and the scenario report.
    int interstitialRequests = 0;
    int rewardedVideoRequests = 0;
    int rewardReports = 0;

    // Screens read readiness through the registry too (the property of the same name).
    bool rewardedReadyFlag() { return isRewardedVideoReady(); }
    bool canGiveRewardFlag() { return canGiveReward(); }
};

// Runs `fn` on AdManager.Instance; a scene without one skips the ad, no error.
void with_ads(Host& host, const std::function<void(AdManager&)>& fn);

// The reward handshake's last step, after every frame: when a reward is pending, reports it
// given and returns true; the screen then grants its own reward, exactly once.
bool collect_pending_reward(Host& host);

}  // namespace gw
