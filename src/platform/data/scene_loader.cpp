/*
 * Turns JSON scene descriptions into objects in a Host, refusing input that does not fit the type
 * registry. Text goes through parse_asset_text, then expand_in replaces include objects with the
 * content of the files they name, so the building code sees one merged tree. SceneFiles::prepare
 * reads and checks without creating objects; the PreparedScene it returns makes them later through
 * build_objects. Building has two passes sharing Builder's pending list: make_object creates
 * objects and components, then apply_fields reads the component fields. Failures travel as
 * LoadError until prepare turns its own into an error string.
 */
#include "platform/data/scene_loader.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace gw {

namespace fs = std::filesystem;

static bool safe_asset_name(const std::string& file) {
    // Asset names stay inside the assets folder.
    fs::path p(file);
    // An absolute name would replace assets_dir altogether in `assets_dir / file`.
    if (p.is_absolute()) return false;
    // The test is on whole path parts: "a..b.json" passes, while "x/../y.json" is refused even
    // though it would land back inside the folder.
    for (auto& part : p)
        if (part == "..") return false;
    return !file.empty();
}

// A link inside the assets folder may not lead out of it either.
static bool stays_inside(const fs::path& assets_dir, const std::string& file) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and only normalizes the
    // rest, so a missing file gets through here and is reported when read_in fails to open it.
    const fs::path root = fs::weakly_canonical(assets_dir, ec);
    if (ec) return false;
    const fs::path real = fs::weakly_canonical(assets_dir / file, ec);
    if (ec) return false;
    auto r = root.begin(), p = real.begin();
    // Comparing part by part keeps a sibling such as "assets2" from passing as a prefix match of
    // "assets".
    for (; r != root.end(); ++r, ++p)
        if (p == real.end() || *r != *p) return false;
    return true;
}

namespace {

// Files being included, outermost first: a file already on the chain is a cycle.
using IncludeChain = std::vector<std::string>;

}  // namespace

Json parse_asset_text(const std::string& text, const std::string& file) {
    // The parser itself does not recurse, but everything that walks the value afterwards does.
    bool too_deep = false;
    Json j;
    try {
        // The callback can only drop values, not stop the parser, so the flag remembers the excess
        // and everything after it is discarded. What is left in j is then incomplete, which is why
        // too_deep must be tested before j is returned.
        j = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonNesting) too_deep = true;
            return !too_deep;
        });
    } catch (const Json::exception& e) {
        throw LoadError(file, "", std::string("not valid JSON: ") + e.what());
    }
    if (too_deep)
        throw LoadError(file, "",
                        "values nest deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    return j;
}

namespace {

void expand_in(Json& j, const fs::path& assets_dir, const std::string& file, IncludeChain& chain);

// Reads one file and returns it with its includes expanded. It recurses mutually with expand_in,
// and chain holds the files currently open above this one, so its length is the include depth.
Json read_in(const fs::path& assets_dir, const std::string& file, IncludeChain& chain) {
    if (!safe_asset_name(file) || !stays_inside(assets_dir, file))
        throw LoadError(file, "", "not a file of the assets folder");
    // With a chain of a, b, c, a request for b from c is reported as "b -> c -> b": the message
    // starts at the repeated file, not at the outermost one.
    if (std::find(chain.begin(), chain.end(), file) != chain.end()) {
        std::string cycle;
        for (auto it = std::find(chain.begin(), chain.end(), file); it != chain.end(); ++it)
            cycle += *it + " -> ";
        throw LoadError(file, "", "includes form a cycle: " + cycle + file);
    }
    // The chain also counts the outermost file, so with a limit of 16 a length of 17 means sixteen
    // includes are already open and one more is refused.
    if (chain.size() > static_cast<std::size_t>(kMaxIncludeDepth))  // the first is no include
        throw LoadError(
            file, "",
            "includes nest too deep (more than " + std::to_string(kMaxIncludeDepth) + " files)");
    std::ifstream in(assets_dir / file, std::ios::binary);
    if (!in) throw LoadError(file, "", "cannot open " + (assets_dir / file).string());
    std::stringstream ss;
    // An empty file gives empty text, which the parser then rejects as invalid JSON.
    ss << in.rdbuf();
    Json j = parse_asset_text(ss.str(), file);
    chain.push_back(file);
    // Pops on return and on exception alike. Because a finished file leaves the chain, the same
    // file may be included twice side by side; only nesting it inside itself is a cycle.
    struct Pop {
        IncludeChain& c;
        ~Pop() { c.pop_back(); }
    } pop{chain};
    expand_in(j, assets_dir, file, chain);
    return j;
}

// Replaces j in place when it is an include object, otherwise descends into its members or
// entries. The included content takes the place of one value: a list included as an entry of a
// list becomes a nested list and is not spliced in.
void expand_in(Json& j, const fs::path& assets_dir, const std::string& file, IncludeChain& chain) {
    if (j.is_object() && j.contains("include")) {
        for (auto& [key, value] : j.items())
            if (key != "include" && key != "with")
                throw LoadError(file, "", "unknown member '" + key + "' beside include");
        if (!j["include"].is_string()) throw LoadError(file, "", "include names a file");
        Json with = j.value("with", Json::object());
        if (!with.is_object()) throw LoadError(file, "", "with must be an object");
        std::string inc = j["include"].get<std::string>();
        // The content comes back already expanded, so it is not walked again. The values under
        // "with" are merged in afterwards and are not searched for includes.
        Json content = read_in(assets_dir, inc, chain);
        for (auto& [key, patch] : with.items()) {
            Json* target = nullptr;
            if (content.is_array()) {
                std::size_t idx = 0;
                // The whole key must be a number within the list: "2" picks the third entry, while
                // "2x", "-1" and an empty key are refused.
                auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), idx);
                if (ec != std::errc() || p != key.data() + key.size() || idx >= content.size())
                    throw LoadError(file, "/with/" + key, "no entry " + key + " in " + inc);
                target = &content[idx];
            } else if (content.is_object()) {
                // A key the record lacks is created as null here and then filled by the patch, so
                // "with" can add members as well as change them.
                target = &content[key];
            } else {
                throw LoadError(file, "/with", inc + " holds neither a list nor a record");
            }
            // Merging goes one level deep: {"layer": 3} over {"name": "A", "layer": 1} keeps the
            // name, but a list or record inside the patch replaces the old member whole.
            if (patch.is_object() && target->is_object())
                for (auto& [m, v] : patch.items())
                    (*target)[m] = v;
            else
                *target = patch;
        }
        j = std::move(content);
        return;
    }
    if (j.is_object())
        for (auto& [key, value] : j.items())
            expand_in(value, assets_dir, file, chain);
    else if (j.is_array())
        for (auto& value : j)
            expand_in(value, assets_dir, file, chain);
}

}  // namespace

Json read_asset_json(const fs::path& assets_dir, const std::string& file) {
    IncludeChain chain;
    return read_in(assets_dir, file, chain);
}

void expand_includes(Json& j, const fs::path& assets_dir, const std::string& file) {
    // Starting the chain with the file that j came from makes an include leading back to it count
    // as a cycle.
    IncludeChain chain{file};
    expand_in(j, assets_dir, file, chain);
}

void check_format_version(const Json& j, const std::string& file) {
    // contains is false for a value that is not an object, so such input is reported as "(none)".
    // The const operator[] may only be used on a member that exists, hence the test first.
    const Json* v = j.contains("version") ? &j["version"] : nullptr;
    // The type has to be integer too: 1.0 and "1" are both refused.
    if (!v || !v->is_number_integer() || v->get<long long>() != kSceneFormatVersion)
        throw LoadError(file, "/version",
                        "unsupported version " + (v ? v->dump() : std::string("(none)")) +
                            " (this build reads version " + std::to_string(kSceneFormatVersion) +
                            ")");
}

namespace {

// A component already created whose fields are still to be read. json points into the document
// given to build_objects, so that document must stay alive and unchanged until apply_fields is
// done.
struct Pending {
    Component* component;
    const TypeInfo* type;
    const Json* json;
    std::string path;
};

struct Builder {
    Host& host;
    const TypeRegistry& registry;
    TemplateCache& templates;
    const std::string& file;
    bool prototype;
    std::vector<Pending> pending;

    [[noreturn]] void fail(const std::string& path, const std::string& msg) {
        throw LoadError(file, path, msg);
    }

    // Members that are absent leave the object as it is, so an instance of a template keeps the
    // template's values for whatever its entry does not mention.
    void apply_placement(Object& o, const Json& j, const std::string& path) {
        ReadContext cx;
        cx.registry = &registry;
        cx.file = file;
        if (j.contains("position")) {
            cx.path = path + "/position";
            Vec3 p;
            Codec<Vec3>::read(j["position"], p, cx);
            o.set_local_position(p);
        }
        if (j.contains("rotation")) {
            cx.path = path + "/rotation";
            Vec3 e;
            Codec<Vec3>::read(j["rotation"], e, cx);
            o.set_local_euler(e);
        }
        if (j.contains("scale")) {
            cx.path = path + "/scale";
            Vec3 s;
            Codec<Vec3>::read(j["scale"], s, cx);
            o.set_local_scale(s);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(path + "/active", "expected a boolean");
            o.set_active(j["active"].get<bool>());
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(path + "/tag", "expected a string");
            o.set_tag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // Read wide: 4294967309 must not wrap to a valid layer.
            if (!l.is_number_integer() || l.get<long long>() < 0 || l.get<long long>() > 31)
                fail(path + "/layer", "a layer is an integer from 0 to 31");
            o.set_layer(static_cast<int>(l.get<long long>()));
        }
    }

    // Creates the object and, by recursion, its children, but only queues the component fields in
    // pending. Paths grow on the way down, as in "/objects/0/children/2/components/1", so that an
    // error points at the exact entry.
    Object& make_object(const Json& j, const std::string& path, Object* parent) {
        if (!j.is_object()) fail(path, "an object entry is a JSON object");
        static const char* known[] = {"name",     "tag",   "layer",      "active",   "position",
                                      "rotation", "scale", "components", "children", "template"};
        // A misspelled member is an error here instead of being silently ignored.
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || key == k;
            if (!ok) fail(path + "/" + key, "unknown member '" + key + "' of an object");
        }
        if (!j.contains("name") || !j["name"].is_string())
            fail(path + "/name", "an object needs a name");
        std::string name = j["name"].get<std::string>();

        if (j.contains("template")) {
            if (j.contains("components") || j.contains("children"))
                fail(path, "an object made from a template takes no components or children");
            if (!j["template"].is_string()) fail(path + "/template", "expected a template file");
            Object* proto = nullptr;
            try {
                proto = &templates.get(j["template"].get<std::string>());
            } catch (const LoadError& e) {
                // Reported again at the member that named the template, with the inner message
                // kept, so the reader sees both the using file and the cause.
                fail(path + "/template", std::string("template does not load: ") + e.what());
            }
            Object& o = host.instantiate_unawake(*proto, parent);
            // The name and placement go on after instantiation, so the entry's values win over
            // those copied from the template.
            o.set_name(name);
            apply_placement(o, j, path);
            return o;
        }

        Object& o =
            prototype ? host.create_prototype(name, parent) : host.create_unawake(name, parent);
        apply_placement(o, j, path);
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) fail(path + "/components", "expected a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string cpath = path + "/components/" + std::to_string(i);
                const Json& cj = list[i];
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    fail(cpath + "/type", "a component needs a type");
                std::string type = cj["type"].get<std::string>();
                const TypeInfo* t = registry.find(type);
                if (!t || !t->is_component) fail(cpath + "/type", "unknown type '" + type + "'");
                if (!t->make)
                    fail(cpath + "/type", "type '" + type + "' cannot be created from a file");
                Component& c = o.add_component(t->make());
                // Fields wait because their reader is given the list of roots, which is complete
                // only once the last object has been made.
                pending.push_back({&c, t, &cj, cpath});
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) fail(path + "/children", "expected a list");
            for (std::size_t i = 0; i < list.size(); ++i)
                make_object(list[i], path + "/children/" + std::to_string(i), &o);
        }
        return o;
    }

    // Runs once, after the roots are made. Components are handled in creation order, an object's
    // own before those of its children.
    void apply_fields(const std::vector<Object*>& roots) {
        for (Pending& p : pending) {
            ReadContext cx;
            cx.registry = &registry;
            cx.host = &host;
            cx.holder = &p.component->object();
            cx.roots = &roots;
            cx.templates = &templates;
            cx.file = file;
            for (auto& [key, value] : p.json->items()) {
                // "type" and "enabled" are dealt with before the field lookup, so a registered
                // field with either name would not be reached from a file.
                if (key == "type") continue;
                cx.path = p.path + "/" + key;
                if (key == "enabled") {
                    if (!value.is_boolean()) cx.fail("expected a boolean");
                    p.component->set_enabled(value.get<bool>());
                    continue;
                }
                const TypeInfo* owner = nullptr;
                const FieldInfo* f = nullptr;
                // The search goes from the component's own type up through its bases, so the most
                // derived field of a given name wins.
                for (const TypeInfo* cur = p.type; cur && !f; cur = cur->base)
                    for (auto& field : cur->fields)
                        if (field.name == key) {
                            f = &field;
                            owner = cur;
                            break;
                        }
                if (!f) cx.fail("unknown field '" + key + "' of " + p.type->name);
                if (f->access == FieldAccess::Private)
                    cx.fail("field '" + key + "' of " + p.type->name +
                            " is working state and cannot be set from a file");
                if (f->access == FieldAccess::ReadOnly)
                    cx.fail("field '" + key + "' of " + p.type->name +
                            " is a read-only property and cannot be set from a file");
                // The field belongs to owner, which may be a base of the component's type, so the
                // pointer handed to read has to come from owner's to_self and not from p.type's.
                f->read(owner->to_self(*p.component), value, cx);
            }
        }
    }
};

}  // namespace

std::vector<Object*> build_objects(Host& host, const TypeRegistry& registry,
                                   TemplateCache& templates, const Json& objects,
                                   const std::string& file, const std::string& json_path,
                                   Object* parent, bool prototype) {
    Builder b{host, registry, templates, file, prototype, {}};
    // Declared outside the try block so that the handler can discard the finished roots before
    // passing the exception on.
    std::vector<Object*> made;
    try {
        if (!objects.is_array()) throw LoadError(file, json_path, "expected a list of objects");
        for (std::size_t i = 0; i < objects.size(); ++i)
            made.push_back(&b.make_object(objects[i], json_path + "/" + std::to_string(i), parent));
        std::vector<Object*> roots = made;
        b.apply_fields(roots);
    } catch (...) {
        for (Object* o : made)
            host.discard(*o);
        throw;
    }
    return made;
}

// templates_ is built from assets_dir_, which works because the class declares assets_dir_ first;
// the parameter has been moved from by then. Keep that order of members.
SceneFiles::SceneFiles(Host& host, const TypeRegistry& registry, fs::path assets_dir)
    : host_(host),
      registry_(registry),
      assets_dir_(std::move(assets_dir)),
      templates_(host, registry, assets_dir_.string()) {}

void SceneFiles::load_build_list() {
    const std::string file = "scenes/build.json";
    Json j = read_asset_json(assets_dir_, file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file, "/scenes", "the build file lists its scenes under \"scenes\"");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const Json& n = j["scenes"][i];
        if (!n.is_string())
            throw LoadError(file, "/scenes/" + std::to_string(i), "expected a scene name");
        names.push_back(n.get<std::string>());
    }
    // The list is handed over only after its last entry has been checked, so a bad build file
    // leaves the host's list as it was.
    host_.set_build_list(std::move(names));
}

// Reads and checks the scene file's outer members; the entries under "objects" are checked only in
// build, which reports by throwing LoadError. Here a LoadError or JSON error becomes null with the
// message in error.
std::unique_ptr<PreparedScene> SceneFiles::prepare(const std::string& name, std::string& error) {
    // Keeps its own copy of the objects, which the pending entries point into during build. It
    // reaches the registry and template cache through files, so the SceneFiles must outlive it.
    struct Prepared : PreparedScene {
        SceneFiles* files;
        std::string file;
        Json objects;
        std::vector<Object*> build(Host& host) override {
            return build_objects(host, files->registry_, files->templates_, objects, file,
                                 "/objects", nullptr, false);
        }
    };
    const std::string file = "scenes/" + name + ".json";
    try {
        Json j = read_asset_json(assets_dir_, file);
        if (!j.is_object()) throw LoadError(file, "", "a scene file is one JSON object");
        for (auto& [key, value] : j.items())
            if (key != "version" && key != "name" && key != "objects")
                throw LoadError(file, "/" + key, "unknown member '" + key + "' of a scene file");
        check_format_version(j, file);
        // The name inside must equal the one asked for, so a file copied or renamed without
        // editing its "name" is refused.
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>() != name)
            throw LoadError(file, "/name", "the scene file names another scene");
        auto p = std::make_unique<Prepared>();
        p->files = this;
        p->file = file;
        // A scene without "objects" is valid and empty; the check after this catches a member that
        // is present but not a list, null included.
        p->objects = j.value("objects", Json::array());
        if (!p->objects.is_array()) throw LoadError(file, "/objects", "expected a list of objects");
        return p;
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    } catch (const Json::exception& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
}

}  // namespace gw
