#include "ads/ad_manager.hpp"

namespace gw {

void AdManager::ShowRewardedVideoAd() {
    ++rewardedVideoRequests;
}
void AdManager::ReportRewardIsGiven() {
    ++rewardReports;
}
void AdManager::ShowInterstitialAd() {
    ++interstitialRequests;
}

void AdManager::reflect(TypeBuilder<AdManager>& t) {
    t.state("interstitialRequests", &AdManager::interstitialRequests, "interstitials asked for")
        .state("rewardedVideoRequests", &AdManager::rewardedVideoRequests,
               "rewarded videos asked for")
        .state("rewardReports", &AdManager::rewardReports, "rewards reported as given")
        .op("isRewardedVideoReady", &AdManager::rewardedReadyFlag)
        .op("ShowRewardedVideoAd", &AdManager::ShowRewardedVideoAd)
        .op("canGiveReward", &AdManager::canGiveRewardFlag)
        .op("ReportRewardIsGiven", &AdManager::ReportRewardIsGiven)
        .op("ShowInterstitialAd", &AdManager::ShowInterstitialAd);
}

void with_ads(Host& host, const std::function<void(AdManager&)>& fn) {
    if (AdManager* ads = AdManager::Instance(host)) fn(*ads);
}

bool collect_pending_reward(Host& host) {
    bool grant = false;
    with_ads(host, [&](AdManager& ads) {
        if (!ads.canGiveReward()) return;
        ads.ReportRewardIsGiven();
        grant = true;
    });
    return grant;
}

}  // namespace gw
