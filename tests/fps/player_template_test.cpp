/*
 * Checks the player template in the assets against the gun table and then plays it. Both tests
 * first pass the template through player_without_loader, which strips the components that the fps
 * types do not cover and hands the gun loader's JSON back separately. The first test compares the
 * built objects with the table and reads the loader's settings as plain JSON; the second does the
 * loader's work by hand and runs frames with held input.
 */
#include <fstream>

#include "fps_fixture.hpp"

namespace gw::test {
namespace {

Json read_asset(const std::string& file) {
    std::ifstream in(std::string(GW_ASSETS_DIR) + "/" + file);
    return Json::parse(in);
}

// The template's object without the gun save loader, which belongs to the store module, and
// without the camera-control record, which belongs to the camera module.
Json player_without_loader(Json& loader) {
    Json obj = read_asset("templates/Player.json").at("object");
    for (Json& child : obj["children"])
        if (child["name"] == "PlayerCamera") child.erase("children");
    // Only direct children of the player are filtered; a child without components is left without
    // the key.
    for (Json& child : obj["children"]) {
        if (child.contains("components")) {
            Json kept = Json::array();
            for (Json& c : child["components"])
                if (c["type"] != "CameraControl") kept.push_back(c);
            child["components"] = kept;
        }
        if (child["name"] != "WeaponHolder") continue;
        Json kept = Json::array();
        // The conditional picks the target of the assignment: the loader's JSON goes to the out
        // parameter, and any other component to a new slot at the end of kept, so their order
        // holds. With no loader in the template, the caller's value stays as it was.
        for (Json& c : child["components"])
            (c["type"] == "SelectinSave" ? loader : kept.emplace_back()) = c;
        child["components"] = kept;
    }
    return obj;
}

TEST(PlayerTemplate, HoldsThePlayerTheViewAndOneWeaponPerGunInTableOrder) {
    Json loader;
    Json player = player_without_loader(loader);
    FpsWorld w;
    w.load(Json::array({player}));

    Object& p = w.at("/Player");
    EXPECT_EQ(p.tag(), "Player");
    EXPECT_EQ(p.layer(), kPlayerLayer);
    FPSPlayer& fp = w.player();
    EXPECT_EQ(fp.hitPoints, 100);
    EXPECT_EQ(fp.cameraObj.get(), &w.at("/Player/PlayerCamera"));
    EXPECT_EQ(fp.weaponObj.get(), &w.at("/Player/WeaponHolder"));
    EXPECT_EQ(fp.mouse_look(), &w.look());
    EXPECT_EQ(w.walker().capsule.get(), p.get_component<CapsuleCollider>());

    const Json guns = read_asset("data/guns.json");
    const WeaponSet& set = w.weapons();
    ASSERT_EQ(set.weaponOrder.size(), guns.size());
    // Equal sizes alone would not catch a swapped pair, so each gun is looked up by the slot its
    // own row names.
    for (const Json& g : guns) {
        const int i = g["indexInPlayerWeapon"];
        SCOPED_TRACE(g["name"].get<std::string>());
        ASSERT_NE(set.weapon_at(i), nullptr);
        EXPECT_EQ(set.weapon_at(i)->object().name(), g["name"].get<std::string>());
        EXPECT_EQ(set.weapon_at(i)->object().parent(), &w.at("/Player/WeaponHolder"));
    }

    // The level's loader: the save file, neither flag, the shared gun table.
    EXPECT_EQ(loader["saveMode"], "File");
    // A flag missing from the JSON counts as false.
    EXPECT_FALSE(loader.value("isSelectionLevel", false));
    EXPECT_FALSE(loader.value("isHomeScreen", false));
    EXPECT_EQ(loader["gunsDefultCopy"]["include"], "data/guns.json");
}

TEST(PlayerTemplate, WalksLooksAndShoots) {
    Json loader;
    Json player = player_without_loader(loader);
    FpsWorld w;
    w.load(Json::array({player}));
    Weapon& pistol = *w.weapons().weapon_at(0);
    pistol.haveWeapon = true;  // what the loader writes from the table
    pistol.bulletsPerClip = 12;
    pistol.ammo = 60;
    pistol.fireRate = 0.4f;
    w.frames(30);  // past the ready time
    w.input().hold({.move = Vec2{0, 1}, .look = Vec2{1, 0}, .fire = true});
    w.frames(30);
    EXPECT_GT(w.at("/Player").position().z, 1.5f);
    // A look of 1 held for 30 frames adds up to a yaw of 30.
    EXPECT_NEAR(w.look().yaw, 30, 1e-3f);
    EXPECT_EQ(pistol.shotsFired, 2);  // at 0 and 0.4 s
    // The clip is filled out of the 60 rounds, not on top of them: 60 less 2 shots leaves 58,
    // however they are split.
    EXPECT_EQ(pistol.bulletsLeft + pistol.ammo, 58);
}

}  // namespace
}  // namespace gw::test
