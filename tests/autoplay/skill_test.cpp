#include "autoplay/skill.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/host.hpp"

namespace gw::autoplay {
namespace {

constexpr double kFrame = 1.0 / 60;

Skill named(const char* name) {
    std::optional<Skill> s = skill_named(name);
    EXPECT_TRUE(s) << name;
    return s.value_or(Skill{});
}

TEST(Skill, NamesAndTheBotsOwnSkillPassesWishesOn) {
    EXPECT_FALSE(skill_named("expert"));
    EXPECT_EQ(named("human").turn_degrees_per_second, 240.f);
    EXPECT_TRUE(named("terminal").terminal_keys);
    Hands bot(named("bot"), 1);
    const float max_turn = 540.f / 60.f;
    const Vec2 look = bot.look_input(30.f, -1.f, 1.f / 60, Vec2{2.f, 1.f}, 0);
    EXPECT_FLOAT_EQ(look.x, max_turn / 2.f);
    EXPECT_FLOAT_EQ(look.y, -1.f);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(bot.trigger(true, i * kFrame));
        EXPECT_EQ(bot.move(Vec2{0.3f, 0.1f}, i * kFrame).x, 0.3f);
    }
    EXPECT_EQ(bot.aim_offset(nullptr).x, 0.f);
    EXPECT_TRUE(bot.in_view(Vec3{}, 0, 0, Vec3{0, 0, -10}));  // behind it
    EXPECT_TRUE(bot.can_sprint());
}

TEST(Skill, APersonTurnsAtItsRateAndSeesOnlyWhatIsOnScreen) {
    Hands h(named("human"), 1);
    EXPECT_FLOAT_EQ(h.look_input(90.f, -90.f, 1.f / 60, Vec2{1.f, 1.f}, 0).x, 4.f);
    EXPECT_FLOAT_EQ(h.look_input(90.f, -90.f, 1.f / 60, Vec2{1.f, 1.f}, 0).y, -4.f);
    h.set_field_of_view(60.f);  // about 91 degrees across a 16:9 screen
    const Vec3 eye{0, 1.7f, 0};
    struct Case {
        Vec3 point;
        bool seen;
    } cases[] = {
        {{0, 1.7f, 10}, true},       // straight ahead
        {{8, 1.7f, 10}, true},       // 39 degrees to the right
        {{12, 1.7f, 10}, false},     // 50 degrees: off the screen's edge
        {{0, 1.7f, -10}, false},     // behind
        {{0, 8.f, 10}, false},       // 32 degrees up: above the screen
        {{0.1f, 1.f, -0.1f}, true},  // at its feet, behind: felt
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.in_view(eye, 0, 0, c.point), c.seen) << c.point.x << " " << c.point.y;
    // Turned to the right by 90 degrees, what was on its right is ahead.
    EXPECT_TRUE(h.in_view(eye, 90, 0, Vec3{10, 1.7f, 0}));
}

TEST(Skill, APersonActsOnAZombieOnlyAfterReactingAndForgetsItOutOfView) {
    Host host;
    Object& m = host.create_object("Zombie");
    Hands h(named("human"), 1);
    h.seen(&m, 10.0);
    EXPECT_FALSE(h.noticed(&m, 10.0));
    EXPECT_FALSE(h.noticed(&m, 10.2));
    EXPECT_TRUE(h.noticed(&m, 10.26));
    // Out of view, it is followed for a second, then forgotten and seen afresh.
    EXPECT_TRUE(h.followed(&m, 11.0));
    EXPECT_FALSE(h.followed(&m, 11.5));
    h.forget(11.5);
    h.seen(&m, 11.5);
    EXPECT_FALSE(h.noticed(&m, 11.6));
    EXPECT_TRUE(h.noticed(&m, 11.8));
    // The bot's own skill needs no look.
    Hands bot(named("bot"), 1);
    EXPECT_TRUE(bot.noticed(&m, 0));
}

TEST(Skill, AimErrorIsAboutTwoDegreesAndDrawnAnewEachBurst) {
    Hands h(named("human"), 7);
    Host host;
    Object& m = host.create_object("Zombie");
    double sum_sq = 0;
    int draws = 0;
    Vec2 last = h.aim_offset(&m);
    EXPECT_EQ(h.aim_offset(&m).x, last.x);  // steady while the burst goes on
    double t = 0;
    int changes = 0;
    for (int i = 0; i < 60 * 120; ++i, t += kFrame) {
        h.trigger(true, t);
        const Vec2 o = h.aim_offset(&m);
        if (o.x != last.x || o.y != last.y) {
            ++changes;
            sum_sq += o.x * o.x + o.y * o.y;
            ++draws;
            last = o;
        }
    }
    // A burst and a pause take about 0.8 s: some 150 bursts in two minutes.
    EXPECT_GT(changes, 120);
    EXPECT_LT(changes, 190);
    EXPECT_NEAR(std::sqrt(sum_sq / draws), 2.0, 0.3);
    // The terminal's aim has no height to be off in.
    Hands term(named("terminal"), 7);
    EXPECT_EQ(term.aim_offset(&m).y, 0.f);
}

TEST(Skill, APersonFiresInBursts) {
    Hands h(named("human"), 3);
    int on = 0, releases = 0;
    bool was = false;
    const int frames = 60 * 10;
    for (int i = 0; i < frames; ++i) {
        const bool pull = h.trigger(true, i * kFrame);
        on += pull;
        releases += was && !pull;
        was = pull;
    }
    // A burst of about 0.5 s, a pause of about 0.3 s.
    EXPECT_NEAR(static_cast<double>(on) / frames, 0.5 / 0.8, 0.1);
    EXPECT_GE(releases, 10);
    EXPECT_FALSE(h.trigger(false, frames * kFrame));
}

TEST(Skill, TheTerminalHoldsKeysAsTheTerminalDoes) {
    TerminalKey k(0.55, 0.15);
    // A tap: held for the first hold, then let go.
    EXPECT_TRUE(k.update(true, 0.0));
    EXPECT_TRUE(k.update(false, kFrame));
    EXPECT_TRUE(k.update(false, 0.54));
    EXPECT_FALSE(k.update(false, 0.56));
    // Kept down: the repeats keep it held; let go, it runs on for the repeat's hold.
    for (double t = 1.0; t < 3.0; t += kFrame)
        EXPECT_TRUE(k.update(true, t)) << t;
    EXPECT_TRUE(k.update(false, 3.1));
    EXPECT_FALSE(k.update(false, 3.2));

    // The fire key's first hold is short, and it stays off until the repeats start.
    Hands h(named("terminal"), 1);
    std::vector<bool> fire;
    for (int i = 0; i < 60; ++i)
        fire.push_back(h.trigger(true, 10 + i * kFrame));
    EXPECT_TRUE(fire[0]);
    EXPECT_TRUE(fire[6]);    // 0.1 s
    EXPECT_FALSE(fire[12]);  // 0.2 s: past the first hold, before the repeats

    // Moving: eight directions, whole keys.
    const Vec2 m = h.move(Vec2{0.5f, 0.6f}, 20);
    EXPECT_EQ(m.x, 1.f);
    EXPECT_EQ(m.y, 1.f);
    // Straight ahead now, but the right key still holds from its press, as in the terminal.
    EXPECT_EQ(h.move(Vec2{0.1f, 0.9f}, 20 + kFrame).x, 1.f);
    EXPECT_EQ(h.move(Vec2{0.1f, 0.9f}, 20.6).x, 0.f);
    EXPECT_EQ(h.move(Vec2{0.1f, 0.9f}, 20.6).y, 1.f);
    EXPECT_FALSE(h.can_sprint());
}

TEST(Skill, TheTerminalTurnsInArrowStepsAndNeverPitches) {
    Hands h(named("terminal"), 1);
    const Vec2 sens{1.f, 1.f};
    // A small error within half a step: no key.
    EXPECT_EQ(h.look_input(2.f, 10.f, kFrame, sens, 0).x, 0.f);
    EXPECT_EQ(h.look_input(2.f, 10.f, kFrame, sens, 0).y, 0.f);
    EXPECT_TRUE(h.on_aim(2.f, 10.f, kFrame, 1.f));
    EXPECT_FALSE(h.on_aim(3.f, 0.f, kFrame, 1.f));
    // A right turn of 90 degrees, the arrow held: one step, the repeat pause, then repeats.
    float yaw_err = 90.f;
    double t = 1.0;
    double done_at = -1;
    float first_half_second = 0;
    for (int i = 0; i < 120 && done_at < 0; ++i, t += kFrame) {
        const float turn = h.look_input(yaw_err, 0, kFrame, sens, t).x;
        EXPECT_TRUE(turn == 0.f || turn == 5.f) << turn;
        yaw_err -= turn;
        if (t < 1.45) first_half_second += turn;
        if (std::fabs(yaw_err) <= 2.5f) done_at = t;
    }
    EXPECT_EQ(first_half_second, 5.f);
    // 18 steps: 0.5 s of pause and 17 repeats at 30 a second.
    EXPECT_NEAR(done_at - 1.0, 0.5 + 17.0 / 30, 0.05);
}

}  // namespace
}  // namespace gw::autoplay
