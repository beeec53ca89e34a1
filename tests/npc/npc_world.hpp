// The NPC world: a 40 m floor with its navigation mesh, "NPC Manager", the player (body capsule
// on the player's layer, lean point, a view with the camera record, one owned gun) and NPCs built
// from JSON on the characters' layer, each with an agent, a body capsule, attack and damage parts
// and a "Model" child carrying the animation controller. Fixed step, seed 1.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "camera/types.hpp"
#include "level/damage_hooks.hpp"
#include "npc/ai.hpp"
#include "npc/types.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/types.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/types.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/device/input_state.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/fps/npc_attack.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/npc_registry.hpp"
#include "platform/fps/types.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/types.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw::test {

inline void register_npc_world_types(TypeRegistry& r) {
    register_fps_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_audio_types(r);
    register_device_types(r);
    register_camera_types(r);
    register_npc_types(r);
}

inline Json npc_world_json() {
    return Json::parse(R"([
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4,
                                      "agentHeight": 1.8}]},
      {"name": "Floor", "position": [0, -0.05, 0],
       "components": [{"type": "NavMeshGeometry", "size": [40, 0.1, 40]}]},
      {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
      {"name": "Player", "tag": "Player", "layer": 11, "position": [0, 0, -10],
       "components": [
         {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
         {"type": "FPSPlayer", "cameraObj": "PlayerCamera", "weaponObj": "WeaponHolder"},
         {"type": "FPSWalker", "capsule": "#CapsuleCollider", "leanPoint": "LeanPoint"}],
       "children": [
         {"name": "LeanPoint", "position": [0, 1.8, 0]},
         {"name": "PlayerCamera", "position": [0, 1.8, 0], "components": [
            {"type": "Camera"},
            {"type": "CameraControl", "playerObj": "/Player", "weaponObj": "/Player/WeaponHolder"}]},
         {"name": "WeaponHolder", "position": [0, 1.5, 0], "components": [
            {"type": "WeaponSet", "weaponOrder": ["Gun"]}],
          "children": [{"name": "Gun", "components": [
            {"type": "Weapon", "haveWeapon": true, "damage": 20, "bulletsPerClip": 10,
             "ammo": 100, "fireRate": 0.1}]}]}]}
    ])");
}

// An NPC at (x, 0, z) facing +z; `ai` members are merged into the AI's fields.
inline Json npc_json(const std::string& name, float x, float z, const Json& ai = Json::object()) {
    Json j = Json::parse(R"({"layer": 13, "components": [
        {"type": "AI", "objectWithAnims": "Model", "eyeHeight": 1.5},
        {"type": "NavMeshAgent", "speed": 3, "radius": 0.4, "height": 1.8, "angularSpeed": 0},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NPCAttack", "spread": 0, "damage": 5, "range": 40},
        {"type": "CharacterDamage", "hitPoints": 50}],
      "children": [{"name": "Model", "layer": 13, "components": [
        {"type": "Animator", "controller": {"include": "data/npc_animator.json"}}]}]})");
    j["name"] = name;
    j["position"] = {x, 0, z};
    for (auto& [k, v] : ai.items())
        j["components"][0][k] = v;
    return j;
}

class NpcWorld {
  public:
    TestWorld w{register_npc_world_types};
    Json scene = npc_world_json();

    NpcWorld() { install_damage_hooks(w.host); }

    Host& host() { return w.host; }
    // Builds the scene plus `extra` objects and runs one frame.
    void load(const Json& extra = Json::array()) {
        Json all = scene;
        for (const Json& o : extra)
            all.push_back(o);
        expand_includes(all, GW_ASSETS_DIR, "test");
        w.load(all);
        loaded_ = true;
        host().frame();
    }
    Object& at(const std::string& path) {
        Object* o = host().find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    AI& ai(const std::string& name) { return *at("/" + name).get_component<AI>(); }
    Object& player() { return at("/Player"); }
    FPSPlayer& fps() { return *player().get_component<FPSPlayer>(); }
    FPSWalker& walker() { return *player().get_component<FPSWalker>(); }
    Weapon& gun() { return *at("/Player/WeaponHolder/Gun").get_component<Weapon>(); }
    // Before load: where the player starts; afterwards: moves the player there.
    void put_player(const Vec3& p) {
        if (loaded_)
            player().set_position(p);
        else
            for (Json& o : scene)
                if (o["name"] == "Player") o["position"] = {p.x, p.y, p.z};
    }
    void run(double seconds) { host().run_frames(static_cast<int>(seconds * 60 + 0.5)); }
    int log_count(std::string_view text) {
        int n = 0;
        for (const LogLine& l : host().log().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // A wall box centred at `c`; with `solid` it also cuts the navigation mesh.
    static Json wall(const std::string& name, const Vec3& c, const Vec3& size, bool solid = false) {
        Json j = Json::parse(R"({"components": [{"type": "BoxCollider"}]})");
        j["name"] = name;
        j["position"] = {c.x, c.y, c.z};
        j["components"][0]["size"] = {size.x, size.y, size.z};
        if (solid)
            j["components"].push_back(
                {{"type", "NavMeshGeometry"}, {"size", j["components"][0]["size"]}});
        return j;
    }

  private:
    bool loaded_ = false;
};

}  // namespace gw::test
