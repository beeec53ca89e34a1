// The level world with what zombies need around them: a 40 m floor with its navigation mesh, the
// zombie layer rules of assets/data/mutent_layers.json, the player's body capsule on the
// player's layer, far from the waypoints, and a blood effect with one part. Zombies come from
// the real templates.
#pragma once

#include <string>

#include "level/blood_reactivator.hpp"
#include "level/damage_hooks.hpp"
#include "level/mutent.hpp"
#include "level_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw::test {

// Counts its enables and disables, to see an effect part restart.
struct EnableCounter : Component {
    int enables = 0, disables = 0;
    void on_enable() override { ++enables; }
    void on_disable() override { ++disables; }
};

inline const Vec3 kPlayerFar{0, 0, -17};

class MutentWorld : public LevelWorld {
  public:
    MutentWorld() {
        for (Json& o : level) {
            if (o["name"] == "Player") {
                o["layer"] = kPlayerLayer;
                o["position"] = {kPlayerFar.x, kPlayerFar.y, kPlayerFar.z};
                o["components"].push_back(Json::parse(
                    R"({"type": "CapsuleCollider", "radius": 0.4, "height": 1.8,
                        "center": [0, 0.9, 0]})"));
            }
            if (o["name"] == "Blood") {
                o["components"] = Json::parse(R"([{"type": "BloodReactivator"}])");
                o["children"] = Json::parse(R"([{"name": "Splash"}])");
            }
        }
        Json extra = Json::parse(R"([
          {"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4,
                                          "agentHeight": 1.8}]},
          {"name": "Floor", "position": [0, -0.05, 0],
           "components": [{"type": "NavMeshGeometry", "size": [40, 0.1, 40]}]},
          {"name": "Physics", "components": [{"type": "PhysicsSettings",
            "ignoredLayerPairs": {"include": "data/mutent_layers.json"}}]}])");
        expand_includes(extra, GW_ASSETS_DIR, "test");
        for (Json& o : extra)
            level.push_back(o);
        install_damage_hooks(host());
    }

    // A zombie from `file` (under assets/templates), enabled now.
    Mutent& spawn(const std::string& file = "Mutent") {
        Object& proto = w.templates.get("templates/" + file + ".json");
        Object& z = host().instantiate(proto);
        return *z.get_component<Mutent>();
    }
    Object& blood() { return at("/Blood"); }
    Object& player_object() { return at("/Player"); }
    void put_player(const Vec3& p) { player_object().set_position(p); }
    // The waypoint a position stands on, or -1.
    int waypoint_at(const Vec3& p) {
        LevelManager& l = lm();
        for (std::size_t i = 0; i < l.waypoint_count(); ++i)
            if (distance(l.waypoint(i)->position(), p) < 0.2f) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace gw::test
