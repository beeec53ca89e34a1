// The framework's NPC registry, on the scene object "NPC Manager": every NPC brain adds itself
// at start, the closest-target search picks a brain's next target (the player or the nearest
// hostile NPC, by faction), and the move-followers command sends the player's followers away.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/fps/npc_brain.hpp"

namespace gw {

// Whether an NPC of faction `self` picks NPCs of faction `other` as targets: 1 fights 2 and 3,
// 2 fights 1 and 3, 3 fights all but 3, any other faction none.
bool npc_factions_hostile(int self, int other);

class NPCRegistry : public Component {
  public:
    std::vector<Ref<NPCBrain>>
        Npcs;  // every registered brain (entries of destroyed ones read empty)

    void add(NPCBrain& brain);
    void remove(const NPCBrain& brain);
    // Live, enabled brains on active objects.
    std::size_t live_count() const;

    // Sets `brain`'s target to the player or to the nearest hostile NPC within `distance` of
    // `position`, or leaves it alone. The player counts within `distance` (times sneakRangeMod
    // while crouched, times a further 0.75 while prone, unless the brain heard the player) and
    // is taken by any faction but 1 when nearer than the NPC found; a hunter always takes the
    // player. No line of sight is tested.
    void FindClosestTarget(Object& npc, NPCBrain& brain, Vec3 position, float distance,
                           int faction);
    // GoToPosition(point, run) on every following faction-1 NPC; one of them says so.
    void MoveFollowers(Vec3 point);

    static void reflect(TypeBuilder<NPCRegistry>& t);
};

// The registry on the object named "NPC Manager" among the scene's roots; null without one.
NPCRegistry* find_npc_registry(Host& host);

}  // namespace gw
