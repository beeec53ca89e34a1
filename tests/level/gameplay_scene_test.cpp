/*
 * Loads the real GamePlay scene from the assets folder and checks that its data fits the code that
 * uses it. Each test builds its own GamePlayFile, which opens storage, reads the build list, loads
 * the scene and runs one frame. The tests then walk the loaded objects through type information,
 * object references and component lists. The last one plays ten seconds to show that the parts
 * work together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/blood_reactivator.hpp"
#include "level/mutent.hpp"
#include "level_fixture.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/screen_rect.hpp"

namespace gw {
namespace {

// The real "GamePlay" scene file, opened the way the game opens it.
struct GamePlayFile {
    // The world is declared before the scene files because they are built from its host and
    // registry, and so it also outlives them.
    test::TestWorld w{test::register_level_world_types};
    SceneFiles files{w.host, w.registry, GW_ASSETS_DIR};

    GamePlayFile() {
        // Storage has to be open before the scene loads, since the scene holds a save loader that
        // works on a file.
        w.host.service<persist::Storage>().open(w.data_dir);
        files.load_build_list();
        w.host.set_scene_source(&files);
        w.host.load_scene_now("GamePlay");
        w.host.frame();
    }
    LevelManager& lm() { return *w.host.find_first<LevelManager>(); }
};

TEST(GamePlayScene, EveryReferenceOfTheLevelRunIsWired) {
    GamePlayFile g;
    LevelManager& lm = g.lm();
    const TypeInfo* type = g.w.registry.find<LevelManager>();
    ASSERT_NE(type, nullptr);
    std::vector<const FieldInfo*> fields;
    type->all_fields(fields);
    int refs = 0;
    for (const FieldInfo* f : fields) {
        // A field with a target function is a reference to another object. Skipping the fields
        // that are not public leaves out what the level run fills in for itself.
        if (!f->target || f->access != FieldAccess::Public) continue;
        ++refs;
        EXPECT_NE(f->target(&lm), nullptr) << f->name << " is not set";
    }
    // The exact number guards the loop above: if the type information lost a reference, the loop
    // would pass without looking at it. Adding or removing a public reference means changing this
    // 20, and the fixture's JSON scene names the same twenty.
    EXPECT_EQ(refs, 20) << "every panel, text and object the level run names";
    // Two separate references must lead to the same weapon holder, or the level would save the
    // guns of one object while the player fires those of another.
    EXPECT_EQ(lm.FpsWeapon.get(), lm.FpsPlayer->get_component<FPSPlayer>()->weaponObj.get());
    EXPECT_TRUE(lm.FpsPlayer->compare_tag("Player"));

    ASSERT_GE(lm.mutentsPrefabs.size(), 2u);
    ASSERT_LE(lm.mutentsPrefabs.size(), 3u);
    for (const Template& t : lm.mutentsPrefabs) {
        ASSERT_TRUE(t) << t.file;
        EXPECT_NE(t.get()->get_component<Mutent>(), nullptr) << t.file;
    }
    EXPECT_GE(lm.waypoint_count(), 8u);
    EXPECT_LE(lm.waypoint_count(), 16u);
    EXPECT_GE(lm.storyModeParent->child_count(), 1u);
    EXPECT_FALSE(lm.storyModeParent->active_self());
    EXPECT_NE(lm.blood->get_component<BloodReactivator>(), nullptr);

    // The three stars wait hidden and small.
    ASSERT_GE(lm.starsParent->child_count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // A win switches these on and grows them to full size, so a star that starts visible or at
        // full scale would spoil that.
        Object& star = *lm.starsParent->child(i);
        EXPECT_FALSE(star.active_self()) << star.path();
        EXPECT_LT(star.local_scale().x, 1.f) << star.path();
    }
    for (Object* hidden : {lm.GameOverPanel.get(), lm.GamePausePanel.get(), lm.SccessPanel.get(),
                           lm.rvPopUp.get(), lm.HeadShotSkullImage.get(), lm.map.get()})
        EXPECT_FALSE(hidden->active_self()) << hidden->path();
}

TEST(GamePlayScene, TheLevelsLoaderWeaponsAdsAndNavigationAreInPlace) {
    GamePlayFile g;
    LevelManager& lm = g.lm();
    SelectinSave& save = *lm.FpsWeapon->get_component<SelectinSave>();
    EXPECT_EQ(save.saveMode, SaveMode::File);
    EXPECT_FALSE(save.isSelectionLevel);
    EXPECT_FALSE(save.isHomeScreen);
    WeaponSet& set = *lm.FpsWeapon->get_component<WeaponSet>();
    // Guns and weapons are matched by index, so equal sizes are not enough; the loop also looks up
    // a weapon for each gun's index.
    EXPECT_EQ(set.weaponOrder.size(), save.gunsDefultCopy->size());
    for (const Gun& gun : *save.gunsDefultCopy)
        EXPECT_NE(set.weapon_at(gun.indexInPlayerWeapon), nullptr) << gun.name;
    EXPECT_NE(g.w.host.find_first<AdManager>(), nullptr);
    EXPECT_NE(g.w.host.find_first<NavMeshSurface>(), nullptr);
    EXPECT_NE(g.w.host.find_first<SelectWeapon>(), nullptr);
}

TEST(GamePlayScene, EveryButtonCallsAnOperationAndSitsOnTheCanvas) {
    GamePlayFile g;
    std::set<std::string> ops;
    int buttons = 0;
    for (Component* c : g.w.host.components()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b) continue;
        ++buttons;
        ASSERT_FALSE(b->bindings().empty()) << b->object().path();
        for (const Binding& binding : b->bindings()) {
            // A binding keeps the operation's name as text, and info is what that name was
            // resolved to. Null means a misspelt or unregistered operation.
            EXPECT_NE(binding.info, nullptr) << b->object().path() << " " << binding.op;
            ops.insert(binding.op);
        }
        ScreenRect* rect = b->object().get_component<ScreenRect>();
        ASSERT_NE(rect, nullptr) << b->object().path();
        const UiRect r = rect->world_rect();
        EXPECT_GE(r.x, 0.f) << b->object().path();
        EXPECT_GE(r.y, 0.f) << b->object().path();
        EXPECT_LE(r.x + r.width, 1920.f) << b->object().path();
        EXPECT_LE(r.y + r.height, 1080.f) << b->object().path();
    }
    EXPECT_GE(buttons, 12);
    // The names sit in a set, so a count of 1 means at least one button calls the operation, not
    // exactly one.
    for (const char* op :
         {"Pause_btn_click", "Resume_btn_click", "Restart_btn_click", "Home_btn_click",
          "NextBtnclick", "ViewVideoAdBtnClick", "ViewVideoMoneyBtnClick", "RvYesButonClick",
          "RightBtnClick", "LeftBtnClick"})
        EXPECT_EQ(ops.count(op), 1u) << op << " has no button";
}

TEST(GamePlayScene, ALevelRunsWithoutErrors) {
    GamePlayFile g;
    // Three seconds give the first zombie time to appear; its movement is then measured over the
    // seven that follow.
    g.w.host.run_frames(3 * 60);
    Mutent* first = g.w.host.find_first<Mutent>();
    ASSERT_NE(first, nullptr);
    const Vec3 was = first->object().position();
    g.w.host.run_frames(7 * 60);
    EXPECT_GT(length(first->object().position() - was), 2.f) << "it walks its patrol";
    int zombies = 0;
    for (Component* c : g.w.host.components())
        zombies += dynamic_cast<Mutent*>(c) != nullptr;
    // Ten seconds have passed since the first frame, and zombies made at 0 s, 1 s and so on up to
    // 10 s come to 11.
    EXPECT_EQ(zombies, 11) << "one a second from the first frame";
    for (const LogLine& l : g.w.host.log().lines())
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace gw
