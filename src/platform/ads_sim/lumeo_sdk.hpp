// The Lumeo ad network's SDK as this machine has it: listeners, initialise, readiness and show
// by placement (none named: the default placement), and one banner with its position. After
// initialise the SDK fetches a video for every configured placement by itself (ready, or an
// error and a retry after the latency) and fetches again after each show. A show reports start
// and, after the watch time, finish with failed, skipped or finished. Answers go out at frame
// step 6 (before routines), in unscaled time; a listener or callback whose component is gone is
// skipped. Simulated from the AdSimRecord's configuration.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/ads_sim/sim_events.hpp"
#include "platform/host/host.hpp"

namespace gw {

enum class LumeoShowResult { failed = 0, skipped = 1, finished = 2 };
enum class LumeoBannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5,
    Center = 6
};

// What the SDK tells its listeners.
class LumeoListener {
  public:
    virtual ~LumeoListener() = default;
    virtual void OnLumeoAdsReady(const std::string& placementId) = 0;
    virtual void OnLumeoAdsDidError(const std::string& message) = 0;
    virtual void OnLumeoAdsDidStart(const std::string& placementId) = 0;
    virtual void OnLumeoAdsDidFinish(const std::string& placementId, LumeoShowResult result) = 0;
};

class LumeoSdk : public Service {
  public:
    explicit LumeoSdk(Host& host);

    // `owner` is the component that is the listener; it is never unregistered, and skipped
    // once it is gone. Adding the same one twice keeps one.
    void add_listener(Component& owner, LumeoListener& listener);
    // A repeated initialise is recorded and otherwise changes nothing.
    void initialise(std::string game_id, bool test_mode);
    // Not recorded: the mediator asks every frame.
    bool is_ready(std::string_view placement = {}) const;
    void show(std::string placement = {});

    void banner_load(std::string placement, Component& owner,
                     std::function<void(const std::string&)> on_error);
    bool banner_is_loaded() const { return banner_loaded_; }
    void banner_set_position(LumeoBannerPosition p);
    void banner_show(std::string placement, Component& owner, std::function<void()> on_show);
    void banner_hide(bool destroy);

    bool initialised() const { return initialised_; }
    void step(FramePhase phase) override;

  private:
    struct Placement {
        const AdSimEntry* entry = nullptr;
        bool ready = false;
        bool fetching = false;
        int fetches = 0;
    };
    struct Listener {
        Ref<Component> owner;
        LumeoListener* listener;
    };
    void fetch(const std::string& name);
    template <class F>
    void tell(F&& fn);
    const AdSimEntry* entry_for(std::string_view placement) const;
    AdSimRecord& record() { return host_.service<AdSimRecord>(); }
    static void viewer_closed(Host& host, uint64_t id);
    void finish_show(uint64_t id);

    Host& host_;
    SimEvents events_;
    std::vector<Listener> listeners_;
    bool initialised_ = false;
    std::map<std::string, Placement, std::less<>> placements_;  // "" is the default placement
    bool banner_loaded_ = false;
    bool banner_loading_ = false;
    int banner_loads_ = 0;
    uint64_t banner_serial_ = 0;  // one per banner loaded; the banner's id on screen
    LumeoBannerPosition banner_position_ = LumeoBannerPosition::BottomCenter;
    uint64_t next_show_ = 1;
    struct Showing {
        uint64_t id;
        std::string placement;
        LumeoShowResult result;
    };
    std::vector<Showing> showing_;
};

}  // namespace gw
