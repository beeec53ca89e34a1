// The level grid: pages by progress, the three kinds of level button, the pick with its keys and
// target scene, the page arrows and indicators, and the back button. The grid uses the game's
// own template page (rows of 5, 4 and 5).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "ads/types.hpp"
#include "menus/item.hpp"
#include "menus/level_selection.hpp"
#include "menus/page.hpp"
#include "menus/types.hpp"
#include "notifications/types.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/types.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "progress/progress_keys.hpp"
#include "progress/types.hpp"
#include "store/types.hpp"
#include "story/types.hpp"
#include "support/code_scenes.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

using LevelSelection::Item;
using Grid = LevelSelection::LevelSelection;

// Just the modules that the small grid scene draws on. A component type added to kGridScene needs
// its module registered here too, or the scene can't be built.
void register_all(TypeRegistry& r) {
    register_ui_types(r);
    register_tween_types(r);
    register_audio_types(r);
    register_level_selection_types(r);
}

// One page and one indicator are enough, as the grid makes as many of each as the progress calls
// for. The two effects start at odd positions, (7, 7) and (5, 5), so their move to (0, 0) under a
// new parent can be seen. The paths in the Grid entry and those used by the helpers below must
// stay in step.
const char* kGridScene = R"([
  {"name": "Sounds", "children": [
    {"name": "PageAudio", "components": [{"type": "AudioSource", "clip": "page", "playOnAwake": false}]},
    {"name": "ClickLvl", "components": [{"type": "AudioSource", "clip": "click", "playOnAwake": false}]}]},
  {"name": "Grid", "components": [{"type": "LevelSelection",
    "starsSprites": ["stars0", "stars1", "stars2"],
    "pageParent": "/Canvas/Pages", "indicatorEffect": "/Canvas/IndicatorEffect",
    "loadingPanel": "/Canvas/Loading", "PageIndicators": "/Canvas/Indicators",
    "btnEffect": "/Canvas/BtnEffect", "offBtnSprite": "off", "onBtnSprite": "on",
    "leftBtn": "/Canvas/Left", "RightBtn": "/Canvas/Right",
    "pageAudio": "/Sounds/PageAudio", "clickLvl": "/Sounds/ClickLvl",
    "loadingBarFill": "/Canvas/Loading/Fill"}]},
  {"name": "Canvas", "components": [{"type": "ScreenRect", "size": [1920, 1080]}], "children": [
    {"name": "Pages", "components": [{"type": "ScreenRect", "size": [1920, 760]}], "children": [
      {"name": "Page", "template": "templates/LevelPage.json"}]},
    {"name": "Indicators", "components": [{"type": "ScreenRect"}], "children": [
      {"name": "Indicator", "components": [
        {"type": "ScreenRect"}, {"type": "Image", "sprite": "off"}, {"type": "Button"}]}]},
    {"name": "IndicatorEffect", "components": [{"type": "ScreenRect", "anchoredPosition": [7, 7]}]},
    {"name": "BtnEffect", "components": [{"type": "ScreenRect", "anchoredPosition": [5, 5]}]},
    {"name": "Left", "components": [
      {"type": "Button", "onClick": [{"target": "/Grid", "op": "LeftBtnClick"}]}]},
    {"name": "Right", "components": [
      {"type": "Button", "onClick": [{"target": "/Grid", "op": "RightBtnclick"}]}]},
    {"name": "Loading", "active": false, "children": [
      {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}]}]}
])";

struct GridWorld {
    test::TestWorld w{register_all};
    test::CodeScenes scenes;
    persist::Storage& storage = w.host.service<persist::Storage>();

    GridWorld() {
        storage.open(w.data_dir);
        for (const char* name : {"HomeScreen", "GunSelection", "GamePlayTutorial"})
            scenes.scenes[name] = [](Host&) { return std::vector<Object*>{}; };
        // The text is parsed again on each load, so a second visit starts from the authored state.
        scenes.scenes["LevelSelection"] = [this](Host& h) {
            return build_objects(h, w.registry, w.templates, Json::parse(kGridScene),
                                 "LevelSelection", "/objects", nullptr, false);
        };
        w.host.set_scene_source(&scenes);
        w.host.set_build_list({"HomeScreen", "LevelSelection", "GunSelection", "GamePlayTutorial"});
    }
    persist::ProgressStore& prefs() { return storage.prefs(); }

    // Opens the grid with `cleared` levels cleared and runs its first frame (the start step).
    void open(int cleared) {
        // A negative count leaves the key unset, which stands for a player who has never cleared a
        // level.
        if (cleared >= 0) prefs().set_int(keys::ClearedLevel, cleared);
        w.host.load_scene_now("LevelSelection");
        w.host.frame();
    }
    // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame, so a
    // product that lands just under 42 for 0.7 s isn't cut to 41.
    void run(double s) { w.host.run_frames(static_cast<int>(s * 60.0 + 0.5)); }

    Grid& grid() { return w.get<Grid>("/Grid"); }
    Object& pages() { return *w.host.find_path("/Canvas/Pages"); }
    Object& indicators() { return *w.host.find_path("/Canvas/Indicators"); }
    // Addresses an item by child order, so it relies on the template's three rows of 5, 4 and 5.
    // Item (0, 2, 4) is the last one on the first page, level 5 + 4 + 4 = 13 counted from 0.
    Object& item(int page, int row, int k) { return *pages().child(page)->child(row)->child(k); }
    float page_x(int k) {
        return pages().child(k)->get_component<ScreenRect>()->anchored_position().x;
    }
    std::string indicator_sprite(int k) {
        return indicators().child(k)->get_component<Image>()->sprite().name;
    }
    Button& indicator_button(int k) { return *indicators().child(k)->get_component<Button>(); }
    // The child number picks the face of an item: 0 is the cleared button and 1 the open one. Of
    // the others, 2 and 4 show on a locked item, 3 is the number and 5 the stars.
    Button& button(Object& item, int child) { return *item.child(child)->get_component<Button>(); }
    // Working state, read through the registry as a query would.
    int state(const char* name) {
        // Works for whole-number fields that are registered; the lookup isn't checked for a wrong
        // name.
        const FieldInfo* f = w.registry.find<Grid>()->find_field(name);
        return f->write(&grid(), WriteContext{&w.registry}).get<int>();
    }
    // Counts lines whose whole text is equal, unlike contains(), so repeated messages can be told
    // from a single one.
    int count_log(const std::string& text) {
        int n = 0;
        for (auto& l : w.host.log().lines())
            n += l.text == text;
        return n;
    }
};

// The ratio is cleared levels over page size. Its whole part is the start page, and a fraction
// above one half adds a page ahead: 22 / 14 = 1.57 gives start page 1 and three pages, while 999 /
// 14 = 71.36 gives start page 71 and 72 pages. The largest int checks that a huge stored count is
// cut down before pages are made from it.
TEST(LevelSelectionPages, PagesFollowTheClearingRatio) {
    struct Case {
        int cleared;
        int pages;
        int startPage;
    };
    // Page size 14: 7 is a ratio of 0.5, not above it; 8 adds a page; 14 starts on page 1.
    // A stored count past the levels the grid lays out (999) gets the pages of 999, not more.
    const Case cases[] = {{-1, 1, 0}, {0, 1, 0},  {7, 1, 0},     {8, 2, 0},
                          {14, 2, 1}, {22, 3, 1}, {999, 72, 71}, {2147483647, 72, 71}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ClearedLevel " + std::to_string(c.cleared));
        GridWorld g;
        g.open(c.cleared);
        // The last item knows its place right after the first frame, without waiting for an
        // animation.
        EXPECT_EQ(g.grid().GetSelectedLevel(Ref<Item>(g.item(0, 2, 4).get_component<Item>())), 13);
        EXPECT_EQ(static_cast<int>(g.pages().child_count()), c.pages);
        EXPECT_EQ(static_cast<int>(g.indicators().child_count()), c.pages);
        EXPECT_EQ(g.state("index"), c.startPage);
        EXPECT_EQ(g.state("lstIndex"), c.startPage);
        // With a single page there is nowhere to go, so both arrows are hidden.
        EXPECT_EQ(g.w.host.find_path("/Canvas/Left")->active_self(), c.pages > 1);
        EXPECT_EQ(g.w.host.find_path("/Canvas/Right")->active_self(), c.pages > 1);
        EXPECT_EQ(g.pages().child(0)->get_component<LevelSelection::Page>()->totalItems, 14);

        // Half a second lets the opening movement finish before positions and indicators are read.
        g.run(0.5);
        for (int k = 0; k < c.pages; ++k) {
            // The start page stays where the template page sits; the others wait on the right.
            EXPECT_FLOAT_EQ(g.page_x(k), k == c.startPage ? 60.f : 2500.f) << "page " << k;
            EXPECT_EQ(g.indicator_sprite(k), k == c.startPage ? "on" : "off");
        }
        // The highlight moved under the start page's indicator.
        EXPECT_EQ(g.w.host.find_path("/Canvas/IndicatorEffect"), nullptr);
        Object* on = g.indicators().child(c.startPage)->find_child("IndicatorEffect");
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->get_component<ScreenRect>()->anchored_position(), (Vec2{0, 0}));
    }
}

// With 3 levels cleared, items 0 to 2 are cleared, item 3 is open and item 4 is locked. The test
// goes through the six children of each kind, because the look is made by switching children on
// and off.
TEST(LevelSelectionItems, ClearedOpenAndLockedButtons) {
    GridWorld g;
    g.prefs().set_int(keys::levelStart(0), 1);
    g.prefs().set_int(keys::levelStart(1), 3);  // 2 and 3 stars share the last picture
    g.prefs().set_int(keys::levelStart(3), 2);  // the open level shows no stars
    g.open(3);

    // Level 0 has 1 star, level 1 has 3 and is held to the last picture, and level 2 has no stored
    // stars and falls back to the first.
    const char* stars[] = {"stars1", "stars2", "stars0"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("cleared level " + std::to_string(k));
        Object& it = g.item(0, 0, k);
        EXPECT_TRUE(it.child(0)->active_self());
        EXPECT_FALSE(it.child(1)->active_self());
        EXPECT_FALSE(it.child(2)->active_self());
        EXPECT_FALSE(it.child(4)->active_self());
        EXPECT_TRUE(it.child(5)->active_self());
        EXPECT_EQ(it.child(5)->get_component<Image>()->sprite().name, stars[k]);
        // Levels are counted from 0 in the keys but shown from 1.
        EXPECT_EQ(it.child(3)->get_component<Text>()->text(), std::to_string(k + 1));
        // Exactly one listener: two would run the pick twice on one tap, and the unused face must
        // have none.
        EXPECT_EQ(g.button(it, 0).listener_count(), 1u);
        EXPECT_EQ(g.button(it, 1).listener_count(), 0u);
    }

    Object& open = g.item(0, 0, 3);
    EXPECT_FALSE(open.child(0)->active_self());
    EXPECT_TRUE(open.child(1)->active_self());
    EXPECT_FALSE(open.child(2)->active_self());
    EXPECT_FALSE(open.child(4)->active_self());
    EXPECT_FALSE(open.child(5)->active_self());
    EXPECT_EQ(g.button(open, 1).listener_count(), 1u);
    EXPECT_EQ(g.button(open, 0).listener_count(), 0u);
    Text& label = *open.child(3)->get_component<Text>();
    EXPECT_EQ(label.text(), "4");
    EXPECT_EQ(label.color(), Color::black());
    // The effect has been moved from the canvas into the open button, so it is looked for among
    // that button's children.
    Object* effect = open.child(1)->find_child("BtnEffect");
    ASSERT_NE(effect, nullptr);
    // The raised number and the centred effect are checked after six frames, not straight after
    // opening.
    g.run(0.1);
    EXPECT_FLOAT_EQ(open.child(3)->get_component<ScreenRect>()->anchored_position().y, 11.f);
    EXPECT_EQ(effect->get_component<ScreenRect>()->anchored_position(), (Vec2{0, 0}));

    {
        Object& locked = g.item(0, 0, 4);
        EXPECT_FALSE(locked.child(0)->active_self());
        EXPECT_FALSE(locked.child(1)->active_self());
        EXPECT_TRUE(locked.child(2)->active_self());
        EXPECT_FALSE(locked.child(3)->active_self());
        EXPECT_TRUE(locked.child(4)->active_self());
        EXPECT_FALSE(locked.child(5)->active_self());
        // Neither face of a locked item has a handler, so a tap that somehow reached one would
        // still pick nothing.
        EXPECT_EQ(g.button(locked, 0).listener_count(), 0u);
        EXPECT_EQ(g.button(locked, 1).listener_count(), 0u);
    }
    EXPECT_FALSE(g.item(0, 2, 4).child(0)->active_self());
    EXPECT_EQ(g.button(g.item(0, 2, 4), 0).can_click(), ClickStatus::Inactive);
}

// Picks in the first frame, long before the 2 s an item once took to learn its place: each
// selects the level that was tapped, on every page and in every row.
TEST(LevelSelectionPick, PickStoresTheTappedLevelAtOnce) {
    struct Case {
        int page, row, item, child;
        int level;
    };
    // A level is page * 14 plus the items in the rows above (0, 5 or 9) plus the place in the row:
    // page 1, row 2, item 4 is 14 + 9 + 4 = 27. The last row taps child 1, because with 30 levels
    // cleared, level 30 itself is the open one.
    const Case cases[] = {
        {0, 0, 2, 0, 2},  {0, 1, 3, 0, 8},  {0, 2, 0, 0, 9},  {1, 0, 4, 0, 18},
        {1, 1, 2, 0, 21}, {1, 2, 4, 0, 27}, {2, 0, 2, 1, 30},  // the open level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GridWorld g;
        g.open(30);
        ASSERT_EQ(g.pages().child_count(), 3u);
        ASSERT_EQ(g.button(g.item(c.page, c.row, c.item), c.child).click(), ClickStatus::Clicked);
        // The default of -1 can't be mistaken for a stored value, so a key that was never written
        // fails the check.
        EXPECT_EQ(g.prefs().get_int(keys::isLevelSelection, -1), 1);
        EXPECT_EQ(g.prefs().get_int(keys::SelectedLevel, -1), c.level);
        EXPECT_TRUE(g.w.host.find_path("/Canvas/Loading")->active_self());
    }
}

TEST(LevelSelectionPick, LoadsTheStoreOrTheTutorialWithTheBar) {
    for (int played : {0, 1}) {
        SCOPED_TRACE("Is_GamePlayTutorial_Played " + std::to_string(played));
        GridWorld g;
        g.prefs().set_int(keys::Is_GamePlayTutorial_Played, played);
        // With 5 cleared, item 1 is a cleared level, which is why its child 0 is clicked.
        g.open(5);
        g.w.host.log().clear();
        g.button(g.item(0, 0, 1), 0).click();
        const auto& played_sounds = g.w.host.service<AudioService>().played();
        ASSERT_EQ(played_sounds.size(), 1u);
        EXPECT_EQ(played_sounds[0].clip, "click");

        Image& bar = *g.w.host.find_path("/Canvas/Loading/Fill")->get_component<Image>();
        float highest = 0;
        // The bar is read just while the grid scene is active, since it goes away with that scene.
        // The limit of 240 frames, four seconds, stops a load that never finishes.
        for (int f = 0; f < 240 && g.w.host.active_scene() == "LevelSelection"; ++f) {
            highest = std::max(highest, bar.fill_amount());
            g.w.host.frame();
        }
        EXPECT_EQ(g.w.host.active_scene(), played ? "GunSelection" : "GamePlayTutorial");
        EXPECT_LE(highest, 0.9f);
        // The progress must be logged in its short form, "0.9"; the second check rules out the
        // six-decimal form that std::to_string would give.
        EXPECT_GE(g.count_log("0.9"), 1);
        EXPECT_EQ(g.count_log("0.900000"), 0);
    }
}

// The arrows are named against the direction they move in: left goes up by one page and right goes
// down by one. With three pages, left from 2 wraps to 0 and right from 0 wraps to 2.
TEST(LevelSelectionPaging, ArrowsWrapAndBlockUntilTheSound) {
    GridWorld g;
    g.open(30);  // pages 0, 1, 2; starts on 2
    g.run(0.5);
    Button& left = *g.w.host.find_path("/Canvas/Left")->get_component<Button>();
    Button& right = *g.w.host.find_path("/Canvas/Right")->get_component<Button>();

    // The left arrow goes to the next page, wrapping to 0; it comes in from the right.
    ASSERT_EQ(left.click(), ClickStatus::Clicked);
    // index changes within the click itself, while lstIndex, the page on show, is checked after
    // the slide.
    EXPECT_EQ(g.state("index"), 0);
    // One frame in, the new page has been put at its starting place and both arrows are off, so a
    // second click can't start another slide over this one.
    g.w.host.frame();
    EXPECT_FALSE(left.interactable());
    EXPECT_FALSE(right.interactable());
    EXPECT_FLOAT_EQ(g.page_x(0), 2500.f);
    g.run(0.7);
    EXPECT_FLOAT_EQ(g.page_x(0), 60.f);
    // The old page leaves on the side opposite to where the new one came in.
    EXPECT_FLOAT_EQ(g.page_x(2), -2500.f);
    EXPECT_EQ(g.indicator_sprite(0), "on");
    EXPECT_EQ(g.indicator_sprite(2), "off");
    EXPECT_EQ(g.state("lstIndex"), 0);
    EXPECT_TRUE(left.interactable());
    EXPECT_TRUE(right.interactable());
    const auto& sounds = g.w.host.service<AudioService>().played();
    // One page sound per change; by now it has played and the arrows work again.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, "page");

    // The right arrow goes to the page before, wrapping to the last; it comes in from the left.
    ASSERT_EQ(right.click(), ClickStatus::Clicked);
    // From index 0 one step back would be -1, which wraps to the last page, 2.
    EXPECT_EQ(g.state("index"), 2);
    g.w.host.frame();
    EXPECT_FLOAT_EQ(g.page_x(2), -2500.f);
    g.run(0.7);
    EXPECT_FLOAT_EQ(g.page_x(2), 60.f);
    EXPECT_FLOAT_EQ(g.page_x(0), 2500.f);
    EXPECT_EQ(g.indicator_sprite(2), "on");
    EXPECT_EQ(g.indicator_sprite(0), "off");
}

// Indicators and arrows keep separate positions: an indicator changes lstIndex, the page on show,
// but leaves index, the arrows' position, where it was.
TEST(LevelSelectionPaging, IndicatorBringsItsPageInFromTheLeft) {
    GridWorld g;
    g.open(30);
    g.run(0.5);
    // Cleared so that the counts below include just the clicks made in this test.
    g.w.host.log().clear();

    ASSERT_EQ(g.indicator_button(0).click(), ClickStatus::Clicked);
    EXPECT_EQ(g.count_log("indexc 0"), 1);
    g.w.host.frame();
    EXPECT_FLOAT_EQ(g.page_x(0), -2500.f);  // page 0 lies right of page 2, yet comes from the left
    g.run(0.7);
    EXPECT_FLOAT_EQ(g.page_x(0), 60.f);
    EXPECT_FLOAT_EQ(g.page_x(2), 2500.f);
    EXPECT_EQ(g.indicator_sprite(0), "on");
    EXPECT_EQ(g.indicator_sprite(2), "off");
    EXPECT_EQ(g.state("lstIndex"), 0);
    EXPECT_EQ(g.state("index"), 2);

    // The page on show: nothing happens.
    g.indicator_button(0).click();
    // The count stays at 1, because a click on the indicator of the page already on show is
    // dropped before it logs.
    EXPECT_EQ(g.count_log("indexc 0"), 1);

    // The arrows work from the page they last reached (2), not from the page on show.
    g.w.host.find_path("/Canvas/Right")->get_component<Button>()->click();
    // Counted from index 2, one step back is 1. Counted from page 0, which is on show, it would
    // have wrapped to 2.
    EXPECT_EQ(g.state("index"), 1);
    g.run(0.8);
    EXPECT_FLOAT_EQ(g.page_x(1), 60.f);
    EXPECT_EQ(g.state("lstIndex"), 1);

    // Page 1 is on show now, so this indicator is no longer the current one and its click is
    // accepted.
    g.indicator_button(2).click();
    EXPECT_EQ(g.count_log("indexc 2"), 1);
}

// One frame is enough: unlike a pick, going back has no waiting time and no loading bar. It also
// leaves isLevelSelection unset, since no level was chosen.
TEST(LevelSelectionBack, BackLoadsTheHomeScreenAtOnce) {
    GridWorld g;
    g.open(0);
    g.grid().BackBtnClick();
    g.w.host.frame();
    EXPECT_EQ(g.w.host.active_scene(), "HomeScreen");
    EXPECT_EQ(g.prefs().get_int(keys::isLevelSelection, -1), -1);
}

// The game's own scene: every control is wired to the grid, the level buttons get their
// handlers, and the journeys out of it reach real scenes.
TEST(LevelSelectionScene, TheSceneFileWiresEveryControl) {
    // The real scene files hold components from many modules, so the whole set is registered here.
    // The test also loads the store and home scenes from their files, which need these types as
    // well.
    test::TestWorld w([](TypeRegistry& r) {
        register_fps_types(r);
        register_ui_types(r);
        register_tween_types(r);
        register_audio_types(r);
        register_device_types(r);
        register_store_types(r);
        register_ads_types(r);
        register_progress_types(r);
        register_story_types(r);
        register_menus_types(r);
        register_notifications_types(r);
    });
    persist::Storage& storage = w.host.service<persist::Storage>();
    storage.open(w.data_dir);
    // 20 cleared levels give 20 / 14 = 1.43: two pages, starting on page 1. The tutorial key sends
    // a pick to the store, and the consent key keeps the home screen's panel closed.
    storage.prefs().set_int(keys::ClearedLevel, 20);
    storage.prefs().set_int(keys::Is_GamePlayTutorial_Played, 1);
    storage.prefs().set_int(keys::PrivacyPolicy, 1);
    SceneFiles files(w.host, w.registry, GW_ASSETS_DIR);
    // The build list comes from the assets here, not from the test, so the scenes being left for
    // must be listed there too.
    files.load_build_list();
    w.host.set_scene_source(&files);
    w.host.load_scene_now("LevelSelection");
    ASSERT_EQ(w.host.active_scene(), "LevelSelection");
    w.host.run_frames(30);
    // A wrong path throws with its name, so the test fails readably and no null object is used.
    auto button = [&](const std::string& path) -> Button& {
        Object* o = w.host.find_path(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o->get_component<Button>();
    };
    Grid& grid = w.get<Grid>("/LevelSelection");
    // The working index has no direct access from here, so it is read through the registry, for
    // the grid of this first visit.
    const FieldInfo* index = w.registry.find<Grid>()->find_field("index");
    auto index_of = [&] { return index->write(&grid, WriteContext{&w.registry}).get<int>(); };
    ASSERT_EQ(index_of(), 1);

    // Left steps from page 1 past the end to page 0, and right wraps back from 0 to 1, so both
    // arrows are tested on two pages.
    EXPECT_EQ(button("/Canvas/LeftBtn").click(), ClickStatus::Clicked);
    EXPECT_EQ(index_of(), 0);
    // Waits out the slide, because the arrows don't take clicks until it is over.
    w.host.run_frames(60);
    EXPECT_EQ(button("/Canvas/RightBtn").click(), ClickStatus::Clicked);
    EXPECT_EQ(index_of(), 1);
    w.host.run_frames(60);
    Object& indicators = *w.host.find_path("/Canvas/PageIndicators");
    ASSERT_EQ(indicators.child_count(), 2u);
    EXPECT_EQ(indicators.child(0)->get_component<Button>()->click(), ClickStatus::Clicked);
    EXPECT_TRUE(w.host.log().contains("indexc 0"));
    w.host.run_frames(60);

    Object& pages = *w.host.find_path("/Canvas/PageParent");
    // The place works out as 14 + 5 + 1 = 20, counted from 0, which equals the cleared count and
    // so makes it the open level. Its child 1 is therefore the face that takes the click.
    Object& item = *pages.child(1)->child(1)->child(1);  // level 21, the open one
    EXPECT_EQ(item.child(1)->get_component<Button>()->click(), ClickStatus::Clicked);
    EXPECT_EQ(storage.prefs().get_int(keys::SelectedLevel, -1), 20);
    // Up to three seconds for the waiting time and the load; the check after the loop fails if the
    // scene hasn't changed by then.
    for (int f = 0; f < 180 && w.host.active_scene() == "LevelSelection"; ++f)
        w.host.frame();
    EXPECT_EQ(w.host.active_scene(), "GunSelection");

    // The pick has left the grid, so it is opened again to try the back button. Objects found
    // during the first visit must not be used from here on.
    w.host.load_scene_now("LevelSelection");
    w.host.frame();
    EXPECT_EQ(button("/Canvas/BackBtn").click(), ClickStatus::Clicked);
    w.host.frame();
    EXPECT_EQ(w.host.active_scene(), "HomeScreen");
    // Checks the log at the end, so an error from the grid, the store or the home screen along the
    // way fails the test with its text.
    for (const LogLine& l : w.host.log().lines())
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace gw
