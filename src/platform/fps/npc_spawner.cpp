/*
 * Makes NPCs in waves from a routine that start() sets going. That routine and the Spawn op both
 * go through SpawnOne, which places a new NPC, hands it its orders and wakes it. aliveCount ties
 * the parts together: SpawnOne raises it, npc_died lowers it, and the routine waits on it both for
 * room under the cap and for the end of a wave. A death that is not reported through npc_died
 * would therefore keep its wave open.
 */
#include "platform/fps/npc_spawner.hpp"

#include "platform/fps/waypoint_group.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void NPCSpawner::start() {
    start_routine("waves", run_waves());
}

Object* NPCSpawner::SpawnOne() {
    Object* proto = NPCPrefab.get();
    if (!proto || aliveCount >= maxAlive) return nullptr;
    Host& h = host();
    Object& npc = h.instantiate_unawake(*proto);
    Object* at = &object();
    if (!spawnPoints.empty()) {
        // The index wraps: with three points and next_point_ at 2, i is 2 and the next turn is 0.
        // The modulo on reading keeps it in range even if the list has shrunk since. An empty
        // entry still uses up its turn, and the NPC then appears at the spawner.
        const std::size_t i = static_cast<std::size_t>(next_point_) % spawnPoints.size();
        next_point_ = static_cast<int>((i + 1) % spawnPoints.size());
        if (Object* p = spawnPoints[i].get()) at = p;
    }
    npc.set_position(at->position());
    npc.set_rotation(at->rotation());
    NPCBrain* brain = npc.get_component<NPCBrain>();
    if (brain)
        brain->take_spawn_orders(
            {huntPlayer, waypointGroup, walkOnPatrol, firstWaypoint, standWatch}, this);
    // Counted before waking, so a death reported during awaken already has its place in
    // aliveCount.
    ++spawnedCount;
    ++aliveCount;
    h.awaken(npc);
    if (brain) brain->begin_spawn();
    return &npc;
}

void NPCSpawner::npc_died(NPCBrain&) {
    if (aliveCount > 0) --aliveCount;
}

Routine NPCSpawner::run_waves() {
    co_await seconds(startDelay);
    for (waveNum = 1; waveNum <= waves; ++waveNum) {
        for (int i = 0; i < npcsPerWave; ++i) {
            // Wait for room under the cap rather than dropping an NPC of the wave.
            while (aliveCount >= maxAlive)
                co_await seconds(0.5);
            SpawnOne();
            co_await seconds(spawnDelay);
        }
        // NPCs made through the Spawn op share this count, so they hold the wave open too.
        while (aliveCount > 0)
            co_await seconds(0.5);
        if (waveNum < waves) co_await seconds(waveDelay);
    }
    // The loop leaves waveNum one past the end: after 3 waves it is 4, and this puts it back to 3.
    waveNum = waves;
    wavesDone = true;
}

void NPCSpawner::reflect(TypeBuilder<NPCSpawner>& t) {
    t.field("NPCPrefab", &NPCSpawner::NPCPrefab, "the NPC template")
        .field("spawnPoints", &NPCSpawner::spawnPoints, "where NPCs appear, in turn")
        .field("waves", &NPCSpawner::waves, "waves to make")
        .field("npcsPerWave", &NPCSpawner::npcsPerWave, "NPCs in each wave")
        .field("maxAlive", &NPCSpawner::maxAlive, "NPCs of this spawner alive at once, at most")
        .field("startDelay", &NPCSpawner::startDelay, "seconds before the first wave")
        .field("spawnDelay", &NPCSpawner::spawnDelay, "seconds between NPCs of a wave")
        .field("waveDelay", &NPCSpawner::waveDelay, "seconds between a wave's end and the next")
        .field("huntPlayer", &NPCSpawner::huntPlayer, "NPCs hunt the player")
        .field("waypointGroup", &NPCSpawner::waypointGroup, "route handed to each NPC")
        .field("walkOnPatrol", &NPCSpawner::walkOnPatrol, "NPCs walk their patrol")
        .field("firstWaypoint", &NPCSpawner::firstWaypoint, "one-based first waypoint")
        .field("standWatch", &NPCSpawner::standWatch, "NPCs stand watch where they appear")
        .state("waveNum", &NPCSpawner::waveNum, "waves begun")
        .state("spawnedCount", &NPCSpawner::spawnedCount, "NPCs made so far")
        .state("aliveCount", &NPCSpawner::aliveCount, "NPCs of this spawner alive")
        .state("wavesDone", &NPCSpawner::wavesDone, "every wave was made and is down")
        .op("Spawn", &NPCSpawner::Spawn);
}

}  // namespace gw
