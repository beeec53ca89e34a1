// Start-up, the enable step and the spawn routine of the NPC brain, and its debug figures.
#include "npc_world.hpp"
#include "platform/fps/waypoint_group.hpp"

namespace gw::test {
namespace {

constexpr std::string_view kNoMesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
    "reposition NPC closer to navmesh.";

TEST(NpcSpawn, OffTheMeshLogsOnceAndStaysInert) {
    NpcWorld n;
    n.put_player({60, 0, 62});
    n.load(Json::array({npc_json("Lost", 60, 60, {{"factionNum", 2}})}));
    n.run(5);
    AI& ai = n.ai("Lost");
    EXPECT_EQ(n.log_count(kNoMesh), 1);
    EXPECT_EQ(ai.state(), NPCState::Inert);
    EXPECT_FALSE(ai.target.valid());
    EXPECT_EQ(n.at("/Lost").get_component<NPCAttack>()->shotsFired, 0);
    EXPECT_EQ(n.at("/Lost").position(), (Vec3{60, 0, 60}));
}

TEST(NpcSpawn, RandomSpawnChanceKeepsOrRemoves) {
    for (float chance : {1.f, 0.f}) {
        NpcWorld n;
        n.load(Json::array({npc_json("N", 0, 0, {{"randomSpawnChance", chance}})}));
        n.host().frame();
        EXPECT_EQ(n.host().find_path("/N") != nullptr, chance == 1.f) << chance;
    }
}

TEST(NpcSpawn, ASpawnedNpcRunsOneSpawnAndOneSetOfBodyRoutines) {
    NpcWorld n;
    Json npc = npc_json("S", 0, 0);
    npc["active"] = false;
    n.load(Json::array({npc}));
    AI& ai = n.ai("S");
    ai.spawned = true;
    n.at("/S").set_active(true);
    EXPECT_EQ(ai.routine_count(), 0u) << "the enable step of a spawned NPC starts nothing";
    ai.begin_spawn();
    ai.begin_spawn();  // a second call replaces the first
    EXPECT_EQ(ai.routine_count(), 1u);
    n.run(1);
    // Footsteps, model yaw and the watch loop.
    EXPECT_EQ(ai.routine_count(), 3u);
    EXPECT_EQ(ai.state(), NPCState::Watch);
}

TEST(NpcSpawn, HunterTurnsOnThePlayerWithoutSeeingIt) {
    NpcWorld n;
    n.put_player({0, 0, -12});
    // A wall between them: the hunter needs no sight to come.
    Json extra = Json::array({NpcWorld::wall("Wall", {0, 1, -6}, {6, 2, 0.3f}),
                              npc_json("H", 0, 0, {{"huntPlayer", true}, {"factionNum", 3}})});
    n.load(extra);
    n.run(0.5);
    AI& ai = n.ai("H");
    EXPECT_EQ(ai.factionNum, 2);
    EXPECT_EQ(ai.attackRange, 2048.f);
    EXPECT_EQ(ai.attackRangeAmt, 30.f) << "no sensing pass widens it before the next enable";
    EXPECT_EQ(ai.target.get(), &n.player());
    EXPECT_EQ(ai.state(), NPCState::Attack);
    const float before = distance(n.at("/H").position(), n.player().position());
    n.run(2);
    EXPECT_LT(distance(n.at("/H").position(), n.player().position()), before - 2);
}

TEST(NpcSpawn, FirstWaypointOrWatch) {
    struct Case {
        bool standWatch;
        int firstWaypoint;
        NPCState state;
        Vec3 goal;
    } cases[] = {{false, 1, NPCState::Patrol, {5, 0, 0}},
                 {false, 2, NPCState::Patrol, {0, 0, 8}},
                 {true, 1, NPCState::Watch, {0, 0, 0}},
                 {false, 3, NPCState::Watch, {0, 0, 0}}};  // no third waypoint
    for (const Case& c : cases) {
        NpcWorld n;
        n.put_player({15, 0, -15});
        Json route = Json::parse(R"({"name": "Route", "components": [
            {"type": "WaypointGroup", "wayPoints": ["A", "B"]}],
            "children": [{"name": "A", "position": [5, 0, 0]}, {"name": "B", "position": [0, 0, 8]}]})");
        n.load(Json::array({route, npc_json("N", 0, 0,
                                            {{"waypointGroup", "/Route#WaypointGroup"},
                                             {"standWatch", c.standWatch},
                                             {"firstWaypoint", c.firstWaypoint}})}));
        n.run(0.5);
        AI& ai = n.ai("N");
        EXPECT_EQ(ai.state(), c.state) << c.firstWaypoint;
        EXPECT_NEAR(distance(ai.startPosition, c.goal), 0, 0.01f) << c.firstWaypoint;
    }
}

TEST(NpcSpawn, AMissingPartIsOneErrorAndAnInertNpc) {
    struct Case {
        const char* remove;  // object path, or a component type on the NPC
        const char* part;
    } cases[] = {{"/NPC Manager", "NPC Manager"},
                 {"/Player/PlayerCamera", "camera-control record"},
                 {"NPCAttack", "attack component"},
                 {"Animator", "animation controller"}};
    for (const Case& c : cases) {
        NpcWorld n;
        Json npc = npc_json("N", 0, 0, {{"factionNum", 2}});
        if (std::string_view(c.remove) == "NPCAttack") npc["components"].erase(3);
        if (std::string_view(c.remove) == "Animator") npc["children"][0]["components"].clear();
        n.put_player({0, 0, 5});
        if (std::string_view(c.remove) == "/Player/PlayerCamera")
            n.scene[3]["children"][1]["components"].erase(1);
        if (std::string_view(c.remove) == "/NPC Manager") n.scene.erase(2);
        n.load(Json::array({npc}));
        n.run(3);
        AI& ai = n.ai("N");
        int errors = 0;
        for (const LogLine& l : n.host().log().lines())
            // (The fixture's player is no whole camera rig; the camera says so on its own.)
            if (l.level == LogLevel::Error && l.text.rfind("CameraControl on ", 0) != 0) {
                ++errors;
                EXPECT_NE(l.text.find("'/N'"), std::string::npos) << l.text;
                EXPECT_NE(l.text.find(c.part), std::string::npos) << l.text;
            }
        EXPECT_EQ(errors, 1) << c.part;
        EXPECT_EQ(ai.state(), NPCState::Inert) << c.part;
        EXPECT_EQ(n.at("/N").position(), (Vec3{0, 0, 0})) << c.part;
    }
}

TEST(NpcSpawn, InitializeAnimRaisesOnceThenLowers) {
    NpcWorld n;
    n.load(Json::array({npc_json("N", 0, 0)}));
    AI& ai = n.ai("N");
    ai.animInit = ai.animInitialized = false;
    ai.InitializeAnim();
    EXPECT_TRUE(ai.animInit);
    ai.InitializeAnim();
    EXPECT_FALSE(ai.animInit);
    ai.InitializeAnim();
    EXPECT_FALSE(ai.animInit);
}

TEST(NpcDebugFigures, InOrderWithTheSightLineRedBehindAWall) {
    constexpr Color yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1},
        blue{0, 0, 1, 1};
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall between" : "a clear line");
        NpcWorld n;
        Json extra = Json::array({npc_json("G", 0, 0, {{"drawDebugGizmos", true}})});
        if (wall) extra.push_back(NpcWorld::wall("Wall", {0, 1.5f, -4}, {4, 3, 0.2f}));
        n.load(extra);
        AI& ai = n.ai("G");
        ASSERT_TRUE(ai.debug_shapes_wanted());
        ai.lastVisibleTargetPosition = {0, 1.5f, -8};
        ai.target = Ref<Object>(&n.player());
        ai.targetEyeHeight = 0.5f;
        std::vector<DebugShape> shapes;
        ai.debug_shapes(shapes);
        using K = DebugShape::Kind;
        const Color sight = wall ? red : green;
        struct Want {
            K kind;
            Vec3 a, b;
            Color colour;
        } want[] = {
            {K::Sphere, {0, 0, 0}, {}, yellow},
            {K::Sphere, {0, 1.5f, 0}, {}, red},
            {K::Line, {0, 1.5f, 0}, {0, 1.5f, -8}, sight},
            {K::Sphere, {0, 1.5f, -8}, {}, sight},
            {K::Line, {0, 1.5f, 0}, {0, 0.5f, -10}, yellow},
            {K::Sphere, {0, 1.5f, 0.6f}, {}, green},
            {K::Sphere, {-0.4f, 1.5f, 0}, {}, blue},
            {K::Sphere, {0.4f, 1.5f, 0}, {}, blue},
        };
        ASSERT_EQ(shapes.size(), std::size(want));
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shapes[i].kind, want[i].kind);
            EXPECT_EQ(shapes[i].colour, want[i].colour);
            EXPECT_NEAR(distance(shapes[i].a, want[i].a), 0, 1e-4f);
            if (want[i].kind == K::Line) {
                EXPECT_NEAR(distance(shapes[i].b, want[i].b), 0, 1e-4f);
            } else {
                EXPECT_FLOAT_EQ(shapes[i].radius, 0.2f);
            }
        }
        // Without a target the yellow line goes.
        ai.target.reset();
        shapes.clear();
        ai.debug_shapes(shapes);
        EXPECT_EQ(shapes.size(), std::size(want) - 1);
    }
}

}  // namespace
}  // namespace gw::test
