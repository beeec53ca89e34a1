/*
 * Runs a two-chapter story level with different goal settings and checks when a chapter is won,
 * and that it is won once. StoryLevel writes the goal into the scene's JSON and stores the story
 * preferences. Only then may a test open the level, because the start reads both. After that a
 * test steps frames, hurts zombies or calls the goal's operation by name, and reads the outcome
 * from LevelManager, the stored progress and the log. Wins share one check, which compares the
 * coins with an amount the test noted beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/chapter_goal.hpp"
#include "level/mutent.hpp"
#include "level_fixture.hpp"

namespace gw {
namespace {

using test::LevelWorld;

// A story level at chapter 1 of two, whose chapter object carries a goal with `goal` settings
// (and `children`); chapter 0 holds a goal that must never fire.
struct StoryLevel {
    LevelWorld g;

    // The goal and children arrive by value, so adding the type here leaves the caller's JSON
    // alone. Index 5 is the Story object in the fixture's scene array; moving that object there
    // breaks this lookup.
    explicit StoryLevel(Json goal, Json children = Json::array()) {
        goal["type"] = "ChapterGoal";
        Json& story = g.level[5];
        // A hold of 0 seconds would be met as soon as it ran, so a goal running in the wrong
        // chapter would show at once as a win.
        story["children"][0]["components"] =
            Json::array({{{"type", "ChapterGoal"}, {"kind", "HoldOut"}, {"holdSeconds", 0}}});
        story["children"][1]["components"] = Json::array({goal});
        story["children"][1]["children"] = children;
        g.prefs().set_int(keys::StoryMode, 1);
        g.prefs().set_int(keys::StoryIndex, 1);
    }
    LevelManager& open() { return g.open(); }
    ChapterGoal& goal() { return g.w.get<ChapterGoal>("/Story/Chapter1"); }
    Object& chapter() { return g.at("/Story/Chapter1"); }
    // Won once: the chapter number moved on by one, the bonus paid once.
    void expect_won_once(int money_before) {
        // The caller must pass the coins held before the winning step, without any kill pay earned
        // in between. With 100 coins before, exactly 200 must be there now; a second payment would
        // give 300.
        EXPECT_TRUE(g.lm().isLevelClaar);
        EXPECT_EQ(g.prefs().get_int(keys::StoryIndex, -1), 0) << "chapter 1 of 2 wraps to 0";
        EXPECT_EQ(g.prefs().get_int(keys::StoryIndex_complete, 0), 1);
        EXPECT_EQ(g.lm().money, money_before + 100);
        EXPECT_TRUE(goal().met());
        EXPECT_FALSE(goal().enabled()) << "the goal switches itself off";
        EXPECT_EQ(g.count_log(LogLevel::Info, "met"), 1);
    }
};

TEST(ChapterGoal, HoldOutWinsAfterItsGameSecondsWhileThePlayerLives) {
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the player dies first" : "the player lives");
        StoryLevel s(Json{{"kind", "HoldOut"}, {"holdSeconds", 3}});
        s.open();
        const int money = s.g.lm().money;
        s.g.run_seconds(1.5);
        // The tolerance of 0.05 s leaves room for the frame that open() has already run, about
        // 0.017 s.
        EXPECT_NEAR(s.goal().seconds_left(), 1.5f, 0.05f);
        // Paused: game time stands still and so does the count.
        s.g.host().set_time_scale(0);
        // These are 600 frames at time scale 0. If the hold counted frames or real time, the 1.5 s
        // still open would run out here.
        s.g.run_seconds(10);
        EXPECT_FALSE(s.g.lm().isLevelClaar);
        s.g.host().set_time_scale(1);
        if (dies) s.g.player().ApplyDamage(1000, {}, false);
        // Played time is now about 2.9 s of the 3 s hold; the next 0.2 s carries it to about 3.1
        // s, so the win has to fall between the two checks.
        s.g.run_seconds(1.4);
        EXPECT_FALSE(s.g.lm().isLevelClaar) << "not before 3 s";
        s.g.run_seconds(0.2);
        if (dies) {
            EXPECT_FALSE(s.g.lm().isLevelClaar);
            EXPECT_TRUE(s.goal().enabled());
            EXPECT_EQ(s.g.prefs().get_int(keys::StoryIndex, -1), 1);
        } else {
            s.expect_won_once(money);
        }
        EXPECT_TRUE(s.g.w.get<ChapterGoal>("/Story/Chapter0").enabled())
            << "the inactive chapter's goal never ran";
    }
}

TEST(ChapterGoal, ReachPlaceWinsOnceWhenThePlaceIsEntered) {
    StoryLevel s(Json{{"kind", "ReachPlace"}, {"place", "Spot"}},
                 Json::array({{{"name", "Spot"}, {"position", {4, 0, 9}}}}));
    s.open();
    s.g.host().frame();
    const int money = s.g.lm().money;
    // Neither Story nor Chapter1 has a position of its own in the scene, so the child's local
    // position is also its world position.
    EXPECT_EQ(s.goal().target_position(), (Vec3{4, 0, 9}));
    s.g.run_seconds(5);
    EXPECT_FALSE(s.g.lm().isLevelClaar) << "time alone never wins a place";
    // As the place's trigger volume calls it, twice (in and out and in again).
    ASSERT_TRUE(call_operation(s.g.w.registry, s.goal(), "Reached", {}, s.g.host()));
    // By now the goal is met and has switched itself off, yet the operation can still be called.
    // This second call must not pay or move the chapter on again.
    ASSERT_TRUE(call_operation(s.g.w.registry, s.goal(), "Reached", {}, s.g.host()));
    s.expect_won_once(money);
}

TEST(ChapterGoal, ClearAreaWinsWhenEveryZombieOfTheChapterWasKilled) {
    StoryLevel s(
        Json{{"kind", "ClearArea"}, {"zombiePrefab", "templates/Mutent.json"}, {"zombieCount", 2}});
    s.open();
    s.g.host().frame();
    std::vector<Mutent*> own;
    // The fixture's level run has no zombie templates, so zombies found under the chapter come
    // from the goal.
    for (Object* c : s.chapter().children())
        if (Mutent* m = c->get_component<Mutent>()) own.push_back(m);
    ASSERT_EQ(own.size(), 2u) << "made under the chapter object";
    EXPECT_EQ(s.goal().zombies_left(), 2);
    const int money = s.g.lm().money;

    own[0]->TakeDamage(100, {0, 1, 0});
    s.g.host().frame();
    EXPECT_EQ(s.goal().zombies_left(), 1);
    EXPECT_FALSE(s.g.lm().isLevelClaar);
    // The level brings the body back after 31 s: it stays cleared.
    s.g.run_seconds(32);
    ASSERT_FALSE(own[0]->is_dead());
    // The goal counts zombies killed once, not zombies lying dead at the moment; otherwise the
    // revival would raise this back to 2.
    EXPECT_EQ(s.goal().zombies_left(), 1);
    EXPECT_FALSE(s.g.lm().isLevelClaar);
    const int money_before_last = s.g.lm().money;
    own[1]->TakeDamage(100, {0, 1, 0});
    s.g.host().frame();
    EXPECT_TRUE(s.g.lm().isLevelClaar);
    // The last kill pays twice that zombie's damageAmt, and the chapter bonus adds 100 in the same
    // step.
    EXPECT_EQ(s.g.lm().money, money_before_last + 2 * own[1]->damageAmt + 100);
    EXPECT_GT(s.g.lm().money, money);
    EXPECT_FALSE(s.goal().enabled());
}

TEST(ChapterGoal, BadSettingsAreReported) {
    {
        SCOPED_TRACE("a negative hold is refused with the scene");
        StoryLevel s(Json{{"kind", "HoldOut"}, {"holdSeconds", -5}});
        // Loaded directly rather than through open(), which would go on to look up a LevelManager
        // that this refused scene does not have.
        s.g.host().load_scene_now("GamePlay");
        EXPECT_EQ(s.g.host().find_path("/Level"), nullptr);
        EXPECT_EQ(s.g.count_log(LogLevel::Error, "holdSeconds"), 1);
        EXPECT_EQ(s.g.count_log(LogLevel::Error, "0 or more, got -5"), 1);
    }
    // Unlike the negative hold, these settings let the scene load, and the goal reports them once
    // it is running.
    for (const auto& [goal, says] :
         {std::pair{Json{{"kind", "ClearArea"}, {"zombieCount", 3}}, "without a zombiePrefab"},
          std::pair{Json{{"kind", "ReachPlace"}}, "ReachPlace without a place"}}) {
        SCOPED_TRACE(says);
        StoryLevel s(goal);
        s.open();
        s.g.host().frame();
        EXPECT_EQ(s.g.count_log(LogLevel::Error, says), 1);
    }
}

}  // namespace
}  // namespace gw
