/*
 * Plays the banner routine and the two banner adapters against the simulated networks, following a
 * banner from load to show, impression, refresh and destroy. The first four cases go through
 * AdManager, whose single routine waits for a ready banner and shows it; the last two call the
 * adapters directly. The checks read the simulator's calls, the banners on screen and the log, so
 * they depend on the frames run before them.
 */
#include <gtest/gtest.h>

#include "ad_world.hpp"
#include "platform/ui/ui_service.hpp"

namespace gw::test {
namespace {

using CoustomAdsScriptsByKorv::AdPosition;

int banners_shown(AdWorld& a, const std::string& network) {
    int n = 0;
    for (const AdSimCall& c : a.record().calls())
        n += c.network == network && c.kind == "banner" &&
             (c.op == (network == "FB" ? "show" : "bannerShow"));
    return n;
}

TEST(BannerRoutine, ShowsByPriorityAndRefreshesFiveSecondsAfterEachImpression) {
    AdWorld a(Json{{"FB", {{"banner", {{"impression", 0.5}}}}}}, {{"priority", {"FB", "Lumeo"}}});
    a.seconds(0.1);
    a.ads_manager().ShowBannerAdTop();
    a.ads_manager().ShowBannerAdBottom();  // ends at once: one routine at a time
    a.seconds(1.6);
    ASSERT_EQ(a.record().banners().size(), 1u);
    EXPECT_EQ(a.record().banners()[0].position, "top") << "the running routine keeps its edge";
    EXPECT_EQ(a.count_logged("FB + Show "), 1);
    EXPECT_TRUE(a.logged("FB  adView.AdViewDidLoad"));
    a.seconds(0.5);
    EXPECT_TRUE(a.logged("FB adView.AdViewWillLogImpression"));
    a.seconds(4);
    EXPECT_EQ(a.calls("FB", "load", "banner"), 1) << "the refresh waits 5 s";
    // The banner was up within 1.6 s of the call, so its impression came by 2.1 s and the refresh
    // is due by 7.1 s; this wait reaches 7.3 s, while the check before it stood at 6.1 s.
    a.seconds(1.2);
    EXPECT_EQ(a.calls("FB", "load", "banner"), 2) << "then loads a new banner";
    EXPECT_EQ(a.calls("FB", "dispose", "banner"), 1) << "disposing the one on screen";
    a.seconds(1);
    EXPECT_EQ(a.count_logged("FB + Show "), 2);
}

TEST(BannerRoutine, DestroyWhileWaitingEndsWithoutShowingAndStopsTheRefresh) {
    AdWorld a(Json{{"FB", {{"banner", {{"latency", 3}}}}}});
    a.seconds(0.1);
    a.ads_manager().ShowBannerAdBottom();
    a.seconds(1);
    a.ads_manager().DestroyBanner();
    // Long enough for the routine's next look, every 0.5 s, at which it notices the destroy and
    // ends.
    a.seconds(0.6);
    EXPECT_FALSE(a.w.host.scheduler().live_count() > 1) << "only the probe is left";
    a.seconds(3);
    EXPECT_EQ(banners_shown(a, "FB"), 0);
    // Called by hand, because no banner was shown to log an impression. The 6 s that follow
    // outlast the 5 s refresh delay, so a refresh still armed would show up as a second load.
    a.ads_manager().FbBannerAdImpressionLogged(true);
    a.seconds(6);
    EXPECT_EQ(a.calls("FB", "load", "banner"), 1) << "a later impression starts nothing";
    EXPECT_TRUE(a.logged("Baner show dddd"));
}

TEST(BannerRoutine, ABannerOnlyADisabledNetworkHasShowsNothingAndDoesNotRefresh) {
    AdWorld a(Json{{"FB", {{"banner", Json::object()}}}}, {{"canUseFacebook", false}});
    a.seconds(0.1);
    a.ads_manager().ShowBannerAdTop();
    // FB loads its banner although canUseFacebook is off, and readiness ignores that flag too, so
    // the wait is over but no network may show. Without a show there is no impression, and so no
    // refresh.
    a.seconds(2);
    EXPECT_TRUE(a.ads_manager().isBannerAdReady());
    EXPECT_TRUE(a.record().banners().empty());
    a.seconds(8);
    EXPECT_EQ(a.calls("FB", "load", "banner"), 1);
}

TEST(BannerRoutine, BothBannerLoadsFailedLeavesTheRoutineWaiting) {
    AdWorld a;  // nothing fills
    a.seconds(0.1);
    a.ads_manager().ShowBannerAdTop();
    a.seconds(3);
    EXPECT_TRUE(a.logged("FB   adView.AdViewDidFailWithError"));
    EXPECT_TRUE(a.logged("bannerLoadError No fill"));
    // Kept as the game has it: the routine looks every 0.5 s and asks for no new load.
    EXPECT_EQ(a.calls("FB", "load", "banner"), 1);
    a.ads_manager().ShowBannerAdBottom();
    a.seconds(1);
    EXPECT_EQ(a.calls("FB", "load", "banner"), 1) << "a second routine ends at once";
}

TEST(LumeoBanner, LogsItsReadinessAroundEachShowAndRequestsOnce) {
    AdWorld a(Json{{"Lumeo", {{"banner", {{"latency", 1}, {"impression", 0.5}}}}}});
    a.seconds(0.1);
    CoustomAdsScriptsByKorv::lumeoAds& l = a.lumeo();
    l.ShowBanner(true);
    EXPECT_TRUE(a.logged("banner readyFalse"));
    EXPECT_TRUE(a.logged("Baner showFalse"));
    // Half a second of asking every frame, as the banner's 1 s latency is still running: one
    // request goes out and the rest are dropped.
    for (int i = 0; i < 30; ++i) {
        l.LoadBanner();
        a.w.host.frame();
    }
    EXPECT_EQ(a.calls("Lumeo", "bannerLoad", "banner"), 1);
    a.seconds(1);
    l.ShowBanner(false);
    EXPECT_TRUE(a.logged("banner readyTrue"));
    ASSERT_EQ(a.record().banners().size(), 1u);
    EXPECT_EQ(a.record().banners()[0].position, "bottom");
    // Hidden in the same frame as its show, before the show callback can arrive; the check on the
    // mediator's flag below relies on that.
    l.destroyBanner();
    EXPECT_TRUE(a.record().banners().empty());
    l.LoadBanner();
    EXPECT_EQ(a.calls("Lumeo", "bannerLoad", "banner"), 1)
        << "isBannerRequested stays set after destroyBanner: no further Lumeo banner";
    a.seconds(1);
    EXPECT_EQ(a.mediator("isLoadAndShowBannerAdRunning"), false)
        << "the hidden banner's show callback never came";
}

TEST(FbBanner, PositionsAndTheTurnOfTheScreen) {
    AdWorld a(Json{{"FB", {{"banner", Json::object()}}}});
    a.seconds(0.1);
    CoustomAdsScriptsByKorv::AdViewScene& b = a.fb_banner();
    b.ShowFbBannerAd(false);
    EXPECT_FALSE(a.logged("FB + Show ")) << "nothing loaded: nothing logged or shown";
    b.LoadBanner();
    a.seconds(1.1);
    b.ShowFbBannerAd(true);
    ASSERT_EQ(a.record().banners().size(), 1u);
    EXPECT_EQ(a.record().banners()[0].position, "top");
    // A turn, with SetAdViewPosition never applied: the banner goes to the custom offset.
    a.w.host.service<UiService>().set_orientation(ScreenOrientation::Portrait);
    // The adapter notices the turn while a frame runs, so the position changes only after this.
    a.w.host.frame();
    EXPECT_EQ(a.record().banners()[0].position, "offset 100");
    b.ChangePosition();
    EXPECT_EQ(a.record().banners()[0].position, "top");
    b.DestoryFbBanner();
    EXPECT_TRUE(a.record().banners().empty());
    b.LoadBanner();
    EXPECT_EQ(a.calls("FB", "load", "banner"), 2) << "after a show and a destroy a load asks";
}

}  // namespace
}  // namespace gw::test
