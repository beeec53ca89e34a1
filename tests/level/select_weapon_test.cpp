/*
 * Checks the weapon switcher against a table of guns: which guns get an icon, which one is
 * selected at the start, and how the two buttons step through them. Each test passes its rows to
 * Switcher, which turns them into a JSON scene, loads it and runs one frame, so the switcher has
 * already started when the test looks at it. The outcome is read in two places that must agree,
 * the switcher's own position in the icon row and the weapon the WeaponSet has in hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fps/types.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/types.hpp"
#include "store/select_weapon.hpp"
#include "store/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// The scene below names its components by type, so these types must be registered before it is
// loaded; the test world gets this function for that.
void register_all(TypeRegistry& r) {
    register_fps_types(r);
    register_ui_types(r);
    register_tween_types(r);
    register_store_types(r);
}

// A gun gets an icon only if it is both offered and owned. `weapon` is an index into W0..W3 and
// has nothing to do with the row's place in the table.
struct GunRow {
    const char* name;
    bool offered;
    bool owned;
    int weapon;  // indexInPlayerWeapon
};

// A weapon holder with four weapons W0..W3 and a loader (file mode, no file: the table stays as
// configured), and the switcher with its icon row and buttons.
struct Switcher {
    test::TestWorld w{register_all};

    explicit Switcher(const std::vector<GunRow>& guns) {
        // Opened on the test's own data directory before the scene is loaded, so that storage is
        // ready for the loader.
        w.host.service<persist::Storage>().open(w.data_dir);
        Json table = Json::array();
        Json pictures = Json::array();
        for (const GunRow& g : guns) {
            // The same derived name goes into the gun table and the picture catalog, and it is the
            // link between the two: gun "A" shows picture "A_icon".
            std::string icon = std::string(g.name) + "_icon";
            table.push_back({{"name", g.name},
                             {"avaialbal", g.offered},
                             {"isBaughted", g.owned},
                             {"indexInPlayerWeapon", g.weapon},
                             {"gunIcon", icon},
                             {"ammo", 10},
                             {"clipCapecity", 5},
                             {"damage", 3}});
            // The width depends on the weapon number, so different weapons have pictures of
            // different sizes: weapon 2 gives 202 by 100.
            pictures.push_back({{"name", icon}, {"size", {200 + g.weapon, 100}}});
        }
        Json order = Json::array();
        Json weapons = Json::array();
        for (int i = 0; i < 4; ++i) {
            // The same name is used for the order entry and for the child object, which ties each
            // index to its weapon object.
            std::string n = std::string("W").append(std::to_string(i));
            order.push_back(n);
            weapons.push_back({{"name", n}, {"components", {{{"type", "Weapon"}}}}});
        }
        Json scene = Json::array();
        scene.push_back({{"name", "Pictures"},
                         {"components", {{{"type", "PictureCatalog"}, {"pictures", pictures}}}}});
        scene.push_back(
            {{"name", "Holder"},
             {"components",
              {{{"type", "WeaponSet"}, {"weaponOrder", order}},
               {{"type", "SelectinSave"}, {"saveMode", "File"}, {"gunsDefultCopy", table}}}},
             {"children", weapons}});
        scene.push_back(Json::parse(R"({"name": "Hud", "children": [
            {"name": "Icons", "components": [{"type": "ScreenRect", "size": [1100, 170]}]},
            {"name": "ChangeButton", "active": false},
            {"name": "Switcher", "components": [{"type": "SelectWeapon",
              "WeaponParent": "/Hud/Icons", "weaponPrefab": "templates/WeaponIcon.json",
              "changeButton": "/Hud/ChangeButton"}]}]})"));
        w.load(scene);
        // The icons are built and the first gun is selected during this frame, so nothing can be
        // checked before it.
        w.host.frame();  // start
    }

    SelectWeapon& sw() { return w.get<SelectWeapon>("/Hud/Switcher"); }
    WeaponSet& set() { return w.get<WeaponSet>("/Holder"); }
    Object& icons() { return *w.host.find_path("/Hud/Icons"); }
    // The scene loads the button inactive, so true means that the switcher has shown it.
    bool buttons_shown() { return w.host.find_path("/Hud/ChangeButton")->active_self(); }
    std::vector<std::string> icon_names() {
        std::vector<std::string> out;
        for (Object* c : icons().children())
            out.push_back(c->name());
        return out;
    }
    int errors() {
        int n = 0;
        for (const LogLine& l : w.host.log().lines())
            n += l.level == LogLevel::Error;
        return n;
    }
};

TEST(SelectWeapon, StartSelectsTheSecondOwnedGunAndTheButtonsStepThroughTheOwnedOnes) {
    // Weapon numbers out of table order: the icon's name is what links it to its weapon.
    Switcher s({{"A", true, true, 2},
                {"offeredNotOwned", true, false, 3},
                {"B", true, true, 0},
                {"ownedNotOffered", false, true, 3},
                {"C", true, true, 1}});
    // A, B and C qualify, and the icons keep the table's order while bearing the weapon numbers 2,
    // 0 and 1.
    EXPECT_EQ(s.icon_names(), (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_TRUE(s.buttons_shown());
    EXPECT_EQ(s.sw().selected(), 1);
    EXPECT_EQ(s.set().currentWeapon, 0) << "B";

    const struct {
        bool right;
        int weapon;
    } steps[] = {{true, 1}, {true, 2}, {false, 1}, {false, 0}, {false, 2}};
    // Starts at position 1, weapon 0. Right goes to weapon 1, right again wraps to the first icon,
    // weapon 2; left wraps back to 1, then goes to 0, then to 2.
    for (const auto& st : steps) {
        if (st.right)
            s.sw().RightBtnClick();
        else
            s.sw().LeftBtnClick();
        EXPECT_EQ(s.set().currentWeapon, st.weapon) << (st.right ? "right" : "left");
        ASSERT_TRUE(s.w.host.find_path("/Holder/W" + std::to_string(st.weapon))->active_self())
            << "the weapon in hand is out";
    }
    EXPECT_EQ(s.errors(), 0);
}

TEST(SelectWeapon, IconsShowTheGunPictureAtItsOwnSizeAndSlideIn) {
    Switcher s({{"A", true, true, 2}, {"B", true, true, 0}});
    Object* icon = s.icons().child(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_component<Image>()->sprite().name, "A_icon");
    ScreenRect& rect = *icon->get_component<ScreenRect>();
    EXPECT_EQ(rect.size(), (Vec2{202, 100}));
    EXPECT_EQ(rect.anchored_position().x, 1300.f) << "where the template puts it";
    // A single frame must leave the icon between its start and its goal, which tells a slide from
    // a jump.
    s.w.host.frame();
    EXPECT_LT(rect.anchored_position().x, 1300.f) << "under way";
    EXPECT_GT(rect.anchored_position().x, SelectWeapon::kIconX);
    s.w.host.run_frames(5);
    // Compared exactly: the slide has to end on the target value itself, not merely close to it.
    EXPECT_EQ(rect.anchored_position().x, SelectWeapon::kIconX);
}

TEST(SelectWeapon, OneOwnedGunIsSelectedWithoutButtons) {
    Switcher s({{"A", true, false, 0}, {"B", true, true, 3}});
    EXPECT_EQ(s.icon_names(), (std::vector<std::string>{"3"}));
    EXPECT_FALSE(s.buttons_shown());
    EXPECT_EQ(s.set().currentWeapon, 3);
    // With one icon both directions wrap onto the same gun, so the position stays 0 and the weapon
    // stays 3.
    s.sw().RightBtnClick();
    s.sw().LeftBtnClick();
    EXPECT_EQ(s.set().currentWeapon, 3);
    EXPECT_EQ(s.sw().selected(), 0);
}

TEST(SelectWeapon, NoOwnedGunSelectsNothingAndLogsOnce) {
    // Each gun fails one of the two conditions, A by not being owned and B by not being offered,
    // so the row stays empty.
    Switcher s({{"A", true, false, 0}, {"B", false, true, 1}});
    EXPECT_TRUE(s.icon_names().empty());
    EXPECT_FALSE(s.buttons_shown());
    EXPECT_EQ(s.errors(), 1);
    const int before = s.set().currentWeapon;
    // currentWeapon alone would not reveal a switch to the weapon already in hand; the time of the
    // last switch does.
    const double switched = s.set().switchTime;
    s.sw().RightBtnClick();
    s.sw().LeftBtnClick();
    s.w.host.frame();
    EXPECT_EQ(s.set().currentWeapon, before);
    EXPECT_EQ(s.set().switchTime, switched) << "no switch was asked for";
    EXPECT_EQ(s.sw().selected(), 0);
    // Still the one error from the start: clicking with an empty row must not log again.
    EXPECT_EQ(s.errors(), 1);
}

}  // namespace
}  // namespace gw
