/*
 * Drives the ad mediator against simulated networks and checks what it loads, shows and pays for.
 * A typical case describes the networks in JSON, builds an AdWorld from it, runs frames until the
 * loads have landed, then calls AdManager and reads the simulator's record, the adapters' flags or
 * the log. Loading waits for the first online probe, so the waits have to cover the probe as well
 * as the latency. The last case loads the mediator's template twice and looks at what remains.
 */
#include <gtest/gtest.h>

#include <set>

#include "ad_world.hpp"

namespace gw::test {
namespace {

// Both networks fill every kind after 1 s unless a case says otherwise.
Json fill_all(bool fb, bool lumeo) {
    Json ads = Json::object();
    if (fb) ads["FB"] = {{"rewardedVideo", Json::object()}, {"interstitial", Json::object()}};
    // Lumeo's rewarded video is a named placement while its interstitial comes from the default
    // one, so it takes both entries to fill both kinds. A network left out of the object fills
    // nothing.
    if (lumeo)
        ads["Lumeo"] = {{"placements", {{"rewardedVideo", Json::object()}}},
                        {"default", Json::object()}};
    return ads;
}

TEST(AdMediator, PriorityRuleShowsFromTheFirstEntryThatMayServeAndHasOneReady) {
    struct Case {
        Json priority;
        bool fb_ready, lumeo_ready, can_fb, can_lumeo;
        const char* network;  // of the ad shown; "" none
    };
    const Json FF = {"FB", "FB"}, LF = {"Lumeo", "FB"}, FL = {"FB", "Lumeo"};
    // In the fourth row Lumeo comes first and has an ad but may not serve, so the choice passes to
    // FB; in the sixth both have ads and neither may serve, so nothing shows.
    const Case cases[] = {
        {LF, true, true, true, true, "Lumeo"},
        {LF, true, false, true, true, "FB"},
        {LF, false, true, true, true, "Lumeo"},
        {LF, true, true, true, false, "FB"},
        {LF, true, true, false, true, "Lumeo"},
        {LF, true, true, false, false, ""},
        {LF, false, false, true, true, ""},
        {FL, true, true, true, true, "FB"},
        {FL, false, true, true, true, "Lumeo"},
        {FL, true, true, false, true, "Lumeo"},
        // The value before the editor's: Lumeo never shows, though its readiness counts.
        {FF, false, true, true, true, ""},
        {FF, true, true, true, true, "FB"},
    };
    for (const char* kind : {"rewardedVideo", "interstitial"}) {
        for (const Case& c : cases) {
            AdWorld a(fill_all(c.fb_ready, c.lumeo_ready),
                      {{"priority", c.priority},
                       {"canUseFacebook", c.can_fb},
                       {"canUseLumeoAds", c.can_lumeo},
                       // Interstitials only: the rewarded fallback would show one too.
                       {"canUseRewardedVideo", std::string(kind) == "rewardedVideo"}});
            // Loads go on while the flags allow; the case's flags come after the loads.
            a.ads_manager().canUseFacebook = true;
            a.ads_manager().canUseLumeoAds = true;
            a.seconds(2.5);
            a.ads_manager().canUseFacebook = c.can_fb;
            a.ads_manager().canUseLumeoAds = c.can_lumeo;
            const std::string where = std::string(kind) + " " + c.priority.dump() + " fb " +
                                      std::to_string(c.fb_ready) + std::to_string(c.can_fb) +
                                      " lumeo " + std::to_string(c.lumeo_ready) +
                                      std::to_string(c.can_lumeo);
            if (std::string(kind) == "rewardedVideo") {
                // Only the rewarded kind is ready on its own: no interstitial to fall back to.
                a.fb_interstitial().isFbInterstitialAdLoaded = false;
                a.ads_manager().ShowRewardedVideoAd();
            } else {
                a.ads_manager().ShowInterstitialAd();
            }
            const auto& shown = a.record().shown();
            if (*c.network == 0) {
                EXPECT_TRUE(shown.empty()) << where;
                continue;
            }
            // ASSERT rather than EXPECT, because shown[0] below would read past the end of an
            // empty list. It leaves the whole test, so the rows after a failing one are not run.
            ASSERT_EQ(shown.size(), 1u) << where << ": one call shows at most one ad";
            EXPECT_EQ(shown[0].network, c.network) << where;
        }
    }
}

TEST(AdMediator, ReadinessFollowsItsOwnFlagRules) {
    AdWorld a(Json{{"Lumeo", {{"placements", {{"rewardedVideo", Json::object()}}}}}},
              {{"canUseRewardedVideo", false}});
    a.seconds(2.5);
    AdManager& m = a.ads_manager();
    EXPECT_TRUE(m.isRewardedVideoReady()) << "canUseRewardedVideo is not looked at";
    m.ShowRewardedVideoAd();
    EXPECT_TRUE(a.record().shown().empty()) << "but nothing is shown";
    // The ad is still loaded, as nothing was shown; readiness turns false on the network's own
    // flag, which it does look at.
    m.canUseLumeoAds = false;
    EXPECT_FALSE(m.isRewardedVideoReady());
    EXPECT_FALSE(m.isInterstitialReady()) << "Lumeo's default placement has no fill";
    // Banner readiness ignores the can... flags.
    a.lumeo().LoadBanner();
    EXPECT_FALSE(m.isBannerAdReady()) << "the Lumeo banner has no fill";
}

// FB raises its flag 0.5 s into the video, Lumeo when its 2 s video finishes. Nothing is collected
// in between, so both flags stand at the end and one collect_pending_reward has to clear the two
// together; clearing one alone would pay again on the next call.
TEST(AdMediator, ARewardIsRaisedAtTheImpressionAndCollectedOnceForBothFlags) {
    Json ads = {{"FB", {{"rewardedVideo", {{"watch", 3}, {"impression", 0.5}}}}},
                {"Lumeo", {{"placements", {{"rewardedVideo", {{"watch", 2}}}}}}}};
    AdWorld a(ads, {{"priority", {"FB", "Lumeo"}}});
    a.seconds(2.5);
    AdManager& m = a.ads_manager();
    m.ShowRewardedVideoAd();
    EXPECT_FALSE(m.canGiveReward()) << "not yet seen";
    a.seconds(0.6);
    EXPECT_TRUE(m.canGiveReward()) << "the impression pays, before the video ends";
    a.seconds(3);
    EXPECT_TRUE(a.record().open().empty());
    m.canUseFacebook = false;  // the next one from Lumeo
    a.seconds(2);
    m.ShowRewardedVideoAd();
    a.seconds(2.5);
    EXPECT_TRUE(a.fb_rewarded().canGiveFbReward);
    EXPECT_TRUE(a.lumeo().canGiveLumeoReward);
    EXPECT_TRUE(collect_pending_reward(a.w.host));
    EXPECT_FALSE(collect_pending_reward(a.w.host)) << "two flags, one reward";
}

// The reward hangs on how the show ended, not on its kind: a finished interstitial pays like a
// finished rewarded video, while a skipped or failed show pays nothing.
TEST(AdMediator, LumeoPaysForAnyShowThatFinishes) {
    struct Case {
        const char* end;
        bool interstitial;
        bool pays;
    };
    for (const Case& c : {Case{"finished", true, true}, Case{"skipped", true, false},
                          Case{"failed", false, false}, Case{"finished", false, true}}) {
        Json entry = {{"end", c.end}};
        Json lumeo = c.interstitial ? Json{{"default", entry}}
                                    : Json{{"placements", {{"rewardedVideo", entry}}}};
        AdWorld a(Json{{"Lumeo", lumeo}});
        a.seconds(2);
        if (c.interstitial)
            a.ads_manager().ShowInterstitialAd();
        else
            a.ads_manager().ShowRewardedVideoAd();
        ASSERT_EQ(a.record().shown().size(), 1u) << c.end;
        // The entry sets no watch time, so this wait has to outlast the simulator's default
        // length, or the flag would be read before the ad ended.
        a.seconds(5.5);
        EXPECT_EQ(a.ads_manager().canGiveReward(), c.pays) << c.end << " " << c.interstitial;
    }
}

// The impression has already raised the reward, so neither ending takes it back. The log line
// comes only with "destroyed", and its words do not decide the outcome: canGiveReward is true in
// both runs.
TEST(AdMediator, EarlyCloseAndActivityDestroyedKeepTheReward) {
    for (const char* end : {"close", "destroyed"}) {
        AdWorld a(Json{{"FB", {{"rewardedVideo", {{"watch", 1}, {"end", end}}}}}});
        a.seconds(2.5);
        a.ads_manager().ShowRewardedVideoAd();
        a.seconds(1.5);
        EXPECT_TRUE(a.ads_manager().canGiveReward()) << end;
        EXPECT_EQ(a.logged("Game should resume. User should not get a reward."),
                  std::string(end) == "destroyed")
            << end;
    }
}

TEST(AdMediator, LoadsOnlyWhileOnlineOnceWhileOutstandingAndAgainAfterAFailure) {
    {
        AdWorld offline(Json{{"FB", {{"rewardedVideo", Json::object()}}}}, {}, false);
        offline.seconds(3);
        EXPECT_EQ(offline.calls("FB", "load", "rewardedVideo"), 0) << "offline: nothing loads";
        EXPECT_FALSE(offline.ads_manager().isInternetWorking);
    }
    AdWorld a(Json{{"FB",
                    {{"rewardedVideo", {{"latency", 2}}},
                     {"interstitial", {{"fill", {false, true}}, {"latency", 1}}}}}});
    a.w.host.frame();
    EXPECT_FALSE(a.ads_manager().isInternetWorking) << "false until the first probe completes";
    EXPECT_EQ(a.calls("FB", "load", "rewardedVideo"), 0);
    // The probe comes back within this second and both loads start. The interstitial's first
    // answer is "no fill" after 1 s, so the next 0.6 s take in the failure and the second request;
    // the rewarded load, with 2 s of latency, is still outstanding and is not repeated.
    a.seconds(1);
    EXPECT_EQ(a.calls("FB", "load", "rewardedVideo"), 1) << "asked every frame, loaded once";
    EXPECT_EQ(a.calls("FB", "load", "interstitial"), 1);
    a.seconds(0.6);
    EXPECT_TRUE(a.logged("Interstitial ad failed to load with error: No fill"));
    EXPECT_EQ(a.calls("FB", "load", "interstitial"), 2) << "again the frame after the failure";
    a.seconds(1.5);
    EXPECT_TRUE(a.ads_manager().isRewardedVideoReady());
    EXPECT_TRUE(a.ads_manager().isInterstitialReady());
    EXPECT_EQ(a.calls("FB", "load", "rewardedVideo"), 1);
}

TEST(AdMediator, ACloseDisposesTheAdThatClosedNotTheOneLoadedSince) {
    AdWorld a(Json{{"FB", {{"interstitial", {{"watch", 3}, {"latency", 0.5}}}}}});
    a.seconds(2);
    a.ads_manager().ShowInterstitialAd();
    a.seconds(1.5);
    // The next frame's loading made a new ad object, loaded while the first is still open.
    EXPECT_EQ(a.calls("FB", "create", "interstitial"), 2);
    EXPECT_TRUE(a.fb_interstitial().isFbInterstitialAdLoaded);
    // The first ad closes 3 s after its show, and 1.5 s plus these 2 s pass that point. The close
    // has to dispose the object it belongs to: acting on the adapter's current one would discard
    // the fresh ad and leave the closed one undisposed.
    a.seconds(2);
    EXPECT_TRUE(a.logged("Interstitial ad did close."));
    EXPECT_EQ(a.calls("FB", "dispose", "interstitial"), 1);
    EXPECT_TRUE(a.fb_interstitial().isFbInterstitialAdLoaded) << "the new ad is still there";
    a.ads_manager().ShowInterstitialAd();
    EXPECT_EQ(a.record().shown().size(), 2u) << "and it shows";
}

TEST(AdMediator, TestModeTagsThePlacements) {
    AdWorld a(Json::object(),
              {{"isTestMode", true},
               {"adIds", {{"bannerId", "B"}, {"interstitialId", "I"}, {"rewardedVideoId", "R"}}}});
    a.seconds(1.5);
    a.ads_manager().LoadBannerAds();
    std::set<std::string> created;  // loads without fill are retried: each once here
    for (const AdSimCall& c : a.record().calls())
        if (c.op == "create") created.insert(c.kind + " " + c.placement);
    EXPECT_EQ(created, (std::set<std::string>{"rewardedVideo PLAYABLE#R", "interstitial PLAYABLE#I",
                                              "banner IMG_16_9_APP_INSTALL#B"}));
}

TEST(AdMediator, AMissingAdapterIsNamedAndHasNothingLoaded) {
    // Built by hand, since AdWorld's template brings the three FB adapters that this scene leaves
    // out.
    TestWorld w{register_ad_world_types};
    offline_net(w.host);
    w.load(R"([{"name": "Ads", "components": [{"type": "AdManager", "canUseFacebook": true,
               "canUseLumeoAds": true, "canUseRewardedVideo": true}, {"type": "lumeoAds"}]}])");
    w.host.run_frames(3);
    AdManager& m = w.get<AdManager>("/Ads");
    for (const char* type : {"AdViewScene", "InterstitialAdScene", "RewardedVideoAdScene"})
        EXPECT_TRUE(w.host.log().contains("AdManager on /Ads has no " + std::string(type) +
                                          "; it counts as having nothing loaded"))
            << type;
    EXPECT_FALSE(m.isRewardedVideoReady());
    // These four calls carry no expectation of their own: with the FB adapters absent they only
    // have to return, and a crash here is the failure.
    m.ShowRewardedVideoAd();
    m.ShowInterstitialAd();
    m.LoadBannerAds();
    m.DestroyBanner();
    EXPECT_FALSE(m.canGiveReward());
}

TEST(AdMediator, GameTimeStandsStillWhileAFullScreenAdIsOpen) {
    AdWorld a(Json{{"FB", {{"interstitial", {{"watch", 2}}}}}});
    a.seconds(2);
    a.ads_manager().ShowInterstitialAd();
    const double t = a.w.host.time();
    // seconds() counts frames, sixty to a second, not game time, so the ad's 2 s run on while
    // host.time() stands. After 1 s the ad is still open; the later 1.5 s pass its end.
    a.seconds(1);
    EXPECT_EQ(a.w.host.time(), t) << "covered: game time stands still";
    EXPECT_EQ(a.w.host.time_scale(), 1.f) << "the game's time scale is not touched";
    a.seconds(1.5);
    EXPECT_GT(a.w.host.time(), t) << "released on close";
}

}  // namespace
}  // namespace gw::test

namespace gw::test {
namespace {

TEST(AdMediatorTemplate, ALaterCopyGoesBeforeAnyOfItsComponentsStart) {
    AdWorld a;
    a.seconds(0.5);  // the adapters read Instance: the first mediator now survives scene loads
    ASSERT_TRUE(a.ads_manager().object().survives_scene_loads());
    // The first mediator is still in place, so this load puts a second one beside it, which has to
    // give way before its adapters start.
    a.w.load(R"([{"template": "templates/AdManager.json", "name": "AdManager"}])");
    a.seconds(2);
    int mediators = 0;
    for (Component* c : a.w.host.components())
        mediators += dynamic_cast<AdManager*>(c) != nullptr && !c->destroyed();
    EXPECT_EQ(mediators, 1);
    EXPECT_EQ(a.calls("Lumeo", "initialise", "test"), 1) << "no second SDK start-up";
    EXPECT_EQ(a.calls("Lumeo", "addListener", ""), 1) << "no second listener";
    // Three adapters talk to FB, so one start-up makes three calls; had the copy's adapters
    // started too, there would be six.
    EXPECT_EQ(a.calls("FB", "initialise", ""), 3) << "one per audience network adapter, once";
}

}  // namespace
}  // namespace gw::test
