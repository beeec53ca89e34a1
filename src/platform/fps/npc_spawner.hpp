// The framework's NPC spawner: makes NPCs from a template at its spawn points in waves, at most
// `maxAlive` alive at once. Each NPC is made asleep, given the spawner's orders (hunter, route,
// patrol pace, first waypoint, watch), woken, and its spawn routine started: exactly one runs.
#pragma once

#include <vector>

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/fps/npc_brain.hpp"

namespace gw {

class NPCSpawner : public Component {
  public:
    // --- settings ---
    Template NPCPrefab;                    // the NPC template
    std::vector<Ref<Object>> spawnPoints;  // taken in turn; the spawner's own place without any
    int waves = 1;
    int npcsPerWave = 3;
    int maxAlive = 6;              // cap on NPCs of this spawner alive at once
    AtLeastZero startDelay = 2.f;  // seconds before the first wave
    AtLeastZero spawnDelay = 1.f;  // seconds between NPCs of one wave
    AtLeastZero waveDelay = 10.f;  // seconds after a wave is down before the next one
    bool huntPlayer = true;
    Ref<WaypointGroup> waypointGroup;
    bool walkOnPatrol = true;
    int firstWaypoint = 1;
    bool standWatch = false;

    // --- state ---
    int waveNum = 0;  // waves begun
    int spawnedCount = 0;
    int aliveCount = 0;
    bool wavesDone = false;  // every wave was made and is down

    void start() override;
    // One NPC now at the next spawn point; null without a template or at the cap.
    Object* SpawnOne();
    void Spawn() { SpawnOne(); }
    // Called by the damage component when an NPC of this spawner dies.
    void npc_died(NPCBrain& brain);

    static void reflect(TypeBuilder<NPCSpawner>& t);

  private:
    Routine run_waves();
    int next_point_ = 0;
};

}  // namespace gw
