/*
 * Exercises the path from scene JSON to physics components, for good and for impossible values.
 * The first test loads one object that carries every collider type and reads the fields back
 * through the typed components. The second splices one bad component at a time into a minimal
 * scene and expects a LoadError that points at the exact field, with no collider left in the
 * physics world.
 */
#include "physics_fixture.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_settings.hpp"

namespace gw::test {
namespace {

TEST_F(PhysicsTest, SceneFilesSetEveryColliderField) {
    // One object holds all the colliders, so each lookup below must pick by component type; the
    // path is "/A" for every one.
    w.load(R"([
      {"name": "A", "layer": 13, "components": [
         {"type": "SphereCollider", "center": [1, 2, 3], "isTrigger": true, "radius": 1.5},
         {"type": "CapsuleCollider", "enabled": false, "radius": 0.4, "height": 1.8, "direction": "Z"},
         {"type": "BoxCollider", "size": [1, 0, 3]},
         {"type": "MeshCollider", "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]],
                                           "triangles": [0, 1, 2]},
          "boxes": [{"center": [0, 1, 0], "size": [2, 2, 2], "rotation": [0, 90, 0]}]},
         {"type": "PhysicsBody"}]}
    ])");
    auto& s = get<SphereCollider>("/A");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(s.center, (Vec3{1, 2, 3}));
    EXPECT_TRUE(s.isTrigger);
    EXPECT_EQ(s.radius, 1.5f);
    auto& c = get<CapsuleCollider>("/A");
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(c.height, 1.8f);
    EXPECT_EQ(c.direction, ColliderAxis::Z);
    // A size of 0 on an axis is allowed; only negative sizes are refused, as the next test shows.
    EXPECT_EQ(get<BoxCollider>("/A").size, (Vec3{1, 0, 3}));
    auto& m = get<MeshCollider>("/A");
    EXPECT_EQ(m.mesh.triangles, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(m.boxes.size(), 1u);
    // The file gives angles in degrees and the box stores a rotation, so converting back is only
    // close to 90.
    EXPECT_NEAR(to_euler(m.boxes[0].rotation).y, 90, 1e-3);
    // Sphere, box and mesh count; the disabled capsule does not, and PhysicsBody is no collider.
    EXPECT_EQ(physics().collider_count(), 3u) << "the disabled capsule stays out";
    // Fields of the base reach every collider through "#Collider".
    Json written = Codec<Ref<Collider>>::write(Ref<Collider>(&s), WriteContext{&w.registry});
    // The reference is typed as the base, but its text names the concrete type, which tells this
    // sphere from the other colliders on the same object.
    EXPECT_EQ(written, "/A#SphereCollider");
}

TEST_F(PhysicsTest, ImpossibleValuesFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* path;
        const char* message;
    };
    // Each path is relative to the component and goes down to the element at fault. With one
    // vertex the only valid index is 0, so the 3 in [0, 0, 3] fails at /mesh/triangles/2; in [[2,
    // 32]] the bad layer is item 1 of pair 0.
    const Case cases[] = {
        {R"({"type": "SphereCollider", "radius": -1})", "/radius", "0 or more, got -1"},
        {R"({"type": "CapsuleCollider", "height": -0.5})", "/height", "0 or more, got -0.5"},
        {R"({"type": "CapsuleCollider", "radius": "big"})", "/radius", "expected a number"},
        {R"({"type": "CapsuleCollider", "direction": "W"})", "/direction",
         "'W' is not a member of ColliderAxis"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "/size", "0 or more on every axis"},
        {R"({"type": "BoxCollider", "size": [1, 2]})", "/size", "3"},
        {R"({"type": "SphereCollider", "isTrigger": 1})", "/isTrigger", "expected a boolean"},
        {R"({"type": "MeshCollider", "mesh": {"vertices": [[0,0,0]], "triangles": [0, 0]}})",
         "/mesh/triangles", "in threes, got 2"},
        {R"({"type": "MeshCollider", "mesh": {"vertices": [[0,0,0]], "triangles": [0, 0, 3]}})",
         "/mesh/triangles/2", "vertex index 3 is not in 0..0"},
        {R"({"type": "MeshCollider", "mesh": {"points": []}})", "/mesh/points", "unknown field"},
        {R"({"type": "MeshCollider", "boxes": [{"size": [1, 1, -1]}]})", "/boxes/0/size",
         "0 or more"},
        {R"({"type": "PhysicsSettings", "ignoredLayerPairs": [[2, 32]]})", "/ignoredLayerPairs/0/1",
         "a layer is 0 to 31, got 32"},
        {R"({"type": "PhysicsSettings", "ignoredLayerPairs": [[2]]})", "/ignoredLayerPairs/0",
         "pair of layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A new world for every case, so nothing from an earlier failed load can affect the count
        // at the end.
        TestWorld fresh(register_physics_test_types);
        std::string scene = std::string(R"([{"name": "A", "components": [)") + c.component + "]}]";
        try {
            fresh.load(scene.c_str());
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            // The scene is a bare array, but error paths still begin at /objects; the spliced
            // component is the first one of the first object.
            EXPECT_EQ(e.json_path(), std::string("/objects/0/components/0") + c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The load must fail before the collider is registered, or take it out again.
        EXPECT_EQ(fresh.host.service<PhysicsWorld>().collider_count(), 0u);
    }
}

}  // namespace
}  // namespace gw::test
