/*
 * Checks the physics world's ray, line, sphere cast and overlap queries, and that colliders stand
 * where their objects do. The Queries tests share a corridor of shapes along +z, loaded afresh
 * before each test, so expected distances can be worked out from its centres and sizes. The later
 * tests build their own scenes to follow colliders through changes of parent, scale, rotation and
 * thread count. Queries normally pick up moved objects by themselves; with auto sync off,
 * sync_transforms has to be called first.
 */
#include "physics_fixture.hpp"
#include "platform/host/jobs.hpp"

namespace gw::test {
namespace {

// Absolute tolerance in scene units for ray results; the sphere casts below allow a wider 0.01.
constexpr float kTol = 2e-3f;

// Along +z from the origin: a sphere, a trigger, a capsule lying across, a box on layer 13,
// a level mesh wall. Written out of order so that creation order and distance differ.
const char* kCorridor = R"([
  {"name": "Wall", "position": [0, 0, 20], "components": [
     {"type": "MeshCollider", "mesh": {
        "vertices": [[-5, -5, 0], [5, -5, 0], [5, 5, 0], [-5, 5, 0]],
        "triangles": [0, 1, 2, 0, 2, 3]}}]},
  {"name": "Crate", "layer": 13, "position": [0, 0, 12], "components": [
     {"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Ball", "position": [0, 0, 4], "components": [{"type": "SphereCollider", "radius": 1}]},
  {"name": "Pipe", "position": [0, 0, 8], "components": [
     {"type": "CapsuleCollider", "radius": 0.5, "height": 6, "direction": "X"}]},
  {"name": "Sensor", "position": [0, 0, 6], "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 0.5}]}
])";

// GoogleTest builds a new fixture, and with it a new world, for each test, so a test may move,
// disable or destroy corridor objects without affecting the others.
class Queries : public PhysicsTest {
  protected:
    void SetUp() override { w.load(kCorridor); }
    std::vector<std::string> names(std::span<const RaycastHit> hits) {
        std::vector<std::string> out;
        // A hit whose object handle is empty becomes "?", so a comparison of names fails readably
        // instead of following an empty handle.
        for (const RaycastHit& h : hits)
            out.push_back(h.object ? h.object->name() : "?");
        return out;
    }
};

TEST_F(Queries, RaycastGivesTheNearestHitWithPointNormalDistanceAndCollider) {
    RaycastHit hit;
    // The direction has length 2, yet the expected distance is 3, from the origin to the ball's
    // near side at 4 - 1. Distances are therefore in world units, not multiples of the direction
    // vector.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.object.get(), &at("/Ball"));
    EXPECT_EQ(hit.collider.get(), at("/Ball").get_component<SphereCollider>());
    EXPECT_NEAR(hit.distance, 3, kTol);
    EXPECT_NEAR(hit.point.z, 3, kTol);
    EXPECT_NEAR(hit.normal.z, -1, kTol);

    struct Case {
        const char* what;
        Vec3 origin;
        float max_distance;
        uint32_t mask;
        QueryTriggers triggers;
        const char* hit;  // null: no hit
        float distance;
    };
    // Distances count from each row's origin. Starting at z = 4, inside the ball, the ray does not
    // report the ball: the pipe's near side is at 8 - 0.5 = 7.5, giving 3.5, and with triggers the
    // sensor's is at 5.5, giving 1.5. The crate's face is at 12 - 1 = 11, and the wall is 20 - 14
    // = 6 away.
    const Case cases[] = {
        {"stops short", {0, 0, 0}, 2.9f, kAllLayers, QueryTriggers::Ignore, nullptr, 0},
        {"reaches exactly", {0, 0, 0}, 3.01f, kAllLayers, QueryTriggers::Ignore, "Ball", 3},
        {"from inside the ball", {0, 0, 4}, 100, kAllLayers, QueryTriggers::Ignore, "Pipe", 3.5f},
        {"triggers when asked", {0, 0, 4}, 100, kAllLayers, QueryTriggers::Collide, "Sensor", 1.5f},
        {"mask of layer 13 only", {0, 0, 0}, 100, 1u << 13, QueryTriggers::Ignore, "Crate", 11},
        {"mesh wall", {0, 0, 14}, 100, kAllLayers, QueryTriggers::Ignore, "Wall", 6},
        {"empty mask", {0, 0, 0}, 100, 0, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit h;
        bool got = physics().raycast(c.origin, {0, 0, 1}, h, c.max_distance, c.mask, c.triggers);
        // A mismatch ends the test here, because the checks below read the hit's object, which a
        // miss does not supply.
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(h.object->name(), c.hit);
        EXPECT_NEAR(h.distance, c.distance, kTol);
    }
    // A zero vector cannot be normalised, so the query has to answer false.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
}

TEST_F(Queries, RaycastHitsTheFaceItMeetsWithItsNormal) {
    RaycastHit hit;
    // Down onto the lying capsule's rounded end at x = 3 (the end cap's top at x = 2.5).
    ASSERT_TRUE(physics().raycast({2.5f, 5, 8}, {0, -1, 0}, hit));
    // The pipe's height of 6 includes its round ends: it spans x from -3 to 3, and the straight
    // part stops 0.5 short, at 2.5. There the top is still a full radius above the axis.
    EXPECT_NEAR(hit.point.y, 0.5f, kTol);
    EXPECT_NEAR(hit.normal.y, 1, kTol);
    // Sideways onto the crate: the normal faces the ray's origin.
    ASSERT_TRUE(physics().raycast({-10, 0.5f, 12}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Crate");
    EXPECT_NEAR(hit.point.x, -1, kTol);
    EXPECT_NEAR(hit.normal.x, -1, kTol);
    // The back of the mesh wall is hit too.
    ASSERT_TRUE(physics().raycast({0, 0, 30}, {0, 0, -1}, hit, 100, 1u << 0));
    EXPECT_EQ(hit.object->name(), "Wall");
    // The ray comes from beyond the wall, so the normal points to +z, back towards where it
    // started.
    EXPECT_NEAR(hit.normal.z, 1, kTol);
}

TEST_F(Queries, RaycastAllReportsEveryColliderNearestFirstWithinTheDistance) {
    RaycastHit hits[8];
    std::size_t n = physics().raycast_all({0, 0, 0}, {0, 0, 1}, 100, hits);
    // The scene creates the wall and crate before the ball and pipe, so this order can only come
    // from sorting by distance.
    EXPECT_EQ(names({hits, n}), (Lines{"Ball", "Pipe", "Crate", "Wall"}));
    // From the origin along +z, a point's z is its distance. The comparison is exact, so the two
    // values must agree to the last bit.
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(hits[i].point.z, hits[i].distance);
    EXPECT_NEAR(hits[1].distance, 7.5f, kTol);
    EXPECT_NEAR(hits[3].distance, 20, kTol);

    struct Case {
        const char* what;
        float max_distance;
        std::size_t capacity;
        uint32_t mask;
        QueryTriggers triggers;
        Lines names;
    };
    // With room for two, the result must be the two nearest, not the first two met; the wall and
    // crate were created first and would expose the difference.
    const Case cases[] = {
        {"cut at 10 m", 10, 8, kAllLayers, QueryTriggers::Ignore, {"Ball", "Pipe"}},
        {"room for two: the two nearest",
         100,
         2,
         kAllLayers,
         QueryTriggers::Ignore,
         {"Ball", "Pipe"}},
        {"with triggers",
         100,
         8,
         kAllLayers,
         QueryTriggers::Collide,
         {"Ball", "Sensor", "Pipe", "Crate", "Wall"}},
        {"layer 0 only", 100, 8, 1u, QueryTriggers::Ignore, {"Ball", "Pipe", "Wall"}},
        {"zero length", 0, 8, kAllLayers, QueryTriggers::Collide, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The span's length is the capacity. The array is reused between rows, so only the first
        // got entries belong to this query.
        std::size_t got = physics().raycast_all({0, 0, 0}, {0, 0, 1}, c.max_distance,
                                                std::span(hits, c.capacity), c.mask, c.triggers);
        EXPECT_EQ(names({hits, got}), c.names);
    }
}

TEST_F(Queries, RaycastAllReportsAMeshOnceAtItsNearestCrossing) {
    // A closed box of triangles: a ray through it crosses two faces.
    w.load(
        R"([{"name": "Hut", "position": [0, 0, 40], "components": [{"type": "MeshCollider", "mesh": {
      "vertices": [[-1,-1,-1],[1,-1,-1],[1,1,-1],[-1,1,-1],[-1,-1,1],[1,-1,1],[1,1,1],[-1,1,1]],
      "triangles": [0,1,2, 0,2,3, 4,6,5, 4,7,6, 0,4,5, 0,5,1, 3,2,6, 3,6,7, 0,3,7, 0,7,4, 1,5,6, 1,6,2]}}]}])");
    RaycastHit hits[4];
    // The ray starts at z = 30, past all of the corridor, whose farthest collider is at 20. The
    // hut's faces lie at 39 and 41, so the one hit reported is 39 - 30 = 9 away.
    std::size_t n = physics().raycast_all({0, 0, 30}, {0, 0, 1}, 100, hits);
    ASSERT_EQ(names({hits, n}), Lines{"Hut"});
    EXPECT_NEAR(hits[0].distance, 9, kTol);
}

TEST_F(Queries, LinecastTellsWhetherAnythingLiesBetweenTwoPoints) {
    RaycastHit hit;
    EXPECT_TRUE(physics().linecast({0, 0, 0}, {0, 0, 5}, kAllLayers, QueryTriggers::Ignore, &hit));
    EXPECT_EQ(hit.object->name(), "Ball");
    EXPECT_FALSE(physics().linecast({0, 0, 0}, {0, 0, 2.9f})) << "ends before the ball";
    EXPECT_FALSE(physics().linecast({0, 6, 0}, {0, 6, 30})) << "passes above everything";
    // The segment fits in the gap between the ball's far side at z = 5 and the pipe's near side at
    // 7.5. The sensor, from 5.5 to 6.5, is all it crosses, so the answer depends on the trigger
    // setting alone.
    EXPECT_FALSE(physics().linecast({0, 0, 5.2f}, {0, 0, 6.8f})) << "only the trigger between";
    EXPECT_TRUE(physics().linecast({0, 0, 5.2f}, {0, 0, 6.8f}, kAllLayers, QueryTriggers::Collide));
    EXPECT_FALSE(physics().linecast({1, 1, 1}, {1, 1, 1})) << "a point is no line";
}

TEST_F(Queries, SphereCastGivesHowFarTheSphereTravelled) {
    RaycastHit hit;
    ASSERT_TRUE(physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Ball");
    // The distance is how far the sphere's centre moves: 3 - 0.5 = 2.5. The hit point is where the
    // surfaces touch, at z = 3.
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
    EXPECT_NEAR(hit.point.z, 3, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 0.01f);

    struct Case {
        const char* what;
        Vec3 origin;
        float radius;
        float max_distance;
        const char* hit;
        float distance;
    };
    // A sphere hits when its radius plus the ball's exceeds the 1.4 offset: 0.3 + 1 = 1.3 misses,
    // 0.5 + 1 = 1.5 touches after 4 - sqrt(2.25 - 1.96), about 3.46. A collider overlapped at the
    // start is skipped: from z = 10.8 a radius of 0.5 already reaches past the crate's face at 11,
    // so the wall is next, at 20 - 0.5 - 10.8 = 8.7.
    const Case cases[] = {
        // Passing the ball 1.4 m off its centre: a 0.3 m sphere misses it, a 0.5 m one grazes it.
        {"thin sphere passes beside the ball", {1.4f, 0, 0}, 0.3f, 5, nullptr, 0},
        {"wide sphere grazes it",
         {1.4f, 0, 0},
         0.5f,
         5,
         "Ball",
         4 - std::sqrt(1.5f * 1.5f - 1.4f * 1.4f)},
        {"too short", {0, 0, 0}, 0.5f, 2.4f, nullptr, 0},
        {"starts inside the ball: the next one", {0, 0, 4}, 0.2f, 100, "Pipe", 3.3f},
        {"starts overlapping the crate's face", {0, 0, 10.8f}, 0.5f, 100, "Wall", 8.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit h;
        bool got = physics().sphere_cast(c.origin, c.radius, {0, 0, 1}, h, c.max_distance);
        // The message reads the object's name only after a hit, since a miss leaves no object to
        // ask.
        ASSERT_EQ(got, c.hit != nullptr) << (got ? h.object->name() : "");
        if (got) {
            EXPECT_EQ(h.object->name(), c.hit);
            EXPECT_NEAR(h.distance, c.distance, 0.01f);
        }
    }
}

TEST_F(Queries, OverlapSphereListsCollidersInCreationOrder) {
    Collider* found[8];
    // The sphere spans z from 3.4 to 8.6, which reaches the ball, ending at 5, and the pipe,
    // starting at 7.5, but not the crate at 11.
    std::size_t n = physics().overlap_sphere({0, 0, 6}, 2.6f, found);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(found[0]->object().name(), "Ball");
    EXPECT_EQ(found[1]->object().name(), "Pipe");
    n = physics().overlap_sphere({0, 0, 6}, 2.6f, found, kAllLayers, QueryTriggers::Collide);
    EXPECT_EQ(n, 3u);
    // The sensor sits at the sphere's very centre yet comes last, because it was created last;
    // nearness plays no part in the order.
    EXPECT_EQ(found[2]->object().name(), "Sensor");
    // With room for one, the result is the number written, not the number that overlap.
    EXPECT_EQ(physics().overlap_sphere({0, 0, 6}, 2.6f, std::span(found, 1)), 1u);
    EXPECT_EQ(physics().overlap_sphere({0, 0, 12}, 0.1f, found, 1u), 0u) << "crate is on 13";
    // The small sphere lies wholly inside the crate, touching none of its faces, and still counts
    // as overlapping.
    EXPECT_EQ(physics().overlap_sphere({0, 0, 12}, 0.1f, found, 1u << 13), 1u);
}

TEST_F(Queries, QueriesSeeObjectsWhereTheyAreNow) {
    RaycastHit hit;
    // Moves the ball's near side to 1.5 - 1 = 0.5. The following steps take away the nearest
    // collider each time, so the next one along must answer.
    at("/Ball").set_position({0, 0, 1.5f});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 0.5f, kTol) << "moved objects are synced before a query";
    get<SphereCollider>("/Ball").set_enabled(false);
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Pipe") << "a disabled collider is not hit";
    at("/Pipe").set_active(false);
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Crate") << "nor one on an inactive object";

    // With auto sync off, a query sees the last sync.
    physics().set_auto_sync(false);
    // The crate's near side would now be at z = 1, but until the sync the query still finds it at
    // 12 - 1 = 11.
    at("/Crate").set_position({0, 0, 2});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 11, kTol);
    physics().sync_transforms();
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 1, kTol);
}

// Triggers are searched apart from solid colliders: one that stops or starts being a trigger
// must be found where its flag now puts it.
TEST_F(Queries, ACollidersTriggerFlagTakesEffectAtTheNextQuery) {
    // Casts from the ball's centre, where the ball itself is not reported, so the sensor or the
    // pipe behind it must be first.
    auto first = [&](QueryTriggers t) {
        RaycastHit hit;
        return physics().raycast({0, 0, 4}, {0, 0, 1}, hit, 100, kAllLayers, t)
                   ? hit.object->name()
                   : std::string("none");
    };
    auto& sensor = get<SphereCollider>("/Sensor");
    sensor.isTrigger = false;
    // The flag is a plain field, so each assignment is followed by this call to announce the
    // change before the next query.
    sensor.settings_changed();
    EXPECT_EQ(first(QueryTriggers::Ignore), "Sensor") << "now solid";
    sensor.isTrigger = true;
    sensor.settings_changed();
    EXPECT_EQ(first(QueryTriggers::Ignore), "Pipe") << "a trigger again";
    EXPECT_EQ(first(QueryTriggers::Collide), "Sensor");
    RaycastHit hits[8];
    // A sensor left behind among the solid colliders as well would be reported twice and make this
    // 5.
    EXPECT_EQ(
        physics().raycast_all({0, 0, 4}, {0, 0, 1}, 100, hits, kAllLayers, QueryTriggers::Collide),
        4u)
        << "sensor, pipe, crate, wall";
    Collider* found[4];
    EXPECT_EQ(physics().overlap_sphere({0, 0, 6}, 0.2f, found, kAllLayers, QueryTriggers::Collide),
              1u);
    // Asked without triggers, the same spot must be empty again, which shows that the sensor
    // really left the solid set.
    EXPECT_EQ(physics().overlap_sphere({0, 0, 6}, 0.2f, found), 0u);
}

TEST_F(Queries, AHitOutlivesItsColliderAsEmptyHandles) {
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    w.host.destroy(at("/Ball"));
    // Runs a frame after destroy before looking at the handles, so the removal has taken effect. A
    // hit kept across frames must have its handles checked with valid() before use.
    w.host.frame();
    EXPECT_FALSE(hit.collider.valid());
    EXPECT_FALSE(hit.object.valid());
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Pipe");
}

// A collider is placed from every ancestor's placement, through changes of parent: under an
// object made after it, away from a parent that is then destroyed, and by a middle object that
// has no collider of its own.
TEST_F(PhysicsTest, CollidersFollowEveryAncestorThroughChangesOfParent) {
    w.load(R"([
      {"name": "Arm", "position": [0, 0, 10], "children": [
         {"name": "Elbow", "children": [
            {"name": "Hand", "position": [0, 0, 2], "components": [
               {"type": "SphereCollider", "radius": 0.5}]}]}]}
    ])");
    // Returns the z of the first hit along +z, or -1 for a miss, a value no real hit can have
    // because the ray starts at z = 0. Each expected value is the hand's centre less its radius,
    // such as 10 + 2 - 0.5 = 11.5 at the start.
    auto hit_z = [&] {
        RaycastHit hit;
        return physics().raycast({0, 0, 0}, {0, 0, 1}, hit) ? hit.point.z : -1.f;
    };
    EXPECT_NEAR(hit_z(), 11.5f, kTol);
    // The hand's centre goes to 10 + 3 + 2 = 15, though neither the hand nor the object at the top
    // was touched.
    at("/Arm/Elbow").set_local_position({0, 0, 3});  // the middle one carries the hand
    EXPECT_NEAR(hit_z(), 14.5f, kTol);
    at("/Arm/Elbow").set_euler({0, 180, 0});  // the hand swings round to z = 11
    EXPECT_NEAR(hit_z(), 10.5f, kTol);

    // Under an object made after it, which then moves.
    Object& holder = w.host.create_object("Holder");
    Object& hand = at("/Arm/Elbow/Hand");
    // Passing false keeps the local position, so the hand's world position changes with its
    // parent.
    hand.set_parent(&holder, false);  // at (0, 0, 2) under the holder at the origin
    EXPECT_NEAR(hit_z(), 1.5f, kTol);
    holder.set_position({0, 0, 30});
    EXPECT_NEAR(hit_z(), 31.5f, kTol);

    // Its old parents go; it stays with its new one, and moves under the old arm's successor.
    w.host.destroy(at("/Arm"));
    // The destruction takes its course in this frame. Had the hand stayed tied to its old parents,
    // it would disappear with them.
    w.host.frame();
    EXPECT_NEAR(hit_z(), 31.5f, kTol);
    Object& arm = w.host.create_object("Arm2");
    arm.set_position({0, 0, 5});
    // The holder keeps its local z of 30, so the hand ends at 5 + 30 + 2 = 37, two levels below
    // the object that moved it.
    holder.set_parent(&arm, false);
    EXPECT_NEAR(hit_z(), 36.5f, kTol);
    // Nothing moves here, so a query that refreshed colliders only on movement would still use the
    // old layer.
    hand.set_layer(13);
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 13)))
        << "its object's new layer";
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 13));
}

// The sync places colliders across the job system's workers; what they end up at must not
// depend on the thread count: a crowd of walkers (enough to be split among workers) and a chain
// of nested objects deeper than a worker places by itself.
TEST(PhysicsThreads, CollidersArePlacedAlikeOnOneThreadOrMany) {
    constexpr int kWalkers = 700, kDepth = 40;
    // Builds the same scene from scratch for a given thread count, moves it for four frames and
    // returns every distance measured, in a fixed order, so that two runs can be compared item by
    // item.
    auto run = [&](int threads) {
        PhysicsScene scene;
        Host& host = scene.w.host;
        host.service<Jobs>().set_threads(threads);
        std::vector<Object*> walkers;
        for (int i = 0; i < kWalkers; ++i) {
            Object& root = host.create_object("Walker");
            root.set_position(
                {static_cast<float>(i % 50) * 3.f, 0, static_cast<float>(i / 50) * 3.f});
            Object& body = host.create_object("Body");
            body.set_parent(&root, false);
            body.set_local_position({0, 1, 0});
            body.add_component<SphereCollider>().radius = 0.5f;
            walkers.push_back(&root);
        }
        Object& chain = host.create_object("Chain");
        chain.set_position({0, 0, -100});
        Object* link = &chain;
        // Each link sits one unit behind its parent and is turned 2 degrees more, so the end's
        // place depends on every ancestor; one left out or stale would shift it.
        for (int d = 0; d < kDepth; ++d) {
            Object& next = host.create_object("Link");
            next.set_parent(link, false);
            next.set_local_position({0, 0, -1});
            next.set_local_euler({0, 2, 0});
            link = &next;
        }
        // Only the last link has a collider, so placing it means going up through all 40
        // ancestors.
        link->add_component<SphereCollider>().radius = 0.25f;
        std::vector<float> seen;
        // Straight down onto each collider from where its object stands: found, and how far.
        auto look = [&] {
            // Each ray starts at y = 10 above the object's own x and z. A walker's sphere is
            // centred 1 up with radius 0.5, so it should be met after 8.5; a collider left at an
            // old place gives another distance or the -1 of a miss.
            auto probe = [&](const Vec3& p) {
                RaycastHit hit;
                seen.push_back(
                    scene.physics().raycast({p.x, 10, p.z}, {0, -1, 0}, hit) ? hit.distance : -1.f);
            };
            // Samples every 37th walker, 19 of the 700, which spreads the probes over the crowd.
            for (int i = 0; i < kWalkers; i += 37)
                probe(walkers[static_cast<std::size_t>(i)]->position());
            probe(link->position());
        };
        // The whole crowd moves in every frame, so each sync has the full load to share out, and
        // turning the chain's root swings every link below it.
        for (int frame = 0; frame < 4; ++frame) {
            for (std::size_t i = 0; i < walkers.size(); ++i)
                walkers[i]->set_position(walkers[i]->position() + Vec3{0.3f, 0, 0.1f * frame});
            chain.set_position(chain.position() + Vec3{0, 0, 0.5f});
            chain.set_euler({0, 10.f * frame, 0});
            host.frame();
            look();
        }
        return seen;
    };
    const std::vector<float> one = run(1);
    // Without this check, two runs that both missed everything would hold equal lists of -1 and
    // pass.
    for (float d : one)
        EXPECT_GT(d, 0.f) << "every collider was found where its object stands";
    // Compares the floats exactly, without a tolerance: splitting the work must not change even
    // the last bit.
    EXPECT_EQ(one, run(4));
}

TEST_F(PhysicsTest, ShapesFollowScaleRotationAndCentre) {
    w.load(R"([
      {"name": "Tall", "position": [0, 0, 10], "scale": [1, 3, 1], "components": [
         {"type": "CapsuleCollider", "radius": 0.5, "height": 2}]},
      {"name": "Turned", "position": [10, 0, 0], "rotation": [0, 45, 0], "components": [
         {"type": "BoxCollider", "size": [2, 2, 2]}]},
      {"name": "Offset", "position": [-10, 0, 0], "components": [
         {"type": "SphereCollider", "radius": 1, "center": [0, 5, 0]}]},
      {"name": "Level", "position": [0, -1, 0], "scale": [2, 1, 2], "components": [
         {"type": "MeshCollider", "boxes": [
            {"center": [0, 0, -20], "size": [1, 1, 1]},
            {"center": [-20, 0, 0], "size": [1, 1, 1], "rotation": [0, 45, 0]}]}]}
    ])");
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 10, 10}, {0, -1, 0}, hit));
    // The scaled height is 6, centred on y = 0, so the top is at 3.
    EXPECT_NEAR(hit.point.y, 3, kTol) << "height 2 scaled by 3 on its axis";
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {1, 0, 0}, hit));
    // The box's half width is 1, so its corner reaches sqrt(2) from the centre, and the ray meets
    // it at about 8.59.
    EXPECT_NEAR(hit.point.x, 10 - std::sqrt(2.f), kTol) << "the box's corner faces the ray";
    // The sphere's underside is at 5 - 1 = 4, which is 14 from the start: a length of 8 falls
    // short and 20 reaches it.
    EXPECT_FALSE(physics().raycast({-10, -10, 0}, {0, 1, 0}, hit, 8));
    ASSERT_TRUE(physics().raycast({-10, -10, 0}, {0, 1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 4, kTol) << "centre offset 5 up";
    // Scale 2 takes the box's centre from -20 to -40 and its half width from 0.5 to 1, so the near
    // face is at -39.
    ASSERT_TRUE(physics().raycast({0, -1, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.point.z, -39, kTol) << "a level box, its centre scaled with the level";
    // This box is scaled in the same way and turned 45 degrees, so its corner faces the ray at -40
    // + sqrt(2), about -38.59.
    ASSERT_TRUE(physics().raycast({0, -1, 0}, {-1, 0, 0}, hit));
    // Bullet's convex ray test converges less tightly on a corner inside a compound.
    EXPECT_NEAR(hit.point.x, -40 + std::sqrt(2.f), 0.01f) << "a turned level box, 2 m wide";
}

}  // namespace
}  // namespace gw::test
