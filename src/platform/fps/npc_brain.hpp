// What the framework's NPC parts (registry, attack, damage, spawner, the player's use) need of an
// NPC's brain, as accessors and operations only. The game's brain implements it; platform code
// never sees the game's type. It holds no data of its own.
#pragma once

#include <cstdint>

#include "platform/host/component.hpp"
#include "platform/host/handle.hpp"
#include "platform/host/math.hpp"

namespace gw {

class NPCAttack;
class CharacterDamage;
class NPCRegistry;
class NPCSpawner;
class NavMeshAgent;
class Animator;
class Collider;
class WaypointGroup;

// The settings a spawner hands a brain before it wakes.
struct NPCSpawnOrders {
    bool huntPlayer = false;
    Ref<WaypointGroup> waypointGroup;
    bool walkOnPatrol = true;
    int firstWaypoint = 1;
    bool standWatch = false;
};

class NPCBrain : public Component {
  public:
    // --- read ---
    virtual int faction() const = 0;
    virtual float eye_height() const = 0;
    virtual bool hunts_player() const = 0;
    virtual bool has_heard_player() const = 0;
    virtual bool is_damaged() const = 0;
    virtual bool ignores_friendly_fire() const = 0;
    virtual bool follows_player() const = 0;
    virtual float sneak_range_mod() const = 0;
    virtual bool was_spawned() const = 0;
    virtual Object* target_node() const = 0;
    virtual NPCBrain* target_brain() const = 0;
    virtual float target_eye_height() const = 0;
    virtual Vec3 last_visible_target_position() const = 0;
    virtual uint32_t search_mask() const = 0;
    virtual Object* player_object() const = 0;
    virtual const std::vector<Ref<Collider>>& body_colliders() const = 0;
    virtual NavMeshAgent* nav_agent() const = 0;
    virtual NPCAttack* attack_component() const = 0;
    virtual NPCSpawner* spawner_component() const = 0;
    // The eye point: position + up x eye height.
    Vec3 eye_point() const { return object().position() + object().up() * eye_height(); }

    // --- written by the registry and the damage component ---
    // target := the player's node, no target brain, targetEyeHeight := eye_height.
    virtual void aim_at_player(Object& player, float eye_height) = 0;
    // target := other's node, target brain := other, targetEyeHeight := its eye height; with
    // `remember`, lastVisibleTargetPosition := its eye point.
    virtual void aim_at_npc(NPCBrain& other, bool remember) = 0;
    virtual void note_player_attacked() = 0;
    virtual void note_damaged() = 0;
    virtual void note_attacked_at(float time) = 0;

    // --- operations ---
    virtual void take_spawn_orders(const NPCSpawnOrders& orders, NPCSpawner* spawner) = 0;
    // Starts the spawn routine (the spawner's call after waking the NPC).
    virtual void begin_spawn() = 0;
    virtual void command_by_player() = 0;
    virtual void go_to(const Vec3& position, bool run) = 0;
    // A "move to" voice line of this NPC.
    virtual void say_move_to() = 0;
    // The brain's state as a word ("watch", "attack", ...), for logs and front ends.
    virtual const char* state_name() const = 0;
};

}  // namespace gw
