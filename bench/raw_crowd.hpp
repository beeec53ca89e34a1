// The benches' raw-library sides on DetourCrowd: a crowd of their own on a mesh the game's code
// builds from the same geometry, and what the game's navigation agent reports, read straight off
// a raw crowd agent (a search is pending, the length of the path left).
#pragma once

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <stdexcept>

#include "platform/host/host.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

// The mesh comes from the game's service on a host of the bench's own (put the navigation
// geometry on `host`, then start()); only its Detour objects are used, so both sides walk the
// same polygons.
struct RawCrowd {
    Host host;
    NavMeshService& nav = host.service<NavMeshService>();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    // What the game's service gives an agent of the settings handed to start().
    dtCrowdAgentParams params{};

    RawCrowd() = default;
    RawCrowd(const RawCrowd&) = delete;
    RawCrowd& operator=(const RawCrowd&) = delete;
    ~RawCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    // Builds the mesh, makes room for `agents` in the crowd with the service's avoidance presets,
    // and works out `params` from an agent that `settings(NavMeshAgent&)` sets up. Throws without
    // a mesh.
    template <class Settings>
    void start(int agents, Settings&& settings) {
        nav.ensure_ready();
        dtNavMesh* mesh = nav.detour_mesh();
        if (!mesh) throw std::runtime_error("no navmesh");
        query->init(mesh, 2048);
        crowd->init(std::max(agents, 1), 0.5f, mesh);
        nav.configure_avoidance(*crowd);
        Object& proto = host.create_prototype("proto");
        auto& agent = proto.add_component<NavMeshAgent>();
        settings(agent);
        nav.crowd_params(agent, params);
    }
};

// The crowd's own replans keep walking the current path; only a search for a new destination is
// pending.
inline bool raw_pending(const dtCrowdAgent& ag) {
    return !ag.targetReplan && (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// Metres to the end of the path through its corners; 0 without a path (a replanning agent keeps
// its path).
inline float raw_remaining(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID && !ag.targetReplan) return 0;
    float sum = 0;
    const float* prev = ag.npos;
    for (int c = 0; c < ag.ncorners; ++c) {
        sum += dtVdist(prev, &ag.cornerVerts[c * 3]);
        prev = &ag.cornerVerts[c * 3];
    }
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        sum += dtVdist(prev, ag.corridor.getTarget());
    return sum;
}

}  // namespace gw
