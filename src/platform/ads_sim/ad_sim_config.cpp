/*
 * Builds an AdSimConfig from one of two sources, a scenario's JSON or the persisted settings. The
 * JSON path is strict: parse() walks the members, hands each ad entry to parse_entry(), and bad()
 * throws at the first mistake with the dotted path to it. The settings path is lenient: it clamps
 * times instead of throwing and creates an entry for each kind it knows. Afterwards the simulated
 * networks ask an entry's fills() for the answer to each numbered load.
 */
#include "platform/ads_sim/ad_sim_config.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/persist/settings.hpp"

namespace gw {

// The index is capped at the last element, so a short list serves an unlimited number of loads.
// With fill = {false, true}, load 0 gives false, load 1 gives true, and load 7 becomes min(7, 1) =
// 1, again true. An empty list has no last element and means no fill.
bool AdSimEntry::fills(int n) const {
    if (fill.empty()) return false;
    return fill[std::min<std::size_t>(static_cast<std::size_t>(n), fill.size() - 1)];
}

namespace {

// Does not return, so code after a failed check can rely on the type or range just tested.
[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw std::invalid_argument(where + ": " + what);
}

// The isfinite() test is needed beside d < 0, because NaN compares false with everything and would
// pass. Zero is accepted and means at once.
double seconds_of(const Json& v, const std::string& where) {
    if (!v.is_number()) bad(where, "expected seconds (a number)");
    double d = v.get<double>();
    if (!std::isfinite(d) || d < 0) bad(where, "seconds must be finite and not negative");
    return d;
}

// Members left out keep the AdSimEntry defaults, so {"latency": 2} still fills every load. `lumeo`
// chooses which words "end" accepts; the other members are read alike for both networks.
AdSimEntry parse_entry(const Json& j, const std::string& where, bool lumeo) {
    if (!j.is_object()) bad(where, "expected an object");
    AdSimEntry e;
    for (auto& [k, v] : j.items()) {
        std::string w = where + "." + k;
        if (k == "fill") {
            if (v.is_boolean()) {
                // A single boolean becomes a one-element list, which fills() repeats for every
                // load.
                e.fill = {v.get<bool>()};
            } else if (v.is_array() && !v.empty()) {
                // The default list already holds one true. Without the clear, [false] would become
                // {true, false} and the first load would fill.
                e.fill.clear();
                for (auto& b : v) {
                    if (!b.is_boolean()) bad(w, "expected true, false or a list of them");
                    e.fill.push_back(b.get<bool>());
                }
            } else {
                bad(w, "expected true, false or a non-empty list of them");
            }
        } else if (k == "latency") {
            e.latency = seconds_of(v, w);
        } else if (k == "impression") {
            e.impression = seconds_of(v, w);
        } else if (k == "watch") {
            e.watch = seconds_of(v, w);
        } else if (k == "error") {
            if (!v.is_string()) bad(w, "expected a string");
            e.error = v.get<std::string>();
        } else if (k == "click") {
            if (!v.is_boolean()) bad(w, "expected true or false");
            e.click = v.get<bool>();
        } else if (k == "end") {
            if (!v.is_string()) bad(w, "expected a string");
            std::string s = v.get<std::string>();
            // The two networks end an ad in different ways, so "skipped" is an error under FB and
            // "close" is one under Lumeo.
            bool ok = lumeo ? (s == "finished" || s == "skipped" || s == "failed")
                            : (s == "close" || s == "destroyed");
            if (!ok)
                bad(w, lumeo ? "expected \"finished\", \"skipped\" or \"failed\""
                             : "expected \"close\" or \"destroyed\"");
            e.end = s;
        } else {
            bad(w, "unknown member (fill, latency, error, impression, watch, end, click)");
        }
    }
    return e;
}

}  // namespace

// An entry that is present but empty differs from one that is absent: {"FB": {"banner": {}}} gives
// a banner that fills with the defaults, while rewardedVideo has no entry and so gets no fill.
AdSimConfig AdSimConfig::parse(const Json& j) {
    if (!j.is_object()) bad("ads", "expected an object");
    AdSimConfig c;
    for (auto& [k, v] : j.items()) {
        std::string w = "ads." + k;
        if (k == "online") {
            if (!v.is_boolean()) bad(w, "expected true or false");
            c.online = v.get<bool>();
        } else if (k == "FB") {
            if (!v.is_object()) bad(w, "expected an object");
            for (auto& [kind, e] : v.items()) {
                // These names must match fb_kind_name(), which supplies the key when the entry is
                // looked up.
                if (kind != "rewardedVideo" && kind != "interstitial" && kind != "banner")
                    bad(w + "." + kind, "unknown kind (rewardedVideo, interstitial, banner)");
                c.fb[kind] = parse_entry(e, w + "." + kind, false);
            }
        } else if (k == "Lumeo") {
            if (!v.is_object()) bad(w, "expected an object");
            for (auto& [part, e] : v.items()) {
                std::string pw = w + "." + part;
                if (part == "placements") {
                    if (!e.is_object()) bad(pw, "expected an object of placement -> entry");
                    // Placement names are free text, so unlike the FB kinds they are not checked
                    // against a list.
                    for (auto& [name, pe] : e.items())
                        c.lumeo_placements[name] = parse_entry(pe, pw + "." + name, true);
                } else if (part == "default") {
                    c.lumeo_default = parse_entry(e, pw, true);
                } else if (part == "banner") {
                    c.lumeo_banner = parse_entry(e, pw, false);
                } else {
                    bad(pw, "unknown member (placements, default, banner)");
                }
            }
        } else {
            bad(w, "unknown member (online, FB, Lumeo)");
        }
    }
    return c;
}

namespace {

// Settings hold one fill value, not a list, so the same answer repeats for every load. A negative
// time such as -3 becomes 0 here, where parse() would throw. The end word is not checked: the
// networks treat one they don't know as a normal close or finish.
AdSimEntry entry_from_settings(const persist::Settings& s, const std::string& prefix) {
    AdSimEntry e;
    e.fill = {s.get_bool(prefix + ".fill")};
    e.latency = std::max(0.0, s.get_number(prefix + ".latency"));
    e.error = s.get_string(prefix + ".error");
    e.impression = std::max(0.0, s.get_number(prefix + ".impression"));
    e.watch = std::max(0.0, s.get_number(prefix + ".watch"));
    e.end = s.get_string(prefix + ".end");
    e.click = s.get_bool(prefix + ".click");
    return e;
}

}  // namespace

// All three FB kinds, the Lumeo default and the Lumeo banner get an entry, so for them a missing
// fill comes from the fill setting, not from an absent entry.
AdSimConfig AdSimConfig::from_settings(const persist::Settings& s) {
    AdSimConfig c;
    c.online = s.get_bool("ads.sim.online");
    for (const char* kind : {"rewardedVideo", "interstitial", "banner"})
        c.fb[kind] = entry_from_settings(s, std::string("ads.sim.FB.") + kind);
    // Only one named Lumeo placement can come from the settings, and its name is itself a setting.
    c.lumeo_placements[s.get_string("ads.sim.Lumeo.video.placement")] =
        entry_from_settings(s, "ads.sim.Lumeo.video");
    c.lumeo_default = entry_from_settings(s, "ads.sim.Lumeo.default");
    c.lumeo_banner = entry_from_settings(s, "ads.sim.Lumeo.banner");
    return c;
}

}  // namespace gw
