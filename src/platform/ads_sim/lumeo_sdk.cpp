/*
 * Simulates Lumeo, which loads by itself: initialise() starts a fetch for each configured
 * placement, and a placement then cycles through fetching, ready, showing and fetching again.
 * Events wait in a queue that step() runs, and tell() passes the placement events to the
 * listeners. The banner is separate, with a single state and a serial number that tells one loaded
 * banner from the next. Shows, closes and calls go to the AdSimRecord, whose configuration decides
 * the answers.
 */
#include "platform/ads_sim/lumeo_sdk.hpp"

#include <algorithm>

namespace gw {

namespace {

// An empty placement name stands for the default placement throughout this class; it is recorded
// as an interstitial and named ones as video.
const char* kind_of(std::string_view placement) {
    return placement.empty() ? "interstitial" : "video";
}
std::string shown_name(std::string_view placement) {
    return placement.empty() ? std::string("default") : std::string(placement);
}
// An empty or unknown end word counts as finished.
LumeoShowResult result_of(const AdSimEntry& e) {
    if (e.end == "skipped") return LumeoShowResult::skipped;
    if (e.end == "failed") return LumeoShowResult::failed;
    return LumeoShowResult::finished;
}

}  // namespace

LumeoSdk::LumeoSdk(Host& host) : host_(host) {
    record().set_close_handler("Lumeo", &LumeoSdk::viewer_closed);
}

// The listener is a raw pointer, valid only as long as its owner, so the owner is tested right
// before each call. A listener added during the loop first hears the next event.
template <class F>
void LumeoSdk::tell(F&& fn) {
    // Index loop over a copy of the count: a listener may add another.
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
        if (listeners_[i].owner) fn(*listeners_[i].listener);
}

void LumeoSdk::add_listener(Component& owner, LumeoListener& listener) {
    record().call("Lumeo", "addListener", "", "");
    // One listener per owner: a second registration by the same component is recorded but
    // otherwise ignored, even with a different listener.
    for (const Listener& l : listeners_)
        if (l.owner.get() == &owner) return;
    listeners_.push_back({Ref<Component>(owner), &listener});
}

// Returns a pointer into the record's configuration, or null when nothing is configured for the
// placement.
const AdSimEntry* LumeoSdk::entry_for(std::string_view placement) const {
    const AdSimConfig& c = host_.find_service<AdSimRecord>()->config();
    if (placement.empty()) return c.lumeo_default ? &*c.lumeo_default : nullptr;
    auto it = c.lumeo_placements.find(placement);
    return it == c.lumeo_placements.end() ? nullptr : &it->second;
}

// The game id is recorded in the placement column and the test flag in the kind column. Repeated
// calls are recorded, but only the first starts the fetches.
void LumeoSdk::initialise(std::string game_id, bool test_mode) {
    record().call("Lumeo", "initialise", test_mode ? "test" : "", game_id);
    if (initialised_) return;
    initialised_ = true;
    const AdSimConfig& c = record().config();
    std::vector<std::string> names;
    for (auto& [name, e] : c.lumeo_placements)
        names.push_back(name);
    // Adds the empty name, under which the default placement is kept in placements_.
    if (c.lumeo_default) names.emplace_back();
    for (const std::string& n : names) {
        // The entry has to be set before fetch(), which does nothing for a placement without one.
        placements_[n].entry = entry_for(n);
        fetch(n);
    }
}

void LumeoSdk::fetch(const std::string& name) {
    Placement& p = placements_[name];
    // Guards the cycle: a placement has at most one fetch under way and none while an ad is ready.
    if (!p.entry || p.fetching || p.ready) return;
    p.fetching = true;
    // Counted per placement. With fill = {false, true} and latency 1, a fetch at 0 s reports an
    // error at about 1 s, retries, and is ready at about 2 s.
    const bool fill = p.entry->fills(p.fetches++);
    events_.at(host_.clock().unscaled_time + p.entry->latency, [this, name, fill] {
        Placement& at = placements_[name];
        // Cleared before anything else, because the retry below would otherwise be turned away by
        // the guard at the top.
        at.fetching = false;
        if (fill) {
            // Set before the listeners are told, so one may call show() from inside
            // OnLumeoAdsReady.
            at.ready = true;
            tell([&](LumeoListener& l) { l.OnLumeoAdsReady(name); });
        } else {
            std::string error = at.entry->error;
            tell([&](LumeoListener& l) { l.OnLumeoAdsDidError(error); });
            fetch(name);  // the SDK keeps trying on its own
        }
    });
}

bool LumeoSdk::is_ready(std::string_view placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second.ready;
}

void LumeoSdk::show(std::string placement) {
    record().call("Lumeo", "show", kind_of(placement), shown_name(placement));
    auto it = placements_.find(placement);
    if (it == placements_.end() || !it->second.ready) {
        // The failure is queued, not reported inside show(), so the caller's own code finishes
        // before it hears the result. A placement that was never configured ends here too.
        events_.at(host_.clock().unscaled_time, [this, placement] {
            tell([&](LumeoListener& l) {
                l.OnLumeoAdsDidFinish(placement, LumeoShowResult::failed);
            });
        });
        return;
    }
    Placement& p = it->second;
    // Uses up the loaded ad, so a second show() before the next fetch succeeds fails.
    p.ready = false;
    const AdSimEntry& e = *p.entry;
    const uint64_t id = next_show_++;
    const double now = host_.clock().unscaled_time;
    // The result is fixed at the show; finish_show() later finds it by id.
    showing_.push_back({id, placement, result_of(e)});
    record().opened({.id = id,
                     .network = "Lumeo",
                     .kind = kind_of(placement),
                     .placement = shown_name(placement),
                     .opened_at = now,
                     .watch = e.watch});
    // Due at once but queued, so the start too arrives from step() and not from within show().
    events_.at(now, [this, placement] {
        tell([&](LumeoListener& l) { l.OnLumeoAdsDidStart(placement); });
    });
    events_.at(now + e.watch, [this, id] {
        if (record().wait_for_viewer())
            record().mark_closable("Lumeo", id);
        else
            finish_show(id);
    });
}

void LumeoSdk::finish_show(uint64_t id) {
    auto it = std::find_if(showing_.begin(), showing_.end(),
                           [&](const Showing& s) { return s.id == id; });
    // A show that has already finished is no longer listed, so finishing it twice has no effect.
    if (it == showing_.end()) return;
    // Copied and erased before the listeners run, since one of them may show another ad and change
    // showing_.
    Showing s = *it;
    showing_.erase(it);
    record().closed("Lumeo", id);
    tell([&](LumeoListener& l) { l.OnLumeoAdsDidFinish(s.placement, s.result); });
    // The next fetch starts after the listeners have heard the result, so is_ready() is false for
    // this placement while they run.
    fetch(s.placement);
}

void LumeoSdk::viewer_closed(Host& host, uint64_t id) {
    host.service<LumeoSdk>().finish_show(id);
}

void LumeoSdk::banner_load(std::string placement, Component& owner,
                           std::function<void(const std::string&)> on_error) {
    record().call("Lumeo", "bannerLoad", "banner", placement);
    // There is one banner for all placements, so a load for another placement is ignored as well
    // until the current one is destroyed.
    if (banner_loading_ || banner_loaded_) return;
    banner_loading_ = true;
    const AdSimConfig& c = record().config();
    const AdSimEntry e = c.lumeo_banner ? *c.lumeo_banner : AdSimEntry{};
    // Without a configured banner the load fails after the default latency with the default
    // message, and the count doesn't advance.
    const bool fill = c.lumeo_banner && e.fills(banner_loads_++);
    events_.at(
        host_.clock().unscaled_time + e.latency,
        [this, fill, error = e.error, who = Ref<Component>(owner), fn = std::move(on_error)] {
            banner_loading_ = false;
            if (fill) {
                banner_loaded_ = true;
                // Each loaded banner gets a new serial, which is also its id in the record.
                // Success is not reported to the caller; only a failure has a callback, and it
                // needs a living owner.
                ++banner_serial_;
            } else if (who && fn) {
                fn(error);
            }
        });
}

// Takes effect at the next banner_show(); a banner already on screen stays where it is.
void LumeoSdk::banner_set_position(LumeoBannerPosition p) {
    record().call("Lumeo", "bannerSetPosition", "banner", std::to_string(static_cast<int>(p)));
    banner_position_ = p;
}

void LumeoSdk::banner_show(std::string placement, Component& owner, std::function<void()> on_show) {
    record().call("Lumeo", "bannerShow", "banner", placement);
    if (!banner_loaded_) return;
    // Relies on the enum listing the top positions first, up to TopRight. The record keeps only
    // top or bottom, not left, centre or right.
    const bool top = banner_position_ <= LumeoBannerPosition::TopRight;
    record().banner_shown({.id = banner_serial_,
                           .network = "Lumeo",
                           .placement = placement,
                           .position = top ? "top" : "bottom"});
    const AdSimConfig& c = record().config();
    const double impression = c.lumeo_banner ? c.lumeo_banner->impression : AdSimEntry{}.impression;
    // The serial is captured to recognise a replaced banner: shown as 1, destroyed (2) and loaded
    // again (3), the old callback finds 1 != 3 and stays silent.
    events_.at(
        host_.clock().unscaled_time + impression,
        [this, serial = banner_serial_, who = Ref<Component>(owner), fn = std::move(on_show)] {
            // A banner hidden meanwhile was never shown to anyone.
            if (!banner_loaded_ || serial != banner_serial_) return;
            if (who && fn) fn();
        });
}

void LumeoSdk::banner_hide(bool destroy) {
    record().call("Lumeo", "bannerHide", "banner", destroy ? "destroy" : "");
    // Must come before the serial changes, since the record knows the banner by its current one.
    record().banner_removed("Lumeo", banner_serial_);
    // A plain hide keeps the banner loaded, so it can be shown again without a new load.
    if (destroy) {
        banner_loaded_ = false;
        ++banner_serial_;
    }
}

void LumeoSdk::step(FramePhase phase) {
    // Events run in this one phase of the frame, so listeners are called at a fixed point, before
    // routines.
    if (phase != FramePhase::BeforeRoutines || events_.empty()) return;
    events_.run_due(host_.clock().unscaled_time);
}

}  // namespace gw
