// The desktop front end's CPU side: the pictures drawn from their names, the figures' poses,
// the PNG writer, the scripted-click syntax and the made-up sounds.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "play/figure_pose.hpp"
#include "play/picture_art.hpp"
#include "play/play_command.hpp"
#include "play/screenshot.hpp"
#include "play/sound_output.hpp"

using namespace gw;
using namespace gw::play;

namespace {

// Drops the low four bits of each channel before counting, so that faint shading does not pass for
// many colours: red values 0x80 and 0x8F count as one.
std::size_t distinct_colours(const Pixels& p) {
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        seen.insert(static_cast<uint32_t>(p.rgba[i] >> 4) << 12 | (p.rgba[i + 1] >> 4) << 8 |
                    (p.rgba[i + 2] >> 4) << 4 | (p.rgba[i + 3] >> 4));
    return seen.size();
}

}  // namespace

TEST(PictureArt, GameNamesGetTheirOwnLook) {
    // Each row: a picture, a point (fractions of the size) and what must be there.
    struct Row {
        const char* name;
        float u, v;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Most of them test loose ranges, which leaves room for shading and soft edges.
        bool (*looks)(const Color&);
        const char* what;
    };
    const Row rows[] = {
        {"button_green", 0.5f, 0.6f,
         [](const Color& c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f && c.a > 0.9f; },
         "green plate"},
        {"button_red", 0.5f, 0.6f, [](const Color& c) { return c.r > c.g + 0.3f && c.a > 0.9f; },
         "red plate"},
        {"coin_icon", 0.62f, 0.62f,
         [](const Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }, "gold"},
        {"star_on", 0.5f, 0.55f,
         [](const Color& c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.4f; }, "gold centre"},
        {"star_on", 0.02f, 0.98f, [](const Color& c) { return c.a < 0.05f; }, "see-through corner"},
        {"star_off", 0.5f, 0.55f,
         [](const Color& c) { return std::fabs(c.r - c.b) < 0.1f && c.a > 0.9f; }, "grey centre"},
        {"health_bar_fill", 0.5f, 0.5f, [](const Color& c) { return c.r > 0.5f && c.g < 0.35f; },
         "red bar"},
        {"dialog_dim", 0.5f, 0.5f,
         [](const Color& c) { return c.r < 0.05f && c.a > 0.5f && c.a < 0.8f; }, "half-dark veil"},
        {"crosshair", 0.1f, 0.1f, [](const Color& c) { return c.a < 0.05f; },
         "see-through outside the sight"},
        {"white_pixel", 0.5f, 0.5f,
         [](const Color& c) { return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1; }, "white"},
    };
    for (const Row& r : rows) {
        const Pixels p = draw_picture(r.name, 120, 120);
        // Multiplying by 119, the last index of a 120 pixel side, keeps a fraction of 1 inside the
        // picture. The cast rounds down: 0.62 gives 73.78 and so pixel 73.
        const Color c = p.at(static_cast<int>(r.u * 119), static_cast<int>(r.v * 119));
        EXPECT_TRUE(r.looks(c)) << r.name << " at (" << r.u << ", " << r.v << ") should be "
                                << r.what << ", is " << c.r << " " << c.g << " " << c.b << " "
                                << c.a;
    }
}

TEST(PictureArt, EveryPictureIsArtNotAFlatPanel) {
    // Backgrounds, icons, gun pictures and names nobody planned for all get several colours,
    // and the same name always gets the same pixels.
    for (const char* name : {"splash_background", "splash_logo", "home_background", "pistol_icon",
                             "sniper_rifle_icon", "level_button_locked", "arrow_left",
                             "headshot_skull", "stars_1", "a_name_nobody_planned"}) {
        int w = 0, h = 0;
        art_size_for({300, 150}, w, h);
        const Pixels p = draw_picture(name, w, h);
        EXPECT_GE(distinct_colours(p), 6u) << name;
        // Compares whole buffers, so a picture that depended on random numbers or on what was
        // drawn before would fail.
        EXPECT_EQ(p.rgba, draw_picture(name, w, h).rgba) << name;
    }
    EXPECT_NE(draw_picture("pistol_icon", 200, 100).rgba,
              draw_picture("shotgun_icon", 200, 100).rgba);
}

TEST(PictureArt, SizesKeepProportionsWithinLimits) {
    struct Row {
        Vec2 size;
        int w, h;
    };
    // The longer side is capped at 512 and the other follows: 1080 * 512 / 1920 = 288. A tiny
    // picture is enlarged instead, 4x2 to 16x8, and 72x72 already fits and stays as it is.
    for (const Row& r : {Row{{8000, 4000}, 512, 256}, Row{{72, 72}, 72, 72}, Row{{4, 2}, 16, 8},
                         Row{{1920, 1080}, 512, 288}}) {
        int w = 0, h = 0;
        art_size_for(r.size, w, h);
        EXPECT_EQ(w, r.w) << r.size.x << "x" << r.size.y;
        EXPECT_EQ(h, r.h) << r.size.x << "x" << r.size.y;
    }
}

TEST(FigurePose, StateNamesPickTheMotion) {
    struct Row {
        const char* state;
        Motion m;
    };
    // The rows mix bare names, a lower-case name with a prefix and a name with a suffix, so an
    // exact comparison with the motion names would not pass.
    for (const Row& r :
         {Row{"Walk", Motion::Walk}, Row{"zombie_walk", Motion::Walk}, Row{"Run", Motion::Run},
          Row{"Attack", Motion::Attack}, Row{"Die", Motion::Die}, Row{"DeadBody", Motion::Die},
          Row{"GetHit", Motion::Hit}, Row{"Idle", Motion::Idle}, Row{"", Motion::Idle}})
        EXPECT_EQ(motion_from_state(r.state), r.m) << r.state;
}

TEST(FigurePose, WalkSwingsTheLegsAndDieLaysTheBodyDown) {
    const FigureLook look;
    // Legs are parts 5 and 6: in a walk they swing opposite ways, and the swing changes.
    const Pose a = pose_figure(Motion::Walk, 0.25f, 0, look);
    const Pose b = pose_figure(Motion::Walk, 0.8f, 0, look);
    // The product is negative exactly when the two legs are on opposite sides of z = 0, whichever
    // of them leads.
    EXPECT_LT(a[5].centre.z * a[6].centre.z, 0.f) << "one leg ahead, the other behind";
    EXPECT_GT(std::fabs(a[5].centre.z - b[5].centre.z), 0.05f);
    const Pose idle = pose_figure(Motion::Idle, 0.25f, 0, look);
    EXPECT_NEAR(idle[5].centre.z, 0.f, 1e-3f);

    // Standing, the head is at the top; at the end of a Die every part is near the ground and
    // the body lies behind the feet.
    EXPECT_GT(idle[2].centre.y, 1.4f);
    const Pose dead = pose_figure(Motion::Die, 3.f, 1.f, look);
    for (const BodyPart& p : dead)
        EXPECT_LT(p.centre.y, 0.45f);
    EXPECT_LT(dead[2].centre.z, -1.f);
    const Pose falling = pose_figure(Motion::Die, 0.3f, 0.5f, look);
    // Halfway through the fall the head must be between its lying and its standing height, which
    // rules out a pose that snaps straight to the ground.
    EXPECT_GT(falling[2].centre.y, dead[2].centre.y);
    EXPECT_LT(falling[2].centre.y, idle[2].centre.y);

    // An attack swings the arms (parts 3, 4) from above the head to the front.
    float highest = -1, lowest = 10;
    // Samples the first half second in steps of 0.02 and keeps the extremes, so the test does not
    // depend on the moment at which the swing peaks.
    for (float t = 0; t < 0.5f; t += 0.02f) {
        const Pose p = pose_figure(Motion::Attack, t, 0, look);
        highest = std::max(highest, p[3].centre.y);
        lowest = std::min(lowest, p[3].centre.y);
    }
    EXPECT_GT(highest, idle[2].centre.y - 0.1f);
    EXPECT_LT(lowest, 1.4f);
}

TEST(Screenshot, PngReadsBackTheSamePixels) {
    Pixels px = draw_picture("button_blue", 37, 21);  // an odd width: no row padding assumed
    const auto file = std::filesystem::temp_directory_path() / "gw_play_test.png";
    write_png(file, px);
    // The braces zero the struct. libpng's simplified API needs its opaque pointer null and the
    // version set before reading begins.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, file.c_str()));
    // Has to come between the two read calls: the first fills in the format from the file, while
    // PNG_IMAGE_SIZE and the second go by the value set here. RGBA matches the layout of Pixels.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(img));
    // A row stride of 0 tells libpng that rows are tightly packed, so the buffer holds 37 * 21 * 4
    // = 3108 bytes and compares directly with px.rgba.
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(img.width, 37u);
    EXPECT_EQ(img.height, 21u);
    EXPECT_EQ(back, px.rgba);
    std::filesystem::remove(file);

    // A file that cannot be opened must end in an exception, not in a silently missing screenshot.
    EXPECT_THROW(write_png("/nonexistent-dir/x.png", px), std::runtime_error);
}

TEST(ScriptedClick, ParsesTargetAndTime) {
    const ScriptedClick a = parse_click("/Canvas/Menu/Buttons/PlayButton@4.5");
    EXPECT_EQ(a.target, "/Canvas/Menu/Buttons/PlayButton");
    EXPECT_DOUBLE_EQ(a.at, 4.5);
    const ScriptedClick b = parse_click("a@b@2");  // the last @ splits
    EXPECT_EQ(b.target, "a@b");
    EXPECT_DOUBLE_EQ(b.at, 2);
    // The rows cover a missing @, an empty target, an empty time, a word, a negative time and
    // trailing characters. The last one needs care because the standard number parsers accept nan,
    // and nan < 0 is false.
    for (const char* bad :
         {"Play_btn_click", "@3", "Play@", "Play@soon", "Play@-1", "Play@2s", "Play@nan"})
        EXPECT_THROW(parse_click(bad), std::invalid_argument) << bad;
}

TEST(SoundOutput, MadeUpClipsAreAudibleAndInRange) {
    for (const char* clip :
         {"level_click", "page_turn", "headshot", "gun_shot", "zombie_growl", "x"}) {
        const auto s = synthesize_clip(clip, 0.5);
        // Half a second must give exactly half the sample rate in samples. The assert stops here
        // on a wrong length, before the peak is measured.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kSampleRate / 2)) << clip;
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        // The lower bound catches silent clips, also for a name like x that describes no sound.
        // The upper bound keeps samples within full scale, -1 to 1.
        EXPECT_GT(peak, 0.05f) << clip;
        EXPECT_LE(peak, 1.f) << clip;
    }
    // The durations are equal, so the difference has to come from the samples themselves and
    // therefore from the name.
    EXPECT_NE(synthesize_clip("level_click", 0.2), synthesize_clip("page_turn", 0.2));
}
