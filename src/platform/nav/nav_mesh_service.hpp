// Navigation: the scene's navigation mesh (Recast, built from the scene's NavMeshGeometry with
// its NavMeshSurface's settings, cached on disk by content), the crowd that moves every
// NavMeshAgent over it (Crowd: Detour's crowd step in phases, in FramePhase::Navigation), and
// the point queries the player's walker uses (Detour). One per host:
// host.service<NavMeshService>().
//
// The mesh is built when it is first needed after a scene loaded: at the end of the load, or
// earlier when an agent enables or a query runs while the scene is being built (the whole
// scene's geometry is gathered then, so the order of objects does not matter). Geometry that
// is enabled, disabled or changed later marks the mesh for a rebuild at the next need; a
// rebuild from the same content is skipped.
//
// Every call is for the main thread, between frames or inside a hook of the frame. Positions
// are world space, metres, y up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/nav/nav_build.hpp"
#include "platform/nav/nav_mesh_agent.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtObstacleAvoidanceParams;
struct dtCrowdAgentParams;

namespace gw {

class Crowd;

enum class NavStatus {
    Ok,
    NoMesh,   // the scene has no navigation mesh (no surface, nothing walkable, build failed)
    OffMesh,  // no mesh within the search extent of the point given
    NoPath,   // the search found no route at all (unconnected points come back Partial)
    Partial,  // the path ends at the reachable point nearest the target
};

struct NavPoint {
    NavStatus status = NavStatus::NoMesh;
    Vec3 position{};
    bool ok() const { return status == NavStatus::Ok; }
};

struct NavPath {
    NavStatus status = NavStatus::NoMesh;  // Ok, Partial, or why there is none
    std::size_t count = 0;                 // corners written, start and end included
    bool truncated = false;                // more corners than the span holds
};

// Crowd settings. Best given before the scene's mesh is built; a later change remakes the
// crowd (every agent joins again and searches its path anew).
struct NavCrowdDef {
    int initial_capacity = 64;  // [Limits: 1 <=] agents; the crowd doubles as it fills
    // Half extents (metres) of the box searched for the mesh around an agent that joins, a
    // destination, a warp and the start of move_along_surface.
    Vec3 placement_extents = {1.f, 2.f, 1.f};
    // A new destination this close to the end of the current path stretches the path instead
    // of searching again, unless the end has drifted replan_distance from the last searched
    // target (then a fresh search keeps the route short).
    float adjust_distance = 1.f;  // [Limits: 0 <=] metres
    float replan_distance = 4.f;  // [Limits: 0 <=] metres
    // Obstacle avoidance: 0 low .. 3 high (velocity samples per agent and step).
    int avoidance_quality = 1;      // [Limits: 0 <= . <= 3]
    float separation_weight = 2.f;  // [Limits: 0 <=] how hard agents keep apart

    bool valid() const;
};

// How the current mesh came about, for logs and tests.
struct NavBuildReport {
    enum class Source { None, Built, Cache } source = Source::None;
    enum class Cache { Off, Hit, Miss, Damaged } cache = Cache::Off;
    uint64_t key = 0;
    int polygons = 0;
    int builds = 0;     // meshes made (built or read) since the service started
    std::string error;  // why there is no mesh (empty when one exists or no surface)
};

class NavMeshService : public Service {
  public:
    explicit NavMeshService(Host& host);
    ~NavMeshService() override;
    NavMeshService(const NavMeshService&) = delete;
    NavMeshService& operator=(const NavMeshService&) = delete;

    // --- settings ---
    // Folder of the mesh cache files (created when first written); empty: no caching.
    // A file is named by the content key; one that is damaged or does not match is rebuilt
    // and rewritten, never trusted.
    void set_cache_dir(std::filesystem::path dir);
    const std::filesystem::path& cache_dir() const { return cache_dir_; }
    // Asserts def.valid().
    void configure(const NavCrowdDef& def);
    const NavCrowdDef& crowd_def() const { return def_; }

    // --- the mesh ---
    // Builds or reloads the mesh if it is due, and puts waiting agents on it. Every query and
    // the Navigation step call it; call it to build at a time of your choice.
    void ensure_ready();
    bool has_mesh();
    void mark_dirty() { dirty_ = true; }
    const NavBuildReport& report() const { return report_; }

    // --- queries for walkers (no allocation; results are values) ---
    // The mesh point nearest `p` within the box `p ± half_extents`. [Limits: 0 <= half_extents]
    NavPoint nearest_point(const Vec3& p, const Vec3& half_extents);
    // From the mesh point nearest `start`, slides towards `end` along the surface, stopping at
    // walls (a 2-D move: `end`'s height does not matter). The result's height is the surface's.
    NavPoint move_along_surface(const Vec3& start, const Vec3& end);
    // The surface height under or over (p.x, p.z) within p.y ± vertical_range. OffMesh when
    // no polygon lies there.
    NavPoint height_at(const Vec3& p, float vertical_range = 2.f);
    // The corners of the shortest path from start to end (both snapped to the mesh within the
    // placement extent) into `corners`. Up to 256 polygons are searched; longer routes come
    // back Partial.
    NavPath find_path(const Vec3& start, const Vec3& end, std::span<Vec3> corners);

    // --- numbers for tests and benchmarks ---
    std::size_t agent_count() const { return agents_.size(); }
    std::size_t agents_on_mesh() const;
    uint64_t path_searches() const { return searches_; }  // full searches requested
    uint64_t path_adjusts() const { return adjusts_; }    // ends stretched without a search
    // The Detour objects, for tools and benchmarks that drive Detour directly. Null without a
    // mesh; valid until the next rebuild or scene unload.
    dtNavMesh* detour_mesh() const { return mesh_; }
    Crowd* crowd() const { return crowd_.get(); }
    // The crowd parameters an agent with these settings gets.
    void crowd_params(const NavMeshAgent& a, dtCrowdAgentParams& out) const;
    // Applies the crowd def's avoidance presets to another crowd (benchmarks, tests).
    void configure_avoidance(dtCrowd& crowd) const;
    void configure_avoidance(Crowd& crowd) const;

    // The stuck-agent watchdog, run after every Navigation step.
    NavWatchdog& watchdog() { return watchdog_; }

    void step(FramePhase phase) override;
    void on_scene_unloaded() override;
    void on_scene_loaded() override;

  private:
    friend class NavMeshAgent;

    // Agent side, called by NavMeshAgent.
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    NavRequest set_destination(NavMeshAgent& a, const Vec3& target);
    void reset_path(NavMeshAgent& a);
    bool warp(NavMeshAgent& a, const Vec3& position);
    void params_changed(NavMeshAgent& a);

    void rebuild_if_due();
    void drop_mesh();
    bool make_crowd(int capacity, float max_radius);
    bool try_join(NavMeshAgent& a);
    void leave_crowd(NavMeshAgent& a);
    void clear_path_state(NavMeshAgent& a);
    bool relocate(NavMeshAgent& a, const Vec3& position, bool keep_destination);
    NavRequest request(NavMeshAgent& a, const Vec3& target, bool allow_adjust);
    void release_braking(NavMeshAgent& a, float dt);
    // Where an agent's object goes this frame: its crowd position, and the facing it turns to.
    struct Placement {
        Vec3 position;
        Quat rotation;
        bool turn = false;
    };
    // The agent's velocity, path state and distance left, and where its object goes, from its
    // crowd record and its object alone (safe on any worker); then the object is placed, on
    // the main thread.
    void read_back(NavMeshAgent& a, float dt, Placement& out);
    void place(NavMeshAgent& a, const Placement& p);

    struct Scratch;

    Host& host_;
    std::unique_ptr<Scratch> scratch_;
    NavCrowdDef def_;
    NavWatchdog watchdog_;
    std::filesystem::path cache_dir_;
    bool dirty_ = true;
    NavBuildReport report_;
    NavTriangles scratch_geometry_;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<Crowd> crowd_;
    int crowd_capacity_ = 0;
    float crowd_max_radius_ = 0;

    std::vector<NavMeshAgent*> agents_;  // enabled agents, on the mesh or waiting
    std::vector<Placement> placements_;  // per agent, this frame's (scratch of step)
    std::size_t joined_ = 0;             // agents in the crowd
    uint64_t searches_ = 0;
    uint64_t adjusts_ = 0;
};

}  // namespace gw
