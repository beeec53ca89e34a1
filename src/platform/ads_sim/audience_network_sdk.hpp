// The audience network's SDK as this machine has it: ad objects (rewarded video, interstitial,
// banner view) created for a placement, registered with an engine object, loaded, shown and
// disposed, with their events delivered on the main thread at frame step 6 (before routines).
// The other side is simulated from the AdSimRecord's configuration, in unscaled time: a load
// answers after its latency; a shown full-screen ad logs its impression, stays open its watch
// time, then closes or ends as "activity destroyed"; a banner view logs one impression after
// its first show. Events for a disposed ad, or one whose registered object is gone, are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/ads_sim/sim_events.hpp"
#include "platform/host/host.hpp"

namespace gw {

enum class FbAdKind { RewardedVideo, Interstitial, Banner };
// Banner sizes as the SDK numbers them.
enum class FbBannerSize { Height50 = 0, Height90 = 1, Rectangle250 = 2 };

// A reference to one ad object; 0 is none.
using FbAdId = uint64_t;

struct FbAdCallbacks {
    std::function<void()> did_load = {};
    std::function<void(const std::string& message)> did_fail = {};
    std::function<void()> will_log_impression = {};
    std::function<void()> did_click = {};
    std::function<void()> did_close = {};           // full-screen kinds
    std::function<void()> activity_destroyed = {};  // full-screen kinds
    std::function<void()> reward_succeeded = {};    // rewarded video's confirmation
    std::function<void()> reward_failed = {};
};

class AudienceNetworkSdk : public Service {
  public:
    explicit AudienceNetworkSdk(Host& host);

    // May be called more than once; recorded each time.
    void initialise();
    FbAdId create_ad(FbAdKind kind, std::string placement,
                     FbBannerSize size = FbBannerSize::Height50);
    // The ad's events are delivered only while `o` lives.
    void register_object(FbAdId ad, Object& o);
    void set_callbacks(FbAdId ad, FbAdCallbacks callbacks);
    // Exactly one of did_load or did_fail follows (unless the ad is disposed first). A load of an
    // ad that is loading or loaded is ignored.
    void load(FbAdId ad);
    // A loaded full-screen ad goes on screen; anything else is ignored.
    void show(FbAdId ad);
    // A loaded banner view goes on screen (or moves there): at the top or bottom edge, or at a
    // vertical offset from the top.
    void show_banner_top(FbAdId ad) { show_banner(ad, "top"); }
    void show_banner_bottom(FbAdId ad) { show_banner(ad, "bottom"); }
    void show_banner_offset(FbAdId ad, int y) { show_banner(ad, "offset " + std::to_string(y)); }
    // The ad leaves the screen and is never used again.
    void dispose(FbAdId ad);
    bool exists(FbAdId ad) const { return ads_.count(ad) != 0; }

    void step(FramePhase phase) override;

  private:
    struct Ad {
        FbAdKind kind;
        std::string placement;
        Ref<Object> owner = {};
        bool registered = false;
        FbAdCallbacks callbacks = {};
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        bool impressed = false;
    };
    void show_banner(FbAdId ad, std::string position);
    // Delivers one event of `ad` unless it was disposed or its object is gone.
    void deliver(FbAdId ad, std::function<void()> FbAdCallbacks::*which);
    void end_show(FbAdId ad);
    AdSimRecord& record() { return host_.service<AdSimRecord>(); }
    const AdSimEntry* entry(FbAdKind kind) const;
    static void viewer_closed(Host& host, uint64_t id);

    Host& host_;
    SimEvents events_;
    std::map<FbAdId, Ad> ads_;
    FbAdId next_ = 1;
    int loads_[3] = {0, 0, 0};
};

const char* fb_kind_name(FbAdKind kind);

}  // namespace gw
