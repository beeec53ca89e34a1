/*
 * Keeps two sorts of record for the simulated networks: histories of calls and shown ads that only
 * grow, and the current lists of open ads and banners that shrink again. The networks report
 * through call(), opened(), closed() and the banner methods, and the open list decides whether the
 * host is covered. A viewer's close goes the other way: close_front() picks an ad and calls its
 * network's handler, which is expected to report back through closed(). The JSON methods turn the
 * lists into arrays for queries.
 */
#include "platform/ads_sim/ad_sim_record.hpp"

#include <algorithm>

namespace gw {

void AdSimRecord::call(std::string network, std::string op, std::string kind,
                       std::string placement) {
    calls_.push_back({std::move(network), std::move(op), std::move(kind), std::move(placement)});
}

// The history entry and the log line read `ad` before it is moved into open_, so the move has to
// stay after them.
void AdSimRecord::opened(AdSimOpen ad) {
    shown_.push_back({ad.network, ad.kind, ad.placement});
    host_.log().info("ad shown: " + ad.network + " " + ad.kind +
                     (ad.placement.empty() ? "" : " " + ad.placement));
    open_.push_back(std::move(ad));
    host_.set_covered(true);
}

void AdSimRecord::closed(const std::string& network, uint64_t id) {
    // Ids are each network's own and may coincide between networks, so both fields have to match.
    // Finding nothing is fine: disposing an ad that isn't open ends up here too.
    std::erase_if(open_, [&](const AdSimOpen& a) { return a.network == network && a.id == id; });
    // Recomputed from the list, not just cleared: with two ads open, closing one leaves the host
    // covered.
    host_.set_covered(!open_.empty());
}

void AdSimRecord::banner_shown(AdSimBanner b) {
    // Showing a banner that is already listed replaces its entry in place, so a move doesn't add a
    // second one.
    for (AdSimBanner& on : banners_)
        if (on.network == b.network && on.id == b.id) {
            on = std::move(b);
            return;
        }
    banners_.push_back(std::move(b));
}

void AdSimRecord::banner_removed(const std::string& network, uint64_t id) {
    std::erase_if(banners_,
                  [&](const AdSimBanner& b) { return b.network == network && b.id == id; });
}

void AdSimRecord::mark_closable(const std::string& network, uint64_t id) {
    for (AdSimOpen& a : open_)
        if (a.network == network && a.id == id) a.closable = true;
}

void AdSimRecord::set_close_handler(std::string network, CloseHandler h) {
    for (auto& [n, fn] : close_handlers_)
        if (n == network) {
            fn = h;
            return;
        }
    close_handlers_.emplace_back(std::move(network), h);
}

// The last opened ad counts as the front one. Ads still in their watch time are passed over, so an
// older closable ad beneath one can be closed.
bool AdSimRecord::close_front() {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (!it->closable) continue;
        for (auto& [n, fn] : close_handlers_)
            if (n == it->network) {
                // The id is copied first because the handler leads to closed(), which erases from
                // open_ and invalidates `it`. Returning straight after the call keeps the loop
                // from using it again.
                uint64_t id = it->id;
                fn(host_, id);
                return true;
            }
    }
    return false;
}

Json AdSimRecord::calls_json() const {
    // Starting from an explicit array makes an empty list come out as [], not null.
    Json out = Json::array();
    for (const AdSimCall& c : calls_)
        out.push_back(
            {{"network", c.network}, {"op", c.op}, {"kind", c.kind}, {"placement", c.placement}});
    return out;
}

Json AdSimRecord::shown_json() const {
    Json out = Json::array();
    for (const AdSimShown& s : shown_)
        out.push_back({{"network", s.network}, {"kind", s.kind}, {"placement", s.placement}});
    return out;
}

Json AdSimRecord::open_json() const {
    Json out = Json::array();
    for (const AdSimOpen& a : open_)
        out.push_back({{"network", a.network},
                       {"kind", a.kind},
                       {"placement", a.placement},
                       {"closable", a.closable}});
    return out;
}

Json AdSimRecord::banners_json() const {
    Json out = Json::array();
    for (const AdSimBanner& b : banners_)
        out.push_back(
            {{"network", b.network}, {"placement", b.placement}, {"position", b.position}});
    return out;
}

}  // namespace gw

namespace gw {

// Has to run before LumeoSdk::initialise(), which looks up its placements' entries once and keeps
// pointers into this configuration.
void configure_ad_sims_from_settings(Host& host, const persist::Settings& s, bool wait_for_viewer) {
    AdSimRecord& r = host.service<AdSimRecord>();
    r.configure(AdSimConfig::from_settings(s));
    r.set_wait_for_viewer(wait_for_viewer);
}

}  // namespace gw
