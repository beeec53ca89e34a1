/*
 * Loads templates and bindings from scene JSON and runs named operations on components. Reading a
 * binding resolves its target and operation at once and stores pointers to both, so
 * Binding::invoke only has to check that they are still there, build a context and call;
 * call_operation looks the name up on each call instead. Templates go through TemplateCache::get,
 * which builds a prototype on first use and can re-enter itself when one template names another.
 */
#include "platform/data/refs.hpp"

#include <algorithm>

#include "platform/data/scene_loader.hpp"

namespace gw {

void Binding::invoke(Host& host) const {
    Component* c = component.get();
    if (!c || !info || !owner) {
        host.log().error("binding " + op + ": its target is gone");
        return;
    }
    ReadContext cx;
    cx.registry = registry;
    cx.host = &host;
    // Relative paths in the arguments start at the target component's object, not at the object
    // whose field holds the binding.
    cx.holder = &c->object();
    cx.file = "binding " + op;
    std::vector<Json> list(args.begin(), args.end());
    // The operation casts its untyped address back to the type that declares it, so the address
    // has to come from that type's own to_self.
    info->invoke(owner->to_self(*c), list, cx);
}

// The list must not change while this runs: an operation that adds to or removes from it would
// invalidate the loop.
void invoke_all(const Bindings& bindings, Host& host, const char* what) {
    for (const Binding& b : bindings)
        host.guard(what, [&] { b.invoke(host); });
}

bool call_operation(const TypeRegistry& registry, Component& c, std::string_view op,
                    const std::vector<Json>& args, Host& host, const std::vector<Handed>* handles) {
    const TypeInfo* t = registry.type_of(c);
    // Runs from the most derived type to its bases, so a derived operation hides a base one of the
    // same name. A wrong argument count throws and does not move on to the base.
    for (const TypeInfo* cur = t; cur; cur = cur->base) {
        for (auto& o : cur->ops) {
            if (o.name != op) continue;
            ReadContext cx;
            cx.registry = &registry;
            cx.host = &host;
            cx.holder = &c.object();
            cx.file = std::string("call ") + std::string(op);
            cx.handles = handles;
            o.invoke(cur->to_self(c), args, cx);
            return true;
        }
    }
    return false;
}

void Codec<Template>::read(const Json& j, Template& v, ReadContext& cx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) cx.fail(std::string("expected a template file, got ") + json_kind(j));
    if (!cx.templates) cx.fail("templates cannot be loaded here");
    v.file = j.get<std::string>();
    try {
        // Nested load errors are caught and raised again under this file and path, so the message
        // names both the place of use and the cause.
        v.prototype = Ref<Object>(&cx.templates->get(v.file));
    } catch (const LoadError& e) {
        cx.fail(std::string("template '") + v.file + "' does not load: " + e.what());
    }
}

void Codec<Binding>::read(const Json& j, Binding& v, ReadContext& cx) {
    if (!j.is_object())
        cx.fail(std::string("expected a binding {target, op, args}, got ") + json_kind(j));
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "op" && key != "args")
            cx.at(key).fail("unknown member '" + key + "' of a binding");
    // contains comes before the lookup because indexing a const JSON object with a missing key is
    // not allowed.
    if (!j.contains("target") || !j["target"].is_string())
        cx.at("target").fail("a binding needs a target path");
    if (!j.contains("op") || !j["op"].is_string()) cx.at("op").fail("a binding needs an op name");
    std::string target = j["target"].get<std::string>();
    v.op = j["op"].get<std::string>();
    v.args = j.value("args", Json::array());
    if (!v.args.is_array()) cx.at("args").fail("args must be a list");
    v.registry = cx.registry;
    std::size_t hash = target.find('#');
    std::string path = target.substr(0, hash);
    Object* o = cx.resolve_object(path);
    if (!o) cx.at("target").fail("no object at path '" + path + "'");
    v.target = Ref<Object>(o);
    const TypeInfo* want = nullptr;
    // "/A/B#Door" gives path "/A/B" and type "Door"; without a hash, `want` stays null and every
    // registered component on the object is a candidate.
    if (hash != std::string::npos) {
        want = cx.registry->find(target.substr(hash + 1));
        if (!want) cx.at("target").fail("unknown type '" + target.substr(hash + 1) + "'");
    }
    for (auto& c : o->components()) {
        const TypeInfo* t = cx.registry->type_of(*c);
        if (!t || (want && !t->derives_from(*want))) continue;
        for (const TypeInfo* cur = t; cur; cur = cur->base) {
            for (auto& op : cur->ops) {
                if (op.name != v.op) continue;
                // The first operation with the name settles the choice, so a wrong count fails
                // here even if a later component has one that would fit.
                if (op.arity != v.args.size())
                    cx.at("args").fail("operation '" + v.op + "' takes " +
                                       std::to_string(op.arity) + " argument(s), got " +
                                       std::to_string(v.args.size()));
                // `info` points into the type's `ops` vector, so operations must not be added to
                // that type once bindings have been read.
                v.component = Ref<Component>(c.get());
                v.owner = cur;
                v.info = &op;
                return;
            }
        }
    }
    cx.at("op").fail("unknown operation '" + v.op + "' on '" + o->path() + "'");
}

Json Codec<Binding>::write(const Binding& v, const WriteContext& cx) {
    Json j = Json::object();
    Component* c = v.component.get();
    // Names the component's type as well as its path, or null once the component is gone.
    j["target"] = c ? Json(ref_path(c, cx.registry)) : Json(nullptr);
    j["op"] = v.op;
    j["args"] = v.args;
    return j;
}

TemplateCache::TemplateCache(Host& host, const TypeRegistry& registry, std::string assets_dir)
    : host_(host), registry_(registry), assets_dir_(std::move(assets_dir)) {}

Object& TemplateCache::get(const std::string& file) {
    // A cached prototype that has since been destroyed gives null here and is built again.
    if (auto it = cache_.find(file); it != cache_.end())
        if (Object* o = it->second.get()) return *o;
    // If A names B and B names A, the second request for A arrives while A is still on this list;
    // without the check the two would recurse without end.
    if (std::find(loading_.begin(), loading_.end(), file) != loading_.end())
        throw LoadError(file, "", "template includes itself");
    loading_.push_back(file);
    // Removes the entry on exceptions too; otherwise a file that failed once would be reported as
    // including itself on the next try.
    struct Pop {
        std::vector<std::string>& l;
        ~Pop() { l.pop_back(); }
    } pop{loading_};
    Json j = read_asset_json(assets_dir_, file);
    if (!j.is_object()) throw LoadError(file, "", "a template file is one JSON object");
    for (auto& [key, value] : j.items())
        if (key != "version" && key != "object")
            throw LoadError(file, "/" + key, "unknown member '" + key + "' of a template file");
    check_format_version(j, file);
    if (!j.contains("object")) throw LoadError(file, "/object", "a template needs an object");
    // build_objects takes a list, so the single object is wrapped in one, and its result is read
    // back with front().
    Json list = Json::array({j["object"]});
    std::vector<Object*> made =
        build_objects(host_, registry_, *this, list, file, "/object", nullptr, true);
    cache_[file] = Ref<Object>(made.front());
    return *made.front();
}

}  // namespace gw
