/*
 * Plays the tutorial in a scene built from JSON and checks the typing of dialog boxes, the order
 * of the steps and what the training zombie's death sets off. TutorialWorld opens the storage and
 * loads the scene; the tests then advance time in frames, turn the player or call a check point,
 * and look at which objects are shown. The manager starts a dialog list for a step, the box types
 * it and reports its end, and that end brings up a hint or the next step. Most checks come in
 * pairs just before and just after a moment, so the timings depend on the exact number of frames
 * run.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/dialogos.hpp"
#include "level/tutorial_manager.hpp"
#include "level/tutorial_mutent.hpp"
#include "level_fixture.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "story/types.hpp"

namespace gw {
namespace {

void register_tutorial_types(TypeRegistry& r) {
    test::register_level_world_types(r);
    register_story_types(r);
}

// A tutorial without a level around it: the manager, the two narrator boxes (each: holder ->
// Panel -> Text), four check points, two hints, the darkening panel, the weapon selection, the
// fire button, the success panel, a player body with its look control, a training zombie.
Json tutorial_scene(const Json& dialogs, float min_yaw = 150, float max_yaw = 210) {
    // The holder starts inactive and the manager shows it. The text path is built from the
    // holder's own name, so the box named Right types into /Right/Panel/Text.
    auto box = [](const char* name) {
        return Json{{"name", name},
                    {"active", false},
                    {"components",
                     {{{"type", "Dialogos"},
                       {"text", std::string("/") + name + "/Panel/Text"},
                       {"tutorialManager", "/Tutorial"}}}},
                    {"children",
                     {{{"name", "Panel"},
                       {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}}}}};
    };
    // Inactive at first, so a later shown() proves that the tutorial switched it on.
    auto hidden = [](const char* name) { return Json{{"name", name}, {"active", false}}; };
    return Json::array({
        {{"name", "Tutorial"},
         {"components",
          {{{"type", "TutorialManager"},
            {"Success", "/Success"},
            {"CheckPoint", {"/CP/0", "/CP/1", "/CP/2", "/CP/3"}},
            {"dialog", dialogs},
            {"DialogGirlRight", "/Right"},
            {"DialogGirlLeft", "/Left"},
            {"PlayerCamera", "/Player/Camera"},
            {"Player", "/Player"},
            {"GunSelectoinObject", "/Guns"},
            {"BlackOutPanel", "/BlackOut"},
            {"actionPointsParent", "/Hints"},
            {"FireButton", "/Fire"},
            {"MinRotLimit", min_yaw},
            {"MaxRotLimit", max_yaw}}}}},
        box("Right"),
        box("Left"),
        {{"name", "CP"}, {"children", {hidden("0"), hidden("1"), hidden("2"), hidden("3")}}},
        {{"name", "Hints"}, {"children", {hidden("Move"), hidden("Look")}}},
        hidden("BlackOut"),
        hidden("Guns"),
        hidden("Fire"),
        hidden("Success"),
        {{"name", "Player"},
         {"children", {{{"name", "Camera"}, {"components", {{{"type", "MouseLook"}}}}}}}},
        {{"name", "Zombie"},
         {"layer", 13},
         {"components",
          {{{"type", "TutorialMutent"}, {"tm", "/Tutorial"}, {"particle", "Glow"}},
           {{"type", "CapsuleCollider"}}}},
         {"children", {{{"name", "Glow"}}}}},
    });
}

// List i holds the single line "Go i", so the text in a box tells which list is playing. The tests
// ask for 5, one for each of the steps 0 to 4.
Json one_line_lists(int n) {
    Json lists = Json::array();
    for (int i = 0; i < n; ++i)
        lists.push_back(
            {{"dialogs", {{{"name", "Doughter"}, {"text", "Go " + std::to_string(i)}}}}});
    return lists;
}

// storage refers to a service inside w, so w has to stay declared before it.
struct TutorialWorld {
    test::TestWorld w{register_tutorial_types};
    persist::Storage& storage = w.host.service<persist::Storage>();

    explicit TutorialWorld(const Json& scene) {
        storage.open(w.data_dir);
        w.load(scene);
    }
    TutorialManager& tm() { return w.get<TutorialManager>("/Tutorial"); }
    bool shown(const std::string& path) { return w.host.find_path(path)->active_self(); }
    const std::string& text(const std::string& box) {
        return w.get<Text>("/" + box + "/Panel/Text").text();
    }
    // Counts 60 frames to the second, rounded to the nearest: 0.07 s is 4.2, plus 0.5 is 4.7, cut
    // to 4 frames. Without the 0.5, a product landing just under a whole number would lose a
    // frame.
    void run_seconds(double s) { w.host.run_frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Empty when the key was not stored at all, which is different from a stored 0.
    std::optional<int> played() {
        auto e = storage.prefs().find(std::string(keys::Is_GamePlayTutorial_Played));
        return e ? std::optional<int>(e->i) : std::nullopt;
    }
};

TEST(Dialogos, TypesEachLineThenHoldsItAndSkipsBlankLinesWithoutAHold) {
    // "ab", a blank line, "c": the box shows after the first 0.5 s look; "ab" is typed by
    // 0.62 s, seen done at about 1.02 s and held to 4.02 s; the blank line costs nothing; "c"
    // is held from about 4.53 s to 7.53 s, and then the list is done.
    Json lists = one_line_lists(5);
    lists[0] = {{"dialogs",
                 {{{"name", "Doughter"}, {"text", "ab"}},
                  {{"name", "Doughter"}, {"text", " \t "}},
                  {{"name", "Mother"}, {"text", "c"}}}}};
    TutorialWorld t(tutorial_scene(lists));
    t.w.host.frame();
    // Passes when the panel is hidden or its text is empty; either way no typing is visible yet.
    EXPECT_FALSE(t.shown("/Right/Panel") && !t.text("Right").empty());
    // 31 frames in all, just past the 0.5 s look.
    t.run_seconds(0.5);
    EXPECT_TRUE(t.shown("/Right")) << "the tutorial shows the holder";
    EXPECT_EQ(t.text("Right"), "a") << "the first character at once";
    t.run_seconds(0.07);
    EXPECT_EQ(t.text("Right"), "ab");
    t.run_seconds(3.3);
    EXPECT_EQ(t.text("Right"), "ab") << "held for 3 s";
    // Frame 251, about 4.18 s. A 3 s hold on the blank line would still keep "c" away here.
    t.run_seconds(0.3);
    EXPECT_EQ(t.text("Right"), "c") << "the blank line is skipped without a hold";
    // This run ends at frame 443, about 7.38 s, and the next at 458, about 7.63 s, on either side
    // of the end at 7.53 s.
    t.run_seconds(3.2);  // t ~ 7.4 s
    EXPECT_FALSE(t.shown("/Hints/Move")) << "not yet done";
    t.run_seconds(0.25);
    EXPECT_TRUE(t.shown("/Hints/Move")) << "DialogComplete: step 0 shows hint 0";
    EXPECT_FALSE(t.shown("/Right/Panel")) << "the box's first child hides at the end";
    EXPECT_EQ(t.text("Right"), "c") << "the last line stays in the widget";
}

TEST(Dialogos, AListOfOnlyBlankLinesEndsAfterTheFirstLook) {
    Json lists = one_line_lists(5);
    lists[0] = {{"dialogs",
                 {{{"name", "Doughter"}, {"text", ""}}, {{"name", "Doughter"}, {"text", "  "}}}}};
    TutorialWorld t(tutorial_scene(lists));
    t.w.host.frame();
    // 28 frames so far, about 0.47 s; the next 6 make it 0.57 s, so the two checks enclose the 0.5
    // s look.
    t.run_seconds(0.45);
    EXPECT_FALSE(t.shown("/Hints/Move"));
    t.run_seconds(0.1);
    EXPECT_TRUE(t.shown("/Hints/Move")) << "done after the 0.5 s look, nothing typed";
    EXPECT_EQ(t.text("Right"), "");
}

TEST(TutorialManager, StepsRunInOrderThroughCheckPointsTurningAndDialogs) {
    TutorialWorld t(tutorial_scene(one_line_lists(5)));
    TutorialManager& tm = t.tm();
    Object& player = *t.w.host.find_path("/Player");
    t.w.host.frame();
    EXPECT_TRUE(t.shown("/BlackOut"));
    EXPECT_TRUE(t.shown("/CP/0"));
    EXPECT_FALSE(t.w.get<MouseLook>("/Player/Camera").enabled()) << "no looking before step 1";

    // Turning before check point 0 does nothing.
    player.set_local_euler({0, 180, 0});
    // 180 lies inside the 150..210 window, so it is the step that holds the turn back, not the
    // angle.
    t.run_seconds(1);
    EXPECT_EQ(tm.step(), 0);
    // Turned away again: a yaw left at 180 would already meet the window when step 1 begins.
    player.set_local_euler({0, 0, 0});

    t.run_seconds(4.5);  // list 0 ends
    EXPECT_TRUE(t.shown("/Hints/Move"));
    EXPECT_FALSE(t.shown("/BlackOut"));

    // Check points are called directly, as nothing in this scene walks into them. The checks below
    // run without a frame in between, so the call itself has to make these changes.
    tm.CheckPoint_1();
    EXPECT_EQ(tm.step(), 1);
    EXPECT_FALSE(t.shown("/CP/0"));
    EXPECT_TRUE(t.shown("/CP/1"));
    EXPECT_TRUE(t.w.get<MouseLook>("/Player/Camera").enabled());
    EXPECT_FALSE(t.shown("/Hints/Move"));
    t.run_seconds(4.5);  // list 1 ends
    EXPECT_TRUE(t.shown("/Hints/Look"));

    player.set_local_euler({0, 149.5f, 0});
    t.w.host.frame();
    EXPECT_EQ(tm.step(), 1) << "149.5 is outside 150..210";
    // Half a degree inside the lower limit, and a single frame is enough to notice it.
    player.set_local_euler({0, 150.5f, 0});
    t.w.host.frame();
    EXPECT_EQ(tm.step(), 2);
    EXPECT_TRUE(t.shown("/CP/2"));
    EXPECT_FALSE(t.shown("/CP/1"));
    t.run_seconds(4.5);  // list 2 ends
    EXPECT_FALSE(t.shown("/Hints/Look"));
    EXPECT_TRUE(t.shown("/Hints/Move"));

    tm.CkeckPoint_3();
    EXPECT_EQ(tm.step(), 3);
    EXPECT_TRUE(t.shown("/BlackOut"));
    EXPECT_TRUE(t.shown("/Guns"));
    EXPECT_FALSE(t.shown("/CP/2"));
    EXPECT_FALSE(t.shown("/Hints/Move"));
    // No check point leads out of step 3: the end of its list moves on to step 4 and swaps the
    // right box for the left.
    t.run_seconds(4.5);  // list 3 ends: step 4 in the left box
    EXPECT_EQ(tm.step(), 4);
    EXPECT_FALSE(t.shown("/Right"));
    EXPECT_TRUE(t.shown("/Left"));
    // The left box has its own look to wait for before it types, so its text is checked a little
    // later.
    t.run_seconds(0.5);
    EXPECT_EQ(t.text("Left"), "Go 4");
    EXPECT_TRUE(t.shown("/CP/3"));
    EXPECT_TRUE(t.shown("/Fire"));
    EXPECT_FALSE(t.shown("/BlackOut"));
    t.run_seconds(4.5);  // list 4 ends
    EXPECT_EQ(tm.step(), 5);
    // Reaching the end of the last list does not store the key. An empty optional is false, while
    // a stored 0 would make this fail.
    EXPECT_FALSE(t.played()) << "nothing stored before the success panel";
}

TEST(TutorialManager, AWindowAcrossNorthIsNeverMet) {
    TutorialWorld t(tutorial_scene(one_line_lists(5), 350, 10));
    t.w.host.frame();
    t.tm().CheckPoint_1();
    // With the limits 350 and 10, a yaw would have to lie above the first and below the second at
    // once. 355 and 359 meet the lower limit, 0 and 5 the upper one, so the step stays 1.
    for (float yaw : {0.f, 5.f, 355.f, 359.f}) {
        t.w.host.find_path("/Player")->set_local_euler({0, yaw, 0});
        t.w.host.frame();
        EXPECT_EQ(t.tm().step(), 1) << yaw;
    }
}

TEST(TutorialManager, TheKillEndsItFromAnyStepAndStoresTheKeyWithThePanel) {
    TutorialWorld t(tutorial_scene(one_line_lists(5)));
    t.w.host.frame();
    TutorialMutent& zombie = t.w.get<TutorialMutent>("/Zombie");
    EXPECT_TRUE(t.shown("/Zombie/Glow"));
    // One hit of 1 kills, and the checks below see its effects before another frame has run.
    zombie.TakeDamage(1, {});  // at step 0
    EXPECT_TRUE(zombie.dead());
    EXPECT_FALSE(t.shown("/Zombie/Glow"));
    EXPECT_FALSE(t.w.get<CapsuleCollider>("/Zombie").enabled());
    EXPECT_FALSE(t.shown("/Right"));
    EXPECT_FALSE(t.shown("/Left"));
    zombie.TakeDamage(1, {});  // a second shot at the body changes nothing
    // 57 frames here and 6 more below: the panel and the key both arrive about 1 s after the kill,
    // and neither is there early.
    t.run_seconds(0.95);
    EXPECT_FALSE(t.shown("/Success"));
    EXPECT_FALSE(t.played());
    t.run_seconds(0.1);
    EXPECT_TRUE(t.shown("/Success"));
    EXPECT_EQ(t.played(), 1);
}

}  // namespace
}  // namespace gw
