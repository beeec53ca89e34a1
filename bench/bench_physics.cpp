// Physics world against raw Bullet doing the same work in the same run.
//
// Trigger contacts: every frame every body moves, then the trigger step runs (ours: the world's
// Triggers phase, reading positions from the objects and calling the components' hooks; raw:
// setWorldTransform + updateSingleAabb for each body, the broadphase and narrowphase, contacts
// from the manifolds and a sorted diff with the last frame). Both count the same events; a run
// whose counts differ is reported as an error.
//   BodiesVsPlayerTrigger: N zombie capsules walking circles, one 10 m player trigger.
//   ZombieTriggersVsPlayer: N zombies, each a capsule, a 10 m notice volume and a 1.2 m attack
//   sphere (the arena workload), against the player's capsule; the layer matrix lets the
//   zombies' volumes touch only the player.
// Ray cast all: 3,000 colliders (capsules and the arena's boxes), 60 rays of 50 m per iteration
// from the player's eye along its walk, every hit, nearest first.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace gw {
namespace {

// Turns a frame number into seconds for the paths below. Both sides derive each pose afresh from
// the frame number instead of adding up small moves, so equal frame numbers mean equal poses and
// no rounding error builds up.
constexpr float kDt = 1.f / 60.f;
constexpr int kPlayerLayer = 0;
constexpr int kZombieLayer = 13;
constexpr int kSenseLayer = 14;

// The fixed seed gives ours and raw the same spawns. Numbers are drawn in order, x before z for
// each point, so a smaller crowd is a prefix of a larger one: spawns(30) equals the first 30
// entries of spawns(300).
std::vector<Vec3> spawns(std::size_t n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-28.f, 28.f);
    std::vector<Vec3> out(n);
    for (Vec3& p : out)
        p = {d(rng), 0.f, d(rng)};
    return out;
}

// Zombie i walks a 3 m circle about its spawn at 2 m/s; the player a 15 m circle at 4 m/s.
Vec3 zombie_at(const Vec3& spawn, std::size_t i, int frame) {
    // Angular speed is speed over radius: 2 m/s on 3 m is 2/3 rad/s, a lap in about 565 frames.
    // Adding i radians puts neighbours at different points of their circles. At frame 0 zombie 0
    // stands 3 m along x from its spawn, not on it.
    float a = frame * kDt * (2.f / 3.f) + static_cast<float>(i);
    return spawn + Vec3{3.f * std::cos(a), 0, 3.f * std::sin(a)};
}
// 4 m/s on a 15 m radius is 4/15 rad/s, a lap in about 1,414 frames. The result is at foot height;
// callers add the eye or capsule offset themselves.
Vec3 player_at(int frame) {
    float a = frame * kDt * (4.f / 15.f);
    return {15.f * std::cos(a), 0, 15.f * std::sin(a)};
}
// The tangent of player_at's circle at the same frame. It has unit length, which the raw ray cast
// relies on when it scales it by the ray length.
Vec3 player_heading(int frame) {
    float a = frame * kDt * (4.f / 15.f);
    return {-std::sin(a), 0, std::cos(a)};
}

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// --- ours ---

struct Counter : Component {
    // Enters and exits go into one sum, to match the raw side, whose diff also adds one for
    // either.
    long events = 0;
    void on_trigger_enter(Collider&) override { ++events; }
    void on_trigger_exit(Collider&) override { ++events; }
};

struct OurScene {
    Host host;
    PhysicsWorld& world = host.service<PhysicsWorld>();
    std::vector<Vec3> homes;
    std::vector<Object*> zombies;
    Object* player = nullptr;
    Counter* counter = nullptr;
    int frame = 0;

    // The frame number goes up before the poses are set, so the first step shows frame 1.
    // RawTriggers::step does the same; changing one side alone would shift its path by a frame and
    // could make the event counts differ.
    void move() {
        ++frame;
        // Moves just the root objects; a Notice child has no position set and is carried along by
        // its parent.
        for (std::size_t i = 0; i < zombies.size(); ++i)
            zombies[i]->set_position(zombie_at(homes[i], i, frame));
        player->set_position(player_at(frame));
    }
    // Runs the Triggers phase directly instead of a whole host frame, so the timing covers moving
    // the objects and the trigger work but no other frame phases.
    void step() {
        move();
        world.step(FramePhase::Triggers);
    }
};

// The height of 1.8 includes both caps, and the centre at 0.9 puts the capsule's lowest point at
// the object's origin. The raw scenes must describe the same solid in Bullet's terms, so change
// them together.
Object& add_zombie_body(Host& host, const Vec3& at) {
    Object& z = host.create_object("Zombie");
    z.set_layer(kZombieLayer);
    z.set_position(at);
    auto& body = z.add_component<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.8f;
    body.center = {0, 0.9f, 0};
    return z;
}

std::unique_ptr<OurScene> our_bodies_vs_trigger(std::size_t n) {
    auto s = std::make_unique<OurScene>();
    s->homes = spawns(n);
    for (const Vec3& p : s->homes)
        s->zombies.push_back(&add_zombie_body(s->host, p));
    s->player = &s->host.create_object("Player");
    auto& zone = s->player->add_component<SphereCollider>();
    zone.isTrigger = true;
    zone.radius = 10.f;
    s->counter = &s->player->add_component<Counter>();
    return s;
}

std::unique_ptr<OurScene> our_zombie_triggers(std::size_t n) {
    auto s = std::make_unique<OurScene>();
    PhysicsWorld& w = s->world;
    // The attack spheres share layer 13 with the capsules, so without this each sphere would also
    // be tested against the other zombies' bodies. The raw scene's masks leave those pairs out.
    w.ignore_layer_collision(kZombieLayer, kZombieLayer);
    // Turns off 31 of the 32 pairings, including layer 14 with itself and with the zombies, which
    // leaves the player's layer as the one the notice volumes can touch.
    for (int l = 0; l < 32; ++l)
        if (l != kPlayerLayer) w.ignore_layer_collision(kSenseLayer, l);
    s->homes = spawns(n);
    for (const Vec3& p : s->homes) {
        Object& z = add_zombie_body(s->host, p);
        z.add_component<PhysicsBody>();
        auto& attack = z.add_component<SphereCollider>();
        attack.isTrigger = true;
        attack.radius = 1.2f;
        // A layer belongs to an object, not to a collider, so the notice volume needs a child
        // object to sit on another layer than the capsule and attack sphere.
        Object& notice = s->host.create_object("Notice", &z);
        notice.set_layer(kSenseLayer);
        auto& sense = notice.add_component<SphereCollider>();
        sense.isTrigger = true;
        sense.radius = 10.f;
        s->zombies.push_back(&z);
    }
    s->player = &s->host.create_object("Player");
    s->player->set_layer(kPlayerLayer);
    auto& capsule = s->player->add_component<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    // The one counter sits on the player, so a volume that starts or stops touching the player
    // adds one event. That corresponds to one raw pair appearing or disappearing.
    s->counter = &s->player->add_component<Counter>();
    return s;
}

// --- raw Bullet ---

struct RawWorld {
    // Declaration order matters: the dispatcher is built from config, and the world from all three
    // members above it. Shapes come before objects so that the objects, which point at them, are
    // destroyed first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // The objects vector is destroyed before the world, and the world's own destructor visits the
    // objects still registered with it. Taking them out first keeps it from reading freed memory.
    ~RawWorld() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
    // The returned pointer stays owned by this struct. Shapes may be shared between objects, and
    // the position is that of the shape's centre, so callers add any offset from the feet.
    btCollisionObject* add(btCollisionShape* shape, const Vec3& at, int group, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        // The index in the objects vector becomes the object's id, taken before the push.
        // RawTriggers::step builds its pair keys from it, so ids must be unique and not negative.
        o->setUserIndex(static_cast<int>(objects.size()));
        world.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    template <class S, class... A>
    S* shape(A... args) {
        shapes.push_back(std::make_unique<S>(args...));
        return static_cast<S*>(shapes.back().get());
    }
    // Setting the transform does not touch the broadphase; the second call refreshes the object's
    // box there. Without it, pairs would be found from the old position.
    void place(btCollisionObject* o, const Vec3& at) {
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        world.updateSingleAabb(o);
    }
};

struct RawTriggers {
    // Bits for Bullet's group and mask filter. Two objects pair up only when each one's group is
    // in the other's mask, so both sides of a wanted pair have to name each other.
    enum : int { Body = 1, Trigger = 2, Player = 4, ZombieTrigger = 8 };
    RawWorld raw;
    std::vector<Vec3> homes;
    std::vector<btCollisionObject*> zombies;  // each zombie's objects, in the order they move
    std::vector<std::size_t> zombie_of;       // zombies[k] belongs to zombie zombie_of[k]
    // Parallel to zombies: where the shape's centre lies relative to the zombie's feet, since a
    // Bullet object has its origin at the centre of its shape.
    std::vector<Vec3> offsets;
    btCollisionObject* player = nullptr;
    Vec3 player_offset;
    // Pair keys touching in the previous and the current frame. After a step, last is sorted, free
    // of duplicates and holds the newest contacts; the diff depends on that order.
    std::vector<uint64_t> last, now;
    long events = 0;
    int frame = 0;

    void step() {
        ++frame;
        for (std::size_t k = 0; k < zombies.size(); ++k) {
            std::size_t i = zombie_of[k];
            raw.place(zombies[k], zombie_at(homes[i], i, frame) + offsets[k]);
        }
        raw.place(player, player_at(frame) + player_offset);
        btCollisionDispatcher& d = raw.dispatcher;
        // Manifolds keep contact points between dispatches. Emptying them first means the points
        // read below come from this frame's narrowphase alone.
        for (int i = 0; i < d.getNumManifolds(); ++i)
            d.getManifoldByIndexInternal(i)->clearManifold();
        raw.broadphase.calculateOverlappingPairs(&d);
        d.dispatchAllCollisionPairs(raw.broadphase.getOverlappingPairCache(),
                                    raw.world.getDispatchInfo(), &d);
        now.clear();
        for (int i = 0; i < d.getNumManifolds(); ++i) {
            const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            bool touching = false;
            // A manifold can hold points of shapes that are close but still apart, with a distance
            // of zero or more. One penetrating point is enough to count the pair as touching.
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() < 0;
            if (!touching) continue;
            uint64_t a = static_cast<uint64_t>(m->getBody0()->getUserIndex());
            uint64_t b = static_cast<uint64_t>(m->getBody1()->getUserIndex());
            // Puts the smaller id in the high half, so a pair has one key whichever body Bullet
            // lists first: ids 5 and 2 give 2 << 32 | 5 either way.
            now.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        // Walks both sorted lists at once. A key found only in last is an exit, one only in now is
        // an enter, and one in both is no event. With last {2, 5} and now {5, 7}, 2 leaves, 5
        // stays and 7 enters: two events. The size checks come first so that neither list is read
        // past its end.
        std::size_t i = 0, j = 0;
        while (i < last.size() || j < now.size()) {
            if (j == now.size() || (i < last.size() && last[i] < now[j]))
                ++events, ++i;
            else if (i == last.size() || now[j] < last[i])
                ++events, ++j;
            else
                ++i, ++j;
        }
        // Swapping instead of copying keeps both buffers' memory for later frames; the old content
        // is cleared in the next step.
        last.swap(now);
    }
};

std::unique_ptr<RawTriggers> raw_bodies_vs_trigger(std::size_t n) {
    auto s = std::make_unique<RawTriggers>();
    s->homes = spawns(n);
    // Bullet's capsule height is the cylinder part without the caps: 1.0 + 2 x 0.4 gives the 1.8 m
    // of add_zombie_body.
    auto* capsule = s->raw.shape<btCapsuleShape>(0.4f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        s->zombies.push_back(
            s->raw.add(capsule, s->homes[i], RawTriggers::Body, RawTriggers::Trigger));
        s->zombie_of.push_back(i);
        s->offsets.push_back({0, 0.9f, 0});
    }
    s->player =
        s->raw.add(s->raw.shape<btSphereShape>(10.f), {}, RawTriggers::Trigger, RawTriggers::Body);
    // Marks the sphere as a sensor. Its contacts still reach the manifolds, which is where step
    // looks for them.
    s->player->setCollisionFlags(s->player->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    return s;
}

std::unique_ptr<RawTriggers> raw_zombie_triggers(std::size_t n) {
    auto s = std::make_unique<RawTriggers>();
    s->homes = spawns(n);
    auto* capsule = s->raw.shape<btCapsuleShape>(0.4f, 1.0f);
    auto* attack = s->raw.shape<btSphereShape>(1.2f);
    auto* notice = s->raw.shape<btSphereShape>(10.f);
    for (std::size_t i = 0; i < n; ++i) {
        // The zombie's own body pairs with nothing; its two volumes with the player only.
        s->zombies.push_back(s->raw.add(capsule, s->homes[i], RawTriggers::Body, 0));
        s->offsets.push_back({0, 0.9f, 0});
        for (btCollisionShape* v :
             {static_cast<btCollisionShape*>(attack), static_cast<btCollisionShape*>(notice)}) {
            btCollisionObject* o =
                s->raw.add(v, s->homes[i], RawTriggers::ZombieTrigger, RawTriggers::Player);
            o->setCollisionFlags(o->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s->zombies.push_back(o);
            s->offsets.push_back({});
        }
        // The zombie added three objects, so its index is repeated three times to keep zombies,
        // offsets and zombie_of the same length. Zombie 2 owns entries 6, 7 and 8.
        s->zombie_of.insert(s->zombie_of.end(), 3, i);
    }
    s->player = s->raw.add(capsule, {}, RawTriggers::Player, RawTriggers::ZombieTrigger);
    s->player_offset = {0, 0.9f, 0};
    return s;
}

// Both sides run the same frames first; their event counts must agree (ours counts each event
// once at the player, raw once per pair).
template <class Ours, class Raw>
bool same_work(Ours make_ours, Raw make_raw, std::size_t n) {
    auto ours = make_ours(n);
    auto raw = make_raw(n);
    int frames = n > 1000 ? 20 : 240;  // raw Bullet takes a third of a second a frame at 3,000
    for (int f = 0; f < frames; ++f) {
        ours->step();
        raw->step();
    }
    // Also asks for at least one event, since two scenes in which nothing ever touched would agree
    // as well.
    return ours->counter->events == raw->events && raw->events > 0;
}

template <class Make>
void run_ours(benchmark::State& state, Make make) {
    auto s = make(static_cast<std::size_t>(state.range(0)));
    for (int f = 0; f < 60; ++f)
        s->step();
    // Baseline taken after 60 warm-up steps, so the burst of enters from volumes that overlap at
    // the start stays out of the per-frame average.
    long before = s->counter->events;
    for (auto _ : state)
        s->step();
    state.counters["events/frame"] = benchmark::Counter(
        static_cast<double>(s->counter->events - before) / static_cast<double>(state.iterations()));
    state.counters["contacts"] = static_cast<double>(s->world.contact_count());
}

template <class Make>
void run_raw(benchmark::State& state, Make make) {
    auto s = make(static_cast<std::size_t>(state.range(0)));
    for (int f = 0; f < 60; ++f)
        s->step();
    long before = s->events;
    for (auto _ : state)
        s->step();
    state.counters["events/frame"] = benchmark::Counter(static_cast<double>(s->events - before) /
                                                        static_cast<double>(state.iterations()));
    // The pairs touching in the final step, a snapshot rather than an average, just as run_ours
    // reads its contact count once at the end.
    state.counters["contacts"] = static_cast<double>(s->last.size());
}

void BM_BodiesVsPlayerTrigger_Ours(benchmark::State& state) {
    run_ours(state, our_bodies_vs_trigger);
}
void BM_BodiesVsPlayerTrigger_Raw(benchmark::State& state) {
    run_raw(state, raw_bodies_vs_trigger);
}
void BM_ZombieTriggersVsPlayer_Ours(benchmark::State& state) {
    run_ours(state, our_zombie_triggers);
}
void BM_ZombieTriggersVsPlayer_Raw(benchmark::State& state) {
    run_raw(state, raw_zombie_triggers);
}

// Not a timing: fails when ours and raw Bullet count different events over the same frames.
void BM_SameEvents(benchmark::State& state) {
    auto n = static_cast<std::size_t>(state.range(0));
    // Runs before the timed loop, so the reported time says nothing about the comparison. The
    // second scene is skipped if the first already disagrees.
    bool same = same_work(our_bodies_vs_trigger, raw_bodies_vs_trigger, n) &&
                same_work(our_zombie_triggers, raw_zombie_triggers, n);
    for (auto _ : state)
        benchmark::DoNotOptimize(same);
    if (!same) state.SkipWithError("ours and raw Bullet disagree on the events");
}
// One fixed iteration, because the loop body costs almost nothing and the library would otherwise
// call the function again with ever larger counts, repeating the slow comparison.
BENCHMARK(BM_SameEvents)->Arg(30)->Arg(300)->Arg(3000)->Iterations(1);

BENCHMARK(BM_BodiesVsPlayerTrigger_Ours)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_BodiesVsPlayerTrigger_Raw)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_ZombieTriggersVsPlayer_Ours)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_ZombieTriggersVsPlayer_Raw)->Arg(30)->Arg(300)->Arg(3000);

// --- ray cast all ---

constexpr std::size_t kRayColliders = 3000;
constexpr int kRays = 60;
constexpr float kRayLength = 50.f;

// Half extents, as Bullet's box shape takes them. Our collider wants full sizes and doubles them:
// a half of {1.5, 1, 1.5} becomes {3, 2, 3}.
struct ArenaBox {
    Vec3 centre, half;
};
const ArenaBox kBoxes[] = {
    {{-7, 0, -7}, {1.5f, 1, 1.5f}}, {{7, 0, -7}, {2, 1, 1}},   {{7, 0, 7}, {1.5f, 1, 1.5f}},
    {{-7, 0, 7}, {1, 1, 2}},        {{22, 0, 0}, {2, 1, 3}},   {{-22, 0, 0}, {2, 1, 3}},
    {{0, 0, 22}, {3, 1, 2}},        {{0, 0, -22}, {3, 1, 2}},  {{15, 0, 20}, {1, 1, 1}},
    {{-15, 0, -20}, {1, 1, 1}},     {{-15, 0, 20}, {1, 1, 1}}, {{15, 0, -20}, {1, 1, 1}},
};
// Taken off kRayColliders on both sides, so 12 boxes and 2,988 capsules make up the 3,000.
constexpr std::size_t kBoxCount = sizeof(kBoxes) / sizeof(kBoxes[0]);

struct Ray {
    Vec3 origin, direction;
};
// One ray per second of walking (60 frames), about two and a half laps in total. The first starts
// at (15, 1.6, 0) and points along +z.
std::vector<Ray> rays() {
    std::vector<Ray> out;
    for (int f = 0; f < kRays; ++f)
        out.push_back({player_at(f * 60) + Vec3{0, 1.6f, 0}, player_heading(f * 60)});
    return out;
}

void BM_RaycastAll_Ours(benchmark::State& state) {
    Host host;
    PhysicsWorld& world = host.service<PhysicsWorld>();
    world.set_auto_sync(state.range(0) != 0);
    std::vector<Vec3> at = spawns(kRayColliders - kBoxCount);
    for (const Vec3& p : at)
        add_zombie_body(host, p);
    for (const ArenaBox& b : kBoxes) {
        Object& o = host.create_object("Box");
        o.set_position(b.centre);
        o.add_component<BoxCollider>().size = b.half * 2.f;
    }
    // With auto sync off, this is what brings the colliders to their objects' positions before the
    // queries; nothing moves afterwards.
    world.sync_transforms();
    std::vector<Ray> rs = rays();
    RaycastHit hits[256];
    std::size_t total = 0;
    for (auto _ : state) {
        for (const Ray& r : rs) {
            std::size_t n = world.raycast_all(r.origin, r.direction, kRayLength, hits);
            total += n;
            benchmark::DoNotOptimize(hits[0].distance);
        }
    }
    // Compare this with the same counter of the raw run: no code checks that the two agree, and a
    // difference would mean the timings cover different work.
    state.counters["hits/ray"] =
        static_cast<double>(total) / static_cast<double>(state.iterations() * kRays);
}

struct RawAllHits : btCollisionWorld::RayResultCallback {
    struct Hit {
        float fraction;
        const btCollisionObject* object;
        btVector3 normal;
    };
    // A reference to the caller's vector, which must outlive the callback. Reusing it across rays
    // avoids allocating for each one.
    std::vector<Hit>& hits;
    explicit RawAllHits(std::vector<Hit>& h) : hits(h) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_space) override {
        // Bullet may hand over the normal in the object's own space; it is then rotated into world
        // space, so the stored normals share one frame.
        btVector3 n =
            world_space ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitFraction, r.m_collisionObject, n});
        m_collisionObject = r.m_collisionObject;
        // Bullet takes the returned value as the new limit of the ray. This class never lowers
        // m_closestHitFraction, so it stays at 1 and farther objects are still reported; returning
        // the hit's own fraction would cut them off.
        return m_closestHitFraction;
    }
};

void BM_RaycastAll_Raw(benchmark::State& state) {
    RawWorld raw;
    auto* capsule = raw.shape<btCapsuleShape>(0.4f, 1.0f);
    for (const Vec3& p : spawns(kRayColliders - kBoxCount))
        raw.add(capsule, p + Vec3{0, 0.9f, 0}, 1, -1);
    for (const ArenaBox& b : kBoxes)
        raw.add(raw.shape<btBoxShape>(bt(b.half)), b.centre, 1, -1);
    std::vector<Ray> rs = rays();
    std::vector<RawAllHits::Hit> hits;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const Ray& r : rs) {
            hits.clear();
            RawAllHits cb(hits);
            raw.world.rayTest(bt(r.origin), bt(r.origin + r.direction * kRayLength), cb);
            // Bullet reports hits in no promised order. The sort belongs inside the timing because
            // our call already delivers them nearest first.
            std::sort(hits.begin(), hits.end(),
                      [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
            total += hits.size();
            benchmark::DoNotOptimize(hits.data());
        }
    }
    state.counters["hits/ray"] =
        static_cast<double>(total) / static_cast<double>(state.iterations() * kRays);
}

// What a sync costs when nothing moved: the price of the auto sync before a query.
void BM_SyncNothingMoved(benchmark::State& state) {
    Host host;
    PhysicsWorld& world = host.service<PhysicsWorld>();
    for (const Vec3& p : spawns(static_cast<std::size_t>(state.range(0))))
        add_zombie_body(host, p);
    // The first sync deals with the newly created colliders, so the loop measures only calls that
    // find nothing changed.
    world.sync_transforms();
    for (auto _ : state)
        world.sync_transforms();
    // Counts colliders, not calls, so the rate can be compared between 300 and 3,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncNothingMoved)->Arg(300)->Arg(3000);

// Arg: 1 = syncing before every query (the default), 0 = auto sync off.
BENCHMARK(BM_RaycastAll_Ours)->Arg(1)->Arg(0);
BENCHMARK(BM_RaycastAll_Raw);

}  // namespace
}  // namespace gw
