#include "platform/nav/crowd.hpp"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/host/jobs.hpp"

// The order of operations and every float expression below follow DetourCrowd.cpp of the
// recastnavigation release we link (1.5.1, zlib licence): the same sums in the same order give
// the same bits, which the golden records and the crowd test hold us to. Where a line looks
// odd, it is because Detour does it that way.

namespace gw {

namespace {

constexpr int kMaxItersPerUpdate = 100;
constexpr int kPathQueueNodes = 4096;
constexpr int kCommonNodes = 512;  // the crowd's queries are local: a small node pool
constexpr int kMaxPathResult = 256;
constexpr int kCheckLookahead = 10;
constexpr float kTargetReplanDelay = 1.0f;  // seconds
constexpr float kOptTimeThreshold = 0.5f;   // seconds
constexpr int kPathMaxAgents = 8;           // new full searches queued per update
constexpr int kMaxNeighbourIds = 32;        // grid hits looked at per agent
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionIterations = 4;
// Agents per chunk of a parallel phase: at least enough work to outweigh handing a chunk over
// (a crowd of a few dozen runs on the calling thread alone), and up to kChunksPerThread chunks a
// thread, so a thread that drew slow agents is helped out.
constexpr std::size_t kMinGrain = 48;
// Phases of a few hundred nanoseconds an agent (path checks, pushing apart) gain nothing from a
// chunk smaller than this.
constexpr std::size_t kLightGrain = 256;
constexpr std::size_t kChunksPerThread = 16;

bool has_path_target(const dtCrowdAgent& ag) {
    return ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Keeps `queue` sorted by `time`, longest first, at most `max` long (Detour's
// addToOptQueue / addToPathQueue).
int queue_by_time(dtCrowdAgent* ag, float dtCrowdAgent::*time, dtCrowdAgent** queue, int n,
                  int max) {
    int slot = 0;
    if (n == 0) {
        slot = 0;
    } else if (ag->*time <= queue[n - 1]->*time) {
        if (n >= max) return n;
        slot = n;
    } else {
        int i = 0;
        while (i < n && !(ag->*time >= queue[i]->*time))
            ++i;
        const int moved = std::min(n - i, max - (i + 1));
        if (moved > 0) std::memmove(&queue[i + 1], &queue[i], sizeof(dtCrowdAgent*) * moved);
        slot = i;
    }
    queue[slot] = ag;
    return std::min(n + 1, max);
}

// Inserts by distance, nearest first, keeping at most `max` (Detour's addNeighbour).
int add_neighbour(int idx, float dist, dtCrowdNeighbour* neis, int n, int max) {
    dtCrowdNeighbour* nei = nullptr;
    if (n == 0) {
        nei = &neis[0];
    } else if (dist >= neis[n - 1].dist) {
        if (n >= max) return n;
        nei = &neis[n];
    } else {
        int i = 0;
        while (i < n && !(dist <= neis[i].dist))
            ++i;
        const int moved = std::min(n - i, max - (i + 1));
        if (moved > 0) std::memmove(&neis[i + 1], &neis[i], sizeof(dtCrowdNeighbour) * moved);
        nei = &neis[i];
    }
    std::memset(nei, 0, sizeof *nei);
    nei->idx = idx;
    nei->dist = dist;
    return std::min(n + 1, max);
}

void integrate(dtCrowdAgent& ag, float dt) {
    // Acceleration is capped: the velocity turns towards the planned one by at most this much.
    const float max_delta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > max_delta) dtVscale(dv, dv, max_delta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
        dtVset(ag.vel, 0, 0, 0);
}

bool over_offmesh_connection(const dtCrowdAgent& ag, float radius) {
    if (!ag.ncorners) return false;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return false;
    return dtVdist2DSqr(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]) < radius * radius;
}

float distance_to_goal(const dtCrowdAgent& ag, float range) {
    if (!ag.ncorners) return range;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return range;
    return dtMin(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
}

// Aims between the next corner and the one after, so the agent starts its turn early.
void smooth_steer_direction(const dtCrowdAgent& ag, float* dir) {
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void straight_steer_direction(const dtCrowdAgent& ag, float* dir) {
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag.cornerVerts[0], ag.npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

float tween(float t, float t0, float t1) {
    return dtClamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
}

}  // namespace

// What one thread needs to run the per-agent phases: queries keep search state inside.
struct Crowd::Worker {
    dtNavMeshQuery* query = nullptr;
    dtObstacleAvoidanceQuery* avoid = nullptr;
    NeighbourGrid::Scratch grid;
    ~Worker() {
        dtFreeObstacleAvoidanceQuery(avoid);
        dtFreeNavMeshQuery(query);
    }
};

Crowd::Crowd() = default;

Crowd::~Crowd() {
    purge();
}

void Crowd::purge() {
    workers_.clear();
    agents_.reset();
    anims_.reset();
    active_.clear();
    samples_.clear();
    before_pos_.clear();
    before_vel_.clear();
    desired_vel_.clear();
    radius_.clear();
    height_.clear();
    push_a_.clear();
    push_b_.clear();
    path_result_.clear();
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    max_agents_ = 0;
    nav_ = nullptr;
}

bool Crowd::init(int max_agents, float max_agent_radius, dtNavMesh* nav) {
    purge();
    max_agents_ = max_agents;
    max_agent_radius_ = max_agent_radius;
    nav_ = nav;
    // Wider than an agent: also the search box that puts a lost agent back on the mesh.
    dtVset(placement_extents_, max_agent_radius * 2.0f, max_agent_radius * 1.5f,
           max_agent_radius * 2.0f);

    if (!grid_.init(max_agents * 4, max_agent_radius * 3, max_agents)) return false;

    for (dtObstacleAvoidanceParams& p : avoidance_) {
        std::memset(&p, 0, sizeof p);
        p.velBias = 0.4f;
        p.weightDesVel = 2.0f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 5;
    }

    path_result_.resize(kMaxPathResult);
    if (!path_queue_.init(kMaxPathResult, kPathQueueNodes, nav)) return false;

    // Value-initialised like Detour's pool, so a slot's fields read zero before first use.
    agents_.reset(new (std::nothrow) dtCrowdAgent[static_cast<std::size_t>(max_agents)]());
    anims_.reset(new (std::nothrow) dtCrowdAgentAnimation[static_cast<std::size_t>(max_agents)]());
    if (!agents_ || !anims_) return false;
    for (int i = 0; i < max_agents; ++i) {
        agents_[i].active = false;
        if (!agents_[i].corridor.init(kMaxPathResult)) return false;
        anims_[i].active = false;
    }
    active_.reserve(static_cast<std::size_t>(max_agents));
    samples_.assign(static_cast<std::size_t>(max_agents), 0);
    for (std::vector<float>* v : {&before_pos_, &before_vel_, &desired_vel_, &push_a_, &push_b_})
        v->assign(3 * static_cast<std::size_t>(max_agents), 0.f);
    radius_.assign(static_cast<std::size_t>(max_agents), 0.f);
    height_.assign(static_cast<std::size_t>(max_agents), 0.f);

    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(nav, kCommonNodes))) return false;
    return ensure_workers(1);
}

bool Crowd::ensure_workers(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        auto w = std::make_unique<Worker>();
        w->query = dtAllocNavMeshQuery();
        w->avoid = dtAllocObstacleAvoidanceQuery();
        // The same limits as Detour's own queries: how many circles and segments the avoidance
        // keeps decides its result.
        if (!w->query || dtStatusFailed(w->query->init(nav_, kCommonNodes)) || !w->avoid ||
            !w->avoid->init(6, 8))
            return false;
        grid_.prepare(w->grid);
        workers_.push_back(std::move(w));
    }
    return true;
}

void Crowd::set_avoidance_params(int index, const dtObstacleAvoidanceParams& params) {
    assert(index >= 0 && index < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS);
    avoidance_[index] = params;
}

const dtObstacleAvoidanceParams& Crowd::avoidance_params(int index) const {
    assert(index >= 0 && index < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS);
    return avoidance_[index];
}

// ---------------------------------------------------------------------------------------------
// Agents

int Crowd::add_agent(const float* pos, const dtCrowdAgentParams& params) {
    int idx = -1;
    for (int i = 0; i < max_agents_; ++i)
        if (!agents_[i].active) {
            idx = i;
            break;
        }
    if (idx < 0) return -1;
    dtCrowdAgent& ag = agents_[idx];
    update_agent_parameters(idx, params);

    float nearest[3];
    dtPolyRef ref = 0;
    dtVcopy(nearest, pos);
    if (dtStatusFailed(query_->findNearestPoly(
            pos, placement_extents_, &filters_[ag.params.queryFilterType], &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.active = true;
    return idx;
}

void Crowd::remove_agent(int index) {
    if (index >= 0 && index < max_agents_) agents_[index].active = false;
}

void Crowd::update_agent_parameters(int index, const dtCrowdAgentParams& params) {
    if (index < 0 || index >= max_agents_) return;
    std::memcpy(&agents_[index].params, &params, sizeof params);
}

bool Crowd::request_move_target(int index, dtPolyRef ref, const float* pos) {
    if (index < 0 || index >= max_agents_ || !ref) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

bool Crowd::request_replan(dtCrowdAgent& ag, dtPolyRef ref, const float* pos) {
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = true;
    ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
    return true;
}

bool Crowd::reset_move_target(int index) {
    if (index < 0 || index >= max_agents_) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The step

void Crowd::update(float dt, Jobs* jobs) {
    velocity_samples_ = 0;
    active_.clear();
    for (int i = 0; i < max_agents_; ++i)
        if (agents_[i].active) active_.push_back(&agents_[i]);
    const std::size_t n = active_.size();
    if (jobs && !ensure_workers(jobs->threads())) jobs = nullptr;  // out of memory: one thread

    // Runs fn(agent, worker, i) for every active agent. Within one phase an agent writes only
    // its own record; what it reads of others is named at each phase and written by none.
    auto each = [&](std::size_t min_grain, auto&& fn) {
        if (!jobs) {
            for (std::size_t i = 0; i < n; ++i)
                fn(*active_[i], *workers_[0], i);
            return;
        }
        const std::size_t grain =
            std::max(min_grain, n / (kChunksPerThread * static_cast<std::size_t>(jobs->threads())));
        jobs->parallel_for(n, grain, [&](std::size_t begin, std::size_t end, int worker) {
            Worker& w = *workers_[static_cast<std::size_t>(worker)];
            for (std::size_t i = begin; i < end; ++i)
                fn(*active_[i], w, i);
        });
    };

    // Paths still valid where the agent stands (own record only).
    each(kLightGrain, [&](dtCrowdAgent& ag, Worker& w, std::size_t) {
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) check_path_validity(ag, *w.query, dt);
    });

    // In agent order: the path searches, their queue, the one topology optimisation.
    update_move_requests();
    optimize_topology(dt);

    // The grid, and the packed copies of where everyone stands, how fast they go and how big
    // they are, which hold until the step.
    grid_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const dtCrowdAgent& ag = *active_[i];
        const float* p = ag.npos;
        const float r = ag.params.radius;
        grid_.add_item(static_cast<unsigned short>(i), p[0] - r, p[2] - r, p[0] + r, p[2] + r);
        const auto k = static_cast<std::size_t>(index_of(&ag));
        dtVcopy(&before_pos_[3 * k], ag.npos);
        dtVcopy(&before_vel_[3 * k], ag.vel);
        radius_[k] = r;
        height_[k] = ag.params.height;
    }
    grid_.finish();

    // Boundary, neighbours, corners, off-mesh start, steering: reads others' positions and
    // sizes. Each agent notes its desired velocity for the next phase.
    each(kMinGrain, [&](dtCrowdAgent& ag, Worker& w, std::size_t) {
        near_and_steer(ag, w);
        dtVcopy(&desired_vel_[3 * static_cast<std::size_t>(index_of(&ag))], ag.dvel);
    });

    // Avoidance, then the step: reads others' desired velocities and their positions and
    // velocities as noted before anyone moved, so moving at once is safe.
    float* const push_a = push_a_.data();
    float* const push_b = push_b_.data();
    each(kMinGrain, [&](dtCrowdAgent& ag, Worker& w, std::size_t i) {
        plan_velocity(ag, w, samples_[i]);
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) integrate(ag, dt);
        dtVcopy(&push_a[3 * static_cast<std::size_t>(index_of(&ag))], ag.npos);
    });

    // Pushing overlapping agents apart: each round reads everyone's positions from one buffer
    // and writes the pushed ones to the other, so nobody sees a half-finished round.
    for (int iter = 0; iter + 1 < kCollisionIterations; ++iter) {
        const float* from = iter % 2 == 0 ? push_a : push_b;
        float* to = iter % 2 == 0 ? push_b : push_a;
        each(kLightGrain, [&](dtCrowdAgent& ag, Worker&, std::size_t) {
            const std::size_t k = 3 * static_cast<std::size_t>(index_of(&ag));
            if (collision_push(ag, from))
                dtVadd(&to[k], &from[k], ag.disp);
            else
                dtVcopy(&to[k], &from[k]);
        });
    }
    // The last round, then the walk along the mesh (own record only).
    static_assert(kCollisionIterations % 2 == 0, "the last round reads the second buffer");
    each(kMinGrain, [&](dtCrowdAgent& ag, Worker& w, std::size_t) {
        if (!collision_push(ag, push_b)) return;
        dtVadd(ag.npos, &push_b[3 * static_cast<std::size_t>(index_of(&ag))], ag.disp);
        move_along_mesh(ag, w);
    });

    animate_offmesh(dt);

    int samples = 0;
    for (std::size_t i = 0; i < n; ++i)
        samples += samples_[i];
    velocity_samples_ = samples;
}

void Crowd::check_path_validity(dtCrowdAgent& ag, dtNavMeshQuery& query, float dt) {
    ag.targetReplanTime += dt;
    bool replan = false;
    const dtQueryFilter* filter = &filters_[ag.params.queryFilterType];

    float agent_pos[3];
    dtPolyRef agent_ref = ag.corridor.getFirstPoly();
    dtVcopy(agent_pos, ag.npos);
    if (!query.isValidPolyRef(agent_ref, filter)) {
        // The polygon under the agent is gone: put it on the nearest one.
        float nearest[3];
        dtVcopy(nearest, agent_pos);
        agent_ref = 0;
        query.findNearestPoly(ag.npos, placement_extents_, filter, &agent_ref, nearest);
        dtVcopy(agent_pos, nearest);
        if (!agent_ref) {
            ag.corridor.reset(0, agent_pos);
            ag.partial = false;
            ag.boundary.reset();
            ag.state = DT_CROWDAGENT_STATE_INVALID;
            return;
        }
        ag.corridor.fixPathStart(agent_ref, agent_pos);
        ag.boundary.reset();
        dtVcopy(ag.npos, agent_pos);
        replan = true;
    }

    if (!has_path_target(ag)) return;

    if (ag.targetState != DT_CROWDAGENT_TARGET_FAILED) {
        if (!query.isValidPolyRef(ag.targetRef, filter)) {
            float nearest[3];
            dtVcopy(nearest, ag.targetPos);
            ag.targetRef = 0;
            query.findNearestPoly(ag.targetPos, placement_extents_, filter, &ag.targetRef, nearest);
            dtVcopy(ag.targetPos, nearest);
            replan = true;
        }
        if (!ag.targetRef) {
            ag.corridor.reset(agent_ref, agent_pos);
            ag.partial = false;
            ag.targetState = DT_CROWDAGENT_TARGET_NONE;
        }
    }

    if (!ag.corridor.isValid(kCheckLookahead, &query, filter)) replan = true;

    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > kTargetReplanDelay &&
        ag.corridor.getPathCount() < kCheckLookahead && ag.corridor.getLastPoly() != ag.targetRef)
        replan = true;

    if (replan && ag.targetState != DT_CROWDAGENT_TARGET_NONE)
        request_replan(ag, ag.targetRef, ag.targetPos);
}

void Crowd::update_move_requests() {
    dtCrowdAgent* queue[kPathMaxAgents];
    int nqueue = 0;

    for (dtCrowdAgent* ag : active_) {
        if (ag->state == DT_CROWDAGENT_STATE_INVALID || !has_path_target(*ag)) continue;
        const dtQueryFilter* filter = &filters_[ag->params.queryFilterType];

        if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            const dtPolyRef* path = ag->corridor.getPath();
            const int npath = ag->corridor.getPathCount();
            assert(npath);
            constexpr int kMaxRes = 32;
            float req_pos[3];
            dtPolyRef req_path[kMaxRes];
            int req_count = 0;

            // A short search towards the goal; what it does not reach goes to the queue.
            query_->initSlicedFindPath(path[0], ag->targetRef, ag->npos, ag->targetPos, filter);
            query_->updateSlicedFindPath(20, nullptr);
            dtStatus status = 0;
            if (ag->targetReplan)  // keep to the current path where it can
                status = query_->finalizeSlicedFindPathPartial(path, npath, req_path, &req_count,
                                                               kMaxRes);
            else
                status = query_->finalizeSlicedFindPath(req_path, &req_count, kMaxRes);

            if (!dtStatusFailed(status) && req_count > 0) {
                if (req_path[req_count - 1] != ag->targetRef) {
                    status = query_->closestPointOnPoly(req_path[req_count - 1], ag->targetPos,
                                                        req_pos, nullptr);
                    if (dtStatusFailed(status)) req_count = 0;
                } else {
                    dtVcopy(req_pos, ag->targetPos);
                }
            } else {
                req_count = 0;
            }
            if (!req_count) {
                dtVcopy(req_pos, ag->npos);
                req_path[0] = path[0];
                req_count = 1;
            }

            ag->corridor.setCorridor(req_pos, req_path, req_count);
            ag->boundary.reset();
            ag->partial = false;
            if (req_path[req_count - 1] == ag->targetRef) {
                ag->targetState = DT_CROWDAGENT_TARGET_VALID;
                ag->targetReplanTime = 0.0;
            } else {
                ag->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            }
        }
        if (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
            nqueue =
                queue_by_time(ag, &dtCrowdAgent::targetReplanTime, queue, nqueue, kPathMaxAgents);
    }

    for (int i = 0; i < nqueue; ++i) {
        dtCrowdAgent* ag = queue[i];
        ag->targetPathqRef =
            path_queue_.request(ag->corridor.getLastPoly(), ag->targetRef, ag->corridor.getTarget(),
                                ag->targetPos, &filters_[ag->params.queryFilterType]);
        if (ag->targetPathqRef != DT_PATHQ_INVALID)
            ag->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }

    path_queue_.update(kMaxItersPerUpdate);

    for (dtCrowdAgent* ag : active_) {
        if (ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) continue;
        dtStatus status = path_queue_.getRequestStatus(ag->targetPathqRef);
        if (dtStatusFailed(status)) {
            // Retried while the target is still on the mesh.
            ag->targetPathqRef = DT_PATHQ_INVALID;
            ag->targetState =
                ag->targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
            ag->targetReplanTime = 0.0;
        } else if (dtStatusSucceed(status)) {
            const dtPolyRef* path = ag->corridor.getPath();
            const int npath = ag->corridor.getPathCount();
            assert(npath);
            float target_pos[3];
            dtVcopy(target_pos, ag->targetPos);

            dtPolyRef* res = path_result_.data();
            const int max_res = kMaxPathResult;
            bool valid = true;
            int nres = 0;
            status = path_queue_.getPathResult(ag->targetPathqRef, res, &nres, max_res);
            if (dtStatusFailed(status) || !nres) valid = false;
            ag->partial = dtStatusDetail(status, DT_PARTIAL_RESULT);

            // The search started at the end of the path as it was then; the agent has walked on
            // since, so the old path up to that end goes in front of the result.
            if (valid && path[npath - 1] != res[0]) valid = false;
            if (valid) {
                if (npath > 1) {
                    if ((npath - 1) + nres > max_res) nres = max_res - (npath - 1);
                    std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * nres);
                    std::memcpy(res, path, sizeof(dtPolyRef) * (npath - 1));
                    nres += npath - 1;
                    // Out and straight back again (a, b, a) is dropped.
                    for (int j = 0; j < nres; ++j) {
                        if (j - 1 >= 0 && j + 1 < nres && res[j - 1] == res[j + 1]) {
                            std::memmove(res + (j - 1), res + (j + 1),
                                         sizeof(dtPolyRef) * (nres - (j + 1)));
                            nres -= 2;
                            j -= 2;
                        }
                    }
                }
                if (res[nres - 1] != ag->targetRef) {
                    float nearest[3];
                    status =
                        query_->closestPointOnPoly(res[nres - 1], target_pos, nearest, nullptr);
                    if (dtStatusSucceed(status))
                        dtVcopy(target_pos, nearest);
                    else
                        valid = false;
                }
            }
            if (valid) {
                ag->corridor.setCorridor(target_pos, res, nres);
                ag->boundary.reset();
                ag->targetState = DT_CROWDAGENT_TARGET_VALID;
            } else {
                ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
            }
            ag->targetReplanTime = 0.0;
        }
    }
}

void Crowd::optimize_topology(float dt) {
    if (active_.empty()) return;
    constexpr int kOptMaxAgents = 1;
    dtCrowdAgent* queue[kOptMaxAgents];
    int nqueue = 0;
    for (dtCrowdAgent* ag : active_) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING || !has_path_target(*ag)) continue;
        if ((ag->params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) == 0) continue;
        ag->topologyOptTime += dt;
        if (ag->topologyOptTime >= kOptTimeThreshold)
            nqueue =
                queue_by_time(ag, &dtCrowdAgent::topologyOptTime, queue, nqueue, kOptMaxAgents);
    }
    for (int i = 0; i < nqueue; ++i) {
        queue[i]->corridor.optimizePathTopology(query_,
                                                &filters_[queue[i]->params.queryFilterType]);
        queue[i]->topologyOptTime = 0;
    }
}

void Crowd::near_and_steer(dtCrowdAgent& ag, Worker& w) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    dtNavMeshQuery* query = w.query;
    const dtQueryFilter* filter = &filters_[ag.params.queryFilterType];

    // The walls near the agent, gathered again after it moved a quarter of its query range.
    const float update_thr = ag.params.collisionQueryRange * 0.25f;
    if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > dtSqr(update_thr) ||
        !ag.boundary.isValid(query, filter))
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange,
                           query, filter);

    // The nearest agents around it, from the grid.
    {
        const float range = ag.params.collisionQueryRange;
        unsigned short ids[kMaxNeighbourIds];
        const int nids =
            grid_.query_items(ag.npos[0] - range, ag.npos[2] - range, ag.npos[0] + range,
                              ag.npos[2] + range, ids, kMaxNeighbourIds, w.grid);
        int count = 0;
        for (int i = 0; i < nids; ++i) {
            const dtCrowdAgent* other = active_[ids[i]];
            if (other == &ag) continue;
            const auto k = static_cast<std::size_t>(index_of(other));
            float diff[3];
            dtVsub(diff, ag.npos, &before_pos_[3 * k]);
            if (std::fabs(diff[1]) >= (ag.params.height + height_[k]) / 2.0f) continue;
            diff[1] = 0;
            const float dist_sqr = dtVlenSqr(diff);
            if (dist_sqr > dtSqr(range)) continue;
            count = add_neighbour(ids[i], dist_sqr, ag.neis, count, DT_CROWDAGENT_MAX_NEIGHBOURS);
        }
        ag.nneis = count;
        for (int j = 0; j < ag.nneis; ++j)
            ag.neis[j].idx = index_of(active_[static_cast<std::size_t>(ag.neis[j].idx)]);
    }

    if (has_path_target(ag)) {
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                              DT_CROWDAGENT_MAX_CORNERS, query, filter);
        // The corner after next in plain sight: cut the corner.
        if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0) {
            const float* target = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
            ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, query,
                                               filter);
        }

        // Near an off-mesh connection the agent leaves the crowd's steering and is carried
        // across it.
        if (over_offmesh_connection(ag, ag.params.radius * 2.25f)) {
            dtCrowdAgentAnimation& anim = anims_[index_of(&ag)];
            dtPolyRef refs[2];
            if (ag.corridor.moveOverOffmeshConnection(ag.cornerPolys[ag.ncorners - 1], refs,
                                                      anim.startPos, anim.endPos, query)) {
                dtVcopy(anim.initPos, ag.npos);
                anim.polyRef = refs[1];
                anim.active = true;
                anim.t = 0.0f;
                anim.tmax = (dtVdist2D(anim.startPos, anim.endPos) / ag.params.maxSpeed) * 0.5f;
                ag.state = DT_CROWDAGENT_STATE_OFFMESH;
                ag.ncorners = 0;
                ag.nneis = 0;
                return;
            }
        }
    }

    if (ag.targetState == DT_CROWDAGENT_TARGET_NONE) return;
    float dvel[3] = {0, 0, 0};
    if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        dtVcopy(dvel, ag.targetPos);
        ag.desiredSpeed = dtVlen(ag.targetPos);
    } else {
        if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
            smooth_steer_direction(ag, dvel);
        else
            straight_steer_direction(ag, dvel);
        // Slowing down over the last two radii of the path.
        const float slow_down_radius = ag.params.radius * 2;
        const float speed_scale = distance_to_goal(ag, slow_down_radius) / slow_down_radius;
        ag.desiredSpeed = ag.params.maxSpeed;
        dtVscale(dvel, dvel, ag.desiredSpeed * speed_scale);
    }

    if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
        const float separation_dist = ag.params.collisionQueryRange;
        const float inv_separation_dist = 1.0f / separation_dist;
        const float separation_weight = ag.params.separationWeight;
        float weights = 0;
        float disp[3] = {0, 0, 0};
        for (int j = 0; j < ag.nneis; ++j) {
            float diff[3];
            dtVsub(diff, ag.npos, &before_pos_[3 * static_cast<std::size_t>(ag.neis[j].idx)]);
            diff[1] = 0;
            const float dist_sqr = dtVlenSqr(diff);
            if (dist_sqr < 0.00001f) continue;
            if (dist_sqr > dtSqr(separation_dist)) continue;
            const float dist = std::sqrt(dist_sqr);
            const float weight = separation_weight * (1.0f - dtSqr(dist * inv_separation_dist));
            dtVmad(disp, disp, diff, weight / dist);
            weights += 1.0f;
        }
        if (weights > 0.0001f) {
            dtVmad(dvel, dvel, disp, 1.0f / weights);
            // No faster than the desired speed.
            const float speed_sqr = dtVlenSqr(dvel);
            const float desired_sqr = dtSqr(ag.desiredSpeed);
            if (speed_sqr > desired_sqr) dtVscale(dvel, dvel, desired_sqr / speed_sqr);
        }
    }
    dtVcopy(ag.dvel, dvel);
}

void Crowd::plan_velocity(dtCrowdAgent& ag, Worker& w, int& samples) {
    samples = 0;
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
        dtVcopy(ag.nvel, ag.dvel);
        return;
    }
    dtObstacleAvoidanceQuery& avoid = *w.avoid;
    avoid.reset();
    for (int j = 0; j < ag.nneis; ++j) {
        const auto k = static_cast<std::size_t>(ag.neis[j].idx);
        avoid.addCircle(&before_pos_[3 * k], radius_[k], &before_vel_[3 * k], &desired_vel_[3 * k]);
    }
    // Walls the agent faces (segments it stands behind do not count).
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
        avoid.addSegment(s, s + 3);
    }
    samples = avoid.sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel,
                                           ag.dvel, ag.nvel,
                                           &avoidance_[ag.params.obstacleAvoidanceType], nullptr);
}

// How far this agent moves out of the others it overlaps, into ag.disp, with everyone's
// positions read from `pos` (three floats per slot). False for an agent that does not walk.
bool Crowd::collision_push(dtCrowdAgent& ag, const float* pos) const {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return false;
    const int idx0 = index_of(&ag);
    const float* own = &pos[3 * static_cast<std::size_t>(idx0)];
    dtVset(ag.disp, 0, 0, 0);
    float weights = 0;
    for (int j = 0; j < ag.nneis; ++j) {
        const int idx1 = ag.neis[j].idx;
        const float nei_radius = radius_[static_cast<std::size_t>(idx1)];
        float diff[3];
        dtVsub(diff, own, &pos[3 * static_cast<std::size_t>(idx1)]);
        diff[1] = 0;
        float dist = dtVlenSqr(diff);
        if (dist > dtSqr(ag.params.radius + nei_radius)) continue;
        dist = std::sqrt(dist);
        float pen = (ag.params.radius + nei_radius) - dist;
        if (dist < 0.0001f) {
            // On top of each other: the two pick opposite sides of their desired velocity.
            if (idx0 > idx1)
                dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
            else
                dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
            pen = 0.01f;
        } else {
            pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
        }
        dtVmad(ag.disp, ag.disp, diff, pen);
        weights += 1.0f;
    }
    if (weights > 0.0001f) {
        const float iw = 1.0f / weights;
        dtVscale(ag.disp, ag.disp, iw);
    }
    return true;
}

void Crowd::move_along_mesh(dtCrowdAgent& ag, Worker& w) {
    const dtQueryFilter* filter = &filters_[ag.params.queryFilterType];
    ag.corridor.movePosition(ag.npos, w.query, filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    // Without a path the corridor is only the polygon underfoot.
    if (!has_path_target(ag)) {
        ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
        ag.partial = false;
    }
}

void Crowd::animate_offmesh(float dt) {
    for (dtCrowdAgent* ag : active_) {
        dtCrowdAgentAnimation& anim = anims_[index_of(ag)];
        if (!anim.active) continue;
        anim.t += dt;
        if (anim.t > anim.tmax) {
            anim.active = false;
            ag->state = DT_CROWDAGENT_STATE_WALKING;
            continue;
        }
        const float ta = anim.tmax * 0.15f;
        const float tb = anim.tmax;
        if (anim.t < ta)
            dtVlerp(ag->npos, anim.initPos, anim.startPos, tween(anim.t, 0.0, ta));
        else
            dtVlerp(ag->npos, anim.startPos, anim.endPos, tween(anim.t, ta, tb));
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

}  // namespace gw
