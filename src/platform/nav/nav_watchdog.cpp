/*
 * Compares each travelling agent with a reference position and remaining distance kept in its
 * NavWatch, and steps in when neither has improved for long enough. check() runs once per frame
 * and hands each agent to check_one(), which restarts the watch, moves the reference on, or
 * escalates from a new path to a warp. Time is the host's game time.
 */
#include "platform/nav/nav_watchdog.hpp"

#include <cstdio>

// First: see nav_include.hpp.
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_service.hpp"
//
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void NavWatchdog::warn(Host& host, const NavMeshAgent& a, double stuck, const char* what) {
    // Asked first, so no object path is put together for a warning that would be dropped.
    if (!host.log().wants(LogLevel::Warning)) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "' stuck for %.1f s: ", stuck);
    line_.assign("nav watchdog: '");
    a.object().append_path(line_);
    line_.append(buf).append(what);
    host.log().warning(line_);
}

void NavWatchdog::check(Host& host, NavMeshService& nav, std::span<NavMeshAgent* const> agents) {
    if (!def_.enabled || host.delta_time() <= 0) return;
    const double now = host.time();
    for (NavMeshAgent* a : agents)
        if (a) check_one(host, nav, *a, now);
}

void NavWatchdog::check_one(Host& host, NavMeshService& nav, NavMeshAgent& a, double now) {
    NavWatch& w = a.watch_;
    if (a.is_on_nav_mesh()) w.was_on_mesh = true;
    const bool travelling = a.watchdog_ && a.has_destination_ && !a.is_stopped() && a.speed() > 0 &&
                            w.was_on_mesh && a.is_active_and_enabled();
    const Vec3 pos = a.object().position();
    // Without a finished path on the mesh there is no path length to use, so the straight line to
    // the destination stands in.
    const float left = a.is_on_nav_mesh() && !a.path_pending() ? a.remaining_distance()
                                                               : distance(pos, a.destination());
    if (!travelling || left <= def_.arrival_metres) {
        w.since = -1;
        return;
    }
    // A new destination starts the watch over, with its one warp.
    if (w.since < 0 || distance(w.destination, a.destination()) > 1e-3f) {
        // `true` keeps was_on_mesh, which the fresh record would otherwise lose.
        w = NavWatch{pos, left, now, 0, a.destination(), true, false};
        return;
    }
    if (distance(pos, w.ref_position) >= def_.progress_metres ||
        w.ref_remaining - left >= def_.progress_metres) {
        w.ref_position = pos;
        w.ref_remaining = left;
        w.since = now;
        // Progress after a new path earns another one later, but step 2 stays, so the warp is not
        // repeated during this watch.
        if (w.step == 1) w.step = 0;
        return;
    }
    const double stuck = now - w.since;
    // The end of a path that cannot reach its destination is as far as it goes.
    if (a.is_on_nav_mesh() && a.path_status() == NavPathStatus::Partial &&
        a.remaining_distance() <= def_.arrival_metres) {
        if (!w.partial_logged) {
            w.partial_logged = true;
            warn(host, a, stuck, "at the end of a partial path; the destination is unreachable");
        }
        return;
    }
    // `since` is not reset by planning again, so the second wait counts from the same moment: with
    // 3 s set, the new path comes at 3 s and the warp at 6 s.
    if (stuck < def_.stuck_seconds * (w.step == 0 ? 1 : 2)) return;
    const Vec3 dest = a.destination();
    if (w.step == 0) {
        w.step = 1;
        ++replans_;
        warn(host, a, stuck, "planning again");
        a.reset_path();
        a.set_destination(dest);
        return;
    }
    if (w.step == 1) {
        // Set before the search, so a failed one is not repeated every frame.
        w.step = 2;
        const float e = def_.search_metres;
        const NavPoint p = nav.nearest_point(pos, {e, e, e});
        if (!p.ok()) {
            warn(host, a, stuck, "no mesh within reach to put it back on");
            return;
        }
        ++warps_;
        warn(host, a, stuck, "put back on the mesh and planning again");
        a.warp(p.position);
        a.set_destination(dest);
        // Measures later movement from the landing point, so the jump itself does not pass for
        // distance walked.
        w.ref_position = a.object().position();
    }
}

}  // namespace gw
