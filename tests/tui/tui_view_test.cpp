// The terminal's layout without a terminal: wrapping, the arena map from a hand-made world, the
// HUD line, the size guard, and a real store screen read as a list and texts.
#include "tui/tui_view.hpp"
#include "support/offline_net.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game_app.hpp"
#include "platform/device/input_state.hpp"
#include "platform/persist/data_folder.hpp"

namespace gw::tui {
namespace {

using frontend::Figure;
using frontend::SolidBox;
using frontend::WorldView;

TEST(TuiText, WrapsAtSpacesCutsLongWordsAndCountsCodePoints) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"first\nsecond line", 6, {"first", "second", "line"}},
        {"★★★ ☆☆", 5, {"★★★", "☆☆"}},
        {"", 5, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(c.text, c.width), c.want) << c.text;
    EXPECT_EQ(columns("♥ [██░]"), 7);
}

TEST(TuiText, AsciiGridReplacesWhatItCannotShow) {
    Grid g(6, 1);
    g.ascii_only = true;
    g.put(0, 0, "a★\tb");
    EXPECT_EQ(g.row(0), "a? b  ");
}

// A 20 x 20 m arena: the floor, a north wall, a low crate; the player in the middle facing east,
// one zombie alive to the west and one dead to the south.
WorldView small_arena() {
    WorldView w;
    w.solids.push_back({{0, -0.5f, 0}, {10, 0.5f, 10}, Quat::identity()});
    w.solids.push_back({{0, 2, 9.5f}, {10, 2, 0.5f}, Quat::identity()});
    w.solids.push_back({{5, 0.5f, 0}, {1, 0.5f, 1}, Quat::identity()});
    Figure player;
    player.kind = Figure::Kind::Player;
    w.figures.push_back(player);
    w.player.present = true;
    w.player.yaw = 90;
    Figure alive;
    alive.position = {-6, 0, 0};
    w.figures.push_back(alive);
    Figure dead;
    dead.position = {0, 0, -6};
    dead.dead = true;
    w.figures.push_back(dead);
    return w;
}

int count(const Grid& g, const char* glyph) {
    int n = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            n += std::string(g.at(x, y).glyph.data()) == glyph;
    return n;
}

TEST(TuiMap, DrawsWallsCoverFiguresAndFacingNorthUp) {
    const Glyphs& gl = Glyphs::utf8();
    // 30 columns, 10 rows: the 20 m arena fills the height (2 m a row, 1 m a column) and is
    // centred across, five columns in.
    Grid g(30, 10);
    draw_map(g, 0, 0, 30, 10, small_arena(), gl);
    // The north wall is the top row of the arena; the floor is not drawn.
    std::string wall;
    for (int i = 0; i < 20; ++i)
        wall += "█";
    EXPECT_EQ(g.row(0), "     " + wall + "     ");
    EXPECT_EQ(count(g, "█"), 20);
    EXPECT_EQ(count(g, "▒"), 2 * 2);  // 2 x 2 m of cover: 2 columns, 2 rows (rows 4 and 5)
    EXPECT_EQ(std::string(g.at(19, 4).glyph.data()), "▒");
    EXPECT_EQ(std::string(g.at(15, 5).glyph.data()), "→");
    EXPECT_EQ(g.at(15, 5).ink, Ink::Player);
    EXPECT_EQ(std::string(g.at(9, 5).glyph.data()), "Z");
    EXPECT_EQ(std::string(g.at(15, 8).glyph.data()), "x");

    // Facing by yaw, clockwise from north; ASCII falls back to four arrows.
    struct Case {
        float yaw;
        const Glyphs& glyphs;
        const char* want;
    };
    const Case cases[] = {{0, gl, "↑"},
                          {-45, gl, "↖"},
                          {180, gl, "↓"},
                          {-270, gl, "→"},
                          {400, gl, "↗"},
                          {0, Glyphs::ascii(), "^"},
                          {270, Glyphs::ascii(), "<"}};
    for (const Case& c : cases) {
        WorldView w = small_arena();
        w.player.yaw = c.yaw;
        draw_map(g, 0, 0, 30, 10, w, c.glyphs);
        EXPECT_EQ(std::string(g.at(15, 5).glyph.data()), c.want) << c.yaw;
    }
}

TEST(TuiScreen, HudLineAndSizeGuard) {
    frontend::HudFacts hud;
    hud.health = 0.62f;
    hud.hit_points = 62;
    hud.weapon = "Pistol";
    hud.clip = 7;
    hud.reserve = 36;
    hud.coins = "1,250";
    hud.kills = 3;
    hud.kill_target = 10;
    hud.level_seconds = 65.5f;
    hud.paused = true;
    EXPECT_EQ(hud_line(hud, Glyphs::utf8()),
              "♥ [██████░░░░]  62  Pistol 7|36  ◉ 1,250  kills 3/10  1:05  PAUSED");
    hud.dead = true;
    hud.weapon = {};
    hud.coins = {};
    hud.kill_target = 0;
    hud.level_seconds = 0;  // no level clock (the tutorial)
    EXPECT_EQ(hud_line(hud, Glyphs::ascii()), "HP [######----]  62  DEAD");

    for (auto [w, h] : {std::pair{79, 24}, std::pair{80, 23}, std::pair{30, 5}}) {
        Grid g(w, h);
        draw_screen(g, Screen{}, Glyphs::utf8());
        std::string all;
        for (int y = 0; y < h; ++y)
            all += g.row(y);
        EXPECT_NE(all.find("small"), std::string::npos) << w << "x" << h;
        EXPECT_NE(all.find("80 x 24"), std::string::npos) << w << "x" << h;
    }
}

TEST(TuiScreen, StoreScreenReadsAsButtonsAndRows) {
    RunDataFolder folder(std::nullopt, "gw-tui-test-");
    persist::prepare_data_dir(folder.path());
    LaunchOptions lo;
    lo.data_dir = folder.path();
    lo.assets_dir = GW_ASSETS_DIR;
    lo.fps = 30;
    GameApp app(lo);
    test::offline_net(app.host());
    app.open_first_scene("GunSelection");
    for (int i = 0; i < 3; ++i) {
        app.host().service<InputState>().begin_frame();
        app.host().frame();
    }
    auto frame = [&] {
        app.host().service<InputState>().begin_frame();
        app.host().frame();
    };
    std::vector<frontend::WidgetView> widgets;
    std::vector<std::string> labels;
    auto read = [&] {
        widgets = frontend::collect_widgets(app.host());
        labels.clear();
        for (const ListEntry& e : button_list(widgets, Glyphs::utf8()))
            labels.push_back(e.label);
    };
    auto has = [&](const char* label) {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    };
    read();
    for (const char* want : {"Back", "Next gun", "Play"})
        EXPECT_TRUE(has(want)) << want;
    // Through the guns to the owned pistol: its four upgrade buttons take clicks, each with the
    // label the scene gives it, and no object name is shown.
    for (int i = 0; i < 6 && !has("Upgrade damage"); ++i) {
        const frontend::WidgetView* next = frontend::bound_to(widgets, "NextBtnClick");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(frontend::press(*next), "");
        for (int f = 0; f < 30; ++f)  // the old model shrinks away before the page changes
            frame();
        read();
    }
    for (const char* want : {"Upgrade damage", "Upgrade clip", "Buy ammo", "Upgrade fire rate"})
        EXPECT_TRUE(has(want)) << want;
    for (const std::string& l : labels)
        EXPECT_EQ(l.find("Btn"), std::string::npos) << l;

    auto texts = screen_texts(widgets, Glyphs::utf8(), 47);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().rfind("Weapon Store", 0), 0u) << texts.front();
    // A stat row: label, bar and value side by side; the play button's label is not repeated.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Damage [", 0) == 0; }));
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Play"), texts.end());
}

}  // namespace
}  // namespace gw::tui
