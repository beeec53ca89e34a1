// The shared view on the game's own scenes: what a player can press on a screen (and what a
// panel over it hides), how a button reads, and the figures and solids of a level.
#include "frontend/scene_view.hpp"
#include "support/offline_net.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game_app.hpp"
#include "platform/device/input_state.hpp"
#include "platform/persist/data_folder.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_body.hpp"

namespace gw::frontend {
namespace {

class SceneViewTest : public ::testing::Test {
  protected:
    void launch(const std::string& scene) {
        persist::prepare_data_dir(folder_.path());
        LaunchOptions lo;
        lo.data_dir = folder_.path();
        lo.assets_dir = GW_ASSETS_DIR;
        lo.fps = 30;
        app_ = std::make_unique<GameApp>(lo);
        test::offline_net(app_->host());
        app_->open_first_scene(scene);
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app_->host().service<InputState>().begin_frame();
            app_->host().frame();
        }
    }
    Host& host() { return app_->host(); }
    static std::vector<std::string> labels(const std::vector<WidgetView>& ws) {
        std::vector<std::string> out;
        for (const WidgetView* w : pressable(ws))
            out.push_back(face_of(ws, static_cast<std::size_t>(w - ws.data())).label);
        return out;
    }

    RunDataFolder folder_{std::nullopt, "gw-frontend-test-"};
    std::unique_ptr<GameApp> app_;
};

TEST_F(SceneViewTest, ConsentPanelHidesTheMenuUntilAgreed) {
    launch("HomeScreen");
    auto ws = collect_widgets(host());
    // Draw order: parents before children.
    for (std::size_t i = 0; i < ws.size(); ++i)
        for (std::size_t j = i + 1; j < ws[i].end; ++j)
            EXPECT_GT(ws[j].depth, ws[i].depth) << ws[j].object->path();

    EXPECT_EQ(labels(ws), std::vector<std::string>{"I agree"});
    const WidgetView* play = bound_to(ws, "Play_btn_click");
    EXPECT_EQ(play, nullptr);
    Object* play_object = host().find_path("/Canvas/Menu/Buttons/PlayButton");
    ASSERT_NE(play_object, nullptr);
    auto at = [&](Object* o) {
        for (const WidgetView& w : ws)
            if (w.object == o) return w.rect.center();
        ADD_FAILURE() << "no widget for " << o->path();
        return Vec2{};
    };
    // A click on the play button's place lands on the panel over it.
    EXPECT_EQ(widget_at(ws, at(play_object)), nullptr);

    const WidgetView* agree = bound_to(ws, "OnPPAgreeButtonClick");
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(widget_at(ws, agree->rect.center()), agree);
    EXPECT_EQ(press(*agree), "");
    frames(2);  // agreeing opens the home screen afresh
    play_object = host().find_path("/Canvas/Menu/Buttons/PlayButton");
    ASSERT_NE(play_object, nullptr);

    ws = collect_widgets(host());
    auto menu = labels(ws);
    for (const char* want : {"Play", "Endless", "Tutorial", "Store"})
        EXPECT_NE(std::find(menu.begin(), menu.end(), want), menu.end()) << want;
    const WidgetView* hit = widget_at(ws, at(play_object));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, play_object);
    // The play button sits 150 units above the canvas centre, 520 x 120.
    EXPECT_FLOAT_EQ(hit->rect.width, 520);
    EXPECT_FLOAT_EQ(hit->rect.center().y, 540 + 150);
    // A button that cannot take a click says why.
    const WidgetView copy = *hit;
    play_object->set_active(false);
    EXPECT_EQ(press(copy), "the object is not active in the hierarchy");
}

TEST_F(SceneViewTest, TheOutpostIsLitAtDuskAndTheYardByDaylight) {
    launch("GamePlay");
    WorldView world;
    collect_world(host(), world);
    const LightView day;
    EXPECT_EQ(world.light.sun_color, day.sun_color);
    EXPECT_FLOAT_EQ(world.light.ambient, day.ambient);

    launch("Outpost");
    collect_world(host(), world);
    // A low, warm sun and a haze that is not the yard's.
    EXPECT_LT(world.light.sun.y, 0.5f * length(world.light.sun));
    EXPECT_GT(world.light.sun_color.r, world.light.sun_color.b);
    EXPECT_NE(world.light.fog, day.fog);
}

TEST_F(SceneViewTest, LevelButtonsReadTheirNumberFromTheGrid) {
    launch("LevelSelection");
    auto ws = collect_widgets(host());
    auto menu = labels(ws);
    // The first level is open; its button shows the number laid over it by its sibling.
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(std::find(menu.begin(), menu.end(), "1"), menu.end());
    EXPECT_EQ(std::find(menu.begin(), menu.end(), "ActiveBg"), menu.end());
}

TEST_F(SceneViewTest, LevelWorldHasWallsPlayerAndZombies) {
    launch("GamePlay");
    WorldView world;
    // The level sends its zombies in over the first seconds.
    for (int i = 0; i < 300 && world.live_zombies == 0; ++i) {
        frames(1);
        collect_world(host(), world);
    }
    ASSERT_GT(world.live_zombies, 0u);
    // Floor, four walls and the props; the triggers (the story gate) are not solids.
    // (The low wall, the usable crate and the sign behind the start are props too.)
    EXPECT_EQ(world.solids.size(), 19u);
    auto north = std::find_if(world.solids.begin(), world.solids.end(),
                              [](const SolidBox& b) { return b.center.z > 22; });
    ASSERT_NE(north, world.solids.end());
    EXPECT_FLOAT_EQ(north->half_extents.x, 23);
    EXPECT_FLOAT_EQ(north->center.y, 2);

    ASSERT_FALSE(world.figures.empty());
    const Figure player = world.figures.front();  // copies: the view is refilled below
    EXPECT_EQ(player.kind, Figure::Kind::Player);
    EXPECT_FLOAT_EQ(player.health, 1);
    EXPECT_FLOAT_EQ(player.height, 2);
    EXPECT_TRUE(world.player.present);
    EXPECT_NEAR(world.player.eye.y - player.position.y, 1.8, 0.2);

    // The scene's NPCs come before the zombies the level makes.
    const auto z = std::find_if(world.figures.begin(), world.figures.end(),
                                [](const Figure& f) { return f.kind == Figure::Kind::Zombie; });
    ASSERT_NE(z, world.figures.end());
    const Figure zombie = *z;
    EXPECT_EQ(std::count_if(world.figures.begin(), world.figures.end(),
                            [](const Figure& f) { return f.kind == Figure::Kind::Ally; }),
              2);
    EXPECT_EQ(std::count_if(world.figures.begin(), world.figures.end(),
                            [](const Figure& f) {
                                return f.kind == Figure::Kind::Enemy && f.state == "patrol";
                            }),
              3);
    EXPECT_FALSE(zombie.dead);
    EXPECT_FLOAT_EQ(zombie.radius, 0.4f);
    EXPECT_FALSE(zombie.anim_state.empty());

    EXPECT_TRUE(world.hud.in_level);
    EXPECT_FALSE(world.hud.weapon.empty());
    EXPECT_GT(world.hud.clip, 0);
    EXPECT_EQ(world.hud.coins, "00");
    // The level clock runs with game time.
    const float clock = world.hud.level_seconds;
    EXPECT_GT(clock, 0);
    frames(30);
    collect_world(host(), world);
    EXPECT_NEAR(world.hud.level_seconds - clock, 1.0, 0.05);

    // Turning the player shows in the figure's facing and in the view.
    const float yaw = player.yaw;
    host().service<InputState>().hold({.look = Vec2{30, 0}});
    frames(1);
    host().service<InputState>().hold({.look = Vec2{0, 0}});
    collect_world(host(), world);
    float turned = world.figures.front().yaw - yaw;
    turned = std::fmod(turned + 540.f, 360.f) - 180.f;
    EXPECT_NEAR(turned, 30, 1);
    EXPECT_NEAR(std::fmod(world.player.yaw - world.figures.front().yaw + 720.f, 360.f), 0, 1);
}

TEST_F(SceneViewTest, ACutsceneIsSeenThroughItsChaptersCameraWithItsActors) {
    launch("CutScenes");
    WorldView world;
    collect_world(host(), world);
    EXPECT_FALSE(world.player.present) << "no player in a cutscene";
    ASSERT_TRUE(world.camera);
    Object* cam = host().find_path("/Chapters/CutScene_0/Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(world.camera->eye.x, cam->position().x);
    EXPECT_FLOAT_EQ(world.camera->fov, 50);
    // The two actors of chapter 0 only: the other chapters' sets are inactive.
    std::vector<std::string> actors;
    for (const Figure& f : world.figures) {
        EXPECT_EQ(f.kind, Figure::Kind::Character);
        actors.push_back(f.object->path());
    }
    EXPECT_EQ(actors, (std::vector<std::string>{"/Chapters/CutScene_0/Mother",
                                                "/Chapters/CutScene_0/Daughter"}));
    EXPECT_FALSE(world.solids.empty()) << "the chapter's set";

    // A camera cut moves the view with it.
    const Vec3 before = world.camera->eye;
    cam->set_local_position(cam->local_position() + Vec3{0, 0, 1});
    collect_world(host(), world);
    EXPECT_NEAR(world.camera->eye.z - before.z, 1, 1e-4);
}

TEST_F(SceneViewTest, MeshCollidersGiveTheirBoxesAndTriangleBounds) {
    launch("Splash");
    Object& o = host().create_object("Ramp");
    o.set_position({10, 0, 0});
    o.set_euler({0, 90, 0});  // local +x points to world -z
    auto& mesh = o.add_component<MeshCollider>();
    mesh.boxes.push_back({{1, 0, 0}, {2, 4, 6}, Quat::identity()});
    mesh.mesh.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
    mesh.mesh.triangles = {0, 1, 2};
    mesh.rebuild();
    // Neither a trigger nor a figure's body is level geometry.
    host().create_object("Zone").add_component<BoxCollider>().isTrigger = true;
    Object& body = host().create_object("Body");
    body.add_component<PhysicsBody>();
    host().create_object("Arm", &body).add_component<BoxCollider>();
    frames(1);

    WorldView world;
    collect_world(host(), world);
    ASSERT_EQ(world.solids.size(), 2u);
    auto near = [](Vec3 a, Vec3 b) { return distance(a, b) < 1e-4f; };
    const SolidBox& box = world.solids[0];
    EXPECT_TRUE(near(box.center, {10, 0, -1}));
    EXPECT_TRUE(near(box.half_extents, {1, 2, 3}));
    EXPECT_TRUE(near(box.rotation * Vec3::right(), {0, 0, -1}));
    const SolidBox& tri = world.solids[1];
    EXPECT_TRUE(near(tri.center, {11, 0, -1}));
    EXPECT_TRUE(near(tri.half_extents, {1, 0, 1}));
    EXPECT_TRUE(world.figures.empty());
    EXPECT_FALSE(world.hud.in_level);
}

}  // namespace
}  // namespace gw::frontend
