// Test harness: a host with a fixed step and seeded random source, a type registry, a template
// cache over the real assets folder, and a temporary data folder removed afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/host/host.hpp"
#include "support/scratch_dir.hpp"

namespace gw::test {

class TestWorld {
  public:
    // `register_types` fills the registry before anything loads.
    explicit TestWorld(std::function<void(TypeRegistry&)> register_types = {},
                       Host::Config config = {})
        : host(config), templates(host, registry, GW_ASSETS_DIR) {
        if (register_types) register_types(registry);
        host.set_cloner(&registry);
        host.context<RegistryContext>().registry = &registry;
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Builds the objects of a scene's "objects" list and hands them to the frame (on_enable
    // runs). Throws LoadError naming "test" as the file.
    std::vector<Object*> load(const Json& objects) {
        auto made =
            build_objects(host, registry, templates, objects, "test", "/objects", nullptr, false);
        host.awaken_trees(made);
        return made;
    }
    std::vector<Object*> load(const char* json_text) { return load(Json::parse(json_text)); }

    // A component of type T on the object at `path`.
    template <class T>
    T& get(const std::string& path) {
        Object* o = host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        T* t = o->get_component<T>();
        if (!t) throw std::runtime_error("no such component on " + path);
        return *t;
    }

    TypeRegistry registry;
    Host host;
    TemplateCache templates;
    ScratchDir scratch;
    std::filesystem::path data_dir = scratch.path();
};

}  // namespace gw::test
