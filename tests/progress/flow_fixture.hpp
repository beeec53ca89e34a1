// Scenes for the scene-flow tests: each named scene is built from a JSON object list against
// the registry (the splash, the consent panel) or is an empty placeholder, and the build's list
// names them all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/persist/storage.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/types.hpp"
#include "progress/types.hpp"
#include "support/code_scenes.hpp"
#include "support/world.hpp"

namespace gw::test {

inline void register_flow_types(TypeRegistry& r) {
    register_ui_types(r);
    register_tween_types(r);
    register_progress_types(r);
}

struct FlowWorld {
    TestWorld w{register_flow_types};
    CodeScenes scenes;
    persist::Storage& storage = w.host.service<persist::Storage>();

    // Every scene of the game's build list exists, empty unless given objects later.
    FlowWorld() {
        storage.open(w.data_dir);
        for (const char* name : {"Splash", "HomeScreen", "LevelSelection", "GunSelection",
                                 "GamePlay", "GamePlayTutorial", "CutScenes"})
            define(name, Json::array());
        w.host.set_scene_source(&scenes);
        w.host.set_build_list({"Splash", "HomeScreen", "LevelSelection", "GunSelection", "GamePlay",
                               "GamePlayTutorial", "CutScenes"});
    }
    void define(const std::string& name, Json objects) {
        scenes.scenes[name] = [this, name, objects](Host& h) {
            return build_objects(h, w.registry, w.templates, objects, name, "/objects", nullptr,
                                 false);
        };
    }
    persist::ProgressStore& prefs() { return storage.prefs(); }
    Host& host() { return w.host; }
    Object* find(const char* path) { return w.host.find_path(path); }
};

}  // namespace gw::test
