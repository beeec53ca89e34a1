/*
 * Drives the real splash and home scene files through whole visits: the first launch with consent,
 * coins and saving, the journeys into other scenes, the side buttons and the layout. Each test
 * builds its own Game, so the stored keys and the log belong to that test alone. It then loads a
 * scene, steps frames by hand and looks objects up by their path in the scene file, so renaming an
 * object there breaks a test here. Exact frame counts matter, because several checks sit on the
 * last frame before a scene change.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "home_fixture.hpp"
#include "menus/home_screen.hpp"
#include "platform/device/app_services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "progress/progress_keys.hpp"
#include "store/selectin_save.hpp"

namespace gw {
namespace {

// The splash and the home screen from assets/scenes; every other scene of the build empty.
struct Game : test::HomeWorld {
    // The base constructor has already defined a placeholder under these two names; prepare()
    // looks at from_files first, so the real files win over them.
    Game() { from_files = {"Splash", "HomeScreen"}; }
    // The frame after the load runs the start step, which fills in the labels, the coins and the
    // panels the tests look at.
    void open_home() {
        host().load_scene_now("HomeScreen");
        host().frame();
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the path is printed
    // to show which click went wrong.
    void click(const std::string& path) {
        ASSERT_EQ(get<Button>(path).click(), ClickStatus::Clicked) << path;
    }
};

// Reads from the same assets folder as the scene files, so expected values come from the data
// itself and needn't be copied into the test.
Json read_json(const std::string& file) {
    std::ifstream in(std::string(GW_ASSETS_DIR) + "/" + file);
    return Json::parse(in);
}

// The splash is still up after 181 frames and gives way on frame 182, so the test stops one frame
// short, checks, and then steps once.
TEST(HomeScreenScene, FirstLaunchGoesFromTheSplashThroughConsentToTheMenu) {
    Game g;
    ASSERT_EQ(test::kBuildList.front(), "Splash");
    EXPECT_EQ(read_json("scenes/build.json")["scenes"][0], "Splash") << "the game opens on it";
    g.host().load_scene_now("Splash");
    g.host().run_frames(181);
    EXPECT_EQ(g.host().active_scene(), "Splash");
    EXPECT_EQ(g.at("/Canvas/LogoBgimg").local_scale(), (Vec3{0.11f, 0.11f, 0}));
    g.host().frame();
    ASSERT_EQ(g.host().active_scene(), "HomeScreen");

    // Nothing agreed yet: the consent panel covers the whole menu, drawn over it.
    Object& canvas = g.at("/Canvas");
    Object& consent = g.at("/Canvas/PrivacyPolicyPanel");
    EXPECT_TRUE(consent.active_in_hierarchy());
    EXPECT_EQ(canvas.children().back(), &consent);
    EXPECT_EQ(consent.get_component<ScreenRect>()->world_rect(), (UiRect{0, 0, 1920, 1080}));
    // Its window pops in.
    Object& window = g.at("/Canvas/PrivacyPolicyPanel/Window");
    // Caught right after the scene change, while the pop-in is still below full size; 30 frames
    // later it must rest at exactly one.
    EXPECT_LT(window.local_scale().x, 1.f);
    g.host().run_frames(30);
    EXPECT_EQ(window.local_scale(), Vec3::one());
    EXPECT_TRUE(g.at("/Canvas/Menu").active_in_hierarchy());

    g.click("/Canvas/PrivacyPolicyPanel/Window/AgreeButton");
    // The click stores the key at once, while closing the panel is checked a frame later. The
    // second launch below depends on this stored value.
    EXPECT_EQ(g.prefs().get_int(keys::PrivacyPolicy, 0), 1);
    g.host().frame();
    EXPECT_EQ(g.host().active_scene(), "HomeScreen");
    EXPECT_FALSE(g.at("/Canvas/PrivacyPolicyPanel").active_self());

    // The next launch: straight to the menu.
    g.host().load_scene_now("Splash");
    // 182 is the 181 frames of waiting plus the one that changes the scene, as in the first
    // launch.
    g.host().run_frames(182);
    ASSERT_EQ(g.host().active_scene(), "HomeScreen");
    EXPECT_FALSE(g.at("/Canvas/PrivacyPolicyPanel").active_self());
}

TEST(HomeScreenScene, SavesCoinsThroughItsOwnLoaderWithTheSharedGunTable) {
    Game g;
    g.open_home();
    SelectinSave& ss = g.get<SelectinSave>("/HomeScreen");
    EXPECT_EQ(ss.saveMode, SaveMode::File);
    EXPECT_TRUE(ss.isHomeScreen);
    EXPECT_TRUE(ss.isSelectionLevel) << "without it a save would read ammunition from weapons";
    Json table = read_json("data/guns.json");
    // ASSERT rather than EXPECT, because the loop below indexes both lists with the table's size
    // and would run past a shorter copy.
    ASSERT_EQ(ss.gunsDefultCopy->size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ((*ss.gunsDefultCopy)[i].name, table[i]["name"]);
        EXPECT_FALSE((*ss.gunsDefultCopy)[i].gunPrefab) << "no preview models on the menu";
    }
    EXPECT_NE(g.host().find_path("/AdManager")->get_component<AdManager>(), nullptr);

    // First launch: the configured balance, saved once on opening.
    EXPECT_EQ(g.get<Text>("/Canvas/Menu/Coins/CoinsText").text(), "500");
    // One save on opening; the reward further down writes the file again.
    EXPECT_EQ(g.log_count("data_Saved"), 1);
    EXPECT_EQ(g.save_file()["money"], 500);
    EXPECT_EQ(g.save_file()["guns"].size(), table.size());

    // Runs the operation by its registered name, as a scene binding would. The reward is 100
    // coins, so 500 becomes 600 in the counter and in the file.
    ASSERT_TRUE(
        call_operation(g.w.registry, g.get<HomeScreen>("/HomeScreen"), "GiveReward", {}, g.host()));
    EXPECT_EQ(g.get<Text>("/Canvas/Menu/Coins/CoinsText").text(), "600");
    EXPECT_EQ(g.save_file()["money"], 600);
    EXPECT_EQ(g.get<Text>("/Canvas/Menu/Buttons/StoryButton/Label").text(), "Gravewick");
    EXPECT_FALSE(g.at("/Canvas/Menu/Buttons/VideoButton").active_self()) << "no video ready";
    EXPECT_FALSE(g.log_has_errors());
}

TEST(HomeScreenScene, EachJourneyButtonOpensItsSceneBehindTheLoadingBar) {
    // Free play's entry opens the arena choice first; its buttons start the journey.
    const char* kArena = "/Canvas/ArenaPanel/Window/";
    // tutorial_played is written to the prefs before the menu opens. It decides where the zombie
    // yard leads: 0 gives the tutorial, 1 the game itself. The tutorial button ignores it and
    // opens the tutorial even with 1.
    struct Case {
        const char* button;
        bool in_arena_choice;
        int tutorial_played;
        const char* scene;
    };
    const Case cases[] = {
        {"PlayButton", false, 0, "LevelSelection"},
        {"ZombieYardButton", true, 0, "GamePlayTutorial"},
        {"ZombieYardButton", true, 1, "GamePlay"},
        {"OutpostButton", true, 1, "Outpost"},
        {"TutorialButton", false, 1, "GamePlayTutorial"},
        {"StoreButton", false, 0, "GunSelection"},
        {"StoryButton", false, 0, "CutScenes"},
    };
    for (const Case& c : cases) {
        Game g;
        // With consent already stored, the panel stays closed and the case starts like a later
        // launch.
        g.prefs().set_int(keys::PrivacyPolicy, 1);
        g.prefs().set_int(keys::Is_GamePlayTutorial_Played, c.tutorial_played);
        g.open_home();
        if (c.in_arena_choice) {
            EXPECT_FALSE(g.at("/Canvas/ArenaPanel").active_self());
            g.click("/Canvas/Menu/Buttons/FreePlayButton");
            EXPECT_FALSE(g.at("/Canvas/LoadingPanel").active_self()) << "the choice comes first";
            g.click(std::string(kArena) + c.button);
        } else {
            g.click(std::string("/Canvas/Menu/Buttons/") + c.button);
        }
        EXPECT_TRUE(g.at("/Canvas/LoadingPanel").active_self()) << c.button;
        Image& fill = g.get<Image>("/Canvas/LoadingPanel/LoadingBarFill");
        // Compares addresses: the reference in the scene file must resolve to the very image under
        // the loading panel, or the bar on screen would never move.
        EXPECT_EQ(g.get<HomeScreen>("/HomeScreen").loadingBarFill.get(), &fill);
        EXPECT_EQ(fill.object().parent(), &g.at("/Canvas/LoadingPanel"));
        // After 61 frames the bar stands at 0.9 and the menu is still active; frame 62 hands over
        // to the new scene. The fill has to be read before that last frame.
        g.host().run_frames(61);
        EXPECT_FLOAT_EQ(fill.fill_amount(), 0.9f) << c.button;
        g.host().frame();
        EXPECT_EQ(g.host().active_scene(), c.scene) << c.button << " " << c.tutorial_played;
    }
}

TEST(HomeScreenScene, RateVideoAndAboutButtonsAreWired) {
    Game g;
    g.prefs().set_int(keys::PrivacyPolicy, 1);
    g.open_home();
    g.click("/Canvas/Menu/Buttons/RateButton");
    // The whole list is compared, so opening the page twice on one click would fail as well.
    EXPECT_EQ(g.host().service<AppServices>().opened(),
              std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.gravewick.game"});

    const Button& video = g.get<Button>("/Canvas/Menu/Buttons/VideoButton");
    // The button is hidden, so a click can't prove its wiring; the binding is read instead.
    ASSERT_EQ(video.bindings().size(), 1u);
    EXPECT_EQ(video.bindings()[0].op, "ViewVideoAdBtnClick");
    EXPECT_EQ(video.can_click(), ClickStatus::Inactive) << "hidden while no video is ready";

    // The about toggle swaps the buttons for the about panel and back.
    Toggle& about = g.get<Toggle>("/Canvas/Menu/AboutToggle");
    // The same toggle is clicked twice: the first click shows the panel, the second must restore
    // the buttons.
    ASSERT_EQ(about.click(), ClickStatus::Clicked);
    EXPECT_FALSE(g.at("/Canvas/Menu/Buttons").active_self());
    EXPECT_TRUE(g.at("/Canvas/Menu/AboutPanel").active_self());
    ASSERT_EQ(about.click(), ClickStatus::Clicked);
    EXPECT_TRUE(g.at("/Canvas/Menu/Buttons").active_self());
    EXPECT_FALSE(g.at("/Canvas/Menu/AboutPanel").active_self());
}

// Walks the components of both scenes and names the scene and object path on failure, so a broken
// entry in a scene file can be found directly.
TEST(HomeScreenScene, EveryWidgetIsLaidOutAndEveryPictureIsKnown) {
    for (const char* scene : {"Splash", "HomeScreen"}) {
        Game g;
        g.host().load_scene_now(scene);
        UiService& ui = g.host().service<UiService>();
        int images = 0;
        for (Component* c : g.host().components()) {
            Object& o = c->object();
            if (auto* image = dynamic_cast<Image*>(c)) {
                ++images;
                // Checked first, because a picture without a name would make the size lookup below
                // meaningless.
                ASSERT_FALSE(image->sprite().empty()) << scene << " " << o.path();
                EXPECT_TRUE(ui.picture_size(image->sprite().name).has_value())
                    << scene << " " << o.path() << ": " << image->sprite().name;
            }
            bool widget = dynamic_cast<Image*>(c) || dynamic_cast<Text*>(c) ||
                          dynamic_cast<Button*>(c) || dynamic_cast<Toggle*>(c);
            if (widget) {
                EXPECT_NE(o.get_component<ScreenRect>(), nullptr) << scene << " " << o.path();
            }
        }
        // Keeps the loop honest: a scene that loaded without images would otherwise pass with
        // nothing checked.
        EXPECT_GT(images, 0) << scene;
    }
}

}  // namespace
}  // namespace gw
