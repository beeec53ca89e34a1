/*
 * Resolves one NPC attack per Fire() call: it checks the reload and the clip, builds a direction
 * from the brain's eye point, traces it and applies damage to the first object that is not part of
 * the NPC. Each call records its outcome in lastShot, including the calls that refuse to fire. The
 * reload runs as a routine beside Fire(), and the two share the reloading flag and the round
 * count.
 */
#include "platform/fps/npc_attack.hpp"

#include "platform/fps/fps_player.hpp"
#include "platform/fps/npc_brain.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {

// Walks up the parents, so a hit on a limb or other child counts as a hit on its root. A null
// object gives false.
bool within(const Object* o, const Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

void NPCAttack::Fire() {
    if (reloading) {
        lastShot = NPCShot::Reloading;
        return;
    }
    NPCBrain* brain = object().get_component<NPCBrain>();
    if (!brain) {
        lastShot = NPCShot::NoBrain;
        return;
    }
    // Melee strikes and clips of size 0 skip the round count altogether.
    if (!melee && bulletsPerClip > 0) {
        if (bulletsLeft < 0) bulletsLeft = bulletsPerClip;
        // The clip can be empty with no reload running, because a reload starts only while the
        // component is active and enabled, and disabling clears the flag. This call then starts
        // the reload instead of firing.
        if (bulletsLeft == 0) {
            if (is_active_and_enabled()) start_routine("reload", reload_routine());
            lastShot = NPCShot::Reloading;
            return;
        }
        --bulletsLeft;
    }
    // Counted after the checks above, so refused calls do not add to it.
    ++shotsFired;

    const Vec3 origin = brain->eye_point();
    Vec3 dir = normalized(brain->last_visible_target_position() - origin);
    // The target point coincides with the eye and gives no direction.
    if (dot(dir, dir) == 0.f) dir = object().forward();
    if (spread > 0.f) {
        Random& rnd = host().random();
        const float s = spread;
        // The error is made around the forward axis and then turned into the aim direction, so a
        // spread of 2 means up to 2 degrees on each axis wherever the NPC aims.
        const Quat jitter = from_euler({rnd.range(-s, s), rnd.range(-s, s), 0.f});
        dir = look_rotation(dir) * (jitter * Vec3::forward());
    }

    // The player's layer is in the brain's mask, so the player's body is met like any wall.
    const std::size_t n =
        trace_shot(host().service<PhysicsWorld>(), origin, dir, range, hits_, brain->search_mask());
    lastShot = NPCShot::Missed;
    Object* player = brain->player_object();
    for (std::size_t i = 0; i < n; ++i) {
        Object* hit = hits_[i].object.get();
        // The ray starts inside the NPC, so its own colliders must not stop the shot.
        if (!hit || within(hit, object())) continue;
        if (player && within(hit, *player)) {
            if (auto* p = player->get_component<FPSPlayer>()) {
                // Records what the player really lost: a drop from 100 to 97 adds 3 even if damage
                // is 5.
                const float before = p->hitPoints;
                p->ApplyDamage(damage, Ref<Object>(&object()), melee);
                damageToPlayer += before - p->hitPoints;
                ++hitsOnPlayer;
            }
            lastShot = NPCShot::HitPlayer;
        } else if (auto* d = hit->get_component_in_parent<CharacterDamage>()) {
            d->ApplyDamage(damage, &object());
            lastShot = NPCShot::HitNPC;
        } else {
            lastShot = NPCShot::Blocked;
        }
        // Only the first foreign object counts; nothing behind it is hurt.
        break;
    }
    if (!melee && bulletsPerClip > 0 && bulletsLeft == 0 && is_active_and_enabled())
        start_routine("reload", reload_routine());
}

// Rounds are refilled only after the wait, and the flag keeps Fire() from shooting until then.
Routine NPCAttack::reload_routine() {
    reloading = true;
    co_await seconds(reloadTime);
    bulletsLeft = bulletsPerClip;
    reloading = false;
}

void NPCAttack::reflect(TypeBuilder<NPCAttack>& t) {
    t.field("range", &NPCAttack::range, "metres a shot reaches")
        .field("spread", &NPCAttack::spread, "degrees of random aim error either way")
        .field("damage", &NPCAttack::damage, "damage per hit")
        .field("bulletsPerClip", &NPCAttack::bulletsPerClip, "rounds a clip holds; 0 never reloads")
        .field("reloadTime", &NPCAttack::reloadTime, "seconds a reload takes")
        .field("melee", &NPCAttack::melee, "a strike instead of a shot")
        .state("bulletsLeft", &NPCAttack::bulletsLeft, "rounds left; -1 before the first shot")
        .state("reloading", &NPCAttack::reloading, "a reload is in progress")
        .state("shotsFired", &NPCAttack::shotsFired, "shots and strikes so far")
        .state("hitsOnPlayer", &NPCAttack::hitsOnPlayer, "shots that hit the player")
        .state("damageToPlayer", &NPCAttack::damageToPlayer, "hit points taken from the player")
        .state("lastShot", &NPCAttack::lastShot, "what the latest shot did")
        .op("Fire", &NPCAttack::Fire);
}

}  // namespace gw
