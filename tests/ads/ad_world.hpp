// A world with the mediator's template on a surviving object, the simulated networks set up
// from a scenario-style "ads" object, and HTTP answered from a table (the probe online unless
// said otherwise). Helpers read the networks' record.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/ad_view_scene.hpp"
#include "ads/interstitial_ad_scene.hpp"
#include "ads/lumeo_ads.hpp"
#include "ads/rewarded_video_ad_scene.hpp"
#include "ads/types.hpp"
#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/device/types.hpp"
#include "platform/net/types.hpp"
#include "platform/ui/types.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw::test {

inline void register_ad_world_types(TypeRegistry& r) {
    register_ui_types(r);
    register_device_types(r);
    register_net_types(r);
    register_ads_types(r);
}

inline constexpr const char* kProbe = "https://probe.example/";

class AdWorld {
  public:
    TestWorld w{register_ad_world_types};

    // `ads` as a scenario writes it; `manager` patches the template's AdManager fields.
    explicit AdWorld(const Json& ads = Json::object(), const Json& manager = Json::object(),
                     bool online = true) {
        w.host.service<AdSettings>().probe_address = kProbe;
        ScenarioTransport::Answer probe;
        if (!online) probe.error = "offline";
        offline_net(w.host, {{kProbe, probe}});
        w.host.service<AdSimRecord>().configure(AdSimConfig::parse(ads));
        Json entry = {{"template", "templates/AdManager.json"}, {"name", "AdManager"}};
        w.load(Json::array({entry}));
        Object* o = w.host.find_path("/AdManager");
        TypeRegistry& reg = w.registry;
        const TypeInfo* t = reg.find("AdManager");
        for (auto& [k, v] : manager.items()) {
            ReadContext cx;
            cx.registry = &reg;
            cx.host = &w.host;
            cx.holder = o;
            cx.file = "test";
            cx.path = k;
            t->find_field(k)->read(&ads_manager(), v, cx);
        }
    }

    AdManager& ads_manager() { return w.get<AdManager>("/AdManager"); }
    CoustomAdsScriptsByKorv::RewardedVideoAdScene& fb_rewarded() {
        return w.get<CoustomAdsScriptsByKorv::RewardedVideoAdScene>("/AdManager");
    }
    CoustomAdsScriptsByKorv::InterstitialAdScene& fb_interstitial() {
        return w.get<CoustomAdsScriptsByKorv::InterstitialAdScene>("/AdManager");
    }
    CoustomAdsScriptsByKorv::AdViewScene& fb_banner() {
        return w.get<CoustomAdsScriptsByKorv::AdViewScene>("/AdManager");
    }
    CoustomAdsScriptsByKorv::lumeoAds& lumeo() {
        return w.get<CoustomAdsScriptsByKorv::lumeoAds>("/AdManager");
    }
    const AdSimRecord& record() { return w.host.service<AdSimRecord>(); }

    void seconds(double s) { w.host.run_frames(static_cast<int>(s * 60 + 0.5)); }

    // "FB rewardedVideo", "Lumeo video", ... of every full-screen ad shown so far.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const AdSimShown& s : record().shown())
            out.push_back(s.network + " " + s.kind);
        return out;
    }
    int calls(const std::string& network, const std::string& op, const std::string& kind) {
        int n = 0;
        for (const AdSimCall& c : record().calls())
            n += c.network == network && c.op == op && c.kind == kind;
        return n;
    }
    // A registered field or property of the mediator (private ones included).
    Json mediator(const std::string& name) {
        const TypeInfo* t = w.registry.find("AdManager");
        WriteContext cx{&w.registry};
        return t->find_field(name)->write(&ads_manager(), cx);
    }
    bool logged(const std::string& text) { return w.host.log().contains(text); }
    int count_logged(const std::string& text) {
        int n = 0;
        for (const LogLine& l : w.host.log().lines())
            n += l.text == text;
        return n;
    }
};

}  // namespace gw::test
