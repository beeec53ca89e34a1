// Scene files on arbitrary text, built by one host that is reused: every bad value is a load
// error naming file and path, and a scene that does not load leaves the current one running.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game_app.hpp"
#include "platform/data/scene_loader.hpp"

namespace {

// Prepares the fuzz input as the scene "Fuzz"; errors are reported the way the host expects.
class TextScene : public gw::SceneSource {
  public:
    gw::Host* host = nullptr;
    const gw::TypeRegistry* registry = nullptr;
    gw::TemplateCache* templates = nullptr;
    std::string text;

    std::unique_ptr<gw::PreparedScene> prepare(const std::string&, std::string& error) override {
        struct Prepared : gw::PreparedScene {
            TextScene* self;
            gw::Json objects;
            std::vector<gw::Object*> build(gw::Host& h) override {
                return gw::build_objects(h, *self->registry, *self->templates, objects,
                                         "scenes/Fuzz.json", "/objects", nullptr, false);
            }
        };
        try {
            gw::Json j = gw::parse_asset_text(text, "scenes/Fuzz.json");
            if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
                throw gw::LoadError("scenes/Fuzz.json", "", "no objects");
            gw::check_format_version(j, "scenes/Fuzz.json");
            auto p = std::make_unique<Prepared>();
            p->self = this;
            p->objects = j["objects"];
            return p;
        } catch (const gw::LoadError& e) {
            error = e.what();
            return nullptr;
        }
    }
};

struct World {
    std::unique_ptr<gw::GameApp> app;
    TextScene scenes;
    World() {
        gw::LaunchOptions o;
        o.data_dir = std::filesystem::temp_directory_path() / "gw-fuzz-scene";
        o.assets_dir = GW_ASSETS_DIR;
        app = std::make_unique<gw::GameApp>(o);
        scenes.host = &app->host();
        scenes.registry = &app->registry();
        scenes.templates = &app->scenes().templates();
        app->host().set_scene_source(&scenes);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World w;
    w.scenes.text.assign(reinterpret_cast<const char*>(data), size);
    w.app->host().log().clear();
    w.app->host().load_scene_now("Fuzz");
    w.app->host().frame();
    return 0;
}
