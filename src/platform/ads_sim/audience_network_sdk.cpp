/*
 * Simulates the audience network with a map of ad objects and a queue of timed events. load() and
 * the show methods change an ad's flags and queue what follows; step() runs the events that are
 * due, and most reach the game through deliver(). Queued events hold an ad's id, not a reference,
 * and look it up again when they run, because the ad may be disposed in between. Everything shown
 * or closed is also reported to the AdSimRecord, whose close button comes back through
 * viewer_closed().
 */
#include "platform/ads_sim/audience_network_sdk.hpp"

namespace gw {

// The names double as keys into the configuration's fb map, so they must stay equal to those
// AdSimConfig uses.
const char* fb_kind_name(FbAdKind kind) {
    switch (kind) {
        case FbAdKind::RewardedVideo:
            return "rewardedVideo";
        case FbAdKind::Interstitial:
            return "interstitial";
        case FbAdKind::Banner:
            return "banner";
    }
    return "";
}

// Without this handler close_front() would find no one to tell about an FB ad.
AudienceNetworkSdk::AudienceNetworkSdk(Host& host) : host_(host) {
    record().set_close_handler("FB", &AudienceNetworkSdk::viewer_closed);
}

void AudienceNetworkSdk::initialise() {
    record().call("FB", "initialise", "", "");
}

FbAdId AudienceNetworkSdk::create_ad(FbAdKind kind, std::string placement, FbBannerSize) {
    // Ids are never reused, so an event left over from a disposed ad cannot reach a newer one.
    FbAdId id = next_++;
    record().call("FB", "create", fb_kind_name(kind), placement);
    ads_[id] = Ad{.kind = kind, .placement = std::move(placement)};
    return id;
}

// deliver() drops events while the ad has no owner, so this has to be called before the first
// answer is due.
void AudienceNetworkSdk::register_object(FbAdId id, Object& o) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    it->second.owner = Ref<Object>(o);
    it->second.registered = true;
}

void AudienceNetworkSdk::set_callbacks(FbAdId id, FbAdCallbacks callbacks) {
    auto it = ads_.find(id);
    if (it != ads_.end()) it->second.callbacks = std::move(callbacks);
}

const AdSimEntry* AudienceNetworkSdk::entry(FbAdKind kind) const {
    const auto& fb = host_.find_service<AdSimRecord>()->config().fb;
    auto it = fb.find(fb_kind_name(kind));
    return it == fb.end() ? nullptr : &it->second;
}

void AudienceNetworkSdk::load(FbAdId id) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    Ad& ad = it->second;
    record().call("FB", "load", fb_kind_name(ad.kind), ad.placement);
    // The call is recorded before this check, so ignored loads show up in the history too.
    if (ad.loading || ad.loaded) return;
    ad.loading = true;
    const AdSimEntry* e = entry(ad.kind);
    // The count is kept per kind, not per ad. With fill = {false, true}, the first interstitial's
    // load fails and a second interstitial object's first load fills. Without an entry the count
    // stays put and the load fails after the default latency.
    const bool fill = e && e->fills(loads_[static_cast<int>(ad.kind)]++);
    const double latency = e ? e->latency : AdSimEntry{}.latency;
    std::string error = e ? e->error : AdSimEntry{}.error;
    events_.at(host_.clock().unscaled_time + latency, [this, id, fill, error] {
        auto at = ads_.find(id);
        if (at == ads_.end()) return;
        // The flags are settled before the callback runs, so a did_load handler can show the ad
        // and a did_fail handler can load again.
        at->second.loading = false;
        at->second.loaded = fill;
        if (fill) {
            deliver(id, &FbAdCallbacks::did_load);
        } else if (at->second.owner && at->second.callbacks.did_fail) {
            at->second.callbacks.did_fail(error);
        }
    });
}

// `which` picks the callback by member pointer, so one check of ad and owner serves all events
// without arguments.
void AudienceNetworkSdk::deliver(FbAdId id, std::function<void()> FbAdCallbacks::*which) {
    auto it = ads_.find(id);
    if (it == ads_.end() || !it->second.owner) return;
    // A copy: the handler may dispose the ad it is called for.
    std::function<void()> fn = it->second.callbacks.*which;
    if (fn) fn();
}

void AudienceNetworkSdk::show(FbAdId id) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    Ad& ad = it->second;
    record().call("FB", "show", fb_kind_name(ad.kind), ad.placement);
    // A full-screen ad object can be shown once: `shown` is never reset, so even after another
    // load it is refused.
    if (ad.kind == FbAdKind::Banner || !ad.loaded || ad.shown) return;
    ad.loaded = false;
    ad.shown = true;
    const AdSimEntry e = entry(ad.kind) ? *entry(ad.kind) : AdSimEntry{};
    const double now = host_.clock().unscaled_time;
    record().opened({.id = id,
                     .network = "FB",
                     .kind = fb_kind_name(ad.kind),
                     .placement = ad.placement,
                     .opened_at = now,
                     .watch = e.watch});
    // Both events count from the show: with the default entry, a show at 10 s logs its impression
    // at 10.5 s and ends its watch time at 15 s.
    events_.at(now + e.impression, [this, id, click = e.click] {
        deliver(id, &FbAdCallbacks::will_log_impression);
        if (click) deliver(id, &FbAdCallbacks::did_click);
    });
    events_.at(now + e.watch, [this, id, destroyed = e.end == "destroyed"] {
        // dispose() has already taken the ad off the record, so there is nothing left to close.
        if (!ads_.count(id)) return;
        if (destroyed) {
            // The ad's screen went away without a close: no waiting for the viewer.
            record().closed("FB", id);
            deliver(id, &FbAdCallbacks::activity_destroyed);
        } else if (record().wait_for_viewer()) {
            record().mark_closable("FB", id);
        } else {
            end_show(id);
        }
    });
}

void AudienceNetworkSdk::end_show(FbAdId id) {
    // The record is updated first, so the ad no longer covers the host when the did_close handler
    // runs.
    record().closed("FB", id);
    deliver(id, &FbAdCallbacks::did_close);
}

// Static because the record stores a plain function pointer; the instance is found again through
// the host.
void AudienceNetworkSdk::viewer_closed(Host& host, uint64_t id) {
    host.service<AudienceNetworkSdk>().end_show(id);
}

void AudienceNetworkSdk::show_banner(FbAdId id, std::string position) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    Ad& ad = it->second;
    record().call("FB", "show", "banner", ad.placement);
    // The first show uses up `loaded`, so `shown` is what lets a banner be moved later without a
    // new load.
    if (ad.kind != FbAdKind::Banner || !(ad.loaded || ad.shown)) return;
    ad.loaded = false;
    const bool first = !ad.shown;
    ad.shown = true;
    record().banner_shown(
        {.id = id, .network = "FB", .placement = ad.placement, .position = std::move(position)});
    // A move only updates the record. Showing at the top and then the bottom leaves one banner and
    // one impression.
    if (!first) return;
    const AdSimEntry e = entry(ad.kind) ? *entry(ad.kind) : AdSimEntry{};
    events_.at(host_.clock().unscaled_time + e.impression, [this, id, click = e.click] {
        auto at = ads_.find(id);
        if (at == ads_.end() || at->second.impressed) return;
        at->second.impressed = true;
        deliver(id, &FbAdCallbacks::will_log_impression);
        if (click) deliver(id, &FbAdCallbacks::did_click);
    });
}

void AudienceNetworkSdk::dispose(FbAdId id) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    record().call("FB", "dispose", fb_kind_name(it->second.kind), it->second.placement);
    // Both removals run whatever the kind; the one that doesn't apply finds nothing. Disposing an
    // open ad takes it off the screen without a did_close.
    record().closed("FB", id);
    record().banner_removed("FB", id);
    ads_.erase(it);
}

void AudienceNetworkSdk::step(FramePhase phase) {
    // Due times are compared in unscaled time because an open ad stops game time, and its own
    // watch time would then never run out.
    if (phase != FramePhase::BeforeRoutines || events_.empty()) return;
    events_.run_due(host_.clock().unscaled_time);
}

}  // namespace gw
