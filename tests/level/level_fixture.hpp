// A level world: every type the level run needs, a data folder, the build's scene list, and a
// small "GamePlay" scene made from JSON (the level run, the player with two weapons and the
// save loader, waypoints, two story chapters, the HUD); the other scenes hold only a save loader
// so a test can see what the next scene reads from the save file.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "ads/types.hpp"
#include "camera/types.hpp"
#include "level/level_manager.hpp"
#include "level/types.hpp"
#include "npc/types.hpp"
#include "platform/anim/types.hpp"
#include "platform/audio/types.hpp"
#include "platform/device/types.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/types.hpp"
#include "platform/nav/types.hpp"
#include "platform/persist/storage.hpp"
#include "platform/physics/types.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "platform/ui/ui_service.hpp"
#include "progress/progress_keys.hpp"
#include "progress/types.hpp"
#include "store/select_weapon.hpp"
#include "store/selectin_save.hpp"
#include "store/types.hpp"
#include "support/code_scenes.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw::test {

// Hands the type registry every component type that the scene JSON names, along with the services
// behind them. LevelWorld passes this function to the TestWorld constructor, so the types are
// known before any scene is built from JSON.
inline void register_level_world_types(TypeRegistry& r) {
    register_fps_types(r);
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_audio_types(r);
    register_device_types(r);
    register_ui_types(r);
    register_tween_types(r);
    register_store_types(r);
    register_ads_types(r);
    register_progress_types(r);
    register_level_types(r);
    register_camera_types(r);
    register_npc_types(r);
}

// Used twice by LevelWorld: each name gets a scene definition, and the same list becomes the
// host's build list, so no listed scene lacks a definition.
inline const std::vector<std::string> kLevelBuildList = {
    "Splash",   "HomeScreen",       "LevelSelection", "GunSelection",
    "GamePlay", "GamePlayTutorial", "CutScenes"};

// The save loader of the player's weapon holder (two weapons W0, W1; a pistol that is owned and
// a rifle that is not), starting with 100 coins when there is no save file.
inline Json weapon_holder_json() {
    // The order of the components matters: tests patch the starting coins through
    // ["components"][1], which has to stay the SelectinSave. The indexInPlayerWeapon values 0 and
    // 1 match the positions of W0 and W1 in weaponOrder.
    return Json::parse(R"({"name": "WeaponHolder", "components": [
        {"type": "WeaponSet", "weaponOrder": ["W0", "W1"]},
        {"type": "SelectinSave", "saveMode": "File", "money": 100, "gunsDefultCopy": [
          {"name": "Pistol", "avaialbal": true, "indexInPlayerWeapon": 0, "damage": 10,
           "clipCapecity": 12, "fireRate": 0.3, "ammo": 60, "isBaughted": true},
          {"name": "Rifle", "avaialbal": true, "indexInPlayerWeapon": 1, "damage": 20,
           "clipCapecity": 30, "fireRate": 0.1, "ammo": 90, "isBaughted": false}]}],
      "children": [{"name": "W0", "components": [{"type": "Weapon"}]},
                   {"name": "W1", "components": [{"type": "Weapon"}]}]})");
}

inline Json level_scene_json() {
    // The array order is part of the fixture's contract. Tests edit entry 0 (the level run) and
    // entry 2 (the player) by index, so new objects belong at the end. The strings starting with a
    // slash are object paths and have to match the names and nesting further down.
    Json scene = Json::parse(R"([
      {"name": "Level", "components": [{"type": "LevelManager",
        "gradient": {"colorKeys": [{"color": [0, 1, 0], "time": 0}, {"color": [1, 0, 0], "time": 1}]},
        "wavePointParent": "/WavePoints", "FpsPlayer": "/Player",
        "FpsWeapon": "/Player/WeaponHolder", "blood": "/Blood",
        "GameOverPanel": "/Hud/GameOver", "GamePausePanel": "/Hud/Pause",
        "VideoAdBtn": "/Hud/VideoAdBtn", "moneyVideoAdBtn": "/Hud/MoneyVideoAdBtn",
        "healthSlider": "/Hud/HealthTop", "healthSliderBotom": "/Hud/HealthBottom",
        "SccessPanel": "/Hud/Success", "storyModeParent": "/Story", "map": "/Map",
        "rvPopUp": "/Hud/RvPopUp", "HeadShotSkullImage": "/Hud/Skull",
        "crossHere": "/Hud/Cross", "moneyTxt": "/Hud/Money", "BounusTxt": "/Hud/Success/Bonus",
        "starsParent": "/Hud/Success/Stars", "headShowVoice": "/Hud/Voice"}]},
      {"template": "templates/AdManager.json", "name": "AdManager"},
      {"name": "Player", "tag": "Player",
       "components": [{"type": "FPSPlayer", "weaponObj": "/Player/WeaponHolder"}]},
      {"name": "WavePoints", "children": [
        {"name": "P0", "position": [5, 0, 0]}, {"name": "P1", "position": [0, 0, 5]},
        {"name": "P2", "position": [-5, 0, 0]}]},
      {"name": "Blood", "active": false},
      {"name": "Story", "active": false, "children": [
        {"name": "Chapter0", "active": false}, {"name": "Chapter1", "active": false}]},
      {"name": "Map", "active": false},
      {"name": "Hud", "children": [
        {"name": "Cross"},
        {"name": "Money", "components": [{"type": "Text"}]},
        {"name": "HealthTop", "components": [{"type": "Image", "fillAmount": 1}]},
        {"name": "HealthBottom", "components": [{"type": "Image", "fillAmount": 1}]},
        {"name": "Skull", "active": false},
        {"name": "Voice", "components": [{"type": "AudioSource", "clip": "headshot",
                                          "playOnAwake": false}]},
        {"name": "Pause", "active": false},
        {"name": "GameOver", "active": false},
        {"name": "VideoAdBtn"}, {"name": "MoneyVideoAdBtn"},
        {"name": "RvPopUp", "active": false},
        {"name": "Success", "active": false, "children": [
          {"name": "Bonus", "components": [{"type": "Text"}]},
          {"name": "Stars", "children": [
            {"name": "S0", "active": false, "scale": [0.3, 0.3, 0.3]},
            {"name": "S1", "active": false, "scale": [0.3, 0.3, 0.3]},
            {"name": "S2", "active": false, "scale": [0.3, 0.3, 0.3]}]}]}]}
    ])");
    // Entry 2 is the player. Hanging the holder under it gives the path /Player/WeaponHolder,
    // which both FpsWeapon and weaponObj refer to.
    scene[2]["children"] = Json::array({weapon_holder_json()});
    return scene;
}

// The world of one test and, at the same time, the host's source of scenes. Tests set preferences
// or edit the level JSON first and then call open(), because the level reads both while it loads
// and starts. The host and the scene builders hold this object's address, so it must stay where it
// was constructed.
class LevelWorld : public SceneSource {
  public:
    // Must stay declared ahead of storage, whose initializer already asks this world's host for a
    // service.
    TestWorld w{register_level_world_types};
    CodeScenes code;
    persist::Storage& storage = w.host.service<persist::Storage>();
    // A private, editable copy of the scene. Changes take effect at the next load of "GamePlay",
    // not in a level that is already running.
    Json level = level_scene_json();

    LevelWorld() {
        // Opened on the test's own data folder before a scene can load, since the save loaders and
        // preferences read from it.
        storage.open(w.data_dir);
        offline_net(w.host);
        // Pins the number format, so expected texts such as "1,341" do not depend on the machine's
        // settings.
        w.host.service<UiService>().set_number_locale("C");
        // Every scene, "GamePlay" included, starts out with just a loader; prepare() replaces the
        // "GamePlay" entry on each load.
        for (const std::string& name : kLevelBuildList)
            define(name, Json::parse(R"([{"name": "Loader", "components": [
                {"type": "SelectinSave", "saveMode": "File", "isHomeScreen": true}]}])"));
        w.host.set_scene_source(this);
        w.host.set_build_list(kLevelBuildList);
    }
    void define(const std::string& name, Json objects) {
        // The builder keeps its own copy of the name and the JSON, so editing the JSON afterwards
        // does not reach a scene that is already defined. That is why prepare() defines "GamePlay"
        // again each time.
        code.scenes[name] = [this, name, objects](Host& h) {
            return build_objects(h, w.registry, w.templates, objects, name, "/objects", nullptr,
                                 false);
        };
    }
    // Both the first load and a restart of "GamePlay" come through here, so a restarted level is
    // also built from the JSON as it stands at that moment.
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        if (name == "GamePlay") define(name, level);  // the fixture's current form
        return code.prepare(name, error);
    }

    // Opens "GamePlay" and runs its first frame (the start routine up to its 1-second wait).
    LevelManager& open() {
        // The returned reference belongs to the scene loaded here. After a restart or a change of
        // scene, fetch the level run again with lm() instead of using the old reference.
        w.host.load_scene_now("GamePlay");
        w.host.frame();
        return lm();
    }

    Host& host() { return w.host; }
    persist::ProgressStore& prefs() { return storage.prefs(); }
    // These accessors look the object up by path on each call, so they follow the scene that is
    // loaded now.
    LevelManager& lm() { return w.get<LevelManager>("/Level"); }
    FPSPlayer& player() { return w.get<FPSPlayer>("/Player"); }
    // Searches by type, not by path, so it finds the loader on the weapon holder in "GamePlay" as
    // well as the one named "Loader" in the other scenes.
    SelectinSave& loader() {
        SelectinSave* s = w.host.find_first<SelectinSave>();
        if (!s) throw std::runtime_error("no SelectinSave");
        return *s;
    }
    // A missing path throws and names itself, so a misspelt path fails the test with a clear
    // message instead of a null dereference.
    Object& at(const std::string& path) {
        Object* o = w.host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // Reads the object's own active flag, so a parent and its children, such as /Story and its
    // chapters, are checked separately.
    bool shown(const std::string& path) { return at(path).active_self(); }
    Image& bar(const char* which) { return w.get<Image>(std::string("/Hud/") + which); }
    // Converts seconds to frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so a product that lands just under a whole number does not lose one: 0.25 s gives 15
    // frames and 1.1 s gives 66.
    void run_seconds(double s) { w.host.run_frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Reads the file from disk on each call, past anything the loader holds in memory. A file that
    // cannot be opened gives a null value, which tests take as "nothing saved yet".
    Json save_file() {
        std::ifstream in(storage.file("gunsData.data"), std::ios::binary);
        if (!in) return nullptr;
        std::stringstream s;
        s << in.rdbuf();
        return Json::parse(s.str());
    }
    // The result -1 stands for no save file, which keeps it apart from a saved balance of 0.
    int saved_money() {
        Json j = save_file();
        return j.is_null() ? -1 : j["money"].get<int>();
    }
    // Counts the lines of exactly this level that contain the text, matching case. Tests use it to
    // prove that something was logged once, or to compare counts before and after a step.
    int count_log(LogLevel level, std::string_view contains) {
        int n = 0;
        for (const LogLine& l : w.host.log().lines())
            n += l.level == level && l.text.find(contains) != std::string::npos;
        return n;
    }
};

}  // namespace gw::test
