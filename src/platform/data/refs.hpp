// Value types of scene files that point at other things: object templates, and button /
// trigger / animation bindings ({target, op, args}) that call a named operation.
#pragma once

#include <string>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

// An object template (a file under assets/templates), instantiated as copies of its prototype.
struct Template {
    std::string file;
    Ref<Object> prototype;
    Object* get() const { return prototype.get(); }
    explicit operator bool() const { return prototype.valid(); }
};

// One editor binding: call `op` with `args` on a component of the target object.
struct Binding {
    Ref<Object> target;
    Ref<Component> component;  // the component that carries the operation
    std::string op;
    Json args = Json::array();
    const TypeInfo* owner = nullptr;  // the registered type that declares the operation
    const OpInfo* info = nullptr;
    const TypeRegistry* registry = nullptr;

    // Calls the operation; a target that is gone logs an error. Exceptions reach the caller.
    void invoke(Host& host) const;
};
using Bindings = std::vector<Binding>;

// Runs every binding in order, each guarded: one that throws is logged and the rest still run.
void invoke_all(const Bindings& bindings, Host& host, const char* what);

// Calls the named operation on `c` (the types of its chain are searched). False if it has none.
// `handles` resolves {"$ref": i} arguments (may be null).
bool call_operation(const TypeRegistry& registry, Component& c, std::string_view op,
                    const std::vector<Json>& args, Host& host,
                    const std::vector<Handed>* handles = nullptr);

// The registry a running game uses (set by the app at start).
struct RegistryContext : ContextState {
    const TypeRegistry* registry = nullptr;
};
inline const TypeRegistry* registry_of(Host& host) {
    return host.context<RegistryContext>().registry;
}

// Prototypes of template files, built once per host and copied on instantiate.
class TemplateCache {
  public:
    TemplateCache(Host& host, const TypeRegistry& registry, std::string assets_dir);
    // The prototype of `file` (relative to the assets folder); builds it on first use.
    // Throws LoadError for a file that does not load.
    Object& get(const std::string& file);

  private:
    Host& host_;
    const TypeRegistry& registry_;
    std::string assets_dir_;
    std::unordered_map<std::string, Ref<Object>> cache_;
    std::vector<std::string> loading_;
};

template <>
struct Codec<Template> {
    static void read(const Json& j, Template& v, ReadContext& cx);
    static Json write(const Template& v, const WriteContext&) {
        return v.file.empty() ? Json(nullptr) : Json(v.file);
    }
    static void remap(Template&, const RemapContext&) {}
};

template <>
struct Codec<Binding> {
    static void read(const Json& j, Binding& v, ReadContext& cx);
    static Json write(const Binding& v, const WriteContext& cx);
    static void remap(Binding& v, const RemapContext& m) {
        Codec<Ref<Object>>::remap(v.target, m);
        Codec<Ref<Component>>::remap(v.component, m);
    }
};

}  // namespace gw
