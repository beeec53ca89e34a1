/*
 * Drives one computer-controlled character: it spawns, guards a spot or walks a route, follows the
 * player, senses targets and attacks them. on_enable() gathers the components and starts SpawnNPC,
 * which hands over to one main routine: StandWatch, Patrol or, for a hunter, AttackTarget.
 * StandWatch and Patrol call sensing_pass() about every 0.3 s and wait inside AttackTarget until
 * the target is given up. The routines share member fields rather than arguments: speedAmt must be
 * set before TravelToPoint(), and attackFinished blocks travel during a shot. Footsteps and model
 * yaw run beside them and read only stepInterval and the yaw fields.
 */
#include "npc/ai.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "camera/camera_control.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/device/camera.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/npc_attack.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/npc_registry.hpp"
#include "platform/fps/npc_spawner.hpp"
#include "platform/fps/waypoint_group.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace gw {

namespace {

// Layers 0, 10, 11, 13 and 20: level geometry, props, the player, characters, fences.
constexpr uint32_t kSearchMask = 1059841;
// The decimal mask is 1 + 1024 + 2048 + 8192 + 1048576 = 1059841. The check stops the build if the
// number and the listed layers drift apart.
static_assert(kSearchMask == (1u << 0 | 1u << 10 | 1u << 11 | 1u << 13 | 1u << 20));
// Rows the sight ray keeps (nearest first).
constexpr std::size_t kSightHits = 16;

// Walks up the parent chain and counts the root itself as inside. A null root gives false, and so
// does a null object, because the loop then never runs.
bool within(const Object* o, const Object* root) {
    if (!root) return false;
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Depth first, with an object's own colliders ahead of its children's. The cast picks up every
// class derived from Collider. Results are appended, so a caller that wants a fresh list clears it
// first, as on_enable() does.
void collect_colliders(Object& o, std::vector<Ref<Collider>>& out) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) out.emplace_back(col);
    for (Object* child : o.children())
        collect_colliders(*child, out);
}

// The camera-control record of the main camera (the first enabled Camera).
CameraControl* camera_record(Host& h) {
    Camera* cam = h.find_first<Camera>();
    return cam ? cam->object().get_component<CameraControl>() : nullptr;
}

// Values passed here are 0 for standing, 1 for walking, 2 for running and 3 for shooting. A model
// without an animator is accepted and simply gets no animation.
void set_anim_state(Animator* a, int value) {
    if (a) a->set_integer("AnimState", value);
}

}  // namespace

// The words go into the debug log of set_state() and into figure_facts(). The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a newly added state;
// until it gets a case, the word is "?".
const char* to_string(NPCState s) {
    switch (s) {
        case NPCState::Inert:
            return "inert";
        case NPCState::Spawning:
            return "spawning";
        case NPCState::Watch:
            return "watch";
        case NPCState::Patrol:
            return "patrol";
        case NPCState::Follow:
            return "follow";
        case NPCState::Travel:
            return "travel";
        case NPCState::Attack:
            return "attack";
        case NPCState::Search:
            return "search";
        case NPCState::Dead:
            return "dead";
    }
    return "?";
}

AI::AI() {
    // Sized once so that the sight ray fills existing rows and a sensing pass does not allocate.
    // CanSeeTarget() passes the whole vector as the buffer, so its size is also the limit on hits
    // kept.
    hits.resize(kSightHits);
}

// --- small helpers ---------------------------------------------------------------------------

float AI::now() const {
    // The time stamps kept in the fields are compared against this float clock. The one exception
    // to the clock is the first wait in AttackTarget(), which asks for the scene time instead.
    return static_cast<float>(host().time());
}

Object* AI::lean_point() const {
    // The member FPSWalker hides the type of the same name inside the class, hence the gw:: in
    // front of the type here and in the other methods.
    gw::FPSWalker* w = FPSWalker.get();
    return w ? w->leanPoint.get() : nullptr;
}

CapsuleCollider* AI::player_capsule() const {
    gw::FPSWalker* w = FPSWalker.get();
    return w ? w->capsule.get() : nullptr;
}

// The object that stands for a leaning player in the sight test. Without a lean collider the body
// capsule takes its place, so null comes back only when the walker is missing or has neither of
// the two.
Collider* AI::lean_collider() const {
    gw::FPSWalker* w = FPSWalker.get();
    if (!w) return nullptr;
    if (Collider* c = w->leanCollider.get()) return c;
    return w->capsule.get();
}

// A quarter of the capsule height above the player's position: a height of 2 gives 0.5. A missing
// capsule counts as height 2, so the result is the same 0.5. It is computed on each call and so
// follows a capsule whose height changes.
float AI::player_eye_height() const {
    CapsuleCollider* c = player_capsule();
    return 0.25f * (c ? static_cast<float>(c->height) : 2.f);
}

// The null test matters: without it an empty target would equal an unset playerTransform, and "no
// target" would pass for the player.
bool AI::is_player_body(const Object* o) const {
    return o && o == playerTransform.get();
}

// Same null rule as for the body: with no target and no lean point, two nulls must not count as a
// match.
bool AI::is_lean_point(const Object* o) const {
    return o && o == lean_point();
}

// False both when the target is the player, since no brain is stored then, and when the target NPC
// is switched off.
bool AI::target_brain_enabled() const {
    AI* t = TargetAIComponent.get();
    return t && t->is_active_and_enabled();
}

// The height is measured along the target's own up axis, so a tilted target is still aimed at
// correctly. With no target the last known point is returned, which keeps a turn or a search
// pointed somewhere sensible.
Vec3 AI::aim_point() const {
    const Object* t = target.get();
    return t ? t->position() + t->up() * targetEyeHeight : lastVisibleTargetPosition;
}

// Keeps a routine single across repeated spawns: while the stored id is alive the new routine
// object is dropped unstarted. Once it has ended or been stopped, the call starts it again and
// stores the new id.
void AI::start_once(RoutineId& id, const char* name, Routine r) {
    if (id.valid() && host().scheduler().alive(id)) return;
    id = start_routine(name, std::move(r));
}

// Stops by name before starting, so that at most one spawn sequence is under way. StandWatch and
// Patrol call this when huntPlayer gets set while they run, and return right after.
void AI::start_spawn_routine() {
    stop_routine("SpawnNPC");
    start_routine("SpawnNPC", SpawnNPC());
}

// Only records and logs the state; it starts and stops no routine, so callers must do that
// themselves. Setting the present state again is ignored, which keeps the loops from logging on
// every pass.
void AI::set_state(NPCState to, const char* reason) {
    if (to == state_) return;
    Log& log = host().log();
    // Asked first so that the path and message strings are built only when debug output is wanted.
    if (log.wants(LogLevel::Debug))
        log.debug("NPC '" + object().path() + "': " + to_string(state_) + " -> " + to_string(to) +
                  ": " + reason);
    state_ = to;
}

bool AI::require(bool present, const char* part) {
    if (present) return true;
    // One flag covers all parts, so an NPC reports its first missing part and stays quiet about
    // later ones, also when the spawn is tried again.
    if (!reported_missing_) {
        reported_missing_ = true;
        host().log().error("NPC '" + object().path() + "': no " + part + "; it stays inert");
    }
    set_state(NPCState::Inert, part);
    return false;
}

// The chain stops at the first part that is absent, so the order decides which one is named in the
// log. The camera record comes before the player object because the player is read from that
// record.
bool AI::parts_present() {
    return require(NPCRegistryComponent.valid(), "\"NPC Manager\" with an NPC registry") &&
           require(camera_record(host()) != nullptr, "camera-control record on the main camera") &&
           require(playerObj.valid(), "player object") &&
           require(FPSWalker.valid(), "player walker") &&
           require(player_capsule() != nullptr, "player body capsule") &&
           require(NPCAttackComponent.valid(), "attack component") &&
           require(AnimatorComponent.valid(), "animation controller") &&
           require(object().get_component<NavMeshAgent>() != nullptr, "navigation agent");
}

NPCBrain* AI::target_brain() const {
    return TargetAIComponent.get();
}
NavMeshAgent* AI::nav_agent() const {
    return agent.get();
}
NPCAttack* AI::attack_component() const {
    return NPCAttackComponent.get();
}
NPCSpawner* AI::spawner_component() const {
    return NPCSpawnerComponent.get();
}

void AI::aim_at_player(Object& player, float eye_height_) {
    target = Ref<Object>(&player);
    // The brain must go along with the old target. Left in place, it would make CanSeeTarget()
    // drop the player as soon as that former NPC target was switched off.
    TargetAIComponent.reset();
    targetEyeHeight = eye_height_;
}

// With remember set, the other NPC's eye point becomes the last known position at once; otherwise
// the previous one stays until a turn or an attack pass updates it.
void AI::aim_at_npc(NPCBrain& other, bool remember) {
    target = Ref<Object>(&other.object());
    // A brain of another class leaves this empty. The target is then not accepted by the sight
    // test, which asks for the player, the lean point or an enabled AI.
    TargetAIComponent = Ref<AI>(dynamic_cast<AI*>(&other));
    targetEyeHeight = other.eye_height();
    if (remember)
        lastVisibleTargetPosition =
            other.object().position() + other.object().up() * other.eye_height();
}

// Copies the orders but starts nothing. Since spawned is now true, on_enable() no longer starts
// SpawnNPC, so begin_spawn() has to follow these orders. The flag also makes Patrol switch to
// walking after the first waypoint.
void AI::take_spawn_orders(const NPCSpawnOrders& orders, NPCSpawner* spawner) {
    spawned = true;
    huntPlayer = orders.huntPlayer;
    waypointGroup = orders.waypointGroup;
    walkOnPatrol = orders.walkOnPatrol;
    firstWaypoint = orders.firstWaypoint;
    standWatch = orders.standWatch;
    NPCSpawnerComponent = Ref<NPCSpawner>(spawner);
}

// Does nothing on an inactive NPC. Calling it again restarts the spawn sequence instead of running
// two.
void AI::begin_spawn() {
    if (is_active_and_enabled()) start_spawn_routine();
}

void AI::say_move_to() {
    if (moveToFx1.empty() && moveToFx2.empty()) return;
    // The draw stands first in the condition, so a random number is used up even when moveToFx2 is
    // empty and the choice is already settled.
    voice_line(host().random().value() > 0.5f || moveToFx2.empty() ? moveToFx1 : moveToFx2);
}

// A snapshot that changes nothing. Without a damage component the dead flag and the health keep
// the defaults of FigureFacts; with one, death overrides the state word and forces health to 0.
FigureFacts AI::figure_facts() const {
    FigureFacts f;
    f.kind = factionNum == 1 ? FigureKind::Ally : FigureKind::Enemy;
    if (const CharacterDamage* d = CharacterDamageComponent.get()) {
        f.dead = d->dead;
        // Health is a share from 0 to 1: 30 of 120 points gives 0.25, and 150 of 100 is cut to 1.
        // The divisor is at least 1, so a maximum of 0 cannot cause a division by zero.
        f.health =
            d->dead ? 0.f : std::clamp(d->hitPoints / std::max(d->maxHitPoints, 1.f), 0.f, 1.f);
    }
    f.state = f.dead ? "dead" : to_string(state_);
    if (const Object* t = target.get()) f.target = t->name();
    return f;
}

// Appends to the caller's list and leaves the brain's fields alone, so drawing cannot influence
// sensing.
void AI::debug_shapes(std::vector<DebugShape>& out) const {
    constexpr float r = 0.2f;
    constexpr Color yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1},
        blue{0, 0, 1, 1};
    auto sphere = [&](const Vec3& at, const Color& c) {
        out.push_back({DebugShape::Kind::Sphere, at, at, r, c});
    };
    auto line = [&](const Vec3& from, const Vec3& to, const Color& c) {
        out.push_back({DebugShape::Kind::Line, from, to, 0, c});
    };
    const Object& me = object();
    const Vec3 pos = me.position();
    const Vec3 eye = pos + me.up() * eyeHeight;
    sphere(pos, yellow);
    sphere(pos + Vec3{0, eyeHeight, 0}, red);
    // This line tests all layers, while the sight ray of CanSeeTarget() uses searchMask and skips
    // the NPC's own parts. A red line therefore does not prove that the NPC fails to see its
    // target.
    const bool between =
        host().service<PhysicsWorld>().linecast(eye, lastVisibleTargetPosition, kAllLayers);
    line(eye, lastVisibleTargetPosition, between ? red : green);
    sphere(lastVisibleTargetPosition, between ? red : green);
    if (const Object* t = target.get())
        line(eye, t->position() + me.up() * targetEyeHeight, yellow);
    sphere(eye + me.forward() * 0.6f, green);
    const NavMeshAgent* a = agent.get();
    // The two blue spheres mark the agent's width at eye level. Without an agent the width is 0
    // and both fall on the eye.
    const float width = a ? a->radius() : 0.f;
    sphere(eye - me.right() * width, blue);
    sphere(eye + me.right() * width, blue);
}

// --- start-up and enable ---------------------------------------------------------------------

void AI::start() {
    Host& h = host();
    // The registry is looked up here and not in on_enable(). If the object is absent, the
    // reference stays empty and parts_present() later leaves the NPC inert.
    if (Object* mgr = h.find_path("/NPC Manager")) {
        NPCMgrObj = Ref<Object>(mgr);
        NPCRegistryComponent = Ref<NPCRegistry>(mgr->get_component<NPCRegistry>());
        if (NPCRegistry* r = NPCRegistryComponent.get()) r->add(*this);
    }
    if (CameraControl* cc = camera_record(h)) playerObj = cc->playerObj;
    agent = Ref<NavMeshAgent>(object().get_component<NavMeshAgent>());
    // A sure survivor draws nothing: no number can exceed a chance of 1, and the scene's other
    // random choices stay as they were without NPCs.
    if (randomSpawnChance < 1 && h.random().value() > randomSpawnChance) h.destroy(object());
}

void AI::on_enable() {
    // Runs on every enable, not just the first, so everything that a disable may have left half
    // done is reset here, and the references are looked up afresh.
    Host& h = host();
    Object& me = object();
    myTransform = Ref<Object>(&me);
    upVec = Vec3::up();
    startPosition = me.position();
    timeout = 0;
    // Far enough back that a new NPC does not count as recently hurt: with a window of 6 s, -16 +
    // 6 = -10 lies before time 0.
    attackedTime = -16;
    // Puts the last joke two clip lengths into the past. For a 3 s clip this is -6, and
    // joke_playing() tests -6 + 3 = -3 against the clock, so no joke counts as playing at time 0.
    if (!jokeFx.empty())
        jokePlaying = -2.f * static_cast<float>(h.service<AudioService>().clip_length(jokeFx));
    // The collider list is rebuilt below, so the next sensing pass must tell the new list to
    // ignore the player's capsule.
    collisionState = false;
    // A disable may have ended a shot or a turn midway; without these the NPC would never move,
    // turn or shoot again.
    attackFinished = true;
    // Callers start a turn only while this is false; a value left over from a stopped
    // RotateTowards would block each later turn.
    turning = false;

    // The voice and footstep sources are made once; a re-enable reuses them.
    auto make_source = [&](Ref<AudioSource>& slot, float volume) {
        AudioSource* s = slot.get();
        // A slot that points at a source on some other object is not reused: the sound has to come
        // from this NPC, so it gets a source of its own.
        if (!s || &s->object() != &me) s = &me.add_component<AudioSource>();
        s->play_on_awake = false;
        s->spatial_blend = 1.f;
        s->volume = volume;
        s->pitch = 1.f;
        s->doppler_level = 0.f;
        s->bypass_effects = true;
        s->bypass_listener_effects = true;
        s->bypass_reverb_zones = true;
        s->max_distance = 10.f;
        s->rolloff_mode = AudioRolloffMode::Linear;
        slot = Ref<AudioSource>(s);
    };
    make_source(footstepsFx, footStepVol);
    make_source(vocalFx, vocalVol);

    searchMask = kSearchMask;

    // The NPC then serves as its own model. SpawnNPC checks for this case and does not start
    // UpdateModelYaw, which would otherwise overwrite the heading of the whole NPC.
    if (!objectWithAnims) objectWithAnims = Ref<Object>(&me);
    if (Object* model = objectWithAnims.get())
        AnimatorComponent = Ref<Animator>(model->get_component_in_children<Animator>(true));

    // The player and the weapons are both reached through the main camera's record. Without the
    // record, playerObj keeps its earlier value and parts_present() stops the spawn.
    if (CameraControl* cc = camera_record(h)) {
        playerObj = cc->playerObj;
        if (Object* weapons = cc->weaponObj.get())
            PlayerWeaponsComponent =
                Ref<WeaponSet>(weapons->get_component_in_children<WeaponSet>(true));
    }
    Object* player = playerObj.get();
    playerTransform = Ref<Object>(player);
    FPSWalker = Ref<gw::FPSWalker>(player ? player->get_component<gw::FPSWalker>() : nullptr);
    NPCAttackComponent = Ref<NPCAttack>(me.get_component<NPCAttack>());
    CharacterDamageComponent = Ref<CharacterDamage>(me.get_component<CharacterDamage>());
    // Cleared first because collect_colliders() appends; a second enable would otherwise list each
    // collider twice.
    colliders.clear();
    collect_colliders(me, colliders);
    // Grows the buffer back if it has come to hold fewer rows than the constructor gave it. A
    // larger one is left as it is.
    if (hits.size() < kSightHits) hits.resize(kSightHits);

    attackRangeAmt = attackRange;
    set_anim_state(AnimatorComponent.get(), 0);

    // An NPC placed in the scene starts itself: old routines are stopped and the two ids cleared,
    // so that start_once() begins footsteps and yaw anew. One made by a spawner waits for
    // begin_spawn(), by which time its orders have been copied.
    if (!spawned) {
        stop_all_routines();
        footsteps_id_ = {};
        yaw_id_ = {};
        start_routine("SpawnNPC", SpawnNPC());
    }
}

// --- spawn -----------------------------------------------------------------------------------

Routine AI::SpawnNPC() {
    set_state(NPCState::Spawning, "spawn");
    // The pause lets start() run before the parts are checked: the registry reference tested by
    // parts_present() is filled in there and not in on_enable().
    co_await seconds(0.1);
    if (!parts_present()) co_return;
    // Looked up again after the wait, so the spawn does not depend on start() having stored it.
    agent = Ref<NavMeshAgent>(object().get_component<NavMeshAgent>());
    if (NavMeshAgent* a = agent.get()) {
        a->set_enabled(false);
        a->set_enabled(true);
        a->set_speed(runSpeed);
        a->set_acceleration(60);
    }
    // The agent gets one more frame to land on the mesh before the NPC is declared inert. The
    // reference is tested again because the component may be gone after the wait.
    if (!agent || !agent->is_on_nav_mesh()) {
        co_await next_frame();
        if (!agent || !agent->is_on_nav_mesh()) {
            host().log().info(
                "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
                "reposition NPC closer to navmesh.");
            set_state(NPCState::Inert, "no navigation mesh");
            co_return;
        }
    }
    // Starts the settling second: CanSeeTarget() does nothing until spawnTime + 1.
    spawnTime = now();
    // A hunter's watch or patrol starts the spawn again: the body routines must not double.
    start_once(footsteps_id_, "PlayFootSteps", PlayFootSteps());
    if (objectWithAnims.get() != &object()) start_once(yaw_id_, "UpdateModelYaw", UpdateModelYaw());

    // A hunter skips watch and patrol and goes straight into the attack loop. Faction 2 matters
    // because the player tests of CanSeeTarget() are closed to an unprovoked faction 1.
    if (huntPlayer) {
        factionNum = 2;
        if (Object* p = playerTransform.get()) {
            target = Ref<Object>(p);
            targetEyeHeight = player_eye_height();
            lastVisibleTargetPosition = p->position() + p->up() * targetEyeHeight;
        }
        attackRange = 2048;
        set_state(NPCState::Attack, "hunting the player");
        start_routine("AttackTarget", AttackTarget());
        // TravelToPoint() takes its speed from speedAmt, so this has to come before the call.
        speedAmt = runSpeed;
        if (Object* p = playerTransform.get()) TravelToPoint(p->position());
        co_return;
    }
    // firstWaypoint counts from 1: in a route of four, 3 selects wayPoints[2], while 0 and 5 are
    // out of range. A bad index, an empty waypoint entry, a missing group or standWatch all lead
    // to the guard duty at the end of this routine.
    if (WaypointGroup* g = waypointGroup.get();
        !standWatch && g && firstWaypoint >= 1 &&
        firstWaypoint <= static_cast<int>(g->wayPoints.size()) &&
        g->wayPoints[firstWaypoint - 1].valid()) {
        curWayPoint = g->wayPoints[firstWaypoint - 1];
        speedAmt = runSpeed;
        // The first waypoint also becomes the guard position, so if the route is lost later,
        // StandWatch sends the NPC here rather than back to where it was enabled.
        startPosition = curWayPoint->position();
        TravelToPoint(startPosition);
        set_state(NPCState::Patrol, "route given");
        start_routine("Patrol", Patrol());
        co_return;
    }
    // The guard position is still the place where the NPC was enabled, unless GoToPosition() has
    // moved it since.
    TravelToPoint(startPosition);
    set_state(NPCState::Watch, "guard position");
    start_routine("StandWatch", StandWatch());
}

// --- movement --------------------------------------------------------------------------------

void AI::SetSpeed(float speed) {
    NavMeshAgent* a = agent.get();
    // A search still pending counts: the path arrives at the next navigation step.
    const bool path = a && (a->has_path() || a->path_pending());
    // Picks animation and footstep pace; the agent's own speed is set in TravelToPoint(). With
    // walkSpeed 2, a speed of 6 runs, 2 still walks because the comparison is strict, and 0
    // stands. Without a path any speed counts as standing, so the legs do not move on the spot.
    if (speed > walkSpeed && path) {
        set_anim_state(AnimatorComponent.get(), 2);
        stepInterval = runStepTime;
    } else if (speed > 0 && path) {
        set_anim_state(AnimatorComponent.get(), 1);
        stepInterval = walkStepTime;
    } else {
        // The standing pose is withheld during a shot or while the NPC is busy, so it does not cut
        // off the attack animation. The interval of -1 silences the footsteps in either case.
        if (attackFinished && !busy()) set_anim_state(AnimatorComponent.get(), 0);
        stepInterval = -1;
    }
}

void AI::TravelToPoint(Vec3 position) {
    // Shoot() has stopped the agent, and going on would release it in the middle of the shot. The
    // order is dropped, not queued; the loops repeat it on a later pass.
    if (!attackFinished) return;
    if (NavMeshAgent* a = agent.get()) {
        a->set_destination(position);
        a->set_stopped(false);
        a->set_speed(std::max(speedAmt, 0.f));
    }
    // Must come after the destination is set, because SetSpeed() shows movement only when the
    // agent has a path or is searching for one.
    SetSpeed(speedAmt);
}

// The agent keeps its destination but stands. As speedAmt is now 0, a later move has to set a
// speed first; TravelToPoint() then releases the stop.
void AI::halt() {
    speedAmt = 0;
    if (NavMeshAgent* a = agent.get()) a->set_stopped(true);
    SetSpeed(0);
    if (attackFinished && !busy()) set_anim_state(AnimatorComponent.get(), 0);
}

void AI::follow_step() {
    Object* p = playerTransform.get();
    if (!p) {
        halt();
        return;
    }
    const float d = distance(p->position(), object().position());
    // Three bands, here with pickNextDestDist at 3: beyond 6 the NPC runs, from 3 to 6 it goes on
    // at its present speed and walks once 2 s have passed since it last had to run, and within 3
    // it halts. The delay keeps it from flickering between the two gaits near 6.
    if (d > pickNextDestDist) {
        if (d > 2 * pickNextDestDist) {
            speedAmt = runSpeed;
            lastRunTime = now();
        } else if (lastRunTime + 2 < now()) {
            speedAmt = walkSpeed;
        }
        TravelToPoint(p->position());
    } else {
        halt();
    }
}

void AI::GoToPosition(Vec3 position, bool runToPos) {
    // Ends a running turn at its next step, so that the turn does not hold the NPC in place.
    cancelRotate = true;
    // Nothing moves yet: the loop of StandWatch or Patrol carries out the order on its next pass.
    // With runToPos false only the guard position changes; StandWatch walks there, while Patrol
    // goes on with its route.
    orderedMove = runToPos;
    startPosition = position;
    set_state(NPCState::Travel, runToPos ? "ordered to run" : "new guard position");
}

Ref<Object> AI::PickNextWaypoint(Ref<Object>, int n) {
    // The route is walked to and fro, and only the index n counts; the waypoint argument is not
    // read. With three points the order is 0, 1, 2, 1, 0, 1: at 2 the direction turns and 1 is
    // returned, and at 0 it turns again. An empty route gives an empty reference.
    WaypointGroup* g = waypointGroup.get();
    if (!g || g->wayPoints.empty()) return {};
    const int c = static_cast<int>(g->wayPoints.size());
    // The clamp keeps the turning points inside short routes: with a single waypoint, index 0 asks
    // for -1 and gets 0.
    auto at = [&](int i) {
        return g->wayPoints[static_cast<std::size_t>(std::clamp(i, 0, c - 1))];
    };
    if (countBackwards) {
        if (n <= 0) {
            countBackwards = false;
            return at(1);
        }
        return at(n - 1);
    }
    if (n >= c - 1) {
        countBackwards = true;
        return at(n - 1);
    }
    return at(n + 1);
}

// --- watch and patrol ------------------------------------------------------------------------

Routine AI::StandWatch() {
    // Each pass checks for a hunt, then senses, then moves, then waits. AttackTarget is awaited in
    // place, so the watch stands still during a fight and goes on with the movement step once the
    // target is given up.
    for (;;) {
        // The flag may be raised while the NPC is on watch. The spawn sequence then sets it up as
        // a hunter, and this routine must end, or both would steer the same agent.
        if (huntPlayer) {
            start_spawn_routine();
            co_return;
        }
        if (sensing_pass()) {
            set_state(NPCState::Attack, "target seen or heard");
            co_await AttackTarget();
        }
        if (!busy()) {
            // An ordered move outranks following: while orderedMove is set, the NPC runs to
            // startPosition and stays there even if followPlayer is true. CommandNPC() clears the
            // order.
            if (!followPlayer || orderedMove) {
                if (distance(startPosition, object().position()) > pickNextDestDist) {
                    speedAmt = orderedMove ? runSpeed : walkSpeed;
                    set_state(NPCState::Travel, "away from the guard position");
                    InitializeAnim();
                    TravelToPoint(startPosition);
                } else {
                    set_state(NPCState::Watch, "at the guard position");
                    halt();
                }
            } else {
                set_state(NPCState::Follow, "following the player");
                Object* p = playerTransform.get();
                if (p && distance(p->position(), object().position()) > pickNextDestDist) {
                    InitializeAnim();
                    follow_step();
                } else {
                    halt();
                }
            }
        }
        // The very first InitializeAnim() call shortens this wait to one frame, so speed and
        // animation are set again at once instead of 0.3 s later.
        if (animInit)
            co_await next_frame();
        else
            co_await seconds(0.3);
    }
}

Routine AI::Patrol() {
    for (;;) {
        // As in StandWatch: hand over to the spawn sequence and end, so that two routines never
        // steer the NPC together.
        if (huntPlayer) {
            start_spawn_routine();
            co_return;
        }
        WaypointGroup* g = waypointGroup.get();
        Object* wp = curWayPoint.get();
        // A waypoint that is not on the route ends the patrol like a missing route.
        const int n = g ? g->index_of(wp) : -1;
        if (!g || !wp || n < 0) {
            // StandWatch is started as a routine of its own rather than awaited, so this patrol
            // really ends. The NPC then guards startPosition.
            set_state(NPCState::Watch, "no route");
            start_routine("StandWatch", StandWatch());
            co_return;
        }
        const Vec3 W = wp->position();
        const float d = distance(W, object().position());
        const int count = static_cast<int>(g->wayPoints.size());
        bool finish = false;
        // At the last point of a one-way patrol, arriving ends the route. At earlier points, and
        // for a patrol that is not one-way, the second branch picks the next waypoint; a route of
        // one point ends on arrival in either case.
        if (patrolOnce && n == count - 1) {
            finish = d < pickNextDestDist;
        } else if (d < pickNextDestDist) {
            if (count == 1)
                finish = true;
            else {
                // W and n still describe the waypoint just reached. The movement step below uses
                // them once more, and the new waypoint is approached from the next pass on.
                curWayPoint = PickNextWaypoint(curWayPoint, n);
                // A spawned NPC may run to its first waypoint, but walks from then on, whatever
                // its orders said.
                if (spawned) walkOnPatrol = true;
            }
        }
        if (finish) {
            speedAmt = 0;
            // The last waypoint becomes the guard position; otherwise StandWatch would send the
            // NPC back to the older one.
            startPosition = W;
            set_state(NPCState::Watch, "end of the route");
            start_routine("StandWatch", StandWatch());
            co_return;
        }
        if (sensing_pass()) {
            set_state(NPCState::Attack, "target seen or heard");
            co_await AttackTarget();
            // The continue skips the wait at the end of the loop, and AttackTarget can return
            // without waiting when there is no target. This pause makes sure that the loop still
            // yields. Starting over is needed because the fight has moved the NPC, so distance and
            // waypoint are out of date.
            co_await seconds(0.3);
            continue;
        }
        if (!busy()) {
            // The order counts here only without followPlayer, and following only without an
            // order. With both flags set, or neither, the NPC keeps to its route.
            if (orderedMove && !followPlayer) {
                if (distance(startPosition, object().position()) > pickNextDestDist) {
                    speedAmt = runSpeed;
                    set_state(NPCState::Travel, "ordered move");
                    TravelToPoint(startPosition);
                } else {
                    // The patrol is over after an ordered move: the NPC stays at the ordered place
                    // on watch and does not return to the route.
                    halt();
                    set_state(NPCState::Watch, "ordered move arrived");
                    start_routine("StandWatch", StandWatch());
                    co_return;
                }
            } else if (followPlayer && !orderedMove) {
                set_state(NPCState::Follow, "following the player");
                follow_step();
            } else {
                speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                set_state(NPCState::Patrol, "on the route");
                TravelToPoint(W);
            }
        }
        co_await seconds(0.3);
    }
}

// --- the use command -------------------------------------------------------------------------

bool AI::joke_playing() const {
    if (jokeFx.empty()) return false;
    // Judged by the length of jokeFx: a joke begun at 20 with a 4 s clip counts as playing up to
    // and including 24.
    const double len = host().service<AudioService>().clip_length(jokeFx);
    return jokePlaying + static_cast<float>(len) >= now();
}

// An empty clip or a missing source is skipped before the pitch is drawn, so a silent line uses no
// random number. The volume is not touched, so the line plays at whatever voice_shout() or
// on_enable() last set.
void AI::voice_line(const std::string& clip) {
    AudioSource* v = vocalFx.get();
    if (!v || clip.empty()) return;
    v->clip = clip;
    v->pitch = host().random().range(0.94f, 1.f);
    v->spatial_blend = 1.f;
    if (v->is_active_and_enabled()) v->play_one_shot(clip);
}

// One use does two things: it toggles between following and staying, at most once per 0.5 s, and
// it counts towards the joke. A use that comes too soon for the toggle, say 0.3 s after the last,
// still counts for the joke.
void AI::CommandNPC() {
    const float t = now();
    if (factionNum == 1 && followOnUse && t > commandedTime + 0.5f) {
        // A leftover cancel request would end the turn started below before its first step.
        cancelRotate = false;
        orderedMove = false;
        commandedTime = t;
        // No turn towards the player during a shot or while another turn is running. The follow or
        // stay command takes effect all the same.
        if (attackFinished && !turning && is_active_and_enabled()) {
            stop_routine("RotateTowards");
            if (Object* p = playerTransform.get())
                start_routine("RotateTowards", RotateTowards(p->position(), 10, 2, false));
        }
        // Asked before the reply is chosen, so that stay and follow lines do not talk over a joke.
        // Only the voice is held back.
        const bool joking = joke_playing();
        Random& rnd = host().random();
        if (followPlayer) {
            if ((!stayFx1.empty() || !stayFx2.empty()) && !joking)
                voice_line(rnd.value() > 0.5f ? stayFx1 : stayFx2);
            // The NPC stays where it is told to: its present place becomes the new guard position.
            startPosition = object().position();
            followPlayer = false;
            set_state(NPCState::Watch, "told to stay");
        } else {
            if ((!followFx1.empty() || !followFx2.empty()) && !joking)
                voice_line(rnd.value() > 0.5f ? followFx1 : followFx2);
            followPlayer = true;
            set_state(NPCState::Follow, "told to follow");
        }
    }
    if (factionNum == 1 && followOnUse && !jokeFx.empty()) {
        float ref;
        // The first use compares t with itself and so always counts. Each later one must come
        // within 0.5 s of the one before, since talkedTime moves along with it.
        if (jokeCount != 0) {
            ref = talkedTime;
        } else {
            talkedTime = t;
            ref = t;
        }
        if (t < ref + 0.5f) {
            talkedTime = t;
            ++jokeCount;
            // Strictly greater: with jokeActivate at 3, uses at 10.0, 10.4, 10.8 and 11.2 count 1,
            // 2, 3 and 4, and the joke plays on the fourth.
            if (jokeCount > jokeActivate) {
                Random& rnd = host().random();
                voice_line(jokeFx2.empty() || rnd.value() > 0.5f ? jokeFx : jokeFx2);
                jokePlaying = t;
                jokeCount = 0;
            }
        } else {
            // A slow use breaks the series and is not counted itself; the next one starts again at
            // 1.
            jokeCount = 0;
        }
    }
}

// --- body routines ---------------------------------------------------------------------------

Routine AI::PlayFootSteps() {
    // Runs from spawn on, also while the NPC stands, and stays silent whenever stepInterval is not
    // positive.
    for (;;) {
        if (!footSteps.empty() && stepInterval > 0) {
            if (AudioSource* s = footstepsFx.get(); s && s->is_active_and_enabled()) {
                s->pitch = 1.f;
                s->volume = footStepVol;
                // Taken in turn rather than drawn: footsteps are heard all the time, and a
                // draw per step would shift every other random choice of the scene.
                s->clip = footSteps[step_clip_++ % footSteps.size()];
                s->play_one_shot(s->clip);
            }
        }
        // The interval is read anew on each pass, so a change from walking to running takes effect
        // once the wait already begun is over.
        co_await seconds(stepInterval);
    }
}

Routine AI::UpdateModelYaw() {
    for (;;) {
        // While applyChildRotation is true the yaw is neither advanced nor written, so other code
        // can turn the model. changeApplyRotation() gives it back to this routine.
        if (!applyChildRotation) {
            const float goal = stepInterval > 0 ? movingYaw : idleYaw;
            // The model turns at 180 degrees per second: a frame of 0.02 s allows 3.6 degrees, and
            // going from 0 to 90 takes half a second. The last step lands exactly on the goal,
            // which prevents swinging around it.
            const float step = 180.f * static_cast<float>(host().delta_time());
            // A plain number, not an angle: from -170 to 170 it passes through 0.
            if (std::abs(goal - yawAmt) <= step)
                yawAmt = goal;
            else
                yawAmt += goal > yawAmt ? step : -step;
            if (Object* model = objectWithAnims.get()) model->set_local_euler({0, yawAmt, 0});
        }
        co_await next_frame();
    }
}

// --- small operations ------------------------------------------------------------------------

void AI::ChangeFaction(int factionChange) {
    // The old target was chosen under the old faction number. Dropping it makes a running attack
    // end at its lost-target test, and the next search in sensing_pass() uses the new number.
    target.reset();
    factionNum = factionChange;
}

void AI::changeApplyRotation() {
    applyChildRotation = false;
}

void AI::InitializeAnim() {
    // Raises animInit on the first call and lowers it on the next. As animInitialized stays set,
    // each later call only lowers it, so the fast one-frame wait of the loops happens once in the
    // NPC's life.
    if (animInit || animInitialized) {
        animInit = false;
    } else {
        animInit = true;
        animInitialized = true;
    }
}

// --- sensing ---------------------------------------------------------------------------------

bool AI::sensing_pass() {
    // Set first, because the sight test and the registry search below both use it. A range of 20
    // becomes 120 while the NPC counts as recently hurt, so it can answer fire from far away.
    attackRangeAmt = hurt_recently() ? 6 * attackRange : attackRange;
    Object* p = playerObj.get();
    if (CapsuleCollider* cap = player_capsule();
        p && p->active_in_hierarchy() && !collisionState && cap) {
        PhysicsWorld& physics = host().service<PhysicsWorld>();
        for (const Ref<Collider>& c : colliders)
            if (Collider* col = c.get()) physics.ignore_collision(*col, *cap);
        // The pairs are set up once per enable, on the first pass that finds an active player with
        // a capsule; until then each pass tries again.
        collisionState = true;
    }
    CanSeeTarget();
    // True sends the caller into AttackTarget. Hearing alone is enough; if no target goes with it,
    // AttackTarget clears the flags and returns at once.
    if ((target && targetVisible) || heardPlayer || heardTarget) return true;
    // Reached only when nothing is seen or heard. The answer is false even if the search finds
    // somebody, since a new target must first pass the sight test of the next pass.
    if (NPCRegistry* r = NPCRegistryComponent.get())
        r->FindClosestTarget(object(), *this, object().position(), attackRangeAmt, factionNum);
    return false;
}

// Returns nothing; the result is left in targetVisible, sightBlocked, playerIsBehind, attackHit
// and the heard flags. An early return during the settling second or on hearing a shot leaves the
// earlier visibility result as it was. The numbered steps depend on their order: the player tests
// may change the target which the later steps measure.
void AI::CanSeeTarget() {
    const float t = now();
    // 1. Settling time.
    if (t < spawnTime + 1) return;
    // 2. Vanished target.
    if ((TargetAIComponent && !TargetAIComponent->is_active_and_enabled()) ||
        (target && !target->active_in_hierarchy())) {
        // Target and brain are dropped together, and heardTarget with them because it concerned
        // that brain. heardPlayer is kept.
        target.reset();
        TargetAIComponent.reset();
        heardTarget = false;
        targetVisible = false;
        return;
    }
    Object& me = object();
    // The NPC's own eye is raised along upVec, which on_enable() sets to the world's up, whereas
    // the aim point further down follows the target's own axis.
    const Vec3 eye = me.position() + upVec * eyeHeight;
    Object* body = playerTransform.get();
    Object* lean = lean_point();
    gw::FPSWalker* walker = FPSWalker.get();
    CapsuleCollider* cap = player_capsule();

    // 3. Player tests.
    if ((factionNum != 1 || playerAttacked) && cap && body) {
        const float ph = player_eye_height();
        const float d = distance(eye, body->position() + upVec * ph);
        // A hunter is given the player on every pass, without having to hear or see anything.
        if (huntPlayer) {
            target = Ref<Object>(body);
            targetEyeHeight = ph;
        } else if (!heardPlayer) {
            Object* cur = target.get();
            WeaponSet* set = PlayerWeaponsComponent.get();
            Weapon* weapon = set ? set->current() : nullptr;
            // Hearing is left out for 2.5 s after the player lets go of a carried object. It also
            // needs the current target to be empty or the player, so a fight with another NPC is
            // not broken off by the player's shots.
            if (walker && t > walker->dropTime + 2.5 && d < listenRange &&
                (!cur || cur == body || cur == lean) && weapon) {
                WeaponBehaviorComponent = Ref<Weapon>(weapon);
                // A shot is audible for 2 s: one fired at 30 is noticed by a pass before 32. A
                // weapon with silentShots set is not heard.
                if (t < weapon->shootStartTime + 2 && !weapon->silentShots) {
                    // An NPC already aiming at the lean point keeps it; switching to the body
                    // would lose the leaning player.
                    if (cur && cur == lean) {
                        targetEyeHeight = 0;
                        pursueTarget = true;
                    } else {
                        target = Ref<Object>(body);
                        targetEyeHeight = ph;
                    }
                    heardPlayer = true;
                    timeout = t + 6;
                    // The sight test waits for the next pass. By then heardPlayer is set, so this
                    // hearing branch is skipped and the ray is cast.
                    return;
                }
            }
        }
        if (d < attackRangeAmt && walker) {
            // The absolute value treats leaning left and right alike. Beyond 2 units and a lean of
            // 0.1, an NPC that was hurt or heard the player aims at the lean point, with eye
            // height 0 because that point is itself the aim point. Closer in, or with the player
            // upright again, the next test returns to the body.
            const float lean_amt = std::abs(walker->leanAmt);
            if (d > 2 && lean_amt > 0.1f && target.get() == body && lean &&
                (hurt_recently() || heardPlayer)) {
                targetEyeHeight = 0;
                target = Ref<Object>(lean);
            }
            if ((d < 2 || lean_amt < 0.1f) && lean && target.get() == lean) {
                target = Ref<Object>(body);
                targetEyeHeight = ph;
            }
        }
    }

    // 4. Sight target check.
    Object* tgt = target.get();
    // Past this test tgt is known to be non-null, so the geometry below can use it directly. A
    // target that is neither the player nor an enabled brain is kept but counts as unseen.
    if (!(is_player_body(tgt) || is_lean_point(tgt) || (target_brain_enabled() && tgt))) {
        targetVisible = false;
        return;
    }
    // 5. Geometry.
    targetPos = tgt->position() + tgt->up() * targetEyeHeight;
    targetDistance = distance(eye, targetPos);
    targetDirection = normalized(targetPos - eye);
    // 6. Range.
    if (targetDistance > attackRangeAmt) {
        targetVisible = false;
        sightBlocked = true;
        return;
    }
    // 7. Ray, nearest hit first, into the reused rows. It skips the physics world's auto sync:
    // every NPC of a scene senses in the same frame, and a sync per ray re-reads every collider
    // of the scene each time (at a thousand NPCs, most of that frame). The colliders were placed
    // by this frame's trigger-step sync and the NPCs move after their routines; only what this
    // frame's updates moved (the player's walk) is seen one frame late, well inside the 0.3 s
    // between two passes.
    PhysicsWorld& physics = host().service<PhysicsWorld>();
    // The earlier setting is put back after the ray rather than a plain true, so a world that
    // already had syncing off stays that way.
    const bool sync = physics.auto_sync();
    physics.set_auto_sync(false);
    // The ray ends at the aim point, so nothing behind the target can block it. Only the first
    // hit_count_ rows belong to this ray; those after them may hold hits of an earlier one.
    hit_count_ = static_cast<int>(physics.raycast_all(eye, targetDirection, targetDistance,
                                                      std::span<RaycastHit>(hits), searchMask));
    physics.set_auto_sync(sync);
    sightBlocked = false;
    // 8. Behind test.
    if (!huntPlayer && timeout < t && !hurt_recently() && is_player_body(tgt) && !heardPlayer &&
        !(walker && walker->sprintActive)) {
        // The dot product is the cosine of the angle to the NPC's facing: -0.45 lies at about 117
        // degrees, so a quiet player further round than that goes unnoticed. Being hurt, hearing
        // the player, a search still running, a sprinting player or the hunter role switches this
        // test off.
        if (dot(normalized(targetPos - eye), me.forward()) < -0.45f) {
            sightBlocked = true;
            playerIsBehind = true;
            targetVisible = false;
            return;
        }
    }
    // 9.
    playerIsBehind = false;
    // 10. Hits.
    Collider* lean_col = lean_collider();
    const bool aiming_lean = is_lean_point(tgt);
    for (int i = 0; i < hit_count_; ++i) {
        const RaycastHit& h = hits[static_cast<std::size_t>(i)];
        const Object* node = h.object.get();
        const Collider* col = h.collider.get();
        // The lean point has no body of its own: the lean collider stands for it.
        const bool on_target = within(node, tgt) || (aiming_lean && col && col == lean_col);
        // The first foreign object in the way ends the search. The NPC's own colliders are passed
        // over, because the ray starts at its eye and may run through them.
        if (!on_target && !within(node, &me)) {
            sightBlocked = true;
            break;
        }
        // A hit that gets this far is part of the NPC or of the target, so this concerns a
        // faction-1 NPC whose target is the player. As long as the player has not attacked it, the
        // sight counts as blocked and no fight begins.
        if (factionNum == 1 && !playerAttacked && col &&
            (col == static_cast<Collider*>(cap) || col == lean_col)) {
            sightBlocked = true;
            break;
        }
        if (on_target) {
            // Hits come nearest first, so this is the closest point on the target.
            attackHit = h;
            break;
        }
    }
    // 11. Seen.
    if (!sightBlocked) {
        // Also reached when the ray met nothing or only the NPC itself: an empty path counts as a
        // clear view. In that case attackHit keeps the hit of an earlier test.
        targetVisible = true;
        pursueTarget = aiming_lean;
        return;
    }
    // 12. Blocked, but the target NPC is heard firing.
    if (AI* other = TargetAIComponent.get();
        other && !huntPlayer && other->attackTime > t &&
        distance(other->object().position(), me.position()) < listenRange) {
        // The other NPC's attackTime lies 2 s after its last shot, so it is heard for those 2 s.
        // The noise gives 6 s of searching although the view is blocked.
        heardTarget = true;
        timeout = t + 6;
    }
    // 13.
    targetVisible = false;
}

// --- attack ----------------------------------------------------------------------------------

void AI::voice_shout(const std::vector<std::string>& clips, float volume) {
    AudioSource* v = vocalFx.get();
    Random& rnd = host().random();
    if (v) {
        v->volume = volume;
        v->pitch = rnd.range(0.94f, 1.f);
        v->spatial_blend = 1.f;
    }
    // The list must not be empty, as an index is drawn from its size; both calls in AttackTarget
    // test this first.
    const std::string& clip =
        clips[static_cast<std::size_t>(rnd.range(0, static_cast<int>(clips.size())))];
    if (v) {
        v->clip = clip;
        if (v->is_active_and_enabled()) v->play_one_shot(clip);
    }
    // Alerts set this too, so a taunt cannot follow an alert before tauntDelay has passed.
    lastTauntTime = now();
}

void AI::SearchTarget(Vec3) {
    // No new destination during a shot. The position argument is not used: the NPC heads for where
    // the target is now.
    if (!attackFinished) return;
    Object* tgt = target.get();
    if (!is_player_body(tgt) && !is_lean_point(tgt) && !target_brain_enabled()) {
        damaged = false;
        timeout = 0;
        return;
    }
    // A hunter is sent to the player by AttackTarget itself on each pass, so there is nothing to
    // add here.
    if (huntPlayer) return;
    speedAmt = runSpeed;
    if (tgt) TravelToPoint(tgt->position());
}

Routine AI::AttackTarget() {
    // Returning from this loop means that the target has been given up; an awaiting StandWatch or
    // Patrol then carries on. Each pass goes through the numbered steps, and several of them may
    // replace or clear the target, which is why it is tested again and again.
    for (;;) {
        // 1.
        if (host().scene_time() < 1) co_await seconds(1);
        // 2. Lost target.
        if (!target ||
            (TargetAIComponent && !TargetAIComponent->is_active_and_enabled() && !huntPlayer)) {
            // The heard flags have to go as well. Left set, they would make sensing_pass() report
            // a target on every pass and lead straight back here.
            damaged = false;
            heardPlayer = false;
            heardTarget = false;
            timeout = 0;
            TargetAIComponent.reset();
            co_return;
        }
        // Read after the possible wait above, so that the taunt delay is measured against the
        // present time.
        const float t = now();
        Random& rnd = host().random();
        // 3. Taunt (the random number is drawn every pass, as the delay allows).
        if (lastTauntTime + tauntDelay < t && rnd.value() < tauntChance &&
            (alertTaunt || alertSnds.empty()) && !tauntSnds.empty())
            voice_shout(tauntSnds, tauntVol);
        // 4. Alert.
        if (!alertTaunt && !alertSnds.empty()) {
            // Played once per attack. The flag also holds back the taunts of step 3 until the
            // alert is out, and step 10 clears it when the search is given up.
            voice_shout(alertSnds, alertVol);
            alertTaunt = true;
        }
        // 5.
        Object& me = object();
        // Measured between the two positions, not from eye to aim point as in CanSeeTarget(), so
        // the shooting distance and the sight distance can differ slightly.
        const float dist = distance(me.position(), target->position());
        // 6. Pursuit.
        if (huntPlayer) {
            InitializeAnim();
            if (Object* p = playerTransform.get()) target = Ref<Object>(p);
            speedAmt = runSpeed;
            if (target) TravelToPoint(target->position());
        } else {
            Object* tgt = target.get();
            if (heardPlayer && (is_player_body(tgt) || is_lean_point(tgt))) {
                InitializeAnim();
                speedAmt = runSpeed;
                SearchTarget(tgt->position());
            }
            if (heardTarget) {
                InitializeAnim();
                speedAmt = runSpeed;
                if (target) SearchTarget(target->position());
            }
            // The range in force is the one set by the sensing pass that began the fight, since
            // StandWatch and Patrol are suspended meanwhile. A hunter never comes here and so does
            // not give up over distance.
            if (dist > attackRangeAmt) {
                target.reset();
                speedAmt = walkSpeed;
                co_return;
            }
        }
        // Goes back to step 2, which clears the flags and ends the routine. SearchTarget or a
        // faction change must not leave the steps below with an empty target.
        if (!target) continue;
        // 7. Last known position.
        if (pursueTarget && lean_point())
            lastVisibleTargetPosition = lean_point()->position();
        else
            lastVisibleTargetPosition = aim_point();
        // 8.
        CanSeeTarget();
        // The sight test may have dropped a target that was switched off, so it is checked once
        // more before its position is used.
        if (!target) continue;
        bool shot = false;
        if (targetVisible) {
            // 9. Visible.
            set_state(NPCState::Attack, "target in sight");
            // Every sighting renews the 6 s of searching: a target last seen at 40 is pursued
            // until 46.
            timeout = now() + 6;
            // Too far to shoot, so close in; within range, stand still and turn. The shot itself
            // is decided further down, once the angle is known.
            if (dist > shootRange) {
                if (!huntPlayer) SearchTarget(target->position());
            } else {
                // A turn in progress is left to finish; it follows the moving target by itself, so
                // restarting it on each pass is not needed.
                if (!turning) {
                    stop_routine("RotateTowards");
                    start_routine("RotateTowards",
                                  RotateTowards(lastVisibleTargetPosition, 20, 2, true));
                }
                speedAmt = 0;
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->set_speed(0);
            }
            InitializeAnim();
            // Standing to turn has set the speed to 0. It is put back so that the next travel
            // order moves the NPC.
            speedAmt = runSpeed;
            const Vec3 eye = me.position() + me.up() * eyeHeight;
            Vec3 to = lastVisibleTargetPosition - eye;
            // Height is left out, so a target on a balcony straight ahead is not rejected for
            // being above. With the NPC facing along z, a target 3 ahead and 3 to the side gives
            // 45 degrees.
            to.y = 0;
            const Vec3 fwd = me.forward();
            // A target directly above or below has length 0; the angle is then taken as 0 instead
            // of dividing by zero. The clamp catches rounding just above 1, for which acos would
            // return no number.
            const float lens = length(to) * length(fwd);
            const float angle =
                lens > 0 ? std::acos(std::clamp(dot(to, fwd) / lens, -1.f, 1.f)) * kRad2Deg : 0.f;
            if (dist < shootRange && angle < shootAngle) {
                if (attackFinished) {
                    // Awaited, so the loop stands still until the shot and the pause after it are
                    // over, and shots of this loop cannot overlap.
                    co_await Shoot();
                    shot = true;
                } else {
                    speedAmt = 0;
                    SetSpeed(0);
                    if (NavMeshAgent* a = agent.get()) a->set_stopped(true);
                }
            }
        } else if (!huntPlayer && attackFinished) {
            // 10. Not visible.
            if (timeout > now()) {
                // While timeout lasts, the NPC runs to the target's present position, not to the
                // point where it was last seen, and so usually regains sight of it.
                set_state(NPCState::Search, "target out of sight");
                InitializeAnim();
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget(target->position());
            } else {
                // The search is over. Clearing the heard flags lets the caller go back to its
                // duty, and clearing alertTaunt allows a fresh alert shout on the next attack.
                heardPlayer = false;
                heardTarget = false;
                alertTaunt = false;
                speedAmt = 0;
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->set_stopped(true);
                target.reset();
                co_return;
            }
        }
        (void)shot;
        // 11.
        if (animInit)
            co_await next_frame();
        else
            co_await seconds(0.3);
    }
}

Routine AI::Shoot() {
    speedAmt = 0;
    // Cleared before SetSpeed(0), which would otherwise switch the animation to standing. From
    // here until the end of the routine TravelToPoint() and SearchTarget() refuse to move the NPC.
    attackFinished = false;
    SetSpeed(0);
    if (NavMeshAgent* a = agent.get()) a->set_stopped(true);
    Animator* anim = AnimatorComponent.get();
    set_anim_state(anim, 3);
    if (anim) {
        // Fewer than one attack trigger has only the plain one.
        const int k =
            HaveMultiAttacks && attackCounts >= 1 ? host().random().range(0, attackCounts) : 0;
        // The numbered triggers start at 1: a draw of 0 fires "Attack", a draw of 2 fires
        // "Attack2".
        if (k == 0)
            anim->set_trigger("Attack");
        else
            anim->set_trigger("Attack" + std::to_string(k));
    }
    // The attack animation runs first, and the shot follows after this delay.
    co_await seconds(delayShootTime);
    // The component is fetched after the wait, since it may have been removed or switched off in
    // the meantime.
    if (NPCAttack* a = NPCAttackComponent.get(); a && a->is_active_and_enabled()) a->Fire();
    if (cancelAttackTaunt)
        if (AudioSource* v = vocalFx.get()) v->stop();
    // For 2 s from now other NPCs that have this one as their target can hear it, see step 12 of
    // CanSeeTarget().
    attackTime = now() + 2;
    // With delayShootTime 0.3 and shotDuration 1, the pause is 0.3 plus a draw between 1 and 1.75,
    // so 1.3 to 2.05 s.
    co_await seconds(delayShootTime + host().random().range(shotDuration, shotDuration + 0.75f));
    // Set before anything else can move the NPC again. If the routine is stopped earlier by a
    // disable, this line is not reached and on_enable() restores the flag.
    attackFinished = true;
    set_anim_state(AnimatorComponent.get(), 0);
}

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    // The turn lasts turnTimer seconds, even if the NPC faces the point sooner, unless
    // cancelRotate or the axis test below ends it. The agent is stopped for that time and not
    // released at the end; the next TravelToPoint() does that.
    const float start = now();
    SetSpeed(0);
    if (NavMeshAgent* a = agent.get()) a->set_stopped(true);
    while (now() < start + turnTimer && !cancelRotate) {
        turning = true;
        Vec3 A;
        Object* tgt = target.get();
        if (pursueTarget) {
            // A follows the point that AttackTarget keeps up to date. The position is tracked as
            // well, so that if the pursuit ends in mid-turn, the other branch can go on from the
            // lean point.
            if (Object* lean = lean_point()) position = lean->position();
            A = lastVisibleTargetPosition;
        } else {
            // An attacker follows the target as it moves; a turn ordered by CommandNPC() keeps to
            // the fixed point where the player stood.
            if (attacking && tgt && (is_player_body(tgt) || target_brain_enabled()))
                A = tgt->position() + tgt->up() * targetEyeHeight;
            else
                A = position;
            // The point being looked at becomes the last known position, also for a turn that is
            // no attack.
            lastVisibleTargetPosition = A;
        }
        Object& me = object();
        const Vec3 v = A - me.position();
        // Kept as the game has it: a point straight along an axis ends the turn.
        if (v.x == 0 || v.z == 0) break;
        // The share of the remaining angle covered in this frame: speed 10 at 0.02 s gives 0.2.
        // The limit of 1 stops a long frame, for example 20 * 0.1 = 2, from turning past the
        // target.
        const float f = std::min(1.f, rotationSpeed * static_cast<float>(host().delta_time()));
        const Quat r = slerp(me.rotation(), look_rotation({v.x, 0, v.z}), f);
        me.set_rotation(r);
        // Keeps the heading only, so the NPC stays upright even if its earlier rotation was
        // tilted.
        me.set_euler({0, me.euler().y, 0});
        co_await next_frame();
    }
    // These two lines do not run when the routine is stopped from outside. Both callers therefore
    // stop it only while turning is false, and on_enable() resets the flag after a disable.
    cancelRotate = false;
    turning = false;
}

void AI::reflect(TypeBuilder<AI>& t) {
    // The calls chain on one builder, and each name is a plain string beside its member pointer,
    // so renaming a member does not rename its entry. The internal state_ field is not listed
    // itself; it is exposed as the word "state" through state_word.
    t.field("spawned", &AI::spawned,
            "the NPC was created by an NPC spawner, which starts `SpawnNPC` itself; the enable "
            "step then does not start it")
        .field("playerObj", &AI::playerObj,
               "the player's object, read from the main camera's camera-control record "
               "(`playerObj` of")
        .field("playerTransform", &AI::playerTransform,
               "the player object's scene node; the usual target")
        .field("NPCMgrObj", &AI::NPCMgrObj,
               "the scene object named \"NPC Manager\", which carries the NPC registry")
        .field("weaponObj", &AI::weaponObj, "not read by the NPC brain")
        .field("FPSWalker", &AI::FPSWalker,
               "the first-person framework's movement component on the player object: body "
               "capsule, lean point, lean amount, the time the player last let go of a carried "
               "object, sprint flag")
        .field("NPCAttackComponent", &AI::NPCAttackComponent, "fired once per shot")
        .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent,
               "found among the children of the camera-control record's `weaponObj`; gives the "
               "player's current weapon")
        .state("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent,
               "cached by the hearing test of")
        .field("TargetCharacterDamageComponent", &AI::TargetCharacterDamageComponent,
               "not read by the NPC brain")
        .field("CharacterDamageComponent", &AI::CharacterDamageComponent,
               "kept for the framework; not read further here")
        .field("NPCSpawnerComponent", &AI::NPCSpawnerComponent, "not read by the NPC brain")
        .field("NPCRegistryComponent", &AI::NPCRegistryComponent,
               "the registry on \"NPC Manager\": the list of all NPC brains and the closest-target "
               "search")
        .field("TargetAIComponent", &AI::TargetAIComponent,
               "the brain of the NPC that is the current target; none when the target is the "
               "player or nothing")
        .field("agent", &AI::agent, "the NPC's agent")
        .field("colliders", &AI::colliders, "every collider of the NPC object and its children")
        .state(
            "collisionState", &AI::collisionState,
            "true once every collider in `colliders` was told to ignore the player's body capsule")
        .field("AnimationComponent", &AI::AnimationComponent, "not read by the NPC brain")
        .field("AnimatorComponent", &AI::AnimatorComponent,
               "receives \"AnimState\" and the attack triggers")
        .state("animSpeed", &AI::animSpeed, "not read by the NPC brain")
        .field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath, "not read by the NPC brain")
        .field("objectWithAnims", &AI::objectWithAnims,
               "the model child that carries the animation controller and is yawed by "
               "`UpdateModelYaw`")
        .field("randomSpawnChance", &AI::randomSpawnChance,
               "chance in [0, 1] that the NPC survives its start-up step")
        .field("runSpeed", &AI::runSpeed,
               "agent speed when running; also the agent speed set at spawn")
        .field("walkSpeed", &AI::walkSpeed,
               "agent speed when walking; any speed above it is animated as running")
        .field("walkAnimSpeed", &AI::walkAnimSpeed, "not read by the NPC brain")
        .field("runAnimSpeed", &AI::runAnimSpeed, "not read by the NPC brain")
        .state("speedAmt", &AI::speedAmt,
               "the speed that the next travel uses (0, `walkSpeed` or `runSpeed`)")
        .state("lastRunTime", &AI::lastRunTime,
               "time at which a following NPC last switched to running")
        .field("idleYaw", &AI::idleYaw, "yaw of the model child, in degrees, while the NPC stands")
        .field("movingYaw", &AI::movingYaw, "yaw of the model child while the NPC moves")
        .state("yawAmt", &AI::yawAmt, "current yaw of the model child")
        .field("factionNum", &AI::factionNum, "faction number (see Factions)")
        .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire,
               "read by the framework's damage component: hits by the player do not turn this NPC "
               "against the player")
        .field("playerAttacked", &AI::playerAttacked,
               "set by the damage component when the player hurt this NPC; makes a faction-1 NPC "
               "treat the player as a possible target")
        .field("attackedTime", &AI::attackedTime,
               "time at which the NPC was last hurt (written by the damage component)")
        .field("myTransform", &AI::myTransform, "the NPC's own scene node")
        .state("upVec", &AI::upVec, "axis along which the NPC's eye height is measured")
        .field("huntPlayer", &AI::huntPlayer,
               "the NPC hunts the player from its spawn on, always knows where the player is, and "
               "never stands watch or patrols")
        .field("patrolOnce", &AI::patrolOnce,
               "the patrol stops at the last waypoint instead of turning back")
        .field("walkOnPatrol", &AI::walkOnPatrol, "patrol at `walkSpeed` (else at `runSpeed`)")
        .state("curWayPoint", &AI::curWayPoint, "waypoint currently approached")
        .field("waypointGroup", &AI::waypointGroup,
               "patrol route: an object whose `wayPoints` is an ordered list of waypoint nodes")
        .field("firstWaypoint", &AI::firstWaypoint,
               "one-based index in `wayPoints` of the waypoint that the patrol starts at")
        .field("standWatch", &AI::standWatch,
               "stand watch at the start position instead of patrolling")
        .field("followPlayer", &AI::followPlayer,
               "the NPC follows the player (toggled by `CommandNPC`)")
        .field("followOnUse", &AI::followOnUse, "the player may command this NPC by using it")
        .field("leadPlayer", &AI::leadPlayer, "not read by the NPC brain")
        .field("orderedMove", &AI::orderedMove,
               "the NPC was ordered to a position (`GoToPosition`) and runs there")
        .field("playerFollow", &AI::playerFollow, "not read by the NPC brain")
        .state("animInit", &AI::animInit,
               "one-shot flag of `InitializeAnim`: while set, watch and attack loops resume on the "
               "next frame instead of after 0.3 s")
        .state("animInitialized", &AI::animInitialized,
               "set together with the first raising of `animInit`; afterwards `InitializeAnim` "
               "only clears `animInit`")
        .state("commandedTime", &AI::commandedTime,
               "time of the last accepted command (`CommandNPC`)")
        .state("talkedTime", &AI::talkedTime, "time of the last use counted towards the joke")
        .state("countBackwards", &AI::countBackwards,
               "patrol direction: true while walking the waypoint list backwards")
        .field("pickNextDestDist", &AI::pickNextDestDist,
               "arrival distance for waypoints, the start position and following")
        .state("startPosition", &AI::startPosition,
               "guard position: where a watching NPC returns to; also the ordered-move destination")
        .state("spawnTime", &AI::spawnTime,
               "time at which `SpawnNPC` finished; sensing starts 1 s later")
        .field("vocalVol", &AI::vocalVol, "volume of the voice source")
        .field("stayFx1", &AI::stayFx1, "voice lines played when the NPC is told to stay")
        .field("stayFx2", &AI::stayFx2, "voice lines played when the NPC is told to stay")
        .field("followFx1", &AI::followFx1, "voice lines played when the NPC is told to follow")
        .field("followFx2", &AI::followFx2, "voice lines played when the NPC is told to follow")
        .field("moveToFx1", &AI::moveToFx1,
               "voice lines played by the NPC registry when it sends following NPCs to a position")
        .field("moveToFx2", &AI::moveToFx2,
               "voice lines played by the NPC registry when it sends following NPCs to a position")
        .field("jokeFx", &AI::jokeFx, "joke lines")
        .field("jokeFx2", &AI::jokeFx2, "joke lines")
        .field("jokeActivate", &AI::jokeActivate,
               "number of quick successive uses after which a joke plays")
        .state("jokePlaying", &AI::jokePlaying, "time at which the last joke started")
        .state("jokeCount", &AI::jokeCount, "quick successive uses counted so far")
        .field("tauntSnds", &AI::tauntSnds, "taunts played while attacking")
        .field("cancelAttackTaunt", &AI::cancelAttackTaunt,
               "stop the voice source when a shot is fired")
        .state("lastTauntTime", &AI::lastTauntTime, "time of the last taunt or alert shout")
        .field("tauntDelay", &AI::tauntDelay, "minimum seconds between taunts")
        .field("tauntChance", &AI::tauntChance, "chance of a taunt once the delay has passed")
        .field("tauntVol", &AI::tauntVol, "taunt volume")
        .field("alertSnds", &AI::alertSnds,
               "alert shouts, one of which plays when an attack begins")
        .field("alertVol", &AI::alertVol, "alert volume")
        .state("alertTaunt", &AI::alertTaunt, "an alert shout was played for the current attack")
        .field("vocalFx", &AI::vocalFx, "voice source")
        .state("footstepsFx", &AI::footstepsFx, "footstep source")
        .field("footSteps", &AI::footSteps, "footstep sounds")
        .field("footStepVol", &AI::footStepVol, "footstep volume")
        .field("walkStepTime", &AI::walkStepTime, "seconds between footsteps when walking")
        .field("runStepTime", &AI::runStepTime, "seconds between footsteps when running")
        .state("stepInterval", &AI::stepInterval,
               "current seconds between footsteps; -1 while standing")
        .state("stepTime", &AI::stepTime, "not read by the NPC brain")
        .field("shootRange", &AI::shootRange, "distance within which the NPC stops and shoots")
        .field("attackRange", &AI::attackRange,
               "base distance within which targets are sought and kept; 2048 for a hunter")
        .field("listenRange", &AI::listenRange,
               "distance within which gunfire of the player or of an attacking NPC target is heard")
        .field("shotDuration", &AI::shotDuration, "base of the random pause after a shot")
        .field("shootAnimSpeed", &AI::shootAnimSpeed, "not read by the NPC brain")
        .field("attackRangeAmt", &AI::attackRangeAmt,
               "effective attack range: set to `attackRange` at enable; each sensing pass sets it "
               "to `attackRange`, or to six times it for 6 s after the NPC was hurt")
        .field("sneakRangeMod", &AI::sneakRangeMod,
               "read by the registry's closest-target search: factor on the range at which a "
               "crouching player is noticed")
        .state(
            "shootAngle", &AI::shootAngle,
            "largest angle, in degrees, between the NPC's facing and the target at which it shoots")
        .field("delayShootTime", &AI::delayShootTime,
               "seconds from the attack trigger to the shot, and part of the pause after it")
        .field("randShotDelay", &AI::randShotDelay, "not read by the NPC brain")
        .field("eyeHeight", &AI::eyeHeight,
               "height of the NPC's eyes above its position, along `upVec`")
        .field("drawDebugGizmos", &AI::drawDebugGizmos, "draw the debug figures in the editor")
        .field("target", &AI::target,
               "current target: the player's node, the player's lean point, another NPC's node, or "
               "none")
        .field("targetVisible", &AI::targetVisible, "result of the last sight test")
        .state("lastVisibleTime", &AI::lastVisibleTime, "not read by the NPC brain")
        .state("targetPos", &AI::targetPos, "aim point of the last sight test")
        .field("targetRadius", &AI::targetRadius, "not read by the NPC brain")
        .field("attackTime", &AI::attackTime,
               "until this time the NPC counts as busy attacking (set to shot time + 2 s)")
        .state("attackFinished", &AI::attackFinished,
               "false while a `Shoot` routine runs; travelling is refused meanwhile")
        .state("turning", &AI::turning, "a `RotateTowards` routine is turning the NPC")
        .field("cancelRotate", &AI::cancelRotate, "ends a running `RotateTowards` at its next step")
        .field("followed", &AI::followed, "not read by the NPC brain")
        .state("targetDistance", &AI::targetDistance,
               "eye-to-aim-point distance of the last sight test")
        .state("targetDirection", &AI::targetDirection,
               "unit eye-to-aim-point direction of the last sight test")
        .state("hits", &AI::hits, "hits of the last sight ray")
        .state("sightBlocked", &AI::sightBlocked,
               "the last sight test found an obstacle or the target behind the NPC")
        .field("playerIsBehind", &AI::playerIsBehind,
               "the last sight test found the player behind the NPC; read by the framework's "
               "damage component")
        .field("targetEyeHeight", &AI::targetEyeHeight,
               "height above the target's position that the NPC aims at")
        .state("pursueTarget", &AI::pursueTarget, "the target is the player's lean point")
        .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition,
               "last known aim point of the target")
        .field("timeout", &AI::timeout, "the NPC keeps searching for a lost target until this time")
        .field("heardPlayer", &AI::heardPlayer, "the NPC heard the player shoot")
        .field("heardTarget", &AI::heardTarget, "the NPC heard its NPC target shoot")
        .field("damaged", &AI::damaged,
               "set by the damage component on the first hit that made the NPC retarget; cleared "
               "when the target is lost")
        .state("damagedState", &AI::damagedState, "not read by the NPC brain")
        .field("lastDamageTime", &AI::lastDamageTime, "not read by the NPC brain")
        .field("searchMask", &AI::searchMask,
               "layers that the sight ray tests: bits 0, 10, 11, 13 and 20 set (layer 13 is the "
               "layer of damageable characters,")
        .field("attackHit", &AI::attackHit,
               "the hit on the target found by the last successful sight test")
        .field("applyChildRotation", &AI::applyChildRotation,
               "while true, `UpdateModelYaw` leaves the model child alone")
        .field("HaveMultiAttacks", &AI::HaveMultiAttacks,
               "the animation controller has several attack triggers")
        .field("attackCounts", &AI::attackCounts, "number of attack triggers")
        .property("state", &AI::state_word,
                  "what the brain is doing (watch, patrol, follow, travel, attack, search, ...)")
        .op("CommandNPC", &AI::CommandNPC)
        .op("GoToPosition", &AI::GoToPosition)
        .op("ChangeFaction", &AI::ChangeFaction)
        .op("changeApplyRotation", &AI::changeApplyRotation)
        .op("InitializeAnim", &AI::InitializeAnim)
        .op("SetSpeed", &AI::SetSpeed)
        .op("TravelToPoint", &AI::TravelToPoint)
        .op("CanSeeTarget", &AI::CanSeeTarget)
        .op("SearchTarget", &AI::SearchTarget)
        .op("PickNextWaypoint", &AI::PickNextWaypoint);
}

}  // namespace gw
