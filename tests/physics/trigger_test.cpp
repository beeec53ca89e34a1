/*
 * Checks when trigger colliders report that another collider came in or went out, and who hears of
 * it. Tests load a small scene, move, switch, destroy or re-layer something, then run a frame and
 * compare the lines written by the Recorder components. A line is told from its receiver's side,
 * so one contact between two recording objects gives two lines. The lines are compared in order,
 * and a test has to take in the enter lines before it can check for exits alone.
 */
#include "physics_fixture.hpp"
#include "platform/host/jobs.hpp"
#include "platform/physics/physics_body.hpp"

namespace gw::test {
namespace {

// A trigger sphere at the origin and a walker with a body capsule, five metres off.
const char* kZoneAndWalker = R"([
  {"name": "Zone", "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 1}, {"type": "Recorder"}]},
  {"name": "Walker", "tag": "Player", "position": [5, 0, 0], "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}, {"type": "Recorder"}]}
])";

// Kept apart from ::testing::Test so that it can also be built as a plain local, as the table test
// does for its cases. The constructor runs one frame and expects silence, so lines seen later come
// from what the test did. The walker starts 5 away, well beyond the reach of 1 + 0.4.
struct ZoneScene : PhysicsScene {
    ZoneScene() {
        w.load(kZoneAndWalker);
        EXPECT_EQ(frame(), Lines{});
    }
    // Puts the walker 0.5 from the zone's centre, inside its radius of 1, and uses up the enter
    // lines. A following frame() therefore shows just what happened after the walk in.
    void walk_in() {
        at("/Walker").set_position({0.5f, 0, 0});
        EXPECT_EQ(frame(), (Lines{"Zone enter Walker", "Walker enter Zone"}));
    }
};

class Triggers : public ::testing::Test, public ZoneScene {};

TEST_F(Triggers, EnterOnceWhileInsideThenExitOnLeaving) {
    walk_in();
    at("/Walker").set_position({0.2f, 0.3f, 0});
    EXPECT_EQ(frame(), Lines{}) << "staying inside is not a new contact";
    EXPECT_EQ(physics().contact_count(), 1u);
    at("/Walker").set_position({5, 0, 0});
    EXPECT_EQ(frame(), (Lines{"Zone exit Walker", "Walker exit Zone"}));
    EXPECT_EQ(physics().contact_count(), 0u);
}

TEST_F(Triggers, ContactsComeFromWhereObjectsStoodAtTheEndOfTheLastFrame) {
    // Moved in and out again between two steps: the step sees only where it stands.
    at("/Walker").set_position({0, 0, 0});
    at("/Walker").set_position({5, 0, 0});
    EXPECT_EQ(frame(), Lines{});
    at("/Walker").set_position({0.5f, 0, 0});
    physics().sync_transforms();  // a query in between must not eat the event
    EXPECT_EQ(frame(), (Lines{"Zone enter Walker", "Walker enter Zone"}));
}

TEST_F(Triggers, SwitchingASideOffEndsTheContactWithAnExit) {
    struct Case {
        const char* what;
        std::function<void(ZoneScene&)> act;
        // What the first frame after the act must report. Disabling a collider leaves its object's
        // Recorder listening, so both sides hear the exit; a deactivated walker hears nothing and
        // the zone's line stands alone.
        Lines exits;
    };
    const Case cases[] = {
        {"walker's collider disabled",
         [](ZoneScene& t) { t.get<CapsuleCollider>("/Walker").set_enabled(false); },
         {"Zone exit Walker", "Walker exit Zone"}},
        {"zone's collider disabled",
         [](ZoneScene& t) { t.get<SphereCollider>("/Zone").set_enabled(false); },
         {"Zone exit Walker", "Walker exit Zone"}},
        {"walker deactivated",
         [](ZoneScene& t) { t.at("/Walker").set_active(false); },
         {"Zone exit Walker"}},
        {"zone turned into a plain collider",
         [](ZoneScene& t) {
             // A field written from code is announced with settings_changed(). Both colliders are
             // plain now, and a pair without a trigger reports no contact, so an exit is due
             // though nothing moved.
             auto& zone = t.get<SphereCollider>("/Zone");
             zone.isTrigger = false;
             zone.settings_changed();
         },
         {"Zone exit Walker", "Walker exit Zone"}},
        {"walker moved to a layer apart",
         [](ZoneScene& t) {
             t.physics().ignore_layer_collision(0, 9);
             t.at("/Walker").set_layer(9);
         },
         {"Zone exit Walker", "Walker exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneScene t;
        t.walk_in();
        c.act(t);
        EXPECT_EQ(t.frame(), c.exits);
        EXPECT_EQ(t.frame(), Lines{}) << "one exit only";
        EXPECT_EQ(t.physics().contact_count(), 0u);
    }
}

TEST_F(Triggers, ASideSwitchedOnAgainEntersAgain) {
    walk_in();
    auto& capsule = get<CapsuleCollider>("/Walker");
    capsule.set_enabled(false);
    EXPECT_EQ(frame().size(), 2u);
    capsule.set_enabled(true);
    EXPECT_EQ(frame(), (Lines{"Zone enter Walker", "Walker enter Zone"}));
    // Off and on again between two steps: the contact never ended.
    capsule.set_enabled(false);
    capsule.set_enabled(true);
    EXPECT_EQ(frame(), Lines{});
}

TEST_F(Triggers, ADestroyedSideExitsNextFrameThroughAStandIn) {
    // Holds on to the collider it was handed in the exit, to find out how long that stays valid.
    // The tag is copied at once, since the reference is expected to be dead when the test looks.
    struct Keeper : Component {
        Ref<Collider> last;
        std::string tag;
        bool valid_after_update = false;
        void on_trigger_exit(Collider& other) override {
            last = other;
            tag = other.object().tag();
        }
        // Overwrites the flag on each call, so the test reads it right after the exit's frame.
        // True then means the reference outlived the callback.
        void after_update() override { valid_after_update = last.valid(); }
    };
    auto& keeper = at("/Zone").add_component<Keeper>();
    walk_in();
    w.host.destroy(at("/Walker"));
    w.host.frame();  // the walker goes at the end of this frame
    // Destroying waits for the end of the frame, so the step in this one still found the walker
    // inside and had no change to report.
    EXPECT_EQ(events(), Lines{});
    EXPECT_EQ(w.host.find_path("/Walker"), nullptr);
    EXPECT_EQ(frame(), Lines{"Zone exit Walker"});
    EXPECT_EQ(keeper.tag, "Player") << "the stand-in carries the walker's tag";
    EXPECT_TRUE(keeper.valid_after_update) << "valid for the rest of the frame";
    EXPECT_FALSE(keeper.last.valid()) << "and gone after it";
    EXPECT_EQ(physics().contact_count(), 0u);
    EXPECT_EQ(w.host.roots().size(), 1u) << "stand-ins are never part of the scene";
}

TEST_F(Triggers, DestroyingBothSidesLeavesNothingToReport) {
    walk_in();
    w.host.destroy(at("/Walker"));
    w.host.destroy(at("/Zone"));
    w.host.frame();
    EXPECT_EQ(frame(), Lines{});
    EXPECT_EQ(physics().collider_count(), 0u);
}

TEST_F(Triggers, APickupThatDestroysItselfOnEnterLetsTheWalkerExitIt) {
    struct Pickup : Component {
        // Destroys its own object from inside the callback. That takes effect at the end of the
        // frame, so walk_in() still sees both enter lines and the walker's exit follows a frame
        // later.
        void on_trigger_enter(Collider&) override { host().destroy(object()); }
    };
    at("/Zone").add_component<Pickup>();
    walk_in();
    EXPECT_EQ(frame(), Lines{"Walker exit Zone"});
    EXPECT_EQ(frame(), Lines{});
}

TEST_F(Triggers, IgnoredPairsMakeNoContactUntilTheyStopIgnoring) {
    auto& zone = get<SphereCollider>("/Zone");
    auto& capsule = get<CapsuleCollider>("/Walker");
    walk_in();
    physics().ignore_collision(capsule, zone);
    EXPECT_TRUE(physics().is_ignoring(zone, capsule));
    EXPECT_EQ(frame(), (Lines{"Zone exit Walker", "Walker exit Zone"}));
    EXPECT_EQ(frame(), Lines{});
    RaycastHit hit;
    // The ray drops from y = 5 through the spot where walker and zone overlap; ignoring a pair
    // concerns their contact alone.
    EXPECT_TRUE(physics().raycast({0.5f, 5, 0}, {0, -1, 0}, hit)) << "queries still see it";
    physics().ignore_collision(capsule, zone, false);
    EXPECT_EQ(frame(), (Lines{"Zone enter Walker", "Walker enter Zone"}));
}

TEST_F(Triggers, LayerMatrixDecidesWhichLayersTouch) {
    at("/Zone").set_layer(2);
    at("/Walker").set_layer(13);
    physics().ignore_layer_collision(2, 13);
    // The matrix is symmetric: the pair is set as 2, 13 and read as 13, 2, and further down it is
    // lifted in the swapped order too.
    EXPECT_FALSE(physics().layers_collide(13, 2));
    EXPECT_TRUE(physics().layers_collide(2, 2));
    at("/Walker").set_position({0.5f, 0, 0});
    EXPECT_EQ(frame(), Lines{});
    physics().ignore_layer_collision(13, 2, false);
    EXPECT_EQ(frame(), (Lines{"Zone enter Walker", "Walker enter Zone"}));
}

// A sphere against a capsule or a sphere is decided exactly, a little inside and a little
// outside each part of the capsule: its side, its rounded ends, turned with its object.
TEST_F(PhysicsTest, ASphereTouchesACapsuleOrASphereWhereTheirSurfacesOverlap) {
    // A trigger sphere of radius 1; a capsule of radius 0.5 and height 3 along y (its segment
    // runs from y = -1 to 1), or turned to lie along x; a sphere of radius 0.5.
    w.load(R"([
      {"name": "Zone", "position": [0, 100, 0], "components": [
         {"type": "SphereCollider", "isTrigger": true, "radius": 1}, {"type": "Recorder"}]},
      {"name": "Upright", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]},
      {"name": "Lying", "position": [0, 50, 0], "rotation": [0, 0, 90], "components": [
         {"type": "CapsuleCollider", "radius": 0.5, "height": 3}]},
      {"name": "Ball", "position": [0, -50, 0], "components": [
         {"type": "SphereCollider", "radius": 0.5}]}
    ])");
    struct Case {
        const char* other;
        Vec3 offset;  // of the zone from the other's centre
        bool touching;
    };
    // Radii 1 and 0.5 touch while the zone's centre is within 1.5 of the capsule's segment, hence
    // 1.49 and 1.51. The segment ends at 1, so the limit along the axis is 2.5. The offset (1, 2)
    // lies sqrt(2) = 1.41 from that end and touches; (1.1, 2.1) lies 1.56 away and does not. For
    // the ball, 0.87 on three axes makes 1.507, just outside.
    const Case cases[] = {
        {"Upright", {1.49f, 0, 0}, true},       {"Upright", {1.51f, 0, 0}, false},
        {"Upright", {0, 2.49f, 0}, true},       {"Upright", {0, -2.51f, 0}, false},
        {"Upright", {1.0f, 2.0f, 0}, true},     {"Upright", {1.1f, 2.1f, 0}, false},
        {"Upright", {0, 0.9f, 1.45f}, true},    {"Lying", {2.49f, 0, 0}, true},
        {"Lying", {2.51f, 0, 0}, false},        {"Lying", {0, 1.49f, 0}, true},
        {"Lying", {0, 1.51f, 0}, false},        {"Ball", {0, 0, 1.49f}, true},
        {"Ball", {0.87f, 0.87f, 0.87f}, false},
    };
    Object& zone = at("/Zone");
    for (const Case& c : cases) {
        zone.set_position(at(std::string("/") + c.other).position() + c.offset);
        frame();
        EXPECT_EQ(physics().contact_count(), c.touching ? 1u : 0u)
            << c.other << " at " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
        // Parking the zone out of reach ends the contact, so that a count left over from one case
        // cannot pass for the next one's.
        zone.set_position({0, 100, 0});
        frame();
    }
}

// Zone, zombie and crate all stand at the origin, so distance plays no part. Zone with zombie is
// ruled out by the pair [2, 13], and zombie with crate has no trigger in it; that leaves zone with
// crate. A pair may also name one layer twice, which stops it from touching itself.
TEST_F(PhysicsTest, SceneSettingsSetTheLayerMatrix) {
    w.load(R"([
      {"name": "Physics", "components": [
         {"type": "PhysicsSettings", "ignoredLayerPairs": [[2, 13], [4, 4]]}]},
      {"name": "Zone", "layer": 2, "components": [
         {"type": "SphereCollider", "isTrigger": true}, {"type": "Recorder"}]},
      {"name": "Zombie", "layer": 13, "components": [{"type": "SphereCollider"}, {"type": "Recorder"}]},
      {"name": "Crate", "layer": 4, "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]}
    ])");
    EXPECT_FALSE(physics().layers_collide(2, 13));
    EXPECT_FALSE(physics().layers_collide(4, 4));
    EXPECT_TRUE(physics().layers_collide(2, 4));
    EXPECT_EQ(frame(), (Lines{"Zone enter Crate", "Crate enter Zone"}));
}

TEST_F(PhysicsTest, TwoTriggersTouchEachOther) {
    w.load(R"([
      {"name": "A", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "Recorder"}]},
      {"name": "B", "position": [0.5, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true}, {"type": "Recorder"}]},
      {"name": "C", "position": [0, 0.6, 0], "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]}
    ])");
    // Two plain colliders (B is a trigger, C is not; A and C overlap too) never report.
    at("/C").set_position({-0.8f, 0, 0});
    // Two triggers report to both sides just like a trigger and a plain collider. C now stands 1.3
    // from B along x and meets A alone.
    EXPECT_EQ(frame(), (Lines{"A enter B", "B enter A", "A enter C", "C enter A"}));
}

TEST_F(PhysicsTest, LevelGeometryCanBeATrigger) {
    w.load(R"([
      {"name": "Pit", "components": [{"type": "MeshCollider", "isTrigger": true,
         "mesh": {"vertices": [[-2, 0, -2], [2, 0, -2], [2, 0, 2], [-2, 0, 2]],
                  "triangles": [0, 1, 2, 0, 2, 3]},
         "boxes": [{"center": [10, 0, 0], "size": [2, 2, 2]}]}, {"type": "Recorder"}]},
      {"name": "Ball", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}
    ])");
    EXPECT_EQ(frame(), Lines{});
    at("/Ball").set_position({1, 0.2f, 1});  // onto the triangles
    EXPECT_EQ(frame(), Lines{"Pit enter Ball"});
    at("/Ball").set_position({10.5f, 1.2f, 0});  // into the box
    // The triangles and the box belong to one collider, and the ball went from one to the other
    // between two steps. The contact is with the collider as a whole, so it goes on without an
    // exit or an enter.
    EXPECT_EQ(frame(), Lines{});
    at("/Ball").set_position({5, 0, 0});
    // x = 5 lies in the gap between the triangles, which end at 2, and the box, which begins at 9.
    EXPECT_EQ(frame(), Lines{"Pit exit Ball"});
}

TEST_F(PhysicsTest, EventsComeInCreationOrderExitsFirst) {
    w.load(R"([
      {"name": "Left", "position": [-3, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Recorder"}]},
      {"name": "Right", "position": [3, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Recorder"}]},
      {"name": "W1", "position": [-3, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]},
      {"name": "W2", "position": [-3, 0, 0.5], "components": [{"type": "SphereCollider", "radius": 0.2}]},
      {"name": "W3", "position": [9, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]}
    ])");
    EXPECT_EQ(frame(), (Lines{"Left enter W1", "Left enter W2"}));
    // The walkers are moved in the reverse order of their creation, so the expected W1, W2, W3
    // cannot come from the order of these calls.
    at("/W3").set_position({3, 0, 0});
    at("/W2").set_position({3, 0, 0.5f});
    at("/W1").set_position({3, 0, -0.5f});
    EXPECT_EQ(frame(), (Lines{"Left exit W1", "Left exit W2", "Right enter W1", "Right enter W2",
                              "Right enter W3"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouchEachOther) {
    // A zombie: body capsule on the root, a notice volume and a head below it.
    const char* zombie = R"([
      {"name": "Zombie", "position": [%X%, 0, 0], "components": [
         {"type": "PhysicsBody"}, {"type": "CapsuleCollider", "center": [0, 0.9, 0], "height": 1.8},
         {"type": "SphereCollider", "isTrigger": true, "radius": 1.2}],
       "children": [
         {"name": "Notice", "components": [
            {"type": "SphereCollider", "isTrigger": true, "radius": 3}, {"type": "Recorder"}]},
         {"name": "Model", "children": [
            {"name": "Head", "position": [0, 1.7, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]}]}]}
    ])";
    // Loads a zombie at the given x by putting it in place of the three characters %X%, and hands
    // back what load() made.
    auto place = [&](const char* x) {
        const std::string s = zombie;
        const std::size_t at = s.find("%X%");
        return w.load((s.substr(0, at) + x + s.substr(at + 3)).c_str());
    };
    place("0");
    EXPECT_EQ(frame(), Lines{}) << "a zombie does not notice itself";
    // Without the body, the notice volume's object is a body of its own.
    at("/Zombie").get_component<PhysicsBody>()->set_enabled(false);
    // These three were inside the notice volume all along; what changed is that they no longer
    // share a body with it.
    EXPECT_EQ(frame().size(), 3u);  // the capsule, the attack sphere, the head
    at("/Zombie").get_component<PhysicsBody>()->set_enabled(true);
    EXPECT_EQ(frame(), (Lines{"Notice exit Zombie", "Notice exit Zombie", "Notice exit Head"}));
    // Another zombie close by: each notice volume notices the other zombie's capsule and attack
    // sphere, its notice volume and its head.
    Object& other = *place("2.5").front();
    Lines lines = frame();
    // Counted instead of listed, because both zombies use the same names and their lines cannot be
    // told apart. Two volumes each meet one capsule and one attack sphere: 2 x 2 = 4.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Notice enter Zombie"), 4)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Notice enter Head"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Notice enter Notice"), 2);
    // A child taken out of the body becomes a body of its own.
    other.find_child("Notice")->set_parent(nullptr);
    lines = frame();
    // The freed volume now meets the capsule and attack sphere of the zombie it came from, which
    // it passed over while they shared a body.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Notice enter Zombie"), lines.end());
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsAndTheirSettings) {
    w.load(R"([
      {"name": "Rig", "position": [10, 0, 0], "components": [], "children": [
         {"name": "Zone", "position": [1, 0, 0], "components": [
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.5, "center": [0, 0, 1]},
            {"type": "Recorder"}]}]},
      {"name": "Probe", "position": [0, 0, 1], "components": [{"type": "SphereCollider", "radius": 0.1}]}
    ])");
    EXPECT_EQ(frame(), Lines{});
    at("/Rig").set_position({-1, 0, 0});  // the zone's centre comes to (0, 0, 1)
    EXPECT_EQ(frame(), Lines{"Zone enter Probe"});
    at("/Rig").set_euler({0, 180, 0});  // the offsets turn with the rig: centre at (-2, 0, -1)
    EXPECT_EQ(frame(), Lines{"Zone exit Probe"});
    at("/Rig").set_local_scale({3, 3, 3});  // radius 1.5 around (-4, 0, -3)
    at("/Rig").set_euler({0, 0, 0});        // centre at (2, 0, 3)
    // This is 1.3 from the zone's centre, within 1.5 + 0.1. The probe is not under the rig and
    // keeps its own size.
    at("/Probe").set_position({3.3f, 0, 3});
    EXPECT_EQ(frame(), Lines{"Zone enter Probe"});
    auto& zone = get<SphereCollider>("/Rig/Zone");
    zone.radius = 0.3f;  // 0.9 after scale
    zone.settings_changed();
    // 0.9 + 0.1 falls short of the 1.3 between them.
    EXPECT_EQ(frame(), Lines{"Zone exit Probe"});
}

// Code says when it changed a collider; a write through the registry (a scene file, a
// scenario's `set`) needs no word, including a base class's field.
TEST_F(PhysicsTest, SettingsWrittenThroughTheRegistryTakeEffect) {
    w.load(R"([
      {"name": "Zone", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
                                      {"type": "Recorder"}]},
      {"name": "Probe", "position": [2, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}]}
    ])");
    EXPECT_EQ(frame(), Lines{});
    auto& zone = get<SphereCollider>("/Zone");
    // Looks a field up by name and reads a JSON value into it, with no settings_changed() call.
    // The search climbs from SphereCollider through its base types and stops at the first match.
    // The lambda must return void for ASSERT_NE, which on failure leaves the lambda but not the
    // test.
    auto write = [&](std::string_view field, const Json& value) {
        const FieldInfo* f = nullptr;
        for (const TypeInfo* t = w.registry.find<SphereCollider>(); t && !f; t = t->base)
            f = t->find_field(field);
        ASSERT_NE(f, nullptr) << field;
        ReadContext cx;
        cx.registry = &w.registry;
        f->read(&zone, value, cx);
    };
    write("radius", 3);
    EXPECT_EQ(frame(), Lines{"Zone enter Probe"});
    write("isTrigger", false);
    EXPECT_EQ(frame(), Lines{"Zone exit Probe"});
}

TEST_F(PhysicsTest, InstantiatedCopiesCollideOnTheirOwn) {
    auto made = w.load(R"([
      {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                      {"type": "Recorder"}]},
      {"name": "Zombie", "position": [9, 0, 0], "components": [{"type": "CapsuleCollider"}]}
    ])");
    // made[1] is the zombie at x = 9, out of reach. The copy lands at x = 1, inside the box, which
    // ends at 2.
    Object& copy = w.host.instantiate(*made[1], {1, 0, 0}, Quat{});
    EXPECT_EQ(physics().collider_count(), 3u);
    EXPECT_EQ(frame(), Lines{"Zone enter Zombie"});
    w.host.destroy(copy);
    w.host.frame();
    EXPECT_EQ(frame(), Lines{"Zone exit Zombie"});
}

// The trigger searches run in chunks across the job system's workers: the contacts, and the
// order their events come in, must be those of one thread. Round triggers are settled in the
// search itself, boxes through Bullet's pair tests; both kinds are here, on many walkers.
TEST(TriggerThreads, ContactsAreTheSameOnOneThreadOrMany) {
    // Plays the same scripted scene on the given number of threads and returns its lines. The
    // scene is built anew for each run, so the thread count is the one difference between them.
    auto run = [](int threads) {
        PhysicsScene scene;
        Host& host = scene.w.host;
        host.service<Jobs>().set_threads(threads);
        constexpr int kWalkers = 700;
        // Appended, not "W" + to_string(i): GCC 12 at -O3 warns falsely on that (-Wrestrict).
        auto numbered = [](const char* prefix, int i) {
            std::string name = prefix;
            name += std::to_string(i);
            return name;
        };
        std::vector<Object*> walkers;
        for (int i = 0; i < kWalkers; ++i) {
            Object& o = host.create_object(numbered("W", i));
            // Rows of 40, one apart: walker 85 stands at x = 5, z = 2. The division has to drop
            // its remainder before the cast, or the rows would slant.
            o.set_position({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
            auto& notice = o.add_component<SphereCollider>();
            notice.isTrigger = true;
            notice.radius = 0.3f;
            if (i % 3 == 0) {
                auto& box = o.add_component<BoxCollider>();
                box.isTrigger = true;
            }
            o.add_component<Recorder>();
            walkers.push_back(&o);
        }
        for (int k = 0; k < 4; ++k) {
            Object& mover = host.create_object(numbered("Mover", k));
            mover.add_component<CapsuleCollider>();
            mover.add_component<Recorder>();
            mover.set_position({5.f + 8 * k, 0, 3});
        }
        Lines all;
        for (int f = 0; f < 12; ++f) {
            for (int k = 0; k < 4; ++k)
                host.find_path(numbered("/Mover", k))->set_position({5.f + 8 * k, 0, 3.f + f});
            // Every fifth walker drifts 0.35 along x per frame, so contacts also start and end
            // among the walkers, away from the movers.
            for (std::size_t i = 0; i < walkers.size(); i += 5)
                walkers[i]->set_position(walkers[i]->position() + Vec3{0.35f, 0, 0});
            // The frame number goes in front, so an event that comes a frame early or late makes
            // the two lists differ.
            for (std::string& line : scene.frame())
                all.push_back(std::to_string(f) + " " + line);
        }
        return all;
    };
    const Lines one = run(1);
    // Guards against a hollow pass: two empty lists would be equal as well.
    EXPECT_GT(one.size(), 100u) << "the movers meet many walkers";
    EXPECT_EQ(one, run(4));
}

}  // namespace
}  // namespace gw::test
