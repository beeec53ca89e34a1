// The zombie arena (assets/bench/arena.json) on the real game against the raw libraries doing
// the same work in the same run, for the file's counts (30 / 300 / 1,000 / 3,000).
//
//   Game: ArenaGame (app/arena_workload.hpp), what `gravewick bench arena` times: the real zombie
//   template N times, a real LevelManager, the player walking its circle, one host frame, the
//   weapon's ray. One iteration is one whole frame. The second argument is the game's thread
//   count (engine.threads); beyond one thread the time that counts is the wall clock's (Time),
//   as the workers' CPU time is not the main thread's.
//   Raw: the same frame written straight on Bullet's collision world and DetourCrowd, no host:
//   the same navigation mesh and crowd settings; per zombie the same four shapes (body capsule,
//   head, attack and notice spheres) moved every frame; trigger contacts of the zombies' volumes
//   with the player (a broadphase box query around the player and a contact test per candidate,
//   entries and exits from the last frame's set); the zombie's rules (patrol in index order,
//   the chase handing over the player's position every frame with the same stretch of the path
//   end for small moves, the attack pose) on plain arrays; the same animation states with
//   their attack events; the facing; the ray with every hit nearest first, up to the first
//   that is not a zombie.
// Counters: `allocs/frame` (heap allocations per frame, counted by this program's operator new:
// flat in N means nothing allocates per zombie), `chasing` and `attacking` at the end, `hits` per
// frame, `searches` and `stretched` (path requests and path ends stretched per frame). The game's
// chase hands the agent the player's position every frame (the arena file re-targets every
// 0.5 s); both sides here do the game's rule.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string_view>
#include <vector>

#include "alloc_count.hpp"
#include "arena_mesh.hpp"
#include "arena_workload.hpp"
#include "platform/host/host.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "raw_crowd.hpp"

namespace gw {
namespace {

// The arena file is read on the first call and kept until the program ends, so RawArena can hold a
// reference to it. If reading throws, the static stays unset and the next call tries again.
const ArenaInputs& inputs() {
    static const ArenaInputs in =
        read_arena(std::filesystem::path(GW_ASSETS_DIR) / "bench" / "arena.json");
    return in;
}

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// --- the raw libraries ---

// The zombie template's numbers (assets/templates/Mutent.json and data/mutent_animator.json).
constexpr float kArrive = 0.5f;
constexpr float kAngularSpeed = 360.f;
// Offset from the zombie's position, turned with its rotation in place(). The attack and notice
// spheres are centred here too.
const Vec3 kBodyCentre{0, 0.9f, 0};
const Vec3 kHeadCentre{0, 1.6f, 0.08f};
constexpr float kHeadRadius = 0.2f;
constexpr float kAdjustDistance = 1.f, kReplanDistance = 4.f;  // the crowd def's defaults
// Half extents of the box searched for a polygon around a point: 1 to either side in x and z, 2 up
// and down.
const float kPlacement[3] = {1.f, 2.f, 1.f};

// The values index kClips, and the three attacks must stay consecutive: animate() computes Attack0
// + k and state - Attack0.
enum AnimState : uint8_t { Idle, Walking, Attack0, Attack1, Attack2, Die };
struct Clip {
    float length;
    bool loop;
    float event;  // normalised time of the blow; < 0: none
};
constexpr Clip kClips[] = {{2.0f, true, -1},   {1.2f, true, -1},    {1.0f, true, 0.45f},
                           {1.3f, true, 0.5f}, {1.6f, true, 0.55f}, {1.5f, false, -1}};

// Bullet's world keeps the addresses of the four collision objects, so a RawZombie must not move
// in memory once they are added.
struct RawZombie {
    btCollisionObject body, head, attack, notice;
    Vec3 pos;
    Quat rot;
    Vec3 vel;
    Vec3 last_pos;     // last destination handed to the crowd
    Vec3 destination;  // snapped
    Vec3 searched;     // target of the last full search
    // Index of the waypoint to ask for next; it moves on as soon as that waypoint has been handed
    // over, not on arrival.
    int dest_point = 0;
    // Which attack_bool the zombie raises, 0 to 2. It is drawn at setup and again on each entry
    // into the attack sphere, so it holds while the player stays inside.
    int attack_count = 0;
    bool in_range = false, in_attack = false;
    // Mirrors what the crowd was last told, so that set_stopped() can skip repeated calls.
    bool stopped = false;
    // Set once the agent has reached or passed the end of its path; the next accepted request
    // clears it.
    bool braking_released = false;
    bool has_destination = false;
    // Animation.
    AnimState state = Idle;
    // It is not wrapped at 1: a state that is not left goes on to 1.45, 2.45 and so on, which the
    // event test in animate() relies on.
    double time = 0;  // normalised
    bool attack_bool[3] = {false, false, false};
    bool walking = false;
};

// Bits, used both as the group of an object and in the masks that select groups.
enum : int { kStatic = 1, kBody = 2, kSensor = 4, kPlayer = 8 };

struct RawArena {
    const ArenaInputs& in;
    // The navigation mesh, built by the same code from the same geometry; only its Detour
    // objects are used.
    RawCrowd nav;
    dtNavMeshQuery* const query = nav.query;
    dtCrowd* const crowd = nav.crowd;
    const dtCrowdAgentParams& params = nav.params;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Shapes hold no position, so one of each kind serves all the zombies.
    btCapsuleShape body_shape;
    btSphereShape head_shape{kHeadRadius};
    btSphereShape attack_shape;
    btSphereShape notice_shape;
    btCapsuleShape player_shape;
    // Held by pointer so that a shape's address stays the same while the vector grows; the static
    // objects refer to it.
    std::vector<std::unique_ptr<btBoxShape>> box_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    btCollisionObject player;

    std::vector<RawZombie> zombies;
    std::vector<const btCollisionObject*> candidates;
    std::vector<uint8_t> touching, touching_next;  // per sensor (2 per zombie): notice, attack
    // The fixed seed makes the attack draws the same from run to run.
    std::mt19937_64 random{1};
    int frame_no = 0;
    Vec3 player_pos;
    std::size_t total_hits = 0;
    uint64_t searches = 0, stretched = 0;
    long blows = 0;

    struct HitRecord {
        float fraction;
        const btCollisionObject* object;
    };
    struct AllHits : btCollisionWorld::RayResultCallback {
        std::vector<HitRecord>* out;
        explicit AllHits(std::vector<HitRecord>* o) : out(o) {
            m_collisionFilterGroup = kPlayer;
            m_collisionFilterMask = kStatic | kBody;
        }
        // Shots pass the player and the sensing volumes.
        bool needsCollision(btBroadphaseProxy* p) const override {
            // Tests only the object's group against the ray's mask. Bullet's default also asks the
            // object's mask to accept the ray's group, which would drop the zombies' bodies and
            // heads and the static boxes, as they are added with mask 0.
            return (p->m_collisionFilterGroup & m_collisionFilterMask) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            out->push_back({r.m_hitFraction, r.m_collisionObject});
            // Neither this result nor the untouched m_closestHitFraction shortens the ray, so hits
            // behind the first one are reported as well.
            return 1.f;  // every hit
        }
    };
    std::vector<HitRecord> hits;

    explicit RawArena(int n)
        : in(inputs()),
          body_shape(in.radius, in.height - 2 * in.radius),
          attack_shape(in.attack_radius),
          notice_shape(in.notice_radius),
          player_shape(in.capsule_radius, in.capsule_height - 2 * in.capsule_radius) {
        // The workload's avoidance quality, as the game's side runs it.
        nav.nav.configure(
            {.avoidance_quality = in.avoidance_quality, .separation_weight = in.separation_weight});
        start_arena_crowd(nav, in, n);

        broadphase.m_deferedcollide = true;  // pairs are never asked of the broadphase
        const Vec3 fsize{in.floor_max.x - in.floor_min.x, 0.1f, in.floor_max.z - in.floor_min.z};
        add_static(fsize * 0.5f, {(in.floor_min.x + in.floor_max.x) / 2, in.floor_min.y - 0.05f,
                                  (in.floor_min.z + in.floor_max.z) / 2});
        for (const ArenaBox& b : in.boxes)
            add_static(b.half_extents, b.centre);

        zombies.resize(static_cast<std::size_t>(n));
        touching.assign(zombies.size() * 2, 0);
        touching_next.assign(zombies.size() * 2, 0);
        for (std::size_t i = 0; i < zombies.size(); ++i) {
            RawZombie& z = zombies[i];
            float nearest[3];
            dtPolyRef ref = 0;
            const float p[3] = {in.spawns[i].x, in.spawns[i].y, in.spawns[i].z};
            query->findNearestPoly(p, kPlacement, crowd->getFilter(0), &ref, nearest);
            crowd->addAgent(nearest, &params);
            z.pos = vec(nearest);
            z.dest_point = static_cast<int>(i % in.waypoints.size());
            z.attack_count = draw();
            add_object(z.body, &body_shape, kBody, 0, false);
            add_object(z.head, &head_shape, kBody, 0, false);
            add_object(z.attack, &attack_shape, kSensor, kPlayer, true);
            add_object(z.notice, &notice_shape, kSensor, kPlayer, true);
            z.attack.setUserIndex(static_cast<int>(i * 2 + 1));
            z.notice.setUserIndex(static_cast<int>(i * 2));
            place(z);
        }
        player.setCollisionShape(&player_shape);
        world.addCollisionObject(&player, kPlayer, kSensor);
        hits.reserve(64);
        candidates.reserve(zombies.size() * 2);
    }
    ~RawArena() {
        for (RawZombie& z : zombies)
            for (btCollisionObject* o : {&z.body, &z.head, &z.attack, &z.notice})
                world.removeCollisionObject(o);
        world.removeCollisionObject(&player);
        for (auto& o : statics)
            world.removeCollisionObject(o.get());
    }

    void add_static(const Vec3& half, const Vec3& at) {
        box_shapes.push_back(std::make_unique<btBoxShape>(bt(half)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box_shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        world.addCollisionObject(o.get(), kStatic, 0);
        statics.push_back(std::move(o));
    }
    void add_object(btCollisionObject& o, btCollisionShape* s, int group, int mask, bool sensor) {
        o.setCollisionShape(s);
        if (sensor)
            o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(&o, group, mask);
    }
    int draw() { return std::uniform_int_distribution<int>(0, 2)(random); }

    void move_object(btCollisionObject& o, const btTransform& t) {
        // Setting the transform does not touch the broadphase. Without the box refresh that
        // follows, the trigger query and the ray would look for the object at its old place.
        o.setWorldTransform(t);
        world.updateSingleAabb(&o);
    }
    void place(RawZombie& z) {
        const btTransform root(bt(z.rot), bt(z.pos));
        move_object(z.body, root * btTransform(btQuaternion::getIdentity(), bt(kBodyCentre)));
        move_object(z.head, root * btTransform(btQuaternion::getIdentity(), bt(kHeadCentre)));
        move_object(z.attack, root * btTransform(btQuaternion::getIdentity(), bt(kBodyCentre)));
        move_object(z.notice, root * btTransform(btQuaternion::getIdentity(), bt(kBodyCentre)));
    }

    // --- navigation, as the zombie asks for it ---
    void set_stopped(std::size_t i, bool on) {
        RawZombie& z = zombies[i];
        if (z.stopped == on) return;
        z.stopped = on;
        dtCrowdAgentParams p = params;
        if (on) {
            p.maxSpeed = 0;
            p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
        crowd->updateAgentParameters(static_cast<int>(i), &p);
    }
    void request(std::size_t i, const Vec3& target) {
        RawZombie& z = zombies[i];
        const float t[3] = {target.x, target.y, target.z};
        float snapped[3];
        dtPolyRef ref = 0;
        if (dtStatusFailed(
                query->findNearestPoly(t, kPlacement, crowd->getFilter(0), &ref, snapped)) ||
            !ref)
            return;
        z.destination = vec(snapped);
        z.has_destination = true;
        z.braking_released = false;
        dtCrowdAgent* ag = crowd->getEditableAgent(static_cast<int>(i));
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
            dtVdist(ag->corridor.getTarget(), snapped) <= kAdjustDistance &&
            distance(z.searched, z.destination) <= kReplanDistance &&
            ag->corridor.moveTargetPosition(snapped, query, crowd->getFilter(0)) &&
            dtVdist2DSqr(ag->corridor.getTarget(), snapped) < 1e-4f) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            ++stretched;
            return;
        }
        crowd->requestMoveTarget(static_cast<int>(i), ref, snapped);
        z.searched = z.destination;
        ++searches;
    }
    void set_destination_local(std::size_t i, const Vec3& pos) {
        RawZombie& z = zombies[i];
        const Vec3 d = pos - z.last_pos;
        if (dot(d, d) < 1e-10f) return;
        z.last_pos = pos;
        request(i, pos);
    }
    void goto_next_point(std::size_t i) {
        RawZombie& z = zombies[i];
        const dtCrowdAgent& ag = *crowd->getAgent(static_cast<int>(i));
        if (raw_pending(ag) || raw_remaining(ag) >= kArrive) return;
        const int n = static_cast<int>(in.waypoints.size());
        set_stopped(i, false);
        set_destination_local(i, in.waypoints[static_cast<std::size_t>(z.dest_point)]);
        z.dest_point = (z.dest_point + 1) % n;
    }
    void go_towards_player(std::size_t i) {
        RawZombie& z = zombies[i];
        if (!z.in_range) {
            goto_next_point(i);
            if (!z.in_attack) return;
        } else if (!z.in_attack) {
            set_stopped(i, false);
            set_destination_local(i, player_pos);
            return;
        }
        set_stopped(i, true);
        z.attack_bool[z.attack_count] = true;
    }
    // As the service does for agents without auto-braking.
    void release_braking(std::size_t i, float dt) {
        RawZombie& z = zombies[i];
        dtCrowdAgent* ag = crowd->getEditableAgent(static_cast<int>(i));
        const float base = z.stopped ? 0.f : in.speed;
        float top = base;
        const int n = ag->ncorners;
        if (base > 0 && !z.braking_released && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            n > 0 && (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
            const float* end = &ag->cornerVerts[(n - 1) * 3];
            const float slow = ag->params.radius * 2.f;
            const float d = dtVdist2D(ag->npos, end);
            if (d < slow) {
                const float towards =
                    (end[0] - ag->npos[0]) * ag->vel[0] + (end[2] - ag->npos[2]) * ag->vel[2];
                if (d < 0.01f || towards < 0)
                    z.braking_released = true;
                else
                    top = std::min(base, d / dt) * slow / d;
            }
        }
        ag->params.maxSpeed = top;
    }

    // --- the frame ---
    void triggers() {
        btVector3 lo, hi;
        player.getCollisionShape()->getAabb(player.getWorldTransform(), lo, hi);
        struct Candidates : btBroadphaseAabbCallback {
            std::vector<const btCollisionObject*>* out;
            bool process(const btBroadphaseProxy* p) override {
                // The box query does not look at groups, so bodies, heads and static boxes are
                // sorted out here.
                if (p->m_collisionFilterGroup & kSensor)
                    out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
                return true;
            }
        } cb;
        cb.out = &candidates;
        candidates.clear();
        broadphase.aabbTest(lo, hi, cb);
        struct Touch : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // Bullet may report points that are close but still apart; only a negative
                // distance is real overlap.
                if (cp.getDistance() < 0) hit = true;
                return 0;
            }
        };
        std::fill(touching_next.begin(), touching_next.end(), 0);
        for (const btCollisionObject* s : candidates) {
            Touch t;
            world.contactPairTest(&player, const_cast<btCollisionObject*>(s), t);
            if (t.hit) touching_next[static_cast<std::size_t>(s->getUserIndex())] = 1;
        }
        // Exits, then entries.
        for (std::size_t k = 0; k < touching.size(); ++k) {
            // Only changes act, so a lasting contact neither repeats its entry nor draws a new
            // attack.
            if (touching[k] == touching_next[k]) continue;
            RawZombie& z = zombies[k / 2];
            const bool enter = touching_next[k] != 0;
            if (k % 2 == 0) {
                z.in_range = enter;
            } else {
                z.in_attack = enter;
                if (enter) z.attack_count = draw();
            }
        }
        // Makes this frame's set the one to compare with next time, without copying or allocating.
        touching.swap(touching_next);
    }

    void animate(RawZombie& z, float dt) {
        const Clip& c = kClips[z.state];
        const double lo = z.time;
        z.time += dt / c.length;
        // The blow falls when time passes a whole number plus the event's time. For an event at
        // 0.45, a step from 1.44 to 1.46 takes the floor from 0 to 1: one blow. A looping attack
        // thus strikes once per pass.
        if (c.event >= 0) {
            // Every pass the blow's time goes by.
            const double passes_lo = std::floor(lo - c.event),
                         passes_hi = std::floor(z.time - c.event);
            for (double p = passes_lo; p < passes_hi; ++p)
                attack_blow();
        }
        // Transitions, in the controller's order.
        auto any_attack = [&](AnimState from) {
            // The lowest raised attack wins, and none starts while the zombie is walking.
            for (int k = 0; k < 3; ++k)
                if (z.attack_bool[k] && !z.walking) return enter(z, from, AnimState(Attack0 + k));
            return false;
        };
        switch (z.state) {
            case Idle:
                if (!any_attack(Idle) && z.walking) enter(z, Idle, Walking);
                break;
            case Walking:
                if (!any_attack(Walking) && !z.walking) enter(z, Walking, Idle);
                break;
            case Attack0:
            case Attack1:
            case Attack2:
                // An attack is left only for walking or when its own bool drops; otherwise it
                // carries on and its blow repeats.
                if (z.walking)
                    enter(z, z.state, Walking);
                else if (!z.attack_bool[z.state - Attack0])
                    enter(z, z.state, Idle);
                break;
            case Die:
                break;
        }
    }
    static bool enter(RawZombie& z, AnimState, AnimState to) {
        z.state = to;
        z.time = 0;
        return true;
    }
    // The player is invulnerable: the blow is ignored before anything else.
    void attack_blow() { ++blows; }

    void frame() {
        const float dt = static_cast<float>(in.dt);
        player_pos = in.player_at(frame_no);
        // The player's position is at the feet, while the capsule is placed by its centre.
        move_object(player, btTransform(btQuaternion::getIdentity(),
                                        bt(player_pos + Vec3{0, in.capsule_height / 2, 0})));
        // Runs before the decisions, so they use this frame's contacts. The zombies' volumes are
        // still where the last frame placed them.
        triggers();

        for (std::size_t i = 0; i < zombies.size(); ++i) {
            if (zombies[i].in_range)
                go_towards_player(i);
            else
                goto_next_point(i);
        }

        // Comes after the decisions, which may stop an agent or give it a new path, and before the
        // crowd update, which reads the speed limit.
        for (std::size_t i = 0; i < zombies.size(); ++i)
            release_braking(i, dt);
        crowd->update(dt, nullptr);
        for (std::size_t i = 0; i < zombies.size(); ++i) {
            RawZombie& z = zombies[i];
            const dtCrowdAgent& ag = *crowd->getAgent(static_cast<int>(i));
            z.pos = vec(ag.npos);
            z.vel = vec(ag.vel);
            const Vec3 flat{z.vel.x, 0, z.vel.z};
            // Below a speed of 0.1 the zombie keeps its facing, as the direction of a tiny
            // velocity means little.
            if (dot(flat, flat) > 0.01f)
                z.rot = rotate_towards(z.rot, look_rotation(flat), kAngularSpeed * dt);
        }
        // Runs before the bools are updated below, so a change of `walking` reaches the state
        // machine one frame later.
        for (RawZombie& z : zombies)
            animate(z, dt);
        for (RawZombie& z : zombies) {
            if (dot(z.vel, z.vel) >= 1.f && !z.stopped) {
                z.attack_bool[0] = z.attack_bool[1] = z.attack_bool[2] = false;
                z.walking = true;
            } else {
                z.walking = false;
            }
            // Overrides the gradual turn above: a zombie that senses the player faces them at
            // once, with height ignored so that it stays upright.
            if (z.in_attack || z.in_range) {
                const Vec3 d{player_pos.x - z.pos.x, 0, player_pos.z - z.pos.z};
                if (dot(d, d) > 1e-10f) z.rot = look_rotation(d);
            }
            // Done last, when position and facing are final, so the ray below meets the zombies
            // where they now stand.
            place(z);
        }

        // The weapon's ray.
        const Vec3 eye = player_pos + Vec3{0, in.eye_height, 0};
        const Vec3 to = eye + in.heading_at(frame_no) * in.ray_length;
        hits.clear();
        AllHits cb(&hits);
        world.rayTest(bt(eye), bt(to), cb);
        // Bullet reports hits in the order it visits objects, not by distance.
        std::sort(hits.begin(), hits.end(),
                  [](const HitRecord& a, const HitRecord& b) { return a.fraction < b.fraction; });
        std::size_t n = 0;
        // Counts up to and including the first hit that is not a zombie, 32 at most: body, head,
        // wall, body gives 3. Body and head are separate objects, so one zombie can count twice.
        while (n < hits.size() && n < 32) {
            ++n;
            if (hits[n - 1].object->getBroadphaseHandle()->m_collisionFilterGroup != kBody) break;
        }
        total_hits += n;
        ++frame_no;
    }

    int chasing() const {
        int c = 0;
        for (const RawZombie& z : zombies)
            c += z.in_range;
        return c;
    }
    int attacking() const {
        int c = 0;
        for (const RawZombie& z : zombies)
            c += z.in_attack;
        return c;
    }
};

// --- the game ---

struct GameArena {
    ArenaGame game;
    GameArena(int n, int threads) : game(inputs(), n, GW_ASSETS_DIR, 1, threads) {}
    void frame() { game.frame(); }
    std::size_t total_hits() const { return game.total_hits(); }
    int chasing() const { return game.chasing(); }
    int attacking() const { return game.attacking(); }
    uint64_t searches() { return game.host().service<NavMeshService>().path_searches(); }
    uint64_t stretched() { return game.host().service<NavMeshService>().path_adjusts(); }
};

struct RawSide {
    RawArena raw;
    RawSide(int n, int /*threads: the raw side is the single-threaded floor*/) : raw(n) {}
    void frame() { raw.frame(); }
    std::size_t total_hits() const { return raw.total_hits; }
    int chasing() const { return raw.chasing(); }
    int attacking() const { return raw.attacking(); }
    uint64_t searches() const { return raw.searches; }
    uint64_t stretched() const { return raw.stretched; }
};

// The heap a side holds after its warm-up with no zombies: what a zombie's share leaves out.
template <class Side>
double empty_heap() {
    static const double bytes = [] {
        const std::size_t before = heap_in_use();
        Side side(0, 1);
        for (int f = 0; f < inputs().warmup; ++f)
            side.frame();
        return static_cast<double>(heap_in_use()) - static_cast<double>(before);
    }();
    return bytes;
}

template <class Side>
void run(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 1;
    std::unique_ptr<Side> side;
    double empty = 0;
    std::size_t heap_before = 0;
    try {
        empty = empty_heap<Side>();
        heap_before = heap_in_use();
        side = std::make_unique<Side>(n, threads);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (int f = 0; f < inputs().warmup; ++f)
        side->frame();
    const double heap = static_cast<double>(heap_in_use()) - static_cast<double>(heap_before);
    const long long allocs = bench_allocations();
    const std::size_t hits = side->total_hits();
    const uint64_t searches = side->searches(), stretched = side->stretched();
    for (auto _ : state)
        side->frame();
    // Read before the counters are set: their map allocates.
    const long long allocated = bench_allocations() - allocs;
    const double frames = static_cast<double>(state.iterations());
    state.counters["zombies"] = n;
    state.counters["threads"] = threads;
    // Heap in use after the warm-up, less the same side's with no zombies, per zombie.
    state.counters["bytes/zombie"] = n > 0 ? (heap - empty) / n : 0;
    state.counters["allocs/frame"] = static_cast<double>(allocated) / frames;
    state.counters["hits"] = static_cast<double>(side->total_hits() - hits) / frames;
    state.counters["searches"] = static_cast<double>(side->searches() - searches) / frames;
    state.counters["stretched"] = static_cast<double>(side->stretched() - stretched) / frames;
    state.counters["chasing"] = side->chasing();
    state.counters["attacking"] = side->attacking();
}

void BM_ArenaGame(benchmark::State& state) {
    run<GameArena>(state);
}
void BM_ArenaRaw(benchmark::State& state) {
    run<RawSide>(state);
}

// Side by side per count, so both run under the same machine conditions; one iteration is one
// frame, as many as the arena file measures.
void frames(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Iterations(600);
}
// {zombies, threads}; the raw side runs on one thread whatever the second number says.
BENCHMARK(BM_ArenaRaw)->Args({30, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({30, 1})->Apply(frames);
BENCHMARK(BM_ArenaRaw)->Args({300, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({300, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({300, 4})->Apply(frames)->UseRealTime();
BENCHMARK(BM_ArenaRaw)->Args({1000, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({1000, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({1000, 4})->Apply(frames)->UseRealTime();
BENCHMARK(BM_ArenaRaw)->Args({3000, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({3000, 1})->Apply(frames);
BENCHMARK(BM_ArenaGame)->Args({3000, 4})->Apply(frames)->UseRealTime();

}  // namespace
}  // namespace gw
