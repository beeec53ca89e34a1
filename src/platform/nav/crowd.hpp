// The navigation agents' crowd: Detour's crowd step (paths, corridors, neighbours, steering,
// avoidance, collisions, moving along the mesh), split into the phases that must run in agent
// order and the per-agent phases that the host's job system spreads over its workers. Each
// worker has its own mesh query and avoidance query. Positions and velocities come out bit for
// bit as Detour's own dtCrowd gives them, whatever the number of threads.
//
// The agents are Detour's dtCrowdAgent records, so callers read and adjust them as they would a
// dtCrowd's; indices are slots in a fixed pool, as there.
#pragma once

#include <recastnavigation/DetourCrowd.h>

#include <memory>
#include <vector>

#include "platform/nav/neighbour_grid.hpp"

namespace gw {

class Jobs;

class Crowd {
  public:
    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Room for `max_agents` agents no wider than `max_agent_radius` on `nav`; may be called again
    // to start over empty. False when out of memory (the crowd is then unusable).
    bool init(int max_agents, float max_agent_radius, dtNavMesh* nav);

    // Avoidance presets, picked by an agent's params.obstacleAvoidanceType.
    void set_avoidance_params(int index, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams& avoidance_params(int index) const;
    const dtQueryFilter& filter(int index) const { return filters_[index]; }

    // The slot of a new agent at the mesh point nearest `pos`, or -1 when the pool is full.
    int add_agent(const float* pos, const dtCrowdAgentParams& params);
    void remove_agent(int index);
    void update_agent_parameters(int index, const dtCrowdAgentParams& params);
    // Starts a path search to `pos` on polygon `ref` (done in the coming updates).
    bool request_move_target(int index, dtPolyRef ref, const float* pos);
    bool reset_move_target(int index);

    int capacity() const { return max_agents_; }
    const dtCrowdAgent* agent(int index) const { return &agents_[index]; }
    dtCrowdAgent* editable_agent(int index) { return &agents_[index]; }
    // Velocity samples the avoidance took in the last update.
    int velocity_sample_count() const { return velocity_samples_; }

    // One step of `dt` seconds. Null `jobs`: every phase on this thread.
    void update(float dt, Jobs* jobs);

  private:
    struct Worker;

    void purge();
    bool request_replan(dtCrowdAgent& ag, dtPolyRef ref, const float* pos);
    void check_path_validity(dtCrowdAgent& ag, dtNavMeshQuery& query, float dt);
    void update_move_requests();
    void optimize_topology(float dt);
    void near_and_steer(dtCrowdAgent& ag, Worker& w);
    void plan_velocity(dtCrowdAgent& ag, Worker& w, int& samples);
    bool collision_push(dtCrowdAgent& ag, const float* pos) const;
    void move_along_mesh(dtCrowdAgent& ag, Worker& w);
    void animate_offmesh(float dt);
    bool ensure_workers(int count);

    int index_of(const dtCrowdAgent* ag) const { return static_cast<int>(ag - agents_.get()); }

    int max_agents_ = 0;
    float max_agent_radius_ = 0;
    float placement_extents_[3] = {};
    dtNavMesh* nav_ = nullptr;
    std::unique_ptr<dtCrowdAgent[]> agents_;
    std::unique_ptr<dtCrowdAgentAnimation[]> anims_;
    std::vector<dtCrowdAgent*> active_;  // the active agents in slot order, each update
    std::vector<int> samples_;           // velocity samples per active agent, summed in order
    // Per slot, three floats each: positions and velocities before the step, the desired
    // velocities once steered, and the two position buffers of the pushing apart; and one float
    // each: radius and height. What an agent reads of its neighbours comes from these packed
    // copies, never from the records their workers are writing at the time.
    std::vector<float> before_pos_, before_vel_, desired_vel_, push_a_, push_b_;
    std::vector<float> radius_, height_;
    dtPathQueue path_queue_;
    dtObstacleAvoidanceParams avoidance_[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS] = {};
    dtQueryFilter filters_[DT_CROWD_MAX_QUERY_FILTER_TYPE];
    NeighbourGrid grid_;               // the active agents by index in active_, filled each update
    dtNavMeshQuery* query_ = nullptr;  // the phases in agent order
    std::vector<dtPolyRef> path_result_;
    std::vector<std::unique_ptr<Worker>> workers_;
    int velocity_samples_ = 0;
};

}  // namespace gw
