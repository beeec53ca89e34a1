// Fixture for the first-person framework tests: a world with the physics, navigation and fps
// types, a player built in code-free JSON (body capsule, walker, view with mouse-look, weapon
// holder with two weapons), frames that latch the input as a front end does, and a recorder of
// the hook calls in the order they happen.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/input_state.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/types.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw::test {

// Everything that happened, in order: "damage 70", "died", "Die", "check A on Zombie 25".
struct Calls : ContextState {
    std::vector<std::string> lines;
};

// Another receiver of the "Die" message, to show that the message reaches every component.
struct DieProbe : Component {
    void Die() { host().context<Calls>().lines.push_back("probe Die"); }
    static void reflect(TypeBuilder<DieProbe>& t) { t.op("Die", &DieProbe::Die); }
};

inline void register_fps_test_types(TypeRegistry& r) {
    register_device_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_fps_types(r);
    r.reflect_component<DieProbe>("DieProbe");
}

// Player at the origin facing +z: feet at y 0, view at 1.8 m, the weapon holder beside the view
// with two weapons (0 owned, 1 not), laid out as templates/Player.json is.
inline constexpr const char* kPlayer = R"([
  {"name": "Player", "tag": "Player", "layer": 11, "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
     {"type": "FPSPlayer", "cameraObj": "PlayerCamera", "weaponObj": "WeaponHolder"},
     {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "LeanPoint"},
     {"type": "DieProbe"}],
   "children": [
     {"name": "LeanPoint", "position": [0, 1.8, 0]},
     {"name": "PlayerCamera", "position": [0, 1.8, 0], "components": [{"type": "MouseLook"}]},
     {"name": "WeaponHolder", "position": [0, 1.5, 0], "components": [
        {"type": "WeaponSet", "weaponOrder": ["Pistol", "Rifle"]}],
      "children": [
        {"name": "Pistol", "components": [{"type": "Weapon", "ammo": 20,
           "bulletsPerClip": 5, "damage": 25, "fireRate": 0.1, "haveWeapon": true,
           "readyTime": 0, "reloadTime": 1}]},
        {"name": "Rifle", "active": false, "components": [{"type": "Weapon", "ammo": 90,
           "bulletsPerClip": 30, "damage": 40, "fireRate": 0.25, "readyTime": 0.5}]}]}]}
])";

struct FpsWorld : TestWorld {
    FpsWorld() : TestWorld(register_fps_test_types) {}

    InputState& input() { return host.service<InputState>(); }
    FpsHooks& hooks() { return fps_hooks(host); }
    std::vector<std::string>& calls() { return host.context<Calls>().lines; }
    void note(std::string s) { calls().push_back(std::move(s)); }

    // Front-end order: latch the input, then run the frame.
    void frame() {
        input().begin_frame();
        host.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    Object& at(const std::string& path) {
        Object* o = host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    FPSPlayer& player() { return get<FPSPlayer>("/Player"); }
    FPSWalker& walker() { return get<FPSWalker>("/Player"); }
    MouseLook& look() { return get<MouseLook>("/Player/PlayerCamera"); }
    WeaponSet& weapons() { return get<WeaponSet>("/Player/WeaponHolder"); }
    Weapon& pistol() { return get<Weapon>("/Player/WeaponHolder/Pistol"); }
    Weapon& rifle() { return get<Weapon>("/Player/WeaponHolder/Rifle"); }

    // Hooks that write what they were called with into calls().
    void record_player_hooks() {
        hooks().after_player_damage = [this](FPSPlayer& p) {
            char hp[32];
            std::snprintf(hp, sizeof hp, "%.2f", p.hitPoints);
            note(std::string("damage ") + hp);
        };
        hooks().player_died = [this](FPSPlayer& p) {
            note(std::string("died, input ") + (p.inputEnabled ? "on" : "off"));
        };
    }
};

}  // namespace gw::test
