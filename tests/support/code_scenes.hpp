// Scenes made by functions, for tests of the host that need scene loads without scene files.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host.hpp"

namespace gw::test {

class CodeScenes : public SceneSource {
  public:
    // Each builds its objects with host.create_unawake(...) and returns the roots.
    std::map<std::string, std::function<std::vector<Object*>(Host&)>> scenes;

    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no such scene";
            return nullptr;
        }
        struct Prepared : PreparedScene {
            std::function<std::vector<Object*>(Host&)> fn;
            std::vector<Object*> build(Host& h) override { return fn(h); }
        };
        auto p = std::make_unique<Prepared>();
        p->fn = it->second;
        return p;
    }
};

}  // namespace gw::test
