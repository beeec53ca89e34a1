// A home screen world: the menu types registered, a data folder opened, the build's scene list,
// and scene sources that build each scene from a JSON object list, from the real scene files,
// or as an empty placeholder. Coin counters use the C number locale.
#pragma once

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "ads/types.hpp"
#include "menus/types.hpp"
#include "notifications/types.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/types.hpp"
#include "platform/ui/ui_service.hpp"
#include "progress/types.hpp"
#include "store/types.hpp"
#include "story/types.hpp"
#include "support/code_scenes.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw::test {

inline void register_home_world_types(TypeRegistry& r) {
    register_ui_types(r);
    register_tween_types(r);
    register_store_types(r);
    register_ads_types(r);
    register_progress_types(r);
    register_story_types(r);
    register_home_types(r);
    register_notifications_types(r);
}

inline const std::vector<std::string> kBuildList = {
    "Splash",   "HomeScreen",       "LevelSelection", "GunSelection",
    "GamePlay", "GamePlayTutorial", "CutScenes",      "Outpost"};

class HomeWorld : public SceneSource {
  public:
    TestWorld w{register_home_world_types};
    SceneFiles files{w.host, w.registry, GW_ASSETS_DIR};
    CodeScenes code;
    std::set<std::string> from_files;  // scenes read from assets/scenes
    persist::Storage& storage = w.host.service<persist::Storage>();

    HomeWorld() {
        storage.open(w.data_dir);
        offline_net(w.host);
        w.host.service<UiService>().set_number_locale("C");
        for (const std::string& name : kBuildList)
            define(name, Json::array());
        w.host.set_scene_source(this);
        w.host.set_build_list(kBuildList);
    }
    void define(const std::string& name, Json objects) {
        code.scenes[name] = [this, name, objects](Host& h) {
            return build_objects(h, w.registry, w.templates, objects, name, "/objects", nullptr,
                                 false);
        };
    }
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        return from_files.count(name) ? files.prepare(name, error) : code.prepare(name, error);
    }

    Host& host() { return w.host; }
    persist::ProgressStore& prefs() { return storage.prefs(); }
    Object& at(const std::string& path) {
        Object* o = w.host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        return w.get<T>(path);
    }

    // The gun save file, parsed; null when there is none.
    Json save_file() {
        std::ifstream in(storage.file("gunsData.data"), std::ios::binary);
        if (!in) return nullptr;
        std::stringstream s;
        s << in.rdbuf();
        return Json::parse(s.str());
    }
    int log_count(std::string_view text) {
        int n = 0;
        for (const LogLine& l : w.host.log().lines())
            n += l.text == text;
        return n;
    }
    bool log_has_errors() {
        for (const LogLine& l : w.host.log().lines())
            if (l.level == LogLevel::Error) return true;
        return false;
    }
};

}  // namespace gw::test
