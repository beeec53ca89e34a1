/*
 * Drives one zombie from enabling to death, and again after a revival. on_enable is the full
 * reset, which is why the level run can bring a dead zombie back just by switching its object off
 * and on. Each frame update chooses patrol or pursuit from the range flags, and after_update then
 * fits the walking animation to the agent's real speed and turns the body to the player.
 * TakeDamage ends the life once: isDie stops both frame hooks and further damage until the next
 * enabling.
 */
#include "level/mutent.hpp"

#include <algorithm>

#include "level/animation_events.hpp"
#include "level/blood_reactivator.hpp"
#include "level/level_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {

namespace {

constexpr float kArriveDistance = 0.5f;
constexpr int kMinDamage = 10;
constexpr int kMaxDamage = 30;
// The attack booleans by attackCount, so the per-frame calls build no strings.
constexpr std::string_view kAttack[] = {"Attack_0", "Attack_1", "Attack_2"};

// One error per host for zombies in a scene without a level run.
struct NoLevelWarned : ContextState {
    bool warned = false;
};

}  // namespace

NavMeshAgent* Mutent::agent() const {
    return nav.get();
}

Animator* Mutent::animator() const {
    return anim.get();
}

Object* Mutent::player() const {
    LevelManager* level = lvl.get();
    return level ? level->FpsPlayer.get() : nullptr;
}

void Mutent::set_colliders_enabled(bool on) {
    // The body capsule (shots) and the attack sphere are the root's own colliders.
    if (auto* body = object().get_component<CapsuleCollider>()) body->set_enabled(on);
    if (auto* attack = object().get_component<SphereCollider>()) attack->set_enabled(on);
}

void Mutent::on_enable() {
    Host& h = host();
    isDie = false;
    lvl = Ref<LevelManager>(LevelManager::Instance(h));
    LevelManager* level = lvl.get();
    if (!level) {
        auto& warned = h.context<NoLevelWarned>();
        if (!warned.warned) {
            warned.warned = true;
            h.log().error("Mutent '" + object().path() + "': no LevelManager in the scene");
        }
    }

    // A level without waypoints leaves the zombie where its template put it (logged once by the
    // level run).
    if (const std::size_t points = level ? level->waypoint_count() : 0; points > 0) {
        destPoint = h.random().range_inclusive(0, static_cast<int>(points) - 1);
        if (Object* wp = level->waypoint(static_cast<std::size_t>(destPoint))) {
            object().set_position(wp->position());
            // An agent that joined the mesh before this ran goes along (a revival re-enables it
            // below, at the new place).
            if (auto* agent = object().get_component<NavMeshAgent>();
                agent && agent->is_on_nav_mesh())
                agent->warp(wp->position());
        }
    }

    // The level's base is held between 10 and 30: 5 becomes 10, 18 stays, 45 becomes 30. Without a
    // level run the base is 0 and the zombie hits for 10.
    damageAmt = std::clamp(level ? level->currentdamageAmt : 0, kMinDamage, kMaxDamage);
    currentHealth = 1;

    nav = Ref<NavMeshAgent>(object().get_component<NavMeshAgent>());
    anim = Ref<Animator>(find_body_animator(object()));
    if (Animator* a = anim.get()) a->play("Idle");

    if (NavMeshAgent* agent = nav.get()) {
        agent->set_enabled(true);
        agent->set_auto_braking(false);
    }
    set_colliders_enabled(true);

    // Has to come after nav is set and the agent is enabled, since patrol does nothing without an
    // agent or a level run.
    GotoNextPoint();

    if (Object* p = particle.get()) p->set_active(true);
    attackCount = h.random().range_inclusive(0, 2);

    if (Animator* a = anim.get()) attach_animation_events(*a);

    // Copied once per enabling, so later rises of zombieSpeed reach this zombie only when it is
    // revived. A negative setting becomes 0.
    if (NavMeshAgent* agent = nav.get(); agent && level)
        agent->set_speed(std::max(level->zombieSpeed, 0.f));
}

void Mutent::update() {
    if (isDie) return;
    if (LevelManager* level = lvl.get(); level && level->isLevelClaar) {
        object().set_active(false);
        return;
    }
    if (isPlayerInRange)
        goTowardsPlayer();
    else
        GotoNextPoint();
}

void Mutent::after_update() {
    if (isDie) return;
    NavMeshAgent* agent = nav.get();
    Animator* a = anim.get();
    if (agent && a) {
        const Vec3& v = agent->velocity();
        // Compares the squared speed, so the limit is 1 unit per second without a square root: a
        // velocity of (0.6, 0, 0.6) gives 0.72 and does not count as walking.
        if (dot(v, v) >= 1.f && !agent->is_stopped()) {
            // goTowardsPlayer only ever sets an attack boolean; they are cleared here, once the
            // zombie is really moving again.
            for (std::string_view name : kAttack)
                a->set_bool(name, false);
            a->set_bool("walking", true);
        } else {
            a->set_bool("walking", false);
        }
    }
    if (isPlayerInAttackRange || isPlayerInRange) {
        if (Object* p = player()) {
            const Vec3 own = object().position();
            const Vec3 target = p->position();
            // Only about the vertical axis: the player taken at the zombie's own height.
            const Vec3 flat{target.x, own.y, target.z};
            const Vec3 d = flat - own;
            // A player straight above or below leaves no horizontal direction to look along, so
            // the zombie keeps its heading.
            if (dot(d, d) > 1e-10f) object().look_at(flat);
        }
    }
}

void Mutent::on_trigger_enter(Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    // A new attack animation is drawn at each entry and kept for as long as the player stays
    // inside.
    attackCount = host().random().range_inclusive(0, 2);
    isPlayerInAttackRange = true;
}

void Mutent::on_trigger_exit(Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    isPlayerInAttackRange = false;
}

void Mutent::PlayerEnterInRange() {
    isPlayerInRange = true;
}

void Mutent::PlayerExitInRange() {
    isPlayerInRange = false;
}

void Mutent::GotoNextPoint() {
    NavMeshAgent* agent = nav.get();
    LevelManager* level = lvl.get();
    if (!agent || !level) return;
    // The current leg is kept until its path is ready and less than 0.5 units remain, so calling
    // this every frame does not skip waypoints.
    if (agent->path_pending() || agent->remaining_distance() >= kArriveDistance) return;
    const std::size_t points = level->waypoint_count();
    if (points == 0) return;
    // Cannot be 0 here, which the remainders below rely on. Taking the remainder twice also brings
    // negative values into range: with 4 points, -1 becomes 3 and 9 becomes 1.
    const int n = static_cast<int>(points);
    // destPoint is public: keep whatever was written into range.
    destPoint = ((destPoint % n) + n) % n;
    // An attack leaves the agent stopped, and without this release the zombie would get a
    // destination but stand still.
    agent->set_stopped(false);
    if (Object* wp = level->waypoint(static_cast<std::size_t>(destPoint)))
        SetDestinationLocal(wp->position());
    // destPoint names the waypoint after the one now being walked to; with 4 points, 3 is followed
    // by 0.
    destPoint = (destPoint + 1) % n;
}

void Mutent::SetDestinationLocal(Vec3 pos) {
    const Vec3 d = pos - lastPos;
    // The agent is not asked to plan again while the target stands still.
    if (dot(d, d) < 1e-10f) return;
    // Patrol and pursuit share this value, so changing from a waypoint to the player counts as a
    // new target and is planned at once.
    lastPos = pos;
    if (NavMeshAgent* agent = nav.get()) agent->set_destination(pos);
}

void Mutent::goTowardsPlayer() {
    NavMeshAgent* agent = nav.get();
    // update calls this only with the player in notice range, so this branch serves other callers.
    // It patrols, and goes on to the attack pose only if the player is in attack range.
    if (!isPlayerInRange) {
        GotoNextPoint();
        if (!isPlayerInAttackRange) return;
    } else if (!isPlayerInAttackRange) {
        if (agent) agent->set_stopped(false);
        if (Object* p = player()) SetDestinationLocal(p->position());
        return;
    }
    // Attack pose.
    if (agent) agent->set_stopped(true);
    // The clamp keeps the table index valid whatever attackCount holds.
    if (Animator* a = anim.get()) a->set_bool(kAttack[std::clamp(attackCount, 0, 2)], true);
}

void Mutent::TakeDamage(int damage, Vec3 point) {
    if (isDie) return;
    // Health is 1 after each enabling, so any positive damage kills. A hit of 0 still shows blood
    // but leaves the zombie alive.
    currentHealth -= damage;

    LevelManager* level = lvl.get();
    if (Object* blood = level ? level->blood.get() : nullptr) {
        // The whole level shares one blood object, so it is switched off, moved and switched on
        // again to restart at this hit; a splash still showing elsewhere is cut short.
        blood->set_active(false);
        blood->set_position(point);
        blood->set_active(true);
        if (auto* r = blood->get_component<BloodReactivator>()) r->Reactivate();
    }
    if (currentHealth > 0) return;

    // Set before the kill is reported, so another hit on the same zombie cannot pay or count a
    // second time.
    isDie = true;
    if (Animator* a = anim.get()) a->set_trigger("Die");
    if (NavMeshAgent* agent = nav.get()) agent->set_enabled(false);
    set_colliders_enabled(false);
    // Passes the zombie's own object, from which the level run reads damageAmt for the coins and
    // which it later revives. Without a level run nothing is paid and nobody brings the zombie
    // back.
    if (level) level->MutentKilled(Ref<Object>(&object()));
    if (Object* p = particle.get()) p->set_active(false);
}

// Does not look at the range flags: the caller decides when a blow lands. Without a level run or a
// player it does nothing.
void Mutent::Attack() {
    Object* p = player();
    if (auto* fps = p ? p->get_component<FPSPlayer>() : nullptr)
        fps->ApplyDamage(static_cast<float>(damageAmt), {}, false);
}

void Mutent::restart_patrol_at(const Vec3& position, int first_point) {
    NavMeshAgent* agent = nav.get();
    // The warp puts the object on the mesh point nearest `position`.
    if (!agent || !agent->warp(position)) object().set_position(position);
    // Drops the old leg; clearing lastPos as well keeps SetDestinationLocal from ignoring a
    // waypoint equal to the last one used.
    if (agent) agent->reset_path();
    lastPos = {};
    // Stored as given; GotoNextPoint wraps it into range before use.
    destPoint = first_point;
}

void Mutent::reflect(TypeBuilder<Mutent>& t) {
    t.field("destPoint", &Mutent::destPoint, "index of the next waypoint under wavePointParent")
        .field("isPlayerInRange", &Mutent::isPlayerInRange,
               "the player is inside the notice volume")
        .field("isPlayerInAttackRange", &Mutent::isPlayerInAttackRange,
               "the player is inside the attack volume")
        .field("damageAmt", &Mutent::damageAmt,
               "damage of one attack (set from the level's damage base, 10 to 30, when enabled)")
        .field("particle", &Mutent::particle, "effect object shown while the zombie is alive")
        .state("currentHealth", &Mutent::currentHealth, "hit points; 1 after every enabling")
        .state("nav", &Mutent::nav, "the zombie's own navigation agent")
        .state("anim", &Mutent::anim, "the animated body's controller")
        .state("lastPos", &Mutent::lastPos, "last destination given to the agent")
        .state("isDie", &Mutent::isDie, "dead: all behaviour stops")
        .state("attackCount", &Mutent::attackCount, "which attack animation to use, 0 to 2")
        .state("lvl", &Mutent::lvl, "the level run")
        .op("PlayerEnterInRange", &Mutent::PlayerEnterInRange)
        .op("PlayerExitInRange", &Mutent::PlayerExitInRange)
        .op("GotoNextPoint", &Mutent::GotoNextPoint)
        .op("SetDestinationLocal", &Mutent::SetDestinationLocal)
        .op("goTowardsPlayer", &Mutent::goTowardsPlayer)
        .op("TakeDamage", &Mutent::TakeDamage)
        .op("Attack", &Mutent::Attack);
}

}  // namespace gw
