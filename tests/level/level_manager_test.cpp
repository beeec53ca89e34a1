/*
 * Drives the level run from start to finish through its public calls and checks what the player
 * and the next scene would see: the HUD, the stored preferences, the save file and the log. Each
 * test builds its own LevelWorld, stores the preferences that choose level, endless or story mode,
 * then opens "GamePlay" and moves time on by whole frames. The order matters, because the mode and
 * counters are read when the level starts. Much of the timing rests on one schedule: coins appear
 * after one second and the first save lands a second later, so tests run about 2.5 s when they
 * need that save out of the way. Expected numbers are worked out by hand from the starting 100
 * coins and the stored level.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <string>

#include "level/mutent.hpp"
#include "level_fixture.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/device/app_services.hpp"
#include "platform/fps/weapon.hpp"

namespace gw {
namespace {

using test::LevelWorld;

// A dead zombie's body as the kill report names it: a Mutent that does nothing
// by itself.
Object& corpse(LevelWorld& g, const std::string& name, int damage) {
    // The object becomes a scene root, but zombies() does not count it as long as its name is
    // neither "ZombieA" nor "ZombieB". The damage given here decides the payment: a kill pays
    // twice that amount.
    Object& o = g.host().create_object(name);
    Mutent& m = o.add_component<Mutent>();
    m.set_enabled(false);
    m.damageAmt = damage;
    return o;
}

// Prototypes standing in for the zombie templates: plain objects, told apart by
// name.
void give_templates(LevelWorld& g) {
    // The names have to match those in zombies(), which recognises the spawned copies by name
    // alone.
    for (const char* name : {"ZombieA", "ZombieB"}) {
        Object& proto = g.host().create_prototype(name);
        // A position away from the origin, so a test can tell a zombie that kept its template's
        // placement from one left at zero.
        proto.set_local_position({1, 0, 2});
        g.lm().mutentsPrefabs.push_back(Template{name, Ref<Object>(&proto)});
    }
}

// Looks at scene roots only. The spawn test expects exactly one zombie after the first frame,
// which also shows that the two prototypes are not counted.
int zombies(LevelWorld& g) {
    int n = 0;
    for (Object* r : g.host().roots())
        n += r->name() == "ZombieA" || r->name() == "ZombieB";
    return n;
}

// ---------------------------------------------------------------------------------------------
// Start by way of play

TEST(LevelStart, LevelModeDerivesDamageBaseAndKillTargetFromTheSelectedLevel) {
    // In these rows the damage is the level plus 5 up to level 9 (3 gives 8, 9 gives 14) and the
    // level itself at 10. The kill target is twice the level. With nothing stored, the damage is
    // that of level 0 while the target is that of level 1.
    const struct {
        int stored;  // "SelectedLevel"; -1: never stored
        int damage;
        int target;
    } cases[] = {{-1, 5, 2}, {0, 5, 0}, {3, 8, 6}, {9, 14, 18}, {10, 10, 20}};
    for (const auto& c : cases) {
        LevelWorld g;
        g.prefs().set_int(keys::isLevelSelection, 1);
        // The key is left unset for -1, so that row tests the defaults used when reading, not a
        // stored value.
        if (c.stored >= 0) g.prefs().set_int(keys::SelectedLevel, c.stored);
        // A marker value: if a level-mode start were counted, it would read 8 afterwards.
        g.prefs().set_int(keys::gameLvl, 7);
        LevelManager& lm = g.open();
        EXPECT_EQ(lm.currentdamageAmt, c.damage) << "level " << c.stored;
        EXPECT_EQ(lm.kill_target(), c.target) << "level " << c.stored;
        EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), 7) << "only endless starts count";
        EXPECT_FALSE(g.shown("/Story"));
        EXPECT_FALSE(g.shown("/Map"));
    }
}

TEST(LevelStart, EndlessModeCountsItsStartsInGameLvl) {
    LevelWorld g;
    g.prefs().set_int(keys::gameLvl, 4);
    g.host().set_time_scale(0);  // a pause left over must not carry into the level
    LevelManager& lm = g.open();
    // The damage comes from the count before this start, 4 + 5 = 9, and only the stored count
    // moves on to 5.
    EXPECT_EQ(lm.currentdamageAmt, 9);
    EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), 5);
    EXPECT_EQ(g.host().time_scale(), 1.f);
    EXPECT_TRUE(g.host().service<AppServices>().never_sleep());
}

TEST(LevelStart, StoryModeShowsTheChapterOfStoryIndexAndCountsThePlay) {
    LevelWorld g;
    g.prefs().set_int(keys::StoryMode, 1);
    g.prefs().set_int(keys::StoryIndex, 1);
    g.prefs().set_int(keys::StoryModePlayCount, 2);
    g.prefs().set_int(keys::gameLvl, 4);
    LevelManager& lm = g.open();
    EXPECT_EQ(g.prefs().get_int(keys::StoryModePlayCount, 0), 3);
    EXPECT_EQ(lm.currentdamageAmt, 40);
    EXPECT_TRUE(g.shown("/Story"));
    EXPECT_TRUE(g.shown("/Map"));
    EXPECT_FALSE(g.shown("/Story/Chapter0"));
    EXPECT_TRUE(g.shown("/Story/Chapter1"));
    // An endless start would have raised this to 5; a story start has its own counter, which went
    // from 2 to 3 above.
    EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), 4);
}

TEST(LevelStart, StoryIndexOutsideTheChaptersShowsNoneAndLogsAnError) {
    // The scene has two chapters, so 2 is the first index past the end and -1 lies below the
    // start. Both leave the story parent visible and still count as a play.
    for (int index : {2, -1}) {
        LevelWorld g;
        g.prefs().set_int(keys::StoryMode, 1);
        g.prefs().set_int(keys::StoryIndex, index);
        g.open();
        EXPECT_TRUE(g.shown("/Story"));
        EXPECT_FALSE(g.shown("/Story/Chapter0"));
        EXPECT_FALSE(g.shown("/Story/Chapter1"));
        EXPECT_EQ(g.count_log(LogLevel::Error, "StoryIndex"), 1) << index;
        EXPECT_EQ(g.prefs().get_int(keys::StoryModePlayCount, 0), 1);
    }
}

TEST(LevelStart, ZombiesComeOneASecondTwentyOrThirty) {
    for (bool story : {false, true}) {
        LevelWorld g;
        if (story) g.prefs().set_int(keys::StoryMode, 1);
        // The load and the first frame are kept apart here, because open() would run the start
        // routine before the templates are in place.
        g.host().load_scene_now("GamePlay");
        give_templates(g);  // before the start routine runs
        g.host().frame();
        EXPECT_EQ(zombies(g), 1);
        g.run_seconds(2);
        EXPECT_EQ(zombies(g), 3) << "one at 0 s, 1 s and 2 s";
        // Runs to 42 s, well past the last spawn even of the longer list (30 zombies, the last at
        // 29 s), so the count also proves that spawning stops.
        g.run_seconds(40);
        EXPECT_EQ(zombies(g), story ? 30 : 20);
        int a = 0;
        for (Object* r : g.host().roots())
            if (r->name() == "ZombieA") {
                ++a;
                EXPECT_EQ(r->position(), (Vec3{1, 0, 2})) << "the template's own placement";
            }
        EXPECT_GT(a, 0);
        EXPECT_LT(a, zombies(g)) << "both templates are drawn";
    }
}

TEST(LevelStart, NoTemplatesOrNoWaypointsLogOnceAndMakeNothing) {
    LevelWorld g;
    // Entry 0 is the level run and its first component the LevelManager. The edit has to come
    // before open(), since the JSON is read at the load. The scene names no zombie templates of
    // its own, so both lists are empty here.
    g.level[0]["components"][0]["wavePointParent"] = nullptr;
    LevelManager& lm = g.open();
    g.run_seconds(5);
    EXPECT_EQ(g.count_log(LogLevel::Error, "mutentsPrefabs"), 1);
    EXPECT_EQ(zombies(g), 0);
    EXPECT_EQ(lm.waypoint_count(), 0u);
    // Asked a second time on purpose: the count of 1 below shows that repeated queries do not log
    // the error again.
    EXPECT_EQ(lm.waypoint_count(), 0u);
    EXPECT_EQ(g.count_log(LogLevel::Error, "waypoints"), 1);
    EXPECT_EQ(lm.waypoint(0), nullptr);
}

TEST(LevelStart, WaypointsAreTheChildrenOfWavePointParent) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // An assertion that stops the test, because the next line dereferences waypoint 2.
    ASSERT_EQ(lm.waypoint_count(), 3u);
    EXPECT_EQ(lm.waypoint(2)->position(), (Vec3{-5, 0, 0}));
    // One past the last waypoint gives null, so callers can test the result instead of checking
    // the index first.
    EXPECT_EQ(lm.waypoint(3), nullptr);
    EXPECT_EQ(g.count_log(LogLevel::Error, "waypoints"), 0);
}

// ---------------------------------------------------------------------------------------------
// Coins and saves

TEST(LevelCoins, ShownAfterASecondAndSavedASecondLater) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // Coins follow a fixed timeline: read from the loader in the first frame, shown at 1 s, when a
    // save also begins to wait, and written at 2 s. The checks below stop at each of these points.
    EXPECT_EQ(lm.money, 100) << "read from the loader at the start";
    EXPECT_EQ(g.w.get<Text>("/Hud/Money").text(), "");
    g.run_seconds(1);
    EXPECT_EQ(g.w.get<Text>("/Hud/Money").text(), "100");
    EXPECT_TRUE(lm.saving_in_process());
    EXPECT_TRUE(g.save_file().is_null());
    g.run_seconds(1);
    EXPECT_EQ(g.saved_money(), 100);
    EXPECT_FALSE(lm.saving_in_process());
}

TEST(LevelCoins, ChangesWhileASaveWaitsGoIntoThatSave) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // Stops between the moment the save is requested (1 s) and the moment it is written (2 s), so
    // both changes fall into the wait.
    g.run_seconds(1.1);  // the start's save waits
    lm.UpdateMoney(7);
    lm.UpdateMoney(1234);
    // 100 + 7 + 1234 = 1341, shown with a thousands separator.
    EXPECT_EQ(g.w.get<Text>("/Hud/Money").text(), "1,341");
    EXPECT_EQ(g.loader().money, 1341) << "copied at once";
    g.run_seconds(1);
    EXPECT_EQ(g.saved_money(), 1341);
    // A single line in the log proves that the two changes joined the waiting save and did not
    // start saves of their own.
    EXPECT_EQ(g.count_log(LogLevel::Info, "data_Saved"), 1);
}

TEST(LevelCoins, ZeroCoinsShowAsTwoDigits) {
    LevelWorld g;
    // Entry 2 is the player, its first child the weapon holder, and component 1 there the
    // SelectinSave that supplies the starting coins.
    g.level[2]["children"][0]["components"][1]["money"] = 0;
    g.open();
    g.run_seconds(1);
    EXPECT_EQ(g.w.get<Text>("/Hud/Money").text(), "00");
}

TEST(LevelCoins, AFailedSaveIsLoggedAndTheNextCoinChangeSavesAgain) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // A folder where the save file should be: every write fails.
    const auto path = g.storage.file("gunsData.data");
    // Creating a child inside makes the folder non-empty, so it can be neither opened as a file
    // nor replaced by a plain rename.
    std::filesystem::create_directories(path / "blocked");
    g.run_seconds(2.1);
    // If the flag stayed set after the failure, later coin changes would go on waiting for a save
    // that never comes.
    EXPECT_FALSE(lm.saving_in_process()) << "the flag is cleared after a failure";
    EXPECT_EQ(g.count_log(LogLevel::Error, "saving the guns and coins failed"), 1);

    std::filesystem::remove_all(path);
    // 100 + 5 coins. This change has to start a fresh save, now that the path is free again.
    lm.UpdateMoney(5);
    EXPECT_TRUE(lm.saving_in_process());
    g.run_seconds(1.1);
    EXPECT_EQ(g.saved_money(), 105);
}

// Leaving the level less than a second after earning coins: the waiting save
// lands in the level's disable step, before the next scene's loader reads the
// file.
TEST(LevelCoins, APendingSaveLandsBeforeTheNextSceneReadsTheFile) {
    // Each row leaves the level through a different button. The "next" button appears twice
    // because its target depends on the mode: the level again, or the cutscenes in story mode.
    const struct {
        const char* how;
        const char* scene;
    } ways[] = {{"restart", "GamePlay"},
                {"home", "HomeScreen"},
                {"next", "GamePlay"},
                {"nextStory", "CutScenes"}};
    for (const auto& way : ways) {
        LevelWorld g;
        const std::string how = way.how;
        if (how == "nextStory") g.prefs().set_int(keys::StoryMode, 1);
        LevelManager& lm = g.open();
        // With 100 already on disk, the 130 found later can only come from the save that is still
        // waiting when the level is left.
        g.run_seconds(2.5);  // the start's save is done
        ASSERT_EQ(g.saved_money(), 100);
        // Fire a few rounds, then earn coins just before leaving.
        Weapon& pistol = g.w.get<Weapon>("/Player/WeaponHolder/W0");
        // The save stores one number per gun, the reserve plus the rounds in the clip: 40 + 7 =
        // 47.
        pistol.ammo = 40;
        pistol.bulletsLeft = 7;
        lm.UpdateMoney(30);
        // Only one frame passes, about 1/60 s, so the one-second wait is far from over when the
        // button is pressed.
        g.host().frame();
        ASSERT_TRUE(lm.saving_in_process());
        if (how == "restart")
            lm.Restart_btn_click();
        else if (how == "home")
            lm.Home_btn_click();
        else
            lm.NextBtnclick();
        // The buttons only request the change of scene, which happens in this frame. From here on
        // lm refers to the old scene's object, so the checks go through g.loader().
        g.host().frame();
        ASSERT_EQ(g.host().active_scene(), way.scene) << how;
        EXPECT_EQ(g.loader().money, 130) << how << ": the next scene read the landed save";
        EXPECT_EQ(g.save_file()["guns"][0]["ammo"], 47) << how << ": reserve + clip";
        // The short text "sav" catches any error that mentions saving, whatever its exact wording.
        EXPECT_EQ(g.count_log(LogLevel::Error, "sav"), 0) << how;
    }
}

TEST(LevelCoins, NoSaveWaitingMeansNoSaveOnLeaving) {
    LevelWorld g;
    g.open();
    g.run_seconds(2.5);
    // The start's own save has already been logged, so the test compares against this count
    // instead of expecting zero.
    const int saves = g.count_log(LogLevel::Info, "data_Saved");
    g.host().load_scene("HomeScreen");
    g.host().frame();
    EXPECT_EQ(g.count_log(LogLevel::Info, "data_Saved"), saves);
}

// ---------------------------------------------------------------------------------------------
// Kills, revivals and the win

TEST(LevelKills, AKillPaysTwiceTheZombiesDamageAndBringsItBack) {
    LevelWorld g;
    g.prefs().set_int(keys::gameLvl, 3);
    LevelManager& lm = g.open();  // endless: gameLvl 4 now
    give_templates(g);
    g.run_seconds(1.5);
    const int base = lm.currentdamageAmt;
    // The templates were added after the first frame, so the test does not assume how many zombies
    // there are by now and checks only the increase.
    const int before = zombies(g);
    Object& body = corpse(g, "Body", 23);
    lm.MutentKilled(Ref<Object>(&body));
    EXPECT_EQ(lm.total_zombie_killed(), 1);
    EXPECT_EQ(lm.currentdamageAmt, base + 1);
    EXPECT_FLOAT_EQ(lm.zombieSpeed, 2.001f);
    // Stored as 3, raised to 4 by the endless start and to 5 by this kill.
    EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), 5);
    // 100 coins plus twice the body's damage of 23 makes 146.
    EXPECT_EQ(lm.money, 146);
    EXPECT_EQ(g.w.get<Text>("/Hud/Money").text(), "146");
    EXPECT_FALSE(lm.isLevelClaar) << "endless mode never wins";
    EXPECT_EQ(zombies(g), before + 1) << "one more zombie at once";

    Object& second = corpse(g, "Body2", 10);
    lm.MutentKilled(Ref<Object>(&second));
    // The step grows with the number of kills: 0.001 for the first and 0.002 for the second, so 2
    // becomes 2.001 and then 2.003.
    EXPECT_FLOAT_EQ(lm.zombieSpeed, 2.003f);

    // The checks sit at 29.9 s, 30.1 s and 31.1 s after the kill, on either side of the moment the
    // body disappears at 30 s and past its return a second later.
    g.run_seconds(29.9);
    EXPECT_TRUE(body.active_self()) << "the body stays on the ground";
    g.run_seconds(0.2);
    EXPECT_FALSE(body.active_self());
    g.run_seconds(1);
    EXPECT_TRUE(body.active_self()) << "revived a second later";
}

TEST(LevelWin, TheFirstKillOfLevelZeroWinsWithItsBonusAndThreeStars) {
    LevelWorld g;
    g.prefs().set_int(keys::isLevelSelection, 1);
    // Level 0 has a kill target of 0, so the very first kill is enough to win.
    g.prefs().set_int(keys::SelectedLevel, 0);
    LevelManager& lm = g.open();
    g.run_seconds(2.5);
    Object& body = corpse(g, "Body", 10);
    lm.MutentKilled(Ref<Object>(&body));
    EXPECT_TRUE(lm.isLevelClaar);
    // The starting coins, twice the body's damage of 10, and the bonus of level 0. The bonus grows
    // by 50 a level: 50 here, 100 for level 1, 150 for level 2.
    EXPECT_EQ(lm.money, 100 + 20 + 50);
    EXPECT_EQ(g.w.get<Text>("/Hud/Success/Bonus").text(), "+50");
    EXPECT_TRUE(g.shown("/Hud/Success"));
    EXPECT_FALSE(g.shown("/Hud/Cross"));
    EXPECT_EQ(g.prefs().get_int(keys::levelStart(0), 0), 3);
    EXPECT_EQ(g.prefs().get_int(keys::isPlayed, 0), 1);
    EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), 1);
    EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, 0), 1);
    // With no earlier win there is nothing to average with, so the time played is stored as it is.
    EXPECT_FLOAT_EQ(g.prefs().get_float(keys::LastLevelTime, 0), 2.5f);
    EXPECT_EQ(g.host().time_scale(), 1.f);

    // A second kill in the same frame (one ray through two zombies) changes
    // nothing more.
    Object& other = corpse(g, "Other", 10);
    // The level is already won, so this kill may add its 20 coins but must not pay the bonus, open
    // another level or average the time again.
    lm.MutentKilled(Ref<Object>(&other));
    EXPECT_EQ(lm.money, 100 + 20 + 50 + 20) << "the kill still pays";
    EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), 1);
    EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, 0), 1);
    EXPECT_FLOAT_EQ(g.prefs().get_float(keys::LastLevelTime, 0), 2.5f);
    // A direct second call has to change nothing either: the balance stays at 100 + 20 + 50 + 20 =
    // 190.
    lm.Win();
    EXPECT_EQ(lm.money, 190);
}

TEST(LevelWin, TheUnstoredSelectedLevelReadsAsOneForTheBonusAndZeroElsewhere) {
    LevelWorld g;
    g.prefs().set_int(keys::isLevelSelection, 1);
    LevelManager& lm = g.open();
    // The target of 2 and the bonus of 100 are those of level 1, while the stars are stored under
    // level 0 and ClearedLevel becomes 0 + 1. A change to either default would show up in one of
    // these checks.
    EXPECT_EQ(lm.kill_target(), 2);
    lm.MutentKilled(Ref<Object>(&corpse(g, "A", 10)));
    EXPECT_FALSE(lm.isLevelClaar);
    lm.MutentKilled(Ref<Object>(&corpse(g, "B", 10)));
    EXPECT_TRUE(lm.isLevelClaar);
    EXPECT_EQ(g.w.get<Text>("/Hud/Success/Bonus").text(), "+100");
    EXPECT_EQ(g.prefs().get_int(keys::levelStart(0), -1), 3);
    EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), 1);
}

TEST(LevelWin, StarsFollowTheTimeRuleAndProgressMovesOn) {
    // isPlayed set (not the first win), level 4, "LastLevelTime" 80 s unless
    // stated.
    const struct {
        // The limits use the time stored before this win. With 80 s stored, two stars end at 1.5 *
        // 80 = 120 s, so 100 s earns two and 121 s earns one. Measured against the new average,
        // (121 + 80) / 2 = 100.5 s, the limit would be 150.75 s and 121 s would wrongly earn two.
        float elapsed;
        float last;  // < 0: never stored
        int played;
        int cleared;
        int stars;
        int cleared_after;
        int selected_after;
    } cases[] = {
        {59.9f, 10, 1, 4, 3, 5, 5},  // under a minute: always three
        {70, 80, 1, 4, 3, 5, 5},     // faster than the smoothed time
        {100, 80, 1, 4, 2, 5, 5},    // under 1.5 times it
        {121, 80, 1, 4, 1, 5, 5},    // beyond 1.5 times: one
        {100, 80, 1, 7, 2, 7, 5},    // a replay below ClearedLevel: SelectedLevel := 4 + 1
        {500, -1, 0, 0, 3, 5, 5},    // the first win ever: three, ClearedLevel := 4 + 1
        {100, 80, 0, 0, 3, 5, 5},    // not played yet: three whatever the time
    };
    for (const auto& c : cases) {
        LevelWorld g;
        g.prefs().set_int(keys::isLevelSelection, 1);
        g.prefs().set_int(keys::SelectedLevel, 4);
        g.prefs().set_int(keys::ClearedLevel, c.cleared);
        g.prefs().set_int(keys::isPlayed, c.played);
        if (c.last >= 0) g.prefs().set_float(keys::LastLevelTime, c.last);
        // Three stars are already stored, so the rows that expect two or one also show that a
        // weaker replay replaces the earlier result.
        g.prefs().set_int(keys::levelStart(4), 3);
        LevelManager& lm = g.open();
        g.run_seconds(c.elapsed);
        const std::string what = std::to_string(c.elapsed) + " s, last " + std::to_string(c.last);
        // Checks that the frames really add up to the intended time since the level began; the
        // 59.9 s row lies only a tenth of a second from its limit.
        ASSERT_NEAR(g.host().time() - lm.level_time(), c.elapsed, 1e-3) << what;
        lm.Win();
        EXPECT_EQ(g.prefs().get_int(keys::levelStart(4), 0), c.stars) << what;
        EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), c.cleared_after) << what;
        EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, 0), c.selected_after) << what;
        const float stored = g.prefs().get_float(keys::LastLevelTime, 0);
        // Worked out again from the host's clock, which has not moved since Win(), and in float,
        // so the comparison does not trip over rounding. A replay stores the mean of old and new:
        // 70 s after 80 s gives 75 s.
        const float elapsed = static_cast<float>(g.host().time()) - lm.level_time();
        if (c.played)
            EXPECT_FLOAT_EQ(stored, (elapsed + c.last) * 0.5f) << what;
        else
            EXPECT_FLOAT_EQ(stored, elapsed) << what;
        EXPECT_EQ(g.prefs().get_int(keys::isPlayed, 0), 1) << what;
        // The stars come out one a second, growing to full size.
        g.run_seconds(0.55);
        EXPECT_TRUE(g.shown("/Hud/Success/Stars/S0")) << what;
        EXPECT_EQ(g.at("/Hud/Success/Stars/S0").local_scale(), Vec3::one()) << what;
        EXPECT_FALSE(g.shown("/Hud/Success/Stars/S1")) << what;
        // At 2.55 s in total even a third star would be out, so one that is still hidden was not
        // earned.
        g.run_seconds(2);
        EXPECT_EQ(g.shown("/Hud/Success/Stars/S1"), c.stars >= 2) << what;
        EXPECT_EQ(g.shown("/Hud/Success/Stars/S2"), c.stars >= 3) << what;
    }
}

// Stored counters at the int limit (a long endless career, an edited file) stay there: a
// wrap would save a negative balance or a negative kill target.
TEST(LevelWin, CountersAtTheIntLimitStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    {
        LevelWorld g;  // endless: the start and each kill count in "gameLvl"
        // One below the limit: the start uses up the last step and the kill then has to leave the
        // counter where it is.
        g.prefs().set_int(keys::gameLvl, kMax - 1);
        // Leaves room for 10 coins, while the kill below pays 60, so the sum would overflow
        // without a clamp.
        g.level[2]["children"][0]["components"][1]["money"] = kMax - 10;
        LevelManager& lm = g.open();
        EXPECT_EQ(lm.currentdamageAmt, kMax);
        g.run_seconds(2.5);
        Object& body = corpse(g, "Body", 30);
        lm.MutentKilled(Ref<Object>(&body));
        EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), kMax);
        EXPECT_EQ(lm.currentdamageAmt, kMax);
        EXPECT_EQ(lm.money, kMax);
        g.run_seconds(1.1);
        EXPECT_EQ(g.saved_money(), kMax);
    }
    // The first win and a later win compute ClearedLevel in different ways, so both need the check
    // that level + 1 does not wrap.
    for (int played : {0, 1}) {
        LevelWorld g;  // level mode at the last level index there is
        g.prefs().set_int(keys::isLevelSelection, 1);
        g.prefs().set_int(keys::SelectedLevel, kMax);
        g.prefs().set_int(keys::ClearedLevel, kMax);
        g.prefs().set_int(keys::isPlayed, played);
        LevelManager& lm = g.open();
        // Twice the level is beyond the range of an int, so the target stops at the limit.
        EXPECT_EQ(lm.kill_target(), kMax) << played;
        g.run_seconds(2.5);
        lm.Win();
        EXPECT_EQ(lm.money, kMax) << played << ": the bonus saturates";
        // The text shows the clamped bonus as well, not only the balance.
        EXPECT_EQ(g.w.get<Text>("/Hud/Success/Bonus").text(), "+" + std::to_string(kMax));
        EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), kMax) << played;
        EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, 0), kMax) << played;
    }
    {
        LevelWorld g;
        g.prefs().set_int(keys::StoryMode, 1);
        // The start adds one to this count, and the damage is derived from it, so both have to
        // stop at the limit.
        g.prefs().set_int(keys::StoryModePlayCount, kMax);
        LevelManager& lm = g.open();
        EXPECT_EQ(g.prefs().get_int(keys::StoryModePlayCount, 0), kMax);
        EXPECT_EQ(lm.currentdamageAmt, kMax);
    }
}

// A data folder that takes no more writes (a full disk): each kill's "gameLvl" write fails, the
// level still counts, wins and pays from what it holds, and the player is told once.
TEST(LevelWin, AStoreThatRefusesWritesStillWins) {
    LevelWorld g;
    g.prefs().set_int(keys::isLevelSelection, 1);
    g.prefs().set_int(keys::SelectedLevel, 2);  // kill target 4
    LevelManager& lm = g.open();
    // Lets the start's save finish first. From here on only the preference store is made to fail;
    // the gun and coin file is separate.
    g.run_seconds(2.5);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(g.storage.file("prefs.sqlite").c_str(), &db), SQLITE_OK);
        // A trigger belongs to the database itself, so it also affects the connection the store
        // already holds open. RAISE(ABORT) undoes the failing insert and returns the given
        // message, which the log check below looks for.
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER full BEFORE INSERT ON prefs "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    for (int k = 0; k < 4; ++k) {
        Object& body = corpse(g, "Body" + std::to_string(k), 10);
        lm.MutentKilled(Ref<Object>(&body));
    }
    EXPECT_TRUE(lm.isLevelClaar);
    // 100 at the start, four kills at 2 * 10 each and the bonus of level 2: 100 + 80 + 150 = 330.
    EXPECT_EQ(lm.money, 100 + 4 * 20 + 150);
    // A level-mode start does not count, so the four kills alone bring this from 0 to 4.
    EXPECT_EQ(g.prefs().get_int(keys::gameLvl, 0), 4) << "kept in memory";
    EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), 3);
    // At least one failed write for each kill. It is a lower bound because the win writes
    // preferences too.
    EXPECT_GE(g.count_log(LogLevel::Error, "database or disk is full"), 4);
    const std::string notice = g.storage.save_notice();
    // A search from the end that may match only at position 0 is a test for "starts with"; the
    // reason after the colon is left open.
    EXPECT_EQ(notice.rfind("Progress could not be saved: ", 0), 0u) << notice;
    EXPECT_EQ(g.count_log(LogLevel::Info, "Progress could not be saved"), 1) << "told once";
}

TEST(LevelWin, TimePausedDoesNotCountForTheStars) {
    LevelWorld g;
    g.prefs().set_int(keys::SelectedLevel, 2);
    g.prefs().set_int(keys::isPlayed, 1);
    // With 30 s stored, 20 s of play earns three stars, but 140 s would exceed both the minute and
    // 1.5 * 30 = 45 s and earn only one. The result therefore shows whether the pause was counted.
    g.prefs().set_float(keys::LastLevelTime, 30);
    LevelManager& lm = g.open();
    g.run_seconds(10);
    lm.Pause_btn_click();
    EXPECT_EQ(g.host().time_scale(), 0.f);
    EXPECT_TRUE(g.shown("/Hud/Pause"));
    EXPECT_FALSE(g.shown("/Hud/Cross"));
    // The frames still run, but with a time scale of 0 the game clock stands still.
    g.run_seconds(120);
    lm.Resume_btn_click();
    EXPECT_EQ(g.host().time_scale(), 1.f);
    EXPECT_FALSE(g.shown("/Hud/Pause"));
    EXPECT_TRUE(g.shown("/Hud/Cross"));
    g.run_seconds(10);
    lm.Win();
    EXPECT_EQ(g.prefs().get_int(keys::levelStart(2), 0), 3) << "20 s of play, not 140";
}

TEST(LevelWin, StoryWinsMoveToTheNextChapterAndWrapAfterTheLast) {
    // There are two chapters: winning chapter 0 moves on to 1, while winning chapter 1, the last,
    // returns to 0 and sets StoryIndex_complete.
    for (int index : {0, 1}) {
        LevelWorld g;
        g.prefs().set_int(keys::StoryMode, 1);
        g.prefs().set_int(keys::StoryIndex, index);
        // Marker values for the level-mode progress, which a story win must leave alone.
        g.prefs().set_int(keys::ClearedLevel, 2);
        g.prefs().set_int(keys::SelectedLevel, 2);
        LevelManager& lm = g.open();
        // Kills never win a chapter.
        for (int k = 0; k < 3; ++k)
            lm.MutentKilled(
                Ref<Object>(&corpse(g, std::string("Z").append(std::to_string(k)), 10)));
        EXPECT_FALSE(lm.isLevelClaar);
        lm.Win();
        // Without a guard against repeats, the index would move twice and wrap from 0 back to 0.
        lm.Win();  // a chapter goal met twice
        EXPECT_EQ(g.prefs().get_int(keys::StoryIndex, -1), index == 0 ? 1 : 0);
        EXPECT_EQ(g.prefs().get_int(keys::StoryIndex_complete, 0), index == 0 ? 0 : 1);
        EXPECT_EQ(g.prefs().get_int(keys::ClearedLevel, 0), 2) << "nothing else is stored";
        // Reading with a default of -1 shows that the key was never written, which a default of 0
        // could not tell apart from a stored 0.
        EXPECT_EQ(g.prefs().get_int(keys::levelStart(2), -1), -1);
        EXPECT_EQ(g.prefs().get_int(keys::isPlayed, 0), 0);
        g.run_seconds(3);
        EXPECT_TRUE(g.shown("/Hud/Success/Stars/S2")) << "three stars";
    }
}

TEST(LevelWin, NextGoesToTheHighestOpenLevelOrTheNextCutscene) {
    for (int story : {0, 1}) {
        LevelWorld g;
        g.prefs().set_int(keys::StoryMode, story);
        g.prefs().set_int(keys::ClearedLevel, 6);
        g.prefs().set_int(keys::SelectedLevel, 3);
        LevelManager& lm = g.open();
        // Stops the clock so that the check after the click can see the button set it running
        // again.
        g.host().set_time_scale(0);
        lm.NextBtnclick();
        EXPECT_EQ(g.host().time_scale(), 1.f);
        // Outside story mode the button copies ClearedLevel (6) over the selected level; in story
        // mode the selected 3 stays.
        EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, 0), story ? 3 : 6);
        g.host().frame();
        EXPECT_EQ(g.host().active_scene(), story ? "CutScenes" : "GamePlay");
    }
}

TEST(LevelDeath, DeathShowsGameOverAndSavesWithinASecond) {
    LevelWorld g;
    LevelManager& lm = g.open();
    g.run_seconds(2.5);
    // Adding no coins still requests a save, so one is already waiting when the player dies.
    lm.UpdateMoney(0);  // a save waits
    lm.PlayerDie();
    EXPECT_TRUE(g.shown("/Hud/GameOver"));
    EXPECT_FALSE(g.shown("/Hud/Cross"));
    EXPECT_EQ(g.host().time_scale(), 1.f);
    const int saves = g.count_log(LogLevel::Info, "data_Saved");
    g.run_seconds(1.1);
    EXPECT_EQ(g.count_log(LogLevel::Info, "data_Saved"), saves + 1) << "one save, not two";
    // No save is waiting any more, so this second death has to start one of its own.
    lm.PlayerDie();
    g.run_seconds(1.1);
    EXPECT_EQ(g.count_log(LogLevel::Info, "data_Saved"), saves + 2);
}

// ---------------------------------------------------------------------------------------------
// HUD

TEST(LevelHud, TheHealthBarStepsPastItsTargetAFrameAtATime) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // 70 of 100 hit points put the bar's target at 0.7. It moves 0.01 a frame, so the thirty-odd
    // steps fit easily into the second run below.
    g.player().hitPoints = 70;
    lm.ChangeHealth();
    Image& top = g.bar("HealthTop");
    Image& bottom = g.bar("HealthBottom");
    EXPECT_NEAR(top.fill_amount(), 0.99f, 1e-4) << "the first step at once";
    g.host().frame();
    EXPECT_NEAR(top.fill_amount(), 0.98f, 1e-4);
    g.run_seconds(1);
    // The routine stops only once the bar has passed the target, hence 0.69 and not 0.70.
    EXPECT_NEAR(top.fill_amount(), 0.69f, 1e-4) << "one step past the target";
    EXPECT_NEAR(bottom.fill_amount(), 0.69f, 1e-4);
    const Color c = top.color();
    // The gradient runs from green at 0 to red at 1 and is read at 1 - 0.69 = 0.31, which gives
    // red 0.31 and green 0.69.
    EXPECT_NEAR(c.r, 0.31f, 1e-3) << "the gradient at the health lost";
    EXPECT_NEAR(c.g, 0.69f, 1e-3);
    EXPECT_EQ(bottom.color(), c);
    EXPECT_FLOAT_EQ(lm.last_health(), 70);

    // A bar sitting exactly at the target still drops one step.
    top.set_fill_amount(0.7f);
    lm.ChangeHealth();
    g.run_seconds(0.5);
    EXPECT_NEAR(top.fill_amount(), 0.69f, 1e-4);

    // Healing: up one step past the target.
    g.player().HealPlayer(20);
    lm.ChangeHealth();
    g.run_seconds(1);
    EXPECT_NEAR(top.fill_amount(), 0.91f, 1e-4);
}

TEST(LevelHud, TwoQuickHitsRunTwoBarRoutines) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // The first call aims at 0.9 and the second, a frame later, at 0.8, while the first is still
    // on its way down.
    g.player().hitPoints = 90;
    lm.ChangeHealth();
    g.host().frame();
    g.player().hitPoints = 80;
    lm.ChangeHealth();
    // Both step the same bar from where each found it: two steps a frame for a
    // while.
    const float before = g.bar("HealthTop").fill_amount();
    g.host().frame();
    // The drop expected over this frame is a single hundredth in total, even with two routines
    // running.
    EXPECT_NEAR(g.bar("HealthTop").fill_amount(), before - 0.01f, 1e-4);
    // The first stops below 0.9, the second, later, below 0.8: the bar ends where
    // it stopped.
    g.run_seconds(1);
    EXPECT_NEAR(g.bar("HealthTop").fill_amount(), 0.79f, 1e-4);
}

TEST(LevelHud, HeadShotsShowTheSkullAndEachSchedulesItsOwnHide) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // Each shot hides the skull about half a second later. Shots at 0, 0.3 and 0.55 s give hides
    // near 0.5, 0.8 and 1.05 s; the checks at 0.55, 0.75 and 0.85 s show that a new shot does not
    // cancel an earlier hide.
    lm.MutentHeadShot();
    EXPECT_TRUE(g.shown("/Hud/Skull"));
    g.run_seconds(0.3);
    lm.MutentHeadShot();
    g.run_seconds(0.25);
    EXPECT_FALSE(g.shown("/Hud/Skull")) << "the first shot's hide";
    lm.MutentHeadShot();
    g.run_seconds(0.2);
    EXPECT_TRUE(g.shown("/Hud/Skull"));
    g.run_seconds(0.1);
    EXPECT_FALSE(g.shown("/Hud/Skull")) << "the second shot's hide cuts the third one short";
    // The sound is counted per shot, so the third one plays even though its skull is cut short.
    int voices = 0;
    for (const PlayedSound& s : g.host().service<AudioService>().played())
        voices += s.clip == "headshot";
    EXPECT_EQ(voices, 3);
}

TEST(LevelHud, PauseSavesAtOnceAndGoesOnWhenTheSaveFails) {
    LevelWorld g;
    LevelManager& lm = g.open();
    // Set on the loader and not through UpdateMoney, so no other save is requested and only the
    // pause can have written the 321.
    g.loader().money = 321;
    lm.Pause_btn_click();
    // No frame has run since the click, so the save does not wait a second as coin changes do.
    EXPECT_EQ(g.saved_money(), 321);
    lm.Resume_btn_click();

    std::filesystem::remove(g.storage.file("gunsData.data"));
    // The save file is replaced by a non-empty folder, so the next write has to fail.
    std::filesystem::create_directories(g.storage.file("gunsData.data") / "x");
    lm.Pause_btn_click();
    EXPECT_EQ(g.count_log(LogLevel::Error, "saving the guns and coins failed"), 1);
    EXPECT_TRUE(g.shown("/Hud/Pause"));
    EXPECT_EQ(g.host().time_scale(), 0.f);
}

TEST(LevelHud, RestartAndHomeResetTheTimeScaleAndLeave) {
    for (bool restart : {true, false}) {
        LevelWorld g;
        LevelManager& lm = g.open();
        lm.Pause_btn_click();
        if (restart)
            lm.Restart_btn_click();
        else
            lm.Home_btn_click();
        // The time scale is restored by the click itself, before the frame that changes the scene,
        // so the next scene does not start paused.
        EXPECT_EQ(g.host().time_scale(), 1.f);
        g.host().frame();
        EXPECT_EQ(g.host().active_scene(), restart ? "GamePlay" : "HomeScreen");
        if (restart) {
            // The level run is fetched again through g.lm(), because lm still refers to the one
            // from before the restart.
            EXPECT_FALSE(g.lm().isLevelClaar) << "a fresh level";
        }
    }
}

TEST(LevelHud, RewardsPayCoinsForTheCoinOfferAndHealOtherwise) {
    LevelWorld g;
    LevelManager& lm = g.open();
    g.run_seconds(1.5);
    EXPECT_FALSE(g.shown("/Hud/VideoAdBtn")) << "no video ready: offers hidden";
    EXPECT_FALSE(g.shown("/Hud/MoneyVideoAdBtn"));

    lm.ViewVideoMoneyBtnClick();
    EXPECT_TRUE(g.shown("/Hud/RvPopUp"));
    // The click records which offer was taken. GiveReward() has no argument and relies on this
    // flag to choose between coins and health, then clears it so that the next reward does not pay
    // coins by mistake.
    EXPECT_TRUE(lm.is_money());
    lm.GiveReward();
    // The coin offer adds 150 to the starting 100.
    EXPECT_EQ(lm.money, 250);
    EXPECT_FALSE(lm.is_money());

    // Half health brings the bar down to about 0.49 and leaves room for the reward of 20 hit
    // points to show in full.
    g.player().hitPoints = 50;
    lm.ChangeHealth();
    g.run_seconds(1);
    lm.ViewVideoAdBtnClick();
    EXPECT_FALSE(lm.is_money());
    lm.GiveReward();
    EXPECT_FLOAT_EQ(g.player().hitPoints, 70);
    g.run_seconds(1);
    // Up from about 0.49 in hundredths, to the first step above 0.7 (0.70 or 0.71, by rounding).
    EXPECT_GT(g.bar("HealthTop").fill_amount(), 0.7f);
    EXPECT_LT(g.bar("HealthTop").fill_amount(), 0.7101f);
    // The healing reward must leave the coins from the first offer untouched.
    EXPECT_EQ(lm.money, 250);
}

}  // namespace
}  // namespace gw
