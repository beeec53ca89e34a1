// Fixture for the player camera: the player rig as the level template lays it out (body with
// walker and aiming, the view with mouse-look and camera animation, the camera with its
// controller, the weapon holder with gun sway and two guns), an optional wall behind the player,
// and frames at the fixed step that latch the input as a front end does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "camera/camera_control.hpp"
#include "camera/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/device/comfort_settings.hpp"
#include "platform/device/input_state.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw::test {

inline void register_camera_test_types(TypeRegistry& r) {
    register_device_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_fps_types(r);
    register_camera_types(r);
}

// Player at the origin facing +z, eyes at 1.8 m; the Pistol in hand is ready at once, the
// Rifle (a first-person sight) needs 0.5 s after a switch.
inline Json camera_rig() {
    return Json::parse(R"([
  {"name": "Player", "tag": "Player", "layer": 11, "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
     {"type": "FPSPlayer", "cameraObj": "PlayerCamera", "weaponObj": "WeaponHolder",
      "topLevel": true},
     {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "LeanPoint"},
     {"type": "Ironsights"}],
   "children": [
     {"name": "LeanPoint", "position": [0, 1.8, 0]},
     {"name": "PlayerCamera", "position": [0, 1.8, 0], "components": [
        {"type": "MouseLook", "followHead": false, "minimumY": -89, "maximumY": 89},
        {"type": "CamAndWeapAnims"}],
      "children": [
        {"name": "Main Camera", "components": [
           {"type": "Camera", "fieldOfView": 60},
           {"type": "CameraControl", "playerObj": "../..", "weaponObj": "../../WeaponHolder",
            "offset": [-0.6, 1.4], "clipMask": 1}]}]},
     {"name": "WeaponHolder", "position": [0, 1.5, 0], "components": [
        {"type": "WeaponSet", "weaponOrder": ["Pistol", "Rifle"]}, {"type": "GunSway"}],
      "children": [
        {"name": "Pistol", "components": [{"type": "Weapon", "ammo": 20, "bulletsPerClip": 5,
           "damage": 25, "haveWeapon": true, "readyTime": 0}]},
        {"name": "Rifle", "active": false, "components": [{"type": "Weapon", "ammo": 90,
           "bulletsPerClip": 30, "damage": 40, "haveWeapon": true, "readyTime": 0.5,
           "firstPersonSight": true}]}]}]}
])");
}

struct CameraWorld : TestWorld {
    explicit CameraWorld(const Json& rig = camera_rig()) : TestWorld(register_camera_test_types) {
        host.log().set_level(LogLevel::Debug);
        load(rig);
    }

    // A wall box across the view behind the player, `z` metres behind it (its near face).
    void add_wall(float z, const std::string& tag = "Untagged") {
        Json wall = {
            {"name", "Wall"},
            {"position", {0, 2, -z - 0.25f}},
            {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", {20, 6, 0.5}}}})}};
        if (tag != "Untagged") wall["tag"] = tag;
        load(Json::array({wall}));
    }

    InputState& input() { return host.service<InputState>(); }
    void frame() {
        input().begin_frame();
        host.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Holds the toggle for `n` frames, then lets go (one frame).
    void tap_toggle(int n = 2) {
        input().hold({.camera = true});
        frames(n);
        input().hold({.camera = false});
        frame();
    }

    Object& at(const std::string& path) {
        Object* o = host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    CameraControl& cc() { return get<CameraControl>("/Player/PlayerCamera/Main Camera"); }
    Object& cam() { return at("/Player/PlayerCamera/Main Camera"); }
    Object& rig() { return at("/Player/PlayerCamera"); }
    Object& body() { return at("/Player"); }
    FPSPlayer& player() { return get<FPSPlayer>("/Player"); }
    FPSWalker& walker() { return get<FPSWalker>("/Player"); }
    Ironsights& aim() { return get<Ironsights>("/Player"); }
    MouseLook& look() { return get<MouseLook>("/Player/PlayerCamera"); }
    WeaponSet& weapons() { return get<WeaponSet>("/Player/WeaponHolder"); }
    GunSway& sway() { return get<GunSway>("/Player/WeaponHolder"); }
    ComfortSettings& comfort() { return host.service<ComfortSettings>(); }

    bool logged(const std::string& part, LogLevel level = LogLevel::Error) const {
        for (const auto& l : const_cast<Host&>(host).log().lines())
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// Roll of a rotation about its forward axis, -180..180.
inline float roll_of(const Quat& q) {
    float z = to_euler(q).z;
    return z > 180 ? z - 360 : z;
}

}  // namespace gw::test
