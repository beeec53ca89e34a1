// A host with a fixed step and scenes made in code, for the host's own tests.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/host/host.hpp"

namespace gw::test {

// Scenes built by functions; every name given is in the build list.
class CodeScenes : public SceneSource, public ComponentCloner {
public:
    std::map<std::string, std::function<void(Host&)>> scenes;

    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no such scene";
            return nullptr;
        }
        struct Prepared : PreparedScene {
            std::function<void(Host&)> fn;
            std::vector<Object*> build(Host& h) override {
                auto before = h.roots();
                fn(h);
                std::vector<Object*> made;
                for (Object* r : h.roots())
                    if (std::find(before.begin(), before.end(), r) == before.end())
                        made.push_back(r);
                return made;
            }
        };
        auto p = std::make_unique<Prepared>();
        p->fn = it->second;
        return p;
    }
    std::unique_ptr<Component> clone(const Component&) const override { return nullptr; }
    void remap(Component&, const std::unordered_map<const Tracked*, Tracked*>&) const override {}
};

}  // namespace gw::test
