/*
 * Plays the story cutscene from scene load to scene change in a test host, checking which chapter
 * runs, when the talk begins, where the camera goes and which scene follows. CutWorld is both
 * fixture and scene source: on request it turns the JSON, or a placeholder for a follow-up scene,
 * into objects. A test writes stored progress and edits the JSON first, then calls open(), because
 * the scene is built and started there. Control then goes from the director to the chapter's
 * timeline, back to the director, on to the typewriter and, through its end callback, to the fade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/timeline.hpp"
#include "platform/anim/types.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "progress/progress_keys.hpp"
#include "story/cut_scens.hpp"
#include "story/type_writer_effect.hpp"
#include "story/types.hpp"
#include "support/code_scenes.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// The scene mixes widgets, timelines and story components, so three sets of types are registered.
// TestWorld's constructor calls this before anything loads.
void register_cut_scene_test_types(TypeRegistry& r) {
    register_ui_types(r);
    register_anim_types(r);
    register_story_types(r);
}

// Two chapters. Chapter 0's placements name Mother, then Doughter; chapter 1's name Doughter
// twice, so its Mother lines are spoken by a character neither placement names. Each cutscene's
// timeline starts the talk 1.5 s in.
const char* kCutScene = R"([
  {"name": "Director", "components": [{"type": "CutScens",
    "CutScenes": ["/Chapter0", "/Chapter1"],
    "dialogs": [
      {"dialogs": [{"name": "Mother", "text": "Up."}, {"name": "Doughter", "text": "No."}]},
      {"dialogs": [{"name": "Mother", "text": "Run."}]}],
    "typeWriter": "/Box", "fadePanel": "/Fade",
    "CamPositions": [
      {"cameraPositionOnCharactors": [
        {"name": "Mother", "position": [1, 2, 3], "raotation": [10, 200, 30]},
        {"name": "Doughter", "position": [-1, 2, 3], "raotation": [0, 90, 0]}]},
      {"cameraPositionOnCharactors": [
        {"name": "Doughter", "position": [5, 5, 5], "raotation": [0, 0, 0]},
        {"name": "Doughter", "position": [7, 7, 7], "raotation": [20, 45, 0]}]}],
    "shiftingCams": ["/Chapter0/Cam", "/Chapter1/Cam"]}]},
  {"name": "Chapter0", "active": false, "children": [{"name": "Cam"}], "components": [
    {"type": "Timeline", "playOnAwake": false, "timeline": {"duration": 4, "events": [
      {"time": 1.5, "calls": [{"target": "/Director", "op": "StartDialogs", "args": []}]}]}}]},
  {"name": "Chapter1", "active": false, "children": [{"name": "Cam"}], "components": [
    {"type": "Timeline", "playOnAwake": false, "timeline": {"duration": 4, "events": [
      {"time": 1.5, "calls": [{"target": "/Director", "op": "StartDialogs", "args": []}]}]}}]},
  {"name": "Box", "active": false, "components": [{"type": "TypeWriterEffect",
      "textInUI": "/Box/Line", "nameTextInUI": "/Box/Name", "button": "/Box/Next"}],
   "children": [{"name": "Line", "components": [{"type": "Text"}]},
                {"name": "Name", "components": [{"type": "Text"}]},
                {"name": "Next", "active": false, "components": [{"type": "Button"}]}]},
  {"name": "Fade", "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}
])";

// The host is handed `this` as its scene source, so the object must stay where it was built.
// TestWorld's deleted copy operations see to that, as they keep CutWorld from being copied or
// moved.
class CutWorld : public SceneSource {
  public:
    test::TestWorld w{register_cut_scene_test_types};
    test::CodeScenes code;
    // A separate copy per world, which a test may edit until open() builds the scene from it.
    Json cutscene = Json::parse(kCutScene);

    CutWorld() {
        // The store lives in the world's fresh scratch folder, so each CutWorld starts without
        // stored keys.
        w.host.service<persist::Storage>().open(w.data_dir);
        // The scenes that can follow the cutscene need no content, since the tests look at nothing
        // but the active scene's name. One marker object each is enough.
        for (const char* name : {"GunSelection", "GamePlayTutorial"})
            code.scenes[name] = [](Host& h) {
                return std::vector<Object*>{&h.create_unawake("Marker")};
            };
        w.host.set_scene_source(this);
        w.host.set_build_list({"CutScenes", "GunSelection", "GamePlayTutorial"});
    }
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        // The builder captures `this` and reads `cutscene` when it runs, so edits made before the
        // load are seen. It leaves the objects unawakened, as CodeScenes expects of its builders.
        if (name == "CutScenes")
            code.scenes[name] = [this](Host& h) {
                return build_objects(h, w.registry, w.templates, cutscene, "CutScenes", "/objects",
                                     nullptr, false);
            };
        return code.prepare(name, error);
    }

    // Opens the scene and runs its first frame (the start step).
    CutScens& open() {
        // The frame that follows the load runs the start step, so on return the director has
        // already chosen its chapter. Frame counts in the tests begin after this one.
        w.host.load_scene_now("CutScenes");
        w.host.frame();
        return w.get<CutScens>("/Director");
    }
    persist::ProgressStore& prefs() { return w.host.service<persist::Storage>().prefs(); }
    Object& at(const char* path) { return *w.host.find_path(path); }
    Button& next() { return *at("/Box/Next").get_component<Button>(); }
    float alpha() { return w.get<Image>("/Fade").color().a; }
    int errors() {
        int n = 0;
        for (const LogLine& l : w.host.log().lines())
            n += l.level == LogLevel::Error;
        return n;
    }
    // Frames until the next button shows (fails past `max`), then a press.
    void press_next(int max = 600) {
        // Counts host frames, not game time. With the default of 600 the timeline's 1.5 s lead-in
        // and a short line fit easily. A button that already shows is pressed without running a
        // frame.
        for (int i = 0; i < max && !at("/Box/Next").active_self(); ++i)
            w.host.frame();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(next().click(), ClickStatus::Clicked);
    }
};

// The rotation the placement means, built axis by axis: about z first, then x, then y.
Quat placement_rotation(Vec3 deg) {
    // The rightmost factor acts first. For {0, 90, 0} the x and z factors are identity and a plain
    // quarter turn about y remains.
    return angle_axis(deg.y, Vec3::up()) * angle_axis(deg.x, Vec3::right()) *
           angle_axis(deg.z, Vec3::forward());
}

TEST(CutScens, StartPlaysTheStoredChapterAndSetsStoryMode) {
    struct Case {
        int stored;  // -100: no key
        int played;
        bool error;
    };
    // With two chapters, 1 is the last valid index, while 2 and -1 lie just outside the range on
    // either side. Both fall back to chapter 0 with one logged error; a missing key gives chapter
    // 0 without one.
    for (const Case c :
         {Case{-100, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{-1, 0, true}}) {
        SCOPED_TRACE("StoryIndex " + std::to_string(c.stored));
        CutWorld s;
        if (c.stored != -100) s.prefs().set_int(keys::StoryIndex, c.stored);
        CutScens& cs = s.open();
        EXPECT_EQ(cs.index, c.played);
        // The default of 0 makes a key that was never written fail the check.
        EXPECT_EQ(s.prefs().get_int(keys::StoryMode, 0), 1);
        // Both chapters are inactive in the JSON and their timelines do not play on awake, so an
        // active chapter with a playing timeline is the director's work.
        EXPECT_EQ(s.at("/Chapter0").active_self(), c.played == 0);
        EXPECT_EQ(s.at("/Chapter1").active_self(), c.played == 1);
        const char* chapter = c.played == 0 ? "/Chapter0" : "/Chapter1";
        EXPECT_EQ(s.w.get<Timeline>(chapter).state(), PlayState::Playing);
        EXPECT_EQ(s.errors(), c.error ? 1 : 0);
        if (c.stored != -100) {
            // No case stores 99, so this also catches a key that was removed.
            EXPECT_EQ(s.prefs().get_int(keys::StoryIndex, 99), c.stored) << "left as it was";
        }
    }
}

TEST(CutScens, TheTimelineStartsTheTalkAndEachLineCutsTheCamera) {
    CutWorld s;
    s.open();
    Object& cam = s.at("/Chapter0/Cam");
    // Together with the frame open() ran this makes 81 steps of 1/60 s.
    s.w.host.run_frames(80);  // 1.35 s
    EXPECT_FALSE(s.w.host.log().contains("Start Tali"));
    EXPECT_FALSE(s.at("/Box").active_self());
    s.w.host.run_frames(10);  // 1.5 s: the timeline's call
    EXPECT_TRUE(s.w.host.log().contains("Start Tali"));
    EXPECT_TRUE(s.at("/Box").active_self());
    s.w.host.frame();  // the first line starts, and with it the cut to the mother
    EXPECT_EQ(s.w.get<Text>("/Box/Name").text(), "Mother");
    EXPECT_EQ(cam.local_position(), (Vec3{1, 2, 3}));
    EXPECT_LT(angle_between(cam.local_rotation(), placement_rotation({10, 200, 30})), 0.01f);

    s.press_next();
    // The new line follows the press after 0.1 to 0.2 s, 6 to 12 frames here, so 30 is ample.
    // Stopping at the first frame with the new name shows that the camera moves in that same
    // frame.
    for (int i = 0; i < 30 && s.w.get<Text>("/Box/Name").text() != "Doughter"; ++i)
        s.w.host.frame();
    EXPECT_EQ(cam.local_position(), (Vec3{-1, 2, 3}));
    EXPECT_LT(angle_between(cam.local_rotation(), placement_rotation({0, 90, 0})), 0.01f);
    // Looking along +x after a quarter turn about y: the host reads the same angles back.
    EXPECT_NEAR(cam.local_euler().y, 90.f, 0.01f);
    EXPECT_EQ(s.at("/Chapter1/Cam").local_position(), Vec3{}) << "the other chapter's camera";
}

TEST(CutScens, ASpeakerNeitherPlacementNamesGetsTheSecondPlacement) {
    CutWorld s;
    // Chapter 1 has a single line, spoken by Mother, and two placements for Doughter. Their
    // positions differ, so taking the first, (5, 5, 5), would be noticed.
    s.prefs().set_int(keys::StoryIndex, 1);
    s.open();
    // The talk's first line shows 91 frames after open() in the test above; this leaves one to
    // spare.
    s.w.host.run_frames(92);
    ASSERT_EQ(s.w.get<Text>("/Box/Name").text(), "Mother");
    EXPECT_EQ(s.at("/Chapter1/Cam").local_position(), (Vec3{7, 7, 7}));
    EXPECT_LT(
        angle_between(s.at("/Chapter1/Cam").local_rotation(), placement_rotation({20, 45, 0})),
        0.01f);
}

TEST(CutScens, AfterTheLastLineTheScreenHoldsTwoSecondsThenFadesIntoTheNextScene) {
    struct Case {
        int tutorial_played;
        float panel_alpha;  // the fade panel as the scene configures it
        const char* next;
        int fade_min, fade_max;  // frames from the first look at the panel to the new scene
    };
    // From alpha 0 it takes about 90 steps of 0.01 to reach 0.9, one more frame to find it and one
    // for the new scene, so about 92. The range allows for float rounding. At 0.95 the first look
    // already asks for the scene and the second frame brings it.
    for (const Case c :
         {Case{0, 0.f, "GamePlayTutorial", 91, 94}, Case{1, 0.f, "GunSelection", 91, 94},
          Case{1, 0.95f, "GunSelection", 2, 2}}) {
        SCOPED_TRACE(std::string(c.next) + " from alpha " + std::to_string(c.panel_alpha));
        CutWorld s;
        s.prefs().set_int(keys::StoryIndex, 1);
        s.prefs().set_int(keys::Is_GamePlayTutorial_Played, c.tutorial_played);
        // Index 4 is the "Fade" root, so adding or moving roots in kCutScene means changing this
        // number.
        s.cutscene[4]["components"][0]["color"] = {0, 0, 0, c.panel_alpha};
        CutScens& director = s.open();
        // Chapter 1's only line is dismissed here, so a single press ends the conversation.
        s.press_next();
        // The conversation ends (and calls back) in the frame its routine finishes.
        TypeWriterEffect& writer = s.w.get<TypeWriterEffect>("/Box");
        for (int i = 0; i < 30 && writer.routine_count() > 0; ++i)
            s.w.host.frame();
        ASSERT_EQ(writer.routine_count(), 0u);
        EXPECT_EQ(director.routine_count(), 1u) << "the fade routine waits";

        // Covers 119 frames. The 120th completes the two seconds and is the first one counted by
        // the fade loop below.
        for (int i = 1; i < 120; ++i) {
            s.w.host.frame();
            ASSERT_EQ(s.alpha(), c.panel_alpha) << "frame " << i << " of the 2-second hold";
            ASSERT_EQ(s.w.host.active_scene(), "CutScenes");
        }
        // Each frame adds 0.01 of black until a look finds 0.9 or more; that frame asks for the
        // next scene, which takes over at the start of the frame after.
        int fade = 0;
        std::vector<Color> seen;
        // The limit of 300 turns a scene change that never comes into a failed check instead of an
        // endless loop.
        while (s.w.host.active_scene() == "CutScenes" && fade < 300) {
            s.w.host.frame();
            ++fade;
            // The frame that brings the next scene is counted but not sampled: that scene is built
            // with just a marker, and get() throws when there is no "/Fade".
            if (s.w.host.active_scene() == "CutScenes")
                seen.push_back(s.w.get<Image>("/Fade").color());
        }
        EXPECT_EQ(s.w.host.active_scene(), c.next);
        ASSERT_FALSE(seen.empty());
        // The last sample is left out because the frame that asks for the next scene adds no
        // black. Sample 49, for example, should be near 0.50; the tolerance absorbs the rounding
        // of repeated float additions.
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
            ASSERT_NEAR(seen[i].a, 0.01f * static_cast<float>(i + 1), 1e-4) << "fade frame " << i;
            ASSERT_EQ(seen[i].r + seen[i].g + seen[i].b, 0.f) << "black";
        }
        // The last sample repeats the one before it. When the panel starts at 0.95 there is just
        // one sample, which must still hold the configured alpha.
        EXPECT_EQ(seen.back().a, seen.size() > 1 ? seen[seen.size() - 2].a : c.panel_alpha);
        EXPECT_GE(fade, c.fade_min);
        EXPECT_LE(fade, c.fade_max);
    }
}

}  // namespace
}  // namespace gw
