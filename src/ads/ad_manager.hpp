// The ad mediator: the one object through which the game shows ads. It picks the network for
// each ad by a two-entry priority list, keeps rewarded videos and interstitials loaded while
// the device is online, drives the banner load-and-show routine, and holds the reward
// handshake. Its four network adapters sit on its own object; it outlives scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "progress/singlton.hpp"

namespace CoustomAdsScriptsByKorv {
class AdViewScene;
class InterstitialAdScene;
class RewardedVideoAdScene;
class lumeoAds;
}  // namespace CoustomAdsScriptsByKorv

namespace gw {

class HttpRequest;

// The audience network's placement identifiers; `name` and `appId` only describe them.
struct Ids {
    std::string name, appId, bannerId, interstitialId, rewardedVideoId;
    static void reflect(TypeBuilder<Ids>& t);
};

enum class Sequence { FB = 0, Lumeo = 1 };

class AdManager : public Single<AdManager> {
  public:
    bool isTestMode = false;
    bool canAutoRequest = false;
    bool canUseFacebook = false;
    bool canUseRewardedVideo = false;
    bool canUseLumeoAds = false;
    Ids adIds;
    std::string lumeoId;
    std::string lumeoRewardedPlacementName = "rewardedVideo";
    std::string lumeoBannerPlacementName = "Banner";
    bool isInternetWorking = false;
    std::vector<Sequence> priority{Sequence::FB, Sequence::FB};

    void on_enable() override;
    void start() override;
    void update() override;

    // --- what the screens use ---
    bool isRewardedVideoReady() const;
    void ShowRewardedVideoAd();
    bool canGiveReward() const;
    void ReportRewardIsGiven();
    void ShowInterstitialAd();

    // --- the rest of the mediator ---
    bool isInterstitialReady() const;
    bool isBannerAdReady() const;
    void ShowBannerAdTop();
    void ShowBannerAdBottom();
    void DestroyBanner();
    void LoadRewardedVideoAd();
    void LoadInterstitialAd();
    void LoadBannerAds();
    void ShowLumeoBannerAdTop();
    void ShowLumeoBannerAdBotom();
    void ShowFacebookBannerAdTop();
    void ShowFacebookBannerAdBotom();
    Routine LoadAndShowBannerAd(bool _isTop, bool isLocal);

    // --- called by the adapters ---
    void FbBannerAdImpressionLogged(bool isTop);
    void LumeoBannerAdImpressionLogged(bool isTop);

    static void reflect(TypeBuilder<AdManager>& t);

  private:
    enum class Kind { RewardedVideo, Interstitial, Banner };
    // The priority rule: shows the kind's ad from the first entry whose network may serve it
    // and has one ready; false when neither entry was taken.
    bool show_by_priority(Kind kind, bool banner_top = true);
    bool fb_ready(Kind kind) const;
    bool lumeo_ready(Kind kind) const;
    Routine probe();
    // The four adapters from this object; a missing one is logged by name.
    void fetch_adapters();

    Ref<CoustomAdsScriptsByKorv::AdViewScene> fb_Banner;
    Ref<CoustomAdsScriptsByKorv::InterstitialAdScene> fb_Interstitial;
    Ref<CoustomAdsScriptsByKorv::RewardedVideoAdScene> fb_RewardedVideo;
    Ref<CoustomAdsScriptsByKorv::lumeoAds> lumeoAds;
    bool isDestoryBanner = false;
    bool isLoadAndShowBannerAdRunning = false;

    // How often the screens asked, for tests and the scenario report.
    int interstitialRequests = 0;
    int rewardedVideoRequests = 0;
    int rewardReports = 0;

    // Registry ops for the readiness queries (they are read-only properties too).
    bool rewardedReadyFlag() { return isRewardedVideoReady(); }
    bool canGiveRewardFlag() { return canGiveReward(); }
};

// Runs `fn` on AdManager.Instance; a scene without one skips the ad, no error.
void with_ads(Host& host, const std::function<void(AdManager&)>& fn);

// The reward handshake's last step, after every frame: when a reward is pending, reports it
// given and returns true; the screen then grants its own reward, exactly once.
bool collect_pending_reward(Host& host);

}  // namespace gw
