/*
 * Owns the scene's navigation mesh, the query object that searches it and the crowd that moves the
 * agents. The mesh is made lazily: entry points call rebuild_if_due, which gathers the enabled
 * geometry, takes the tile from the disk cache or builds it, and then sets up a new crowd that the
 * registered agents join again. A destination goes through request, which stretches the current
 * path or starts a search. The Navigation step then moves the crowd and copies its records back
 * into agents and objects. A crowd exists only while there is a mesh, and a crowd index of -1
 * marks an agent outside it. The point and path queries share one set of scratch buffers, so they
 * must not run at the same time.
 */
#include "platform/nav/nav_mesh_service.hpp"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/host/jobs.hpp"
#include "platform/nav/crowd.hpp"
#include "platform/nav/nav_cache.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_surface.hpp"

namespace gw {

namespace {

// Bounds both the polygon corridor and the corners find_path can return, because the scratch
// arrays for both have this size.
constexpr int kMaxPathPolys = 256;
constexpr int kQueryNodes = 2048;
constexpr int kMaxVisited = 16;

// Gives Detour the float pointer it expects from a Vec3. The pointer leads into this object, so
// the object has to be a named local that outlives the call.
struct F3 {
    float v[3];
    explicit F3(const Vec3& p) : v{p.x, p.y, p.z} {}
    operator float*() { return v; }
};

Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// The mesh polygon nearest `p` within the box p ± ext, and the nearest point on it in `out`.
// Detour picks among the polygons whose bounds meet the box, so the point can lie outside the
// box (on a large polygon); that counts as nothing found.
dtPolyRef find_nearest(const dtNavMeshQuery& q, const dtQueryFilter& filter, const Vec3& p,
                       const Vec3& ext, float* out, bool* over = nullptr) {
    F3 c(p);
    F3 e(ext);
    dtPolyRef ref = 0;
    // Detour reports success with a zero ref when no polygon is in reach, so both are tested.
    // `out` has a meaning for callers only when the returned ref is not zero.
    if (dtStatusFailed(q.findNearestPoly(c, e, &filter, &ref, out, over)) || !ref) return 0;
    // With ext.x = 2, a nearest point 3 m to the side of `p` is rejected here, although its
    // polygon's bounds met the box.
    if (std::fabs(out[0] - p.x) > ext.x || std::fabs(out[1] - p.y) > ext.y ||
        std::fabs(out[2] - p.z) > ext.z)
        return 0;
    return ref;
}

}  // namespace

// The capacity must be at least 1 because try_join grows a full crowd by doubling, and 0 would
// stay 0. The quality must be 0 to 3 because it selects one of the four avoidance presets.
bool NavCrowdDef::valid() const {
    return initial_capacity >= 1 && placement_extents.x >= 0 && placement_extents.y >= 0 &&
           placement_extents.z >= 0 && adjust_distance >= 0 && replan_distance >= 0 &&
           avoidance_quality >= 0 && avoidance_quality <= 3 && separation_weight >= 0;
}

// Buffers of the point queries, made once: the queries never allocate.
struct NavMeshService::Scratch {
    dtQueryFilter filter;
    dtPolyRef polys[kMaxPathPolys];
    float straight[kMaxPathPolys * 3];
    unsigned char straight_flags[kMaxPathPolys];
    dtPolyRef straight_refs[kMaxPathPolys];
    dtPolyRef visited[kMaxVisited];
    // The last destination snapped this frame: a chasing crowd sends every agent to the same
    // player position, and the nearest-polygon search for it is the same each time. Keyed on
    // the exact bits of the target and extents; dropped with the mesh.
    struct Snap {
        // A miss is remembered too: a valid entry with ref 0 spares the other agents the same
        // fruitless search.
        bool valid = false;
        uint64_t frame = 0;
        float key[6] = {};
        dtPolyRef ref = 0;
        float point[3] = {};
    } snap;
};

NavMeshService::NavMeshService(Host& host) : host_(host), scratch_(std::make_unique<Scratch>()) {}

// Agents can outlive the service, so their links to it are cut first. The list is emptied before
// drop_mesh, which would otherwise go through the agents again.
NavMeshService::~NavMeshService() {
    for (NavMeshAgent* a : agents_) {
        a->service_ = nullptr;
        a->list_index_ = -1;
        a->crowd_index_ = -1;
    }
    agents_.clear();
    drop_mesh();
}

void NavMeshService::set_cache_dir(std::filesystem::path dir) {
    cache_dir_ = std::move(dir);
}

void NavMeshService::configure(const NavCrowdDef& def) {
    assert(def.valid());
    def_ = def;
    // The crowd never shrinks here: the larger of the current and the configured capacity is used.
    // Remaking it puts the agents off the mesh, so they all join again, and those with a
    // destination search for their path anew.
    if (crowd_ && make_crowd(std::max(crowd_capacity_, def_.initial_capacity), crowd_max_radius_))
        for (NavMeshAgent* a : agents_)
            try_join(*a);
}

namespace {

// The four presets of Detour's crowd demo, over a crowd's default parameters: more adaptive
// divisions, rings and depth sample more candidate velocities per agent.
dtObstacleAvoidanceParams avoidance_preset(const dtObstacleAvoidanceParams& base, int level) {
    // Each row holds divisions, rings and depth, in that order; `level` indexes the rows unchecked
    // and must be 0 to 3.
    static const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, &base, sizeof p);
    p.velBias = 0.5f;
    p.adaptiveDivs = presets[level][0];
    p.adaptiveRings = presets[level][1];
    p.adaptiveDepth = presets[level][2];
    return p;
}

}  // namespace

void NavMeshService::configure_avoidance(dtCrowd& crowd) const {
    // Slot 0 is the base for the four presets and is itself overwritten in the first round. That
    // does no harm, because each preset sets the same four fields and leaves the rest as they
    // were.
    for (int i = 0; i < 4; ++i) {
        const dtObstacleAvoidanceParams p =
            avoidance_preset(*crowd.getObstacleAvoidanceParams(0), i);
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

void NavMeshService::configure_avoidance(Crowd& crowd) const {
    for (int i = 0; i < 4; ++i)
        crowd.set_avoidance_params(i, avoidance_preset(crowd.avoidance_params(0), i));
}

// Turns an agent's settings into Detour's parameters, starting from zeroed memory so that fields
// not set here are 0. A stopped agent gets a top speed of 0, which is what makes it brake while
// its path stays.
void NavMeshService::crowd_params(const NavMeshAgent& a, dtCrowdAgentParams& out) const {
    std::memset(&out, 0, sizeof out);
    out.radius = a.radius();
    out.height = a.height();
    out.maxAcceleration = a.acceleration();
    out.maxSpeed = a.stopped_ ? 0.f : a.speed();
    // Both ranges grow with the agent: a radius of 0.5 m looks for neighbours within 6 m and
    // shortens its path within 15 m.
    out.collisionQueryRange = out.radius * 12.f;
    out.pathOptimizationRange = out.radius * 30.f;
    // A stopped agent needs no avoidance sampling: it only brakes and lets others pass.
    out.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                      DT_CROWD_SEPARATION | (a.stopped_ ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE);
    out.obstacleAvoidanceType = static_cast<unsigned char>(def_.avoidance_quality);
    out.separationWeight = def_.separation_weight;
    out.queryFilterType = 0;
}

// ---------------------------------------------------------------------------------------------
// The mesh

bool NavMeshService::has_mesh() {
    rebuild_if_due();
    return mesh_ != nullptr;
}

void NavMeshService::ensure_ready() {
    rebuild_if_due();
    // Agents off the mesh are tried again on each call, which is how a waiting agent gets on once
    // its object is near enough. When everyone has joined, the loop is skipped.
    if (!crowd_ || joined_ == agents_.size()) return;
    for (std::size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->crowd_index_ < 0) try_join(*agents_[i]);
}

void NavMeshService::rebuild_if_due() {
    if (!dirty_) return;
    // Cleared before the work, so a build that fails is not repeated on every call but waits until
    // the mesh is marked again.
    dirty_ = false;

    NavMeshSurface* surface = nullptr;
    int surfaces = 0;
    scratch_geometry_.clear();
    for (Component* c : host_.components()) {
        if (!c || c->destroyed() || !c->is_active_and_enabled()) continue;
        if (auto* s = dynamic_cast<NavMeshSurface*>(c)) {
            if (!surface) surface = s;
            ++surfaces;
        } else if (auto* g = dynamic_cast<NavMeshGeometry*>(c)) {
            g->append_to(scratch_geometry_);
        }
    }
    if (!surface) {
        if (mesh_) drop_mesh();
        report_.source = NavBuildReport::Source::None;
        report_.cache = NavBuildReport::Cache::Off;
        report_.key = 0;
        report_.polygons = 0;
        report_.error.clear();
        return;
    }
    if (surfaces > 1)
        host_.log().warning("navmesh: " + std::to_string(surfaces) +
                            " NavMeshSurface components are enabled; the first one's settings (" +
                            surface->object().path() + ") are used");

    const NavBakeSettings settings = surface->settings();
    const uint64_t key = nav_content_key(settings, scratch_geometry_);
    // Leaves the crowd and the paths of its agents untouched. The test of mesh_ matters after a
    // failed build, which stores the key too: without it the same content would never be tried
    // again.
    if (mesh_ && key == report_.key) return;  // same content as the mesh in use

    // The new report is filled on the side and replaces report_ only once the outcome is known;
    // the count of builds carries over.
    NavBuildReport r;
    r.key = key;
    r.builds = report_.builds;
    NavTileData tile;
    std::filesystem::path file;
    if (!cache_dir_.empty()) {
        file = nav_cache_file(cache_dir_, key);
        std::string why;
        switch (read_nav_cache(file, key, tile, why)) {
            case NavCacheRead::Hit:
                r.cache = NavBuildReport::Cache::Hit;
                break;
            case NavCacheRead::Missing:
                r.cache = NavBuildReport::Cache::Miss;
                break;
            case NavCacheRead::Damaged:
                r.cache = NavBuildReport::Cache::Damaged;
                host_.log().warning("navmesh: cache file " + file.string() + " is damaged (" + why +
                                    "); rebuilding it");
                break;
        }
    }

    dtNavMesh* nav = nullptr;
    // Hands the tile to a new Detour mesh. On success the mesh frees the data itself
    // (DT_TILE_FREE_DATA), so `tile` must give it up or it would be freed twice. On failure `tile`
    // still owns it.
    auto adopt = [&]() {
        nav = dtAllocNavMesh();
        if (nav && dtStatusSucceed(nav->init(tile.data(), tile.size(), DT_TILE_FREE_DATA))) {
            tile.release();
            return true;
        }
        dtFreeNavMesh(nav);
        nav = nullptr;
        return false;
    };
    bool ok = false;
    if (tile) {
        r.source = NavBuildReport::Source::Cache;
        ok = adopt();
        // A file can pass read_nav_cache and still be refused by Detour. It then counts as
        // damaged, and the build below replaces both tile and file.
        if (!ok) {
            r.cache = NavBuildReport::Cache::Damaged;
            host_.log().warning("navmesh: cache file " + file.string() +
                                " does not load into Detour; rebuilding it");
            tile = {};
        }
    }
    if (!ok) {
        std::string error;
        tile = build_nav_tile(settings, scratch_geometry_, error);
        // Written before adopt, which empties `tile` on success. A failed write costs only a
        // warning, since the mesh itself can still be used.
        if (tile && !file.empty()) {
            try {
                std::filesystem::create_directories(cache_dir_);
                write_nav_cache(file, key, tile);
            } catch (const std::exception& e) {
                host_.log().warning(std::string("navmesh: cache file cannot be written: ") +
                                    e.what());
            }
        }
        if (tile && !(ok = adopt())) error = "Detour does not accept the built tile";
        // The old mesh goes as well, because it no longer matches the scene's content. The agents
        // stay registered and keep their destinations for a later mesh.
        if (!ok) {
            drop_mesh();
            r.source = NavBuildReport::Source::None;
            r.error = error;
            report_ = r;
            host_.log().error("navmesh: the navigation mesh of " + surface->object().path() +
                              " cannot be built: " + error);
            return;
        }
        r.source = NavBuildReport::Source::Built;
    }

    // The old mesh is dropped only now that its successor is ready, and before mesh_ is assigned,
    // because drop_mesh frees whatever mesh_ points to.
    drop_mesh();
    mesh_ = nav;
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, kQueryNodes);
    // The whole mesh is a single tile, so tile 0 holds the polygon count. The cast picks the
    // public const overload of getTile; the non-const one is private.
    const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    r.polygons = t && t->header ? t->header->polyCount : 0;
    // Counts meshes put into use, those read from the cache included.
    r.builds += 1;
    report_ = r;
    host_.log().debug(
        "navmesh: " + std::to_string(r.polygons) + " polygons, " +
        (r.source == NavBuildReport::Source::Cache ? "read from the cache" : "built"));

    // Sizing the crowd for the largest radius and for all registered agents spares remaking it
    // while they join: 50 agents with an initial capacity of 32 get 50 slots.
    float radius = 0.5f;
    for (NavMeshAgent* a : agents_)
        radius = std::max(radius, a->radius());
    if (make_crowd(std::max<int>(def_.initial_capacity, static_cast<int>(agents_.size())), radius))
        for (NavMeshAgent* a : agents_)
            try_join(*a);
}

// Frees mesh, query and crowd and puts the agents off the mesh. They keep has_destination_, so
// joining a later mesh searches for their path again. The crowd goes before the mesh it was
// initialised with.
void NavMeshService::drop_mesh() {
    // The remembered polygon ref belongs to the mesh being dropped and means nothing in the next
    // one.
    scratch_->snap.valid = false;
    for (NavMeshAgent* a : agents_) {
        a->crowd_index_ = -1;
        clear_path_state(*a);
    }
    joined_ = 0;
    crowd_.reset();
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    crowd_capacity_ = 0;
}

// A new, empty crowd; the agents that were in the old one are off the mesh until re-joined.
bool NavMeshService::make_crowd(int capacity, float max_radius) {
    // Slot numbers of the old crowd are void in the new one. Callers have to let the agents join
    // again; if init fails, they stay off the mesh.
    for (NavMeshAgent* a : agents_)
        a->crowd_index_ = -1;
    joined_ = 0;
    crowd_ = std::make_unique<Crowd>();
    if (!crowd_->init(capacity, max_radius, mesh_)) {
        crowd_.reset();
        crowd_capacity_ = 0;
        host_.log().error("navmesh: no memory for a crowd of " + std::to_string(capacity) +
                          " agents");
        return false;
    }
    configure_avoidance(*crowd_);
    crowd_capacity_ = capacity;
    crowd_max_radius_ = max_radius;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Agents

bool NavMeshService::try_join(NavMeshAgent& a) {
    // Puts a registered agent into the crowd at the mesh point nearest its object. False leaves it
    // off the mesh, and ensure_ready tries again later.
    if (a.crowd_index_ >= 0) return true;
    if (!crowd_) return false;
    float nearest[3];
    if (!find_nearest(*query_, scratch_->filter, a.object().position(), def_.placement_extents,
                      nearest))
        return false;
    // A crowd of 32 with 32 joined is remade with 64 slots. `nearest` stays good through this,
    // because only the crowd changes and not the mesh.
    const bool full = joined_ >= static_cast<std::size_t>(crowd_capacity_);
    if (full || a.radius() > crowd_max_radius_) {
        // Rare: the crowd is remade larger and everyone joins it again.
        if (!make_crowd(full ? crowd_capacity_ * 2 : crowd_capacity_,
                        std::max(crowd_max_radius_, a.radius())))
            return false;
        // `a` is left out because it is added right after the loop.
        for (NavMeshAgent* other : agents_)
            if (other != &a) try_join(*other);
    }
    dtCrowdAgentParams params;
    crowd_params(a, params);
    const int idx = crowd_->add_agent(nearest, params);
    if (idx < 0) return false;
    a.crowd_index_ = idx;
    ++joined_;
    if (a.update_position_) a.object().set_position(vec(crowd_->agent(idx)->npos));
    // Read back from the object and not from the crowd, so that step compares the object with its
    // own stored value and rounding does not look like a move.
    a.written_position_ = a.object().position();
    // The corridor is fresh, so there is nothing to stretch and a full search is asked for. If no
    // mesh is near the destination, request drops it.
    if (a.has_destination_) request(a, a.destination_, false);
    return true;
}

void NavMeshService::leave_crowd(NavMeshAgent& a) {
    // Makes a second call harmless, and keeps joined_ equal to the number of agents that have a
    // slot.
    if (a.crowd_index_ < 0) return;
    if (crowd_) crowd_->remove_agent(a.crowd_index_);
    a.crowd_index_ = -1;
    --joined_;
}

// Resets what the agent reports but leaves destination_ and has_destination_ alone; the callers
// decide whether the destination survives.
void NavMeshService::clear_path_state(NavMeshAgent& a) {
    a.path_pending_ = false;
    a.has_path_ = false;
    a.partial_ = false;
    a.remaining_ = 0;
    a.velocity_ = Vec3{};
}

void NavMeshService::add(NavMeshAgent& a) {
    if (a.list_index_ >= 0) return;
    a.service_ = this;
    a.list_index_ = static_cast<int>(agents_.size());
    // Registered before the rebuild, so a new crowd is sized with this agent in mind. If the
    // rebuild already joined it, the try_join below returns at once.
    agents_.push_back(&a);
    rebuild_if_due();
    try_join(a);
}

void NavMeshService::remove(NavMeshAgent& a) {
    if (a.list_index_ < 0) return;
    leave_crowd(a);
    const auto i = static_cast<std::size_t>(a.list_index_);
    // The last agent fills the gap, keeping agents_[i]->list_index_ == i: removing index 1 from A,
    // B, C leaves A, C with C at 1. If `a` is itself the last, the loop-free swap gives it an
    // index again, so -1 must be set afterwards.
    agents_[i] = agents_.back();
    agents_[i]->list_index_ = static_cast<int>(i);
    agents_.pop_back();
    a.list_index_ = -1;
    a.service_ = nullptr;
    a.has_destination_ = false;
    clear_path_state(a);
}

NavRequest NavMeshService::set_destination(NavMeshAgent& a, const Vec3& target) {
    if (!a.is_active_and_enabled()) return NavRequest::Inactive;
    // Called before the agent's own on_enable (an earlier component of the object enabling it):
    // it joins now.
    if (a.list_index_ < 0) add(a);
    rebuild_if_due();
    if (a.crowd_index_ < 0) {
        a.has_destination_ = false;  // the old one must not be searched on joining
        if (!try_join(a)) {
            // Kept as given, not snapped; request snaps it when the agent joins.
            a.destination_ = target;
            a.has_destination_ = true;
            a.path_pending_ = true;
            return NavRequest::Waiting;
        }
    }
    return request(a, target, true);
}

// The agent must have a crowd slot, since its index is used unchecked. `allow_adjust` is false
// when called from try_join: then a full search is forced, and a destination without mesh near it
// is forgotten.
NavRequest NavMeshService::request(NavMeshAgent& a, const Vec3& target, bool allow_adjust) {
    float snapped[3];
    Scratch::Snap& snap = scratch_->snap;
    const Vec3& e = def_.placement_extents;
    const float key[6] = {target.x, target.y, target.z, e.x, e.y, e.z};
    const uint64_t frame = host_.clock().frame;
    // If 100 agents are given the same target in one frame, the first searches for the polygon and
    // the other 99 reuse it. The extents are part of the key because configure can change them
    // within the frame.
    if (!snap.valid || snap.frame != frame || std::memcmp(snap.key, key, sizeof key) != 0) {
        snap.ref = find_nearest(*query_, scratch_->filter, target, e, snap.point);
        snap.frame = frame;
        std::memcpy(snap.key, key, sizeof key);
        snap.valid = true;
    }
    const dtPolyRef ref = snap.ref;
    dtVcopy(snapped, snap.point);
    if (!ref) {
        if (!allow_adjust) {  // a destination kept while off the mesh that has no mesh near it
            a.has_destination_ = false;
            a.path_pending_ = false;
        }
        return NavRequest::OffMesh;
    }
    // Nothing of the agent is changed before this point when allow_adjust is true, so a target off
    // the mesh leaves its current walk as it was.
    a.destination_ = vec(snapped);
    a.has_destination_ = true;
    a.braking_released_ = false;
    dtCrowdAgent* ag = crowd_->editable_agent(a.crowd_index_);
    // A partial path does not end at its target, so it is never stretched. The distance to
    // searched_target_ limits how far small stretches add up: with adjust_distance 1 and
    // replan_distance 3, a target moving 0.5 m per call in a straight line is followed six times,
    // and the seventh call, at 3.5 m, searches again.
    if (allow_adjust && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        dtVdist(ag->corridor.getTarget(), snapped) <= def_.adjust_distance &&
        distance(a.searched_target_, a.destination_) <= def_.replan_distance) {
        // Stretch the end of the corridor along the surface to the new target. A wall in the
        // way stops the stretch short; then a proper search follows.
        if (ag->corridor.moveTargetPosition(snapped, query_, &scratch_->filter) &&
            dtVdist2DSqr(ag->corridor.getTarget(), snapped) < 1e-4f) {
            // Keeps the target in the agent's record equal to the new end of the corridor.
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            ++adjusts_;
            return NavRequest::Adjusted;
        }
    }
    crowd_->request_move_target(a.crowd_index_, ref, snapped);
    a.searched_target_ = a.destination_;
    // Set here and not only by the next step, so a caller sees the search as pending straight
    // away. has_path_ is left alone, as the old path is walked until the new one is found.
    a.path_pending_ = true;
    ++searches_;
    return NavRequest::Searching;
}

void NavMeshService::reset_path(NavMeshAgent& a) {
    // The agent keeps its slot and its reported velocity, because it still has to brake;
    // clear_path_state would zero the velocity.
    if (a.crowd_index_ >= 0) crowd_->reset_move_target(a.crowd_index_);
    a.has_destination_ = false;
    a.path_pending_ = false;
    a.has_path_ = false;
    a.partial_ = false;
    a.remaining_ = 0;
}

bool NavMeshService::warp(NavMeshAgent& a, const Vec3& position) {
    if (!a.is_active_and_enabled()) return false;
    if (a.list_index_ < 0) add(a);
    rebuild_if_due();
    if (!mesh_) return false;
    float nearest[3];
    // The landing point is found before anything is changed, so a refused warp leaves position,
    // path and destination as they were.
    if (!find_nearest(*query_, scratch_->filter, position, def_.placement_extents, nearest))
        return false;
    a.has_destination_ = false;
    return relocate(a, vec(nearest), false);
}

// Takes the agent out of the crowd and puts it in again at `position`: Detour has no teleport.
bool NavMeshService::relocate(NavMeshAgent& a, const Vec3& position, bool keep_destination) {
    // The object must be moved before try_join, which places the agent by its object's position.
    // With keep_destination, try_join also starts the new search.
    leave_crowd(a);
    a.object().set_position(position);
    if (!keep_destination) a.has_destination_ = false;
    clear_path_state(a);
    return try_join(a);
}

void NavMeshService::params_changed(NavMeshAgent& a) {
    if (a.crowd_index_ < 0) return;
    // The crowd was initialised for a largest radius, so a bigger agent cannot just be updated. It
    // leaves first because try_join returns at once for an agent that has a slot.
    if (a.radius() > crowd_max_radius_) {
        leave_crowd(a);
        try_join(a);  // remakes the crowd with room for the larger radius
        return;
    }
    dtCrowdAgentParams p;
    crowd_params(a, p);
    crowd_->update_agent_parameters(a.crowd_index_, p);
}

std::size_t NavMeshService::agents_on_mesh() const {
    return joined_;
}

// ---------------------------------------------------------------------------------------------
// The frame

void NavMeshService::step(FramePhase phase) {
    if (phase != FramePhase::Navigation) return;
    ensure_ready();
    if (!crowd_) return;
    const float dt = static_cast<float>(host_.delta_time());

    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (a.crowd_index_ < 0) continue;
        // Something else moved the object (a respawn, a script): the agent follows it there
        // and walks on to its destination from the new place.
        if (a.update_position_) {
            // Squared metres: 1e-8 is a move of 0.1 mm, so a shift of 1 mm (1e-6) relocates the
            // agent. If no mesh is near the new place, the agent has lost its slot and must be
            // skipped.
            const Vec3 now = a.object().position();
            const Vec3 d = now - a.written_position_;
            if (dot(d, d) > 1e-8f && !relocate(a, now, true)) continue;
        }
        // dt must be above 0 because release_braking divides by it.
        if (!a.auto_braking_ && dt > 0) release_braking(a, dt);
    }

    Jobs& jobs = host_.service<Jobs>();
    // With no time passed the crowd stands still, but the agents' state is still read back below.
    if (dt > 0) crowd_->update(dt, &jobs);

    // What the agents report and where their objects go comes from their own crowd records and
    // objects, on any worker; the objects are written on this thread (an object's setters note
    // it in the host's list of moves).
    placements_.resize(agents_.size());
    jobs.parallel_for(agents_.size(), 64, [&](std::size_t begin, std::size_t end, int) {
        for (std::size_t i = begin; i < end; ++i)
            if (agents_[i]->crowd_index_ >= 0) read_back(*agents_[i], dt, placements_[i]);
    });
    // Tests the slot just as the parallel loop does, since entries it skipped may hold an earlier
    // frame's placement.
    for (std::size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->crowd_index_ >= 0) place(*agents_[i], placements_[i]);
    watchdog_.check(host_, *this, agents_);
}

// Detour's crowd always slows an agent over the last two radii of its path (desired speed
// scaled by distance / slow-down radius). Without auto-braking the agent asks for a higher top
// speed there, so the product stays at its speed, until it reached the end once.
void NavMeshService::release_braking(NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_->editable_agent(a.crowd_index_);
    const float base = a.stopped_ ? 0.f : a.speed();
    float top = base;
    const int n = ag->ncorners;
    // Applies only when the last known corner is the end of the path; farther away the crowd does
    // not slow the agent yet, and the plain speed is written.
    if (base > 0 && !a.braking_released_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        n > 0 && (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
        const float* end = &ag->cornerVerts[(n - 1) * 3];
        const float slow_radius = ag->params.radius * 2.f;
        const float d = dtVdist2D(ag->npos, end);
        if (d < slow_radius) {
            const float towards =
                (end[0] - ag->npos[0]) * ag->vel[0] + (end[2] - ag->npos[2]) * ag->vel[2];
            // Stops before the division below gets near zero. A negative dot product of direction
            // and velocity means the agent is moving away from the end.
            if (d < 0.01f || towards < 0) {
                a.braking_released_ = true;  // reached or passed: the crowd's braking settles it
            } else {
                // With speed 3.5 and radius 0.5 the slow-down radius is 1 m; at d = 0.5 the agent
                // asks for 7, which the crowd halves back to 3.5. The limit d / dt prevents
                // overshooting: at d = 0.2 and dt = 0.1 it asks for 10, which becomes 2 m/s, just
                // the 0.2 m left.
                top = std::min(base, d / dt) * slow_radius / d;
            }
        }
    }
    // Written on each call, so a raised top speed falls back to the base once the conditions no
    // longer hold.
    ag->params.maxSpeed = top;
}

void NavMeshService::place(NavMeshAgent& a, const Placement& p) {
    Object& o = a.object();
    if (a.update_position_) {
        o.set_position(p.position);
        a.written_position_ = o.position();
    }
    if (p.turn) o.set_rotation(p.rotation);
}

// Runs on worker threads, so it may write only to this agent and its own `out`; the object is read
// but not changed.
void NavMeshService::read_back(NavMeshAgent& a, float dt, Placement& out) {
    const dtCrowdAgent* ag = crowd_->agent(a.crowd_index_);
    const Vec3 pos = vec(ag->npos);
    a.velocity_ = vec(ag->vel);

    // Placing the object does not turn it, so its facing may be worked out first.
    out.position = pos;
    out.turn = false;
    if (a.update_rotation_ && dt > 0) {
        const Vec3 flat{a.velocity_.x, 0.f, a.velocity_.z};
        // Below 0.1 m/s (0.01 squared) the agent keeps its facing, because the direction of so
        // small a velocity is unsteady.
        if (dot(flat, flat) > 0.01f) {
            out.rotation =
                rotate_towards(a.object().rotation(), look_rotation(flat), a.angular_speed() * dt);
            out.turn = true;
        }
    }

    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            a.path_pending_ = false;
            a.has_path_ = true;
            a.partial_ = ag->partial;
            break;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            // The crowd's own replans (a partial path retried, a corridor that went invalid)
            // keep walking the current path; only searches for a new destination are pending.
            if (!ag->targetReplan) a.path_pending_ = true;
            break;
        // has_destination_ stays set even after a failed search, so joining the mesh again tries
        // it once more.
        default:  // none, failed
            a.path_pending_ = false;
            a.has_path_ = false;
            a.partial_ = false;
            break;
    }

    if (a.path_pending_) {
        a.remaining_ = distance(pos, a.destination_);
    } else if (a.has_path_) {
        float sum = 0;
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            sum += dtVdist(prev, &ag->cornerVerts[i * 3]);
            prev = &ag->cornerVerts[i * 3];
        }
        // Corners 3 m and then 4 m on give 7 m; if the second is not the end and the target lies
        // 10 m beyond it, the result is 17 m. Without corners, `prev` is still the agent's
        // position and the straight line to the target is taken.
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            sum += dtVdist(prev, ag->corridor.getTarget());
        a.remaining_ = sum;
    } else {
        a.remaining_ = 0;
    }
}

void NavMeshService::on_scene_unloaded() {
    // Agents that survive the load keep their component but not their old scene's path.
    for (NavMeshAgent* a : agents_)
        a->has_destination_ = false;
    // The destinations are cleared just before, because drop_mesh keeps them and the agents would
    // head for them on the next scene's mesh.
    drop_mesh();
    dirty_ = true;
    report_.source = NavBuildReport::Source::None;
    report_.cache = NavBuildReport::Cache::Off;
    report_.key = 0;
    report_.polygons = 0;
    report_.error.clear();
}

void NavMeshService::on_scene_loaded() {
    // Builds the mesh and joins the agents at load time, so the first Navigation step does not
    // have to.
    ensure_ready();
}

// ---------------------------------------------------------------------------------------------
// Queries

NavPoint NavMeshService::nearest_point(const Vec3& p, const Vec3& half_extents) {
    rebuild_if_due();
    if (!mesh_) return {NavStatus::NoMesh, p};
    float nearest[3];
    if (!find_nearest(*query_, scratch_->filter, p, half_extents, nearest))
        return {NavStatus::OffMesh, p};
    return {NavStatus::Ok, vec(nearest)};
}

NavPoint NavMeshService::move_along_surface(const Vec3& start, const Vec3& end) {
    rebuild_if_due();
    if (!mesh_) return {NavStatus::NoMesh, start};
    F3 e(end);
    float from[3];
    const dtPolyRef ref =
        find_nearest(*query_, scratch_->filter, start, def_.placement_extents, from);
    if (!ref) return {NavStatus::OffMesh, start};
    float result[3];
    int visited = 0;
    if (dtStatusFailed(query_->moveAlongSurface(ref, from, e, &scratch_->filter, result,
                                                scratch_->visited, &visited, kMaxVisited)))
        return {NavStatus::OffMesh, start};
    // moveAlongSurface stops at walls but does not put the result on the surface's height, so the
    // height is taken from the last polygon visited. If that fails, the height it returned stays.
    float h = result[1];
    if (visited > 0 &&
        dtStatusSucceed(query_->getPolyHeight(scratch_->visited[visited - 1], result, &h)))
        result[1] = h;
    return {NavStatus::Ok, vec(result)};
}

NavPoint NavMeshService::height_at(const Vec3& p, float vertical_range) {
    rebuild_if_due();
    if (!mesh_) return {NavStatus::NoMesh, p};
    F3 c(p);
    float nearest[3];
    bool over = false;
    // The box is a thin column, 1 cm to each side, so only mesh above or below `p` counts. `over`
    // rules out a polygon that is merely beside the point; a negative range is treated as 0.
    const dtPolyRef ref =
        find_nearest(*query_, scratch_->filter, p, {0.01f, std::max(vertical_range, 0.f), 0.01f},
                     nearest, &over);
    if (!ref || !over) return {NavStatus::OffMesh, p};
    float h = 0;
    if (dtStatusFailed(query_->getPolyHeight(ref, c, &h))) return {NavStatus::OffMesh, p};
    return {NavStatus::Ok, {p.x, h, p.z}};
}

NavPath NavMeshService::find_path(const Vec3& start, const Vec3& end, std::span<Vec3> corners) {
    rebuild_if_due();
    if (!mesh_) return {NavStatus::NoMesh};
    float from[3], to[3];
    const dtPolyRef sref =
        find_nearest(*query_, scratch_->filter, start, def_.placement_extents, from);
    const dtPolyRef eref = find_nearest(*query_, scratch_->filter, end, def_.placement_extents, to);
    if (!sref || !eref) return {NavStatus::OffMesh};
    int npolys = 0;
    const dtStatus st = query_->findPath(sref, eref, from, to, &scratch_->filter, scratch_->polys,
                                         &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return {NavStatus::NoPath};
    // When the goal cannot be reached, Detour returns the way to the polygon nearest it, so a last
    // polygon other than eref marks a partial path. The end is then moved onto that polygon, to
    // keep the corners inside the corridor.
    const bool partial = scratch_->polys[npolys - 1] != eref;
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(
                query_->closestPointOnPoly(scratch_->polys[npolys - 1], to, closest, nullptr)))
            dtVcopy(to, closest);
    }
    NavPath out{partial ? NavStatus::Partial : NavStatus::Ok};
    // An empty span asks only whether a path exists; truncated tells that the corners were left
    // out.
    if (corners.empty()) {
        out.truncated = true;
        return out;
    }
    // Limited by the scratch arrays as well as by the caller's span. The first corner is the
    // snapped start, so a span of 4 holds the start and at most three further points, with
    // truncated set if the path goes on.
    const int cap = static_cast<int>(std::min<std::size_t>(corners.size(), kMaxPathPolys));
    int n = 0;
    const dtStatus sp =
        query_->findStraightPath(from, to, scratch_->polys, npolys, scratch_->straight,
                                 scratch_->straight_flags, scratch_->straight_refs, &n, cap);
    if (dtStatusFailed(sp)) return {NavStatus::NoPath};
    for (int i = 0; i < n; ++i)
        corners[static_cast<std::size_t>(i)] = vec(&scratch_->straight[i * 3]);
    out.count = static_cast<std::size_t>(n);
    out.truncated = dtStatusDetail(sp, DT_BUFFER_TOO_SMALL);
    return out;
}

}  // namespace gw
