/*
 * Reads values out of the running game by a short text such as "Type[2].field.x". parse_query
 * turns the text into a Query and returns an error text, or nullopt when it is good; evaluate then
 * runs the query and throws QueryError when something is not there. A Walker follows the path
 * words, switching between live objects or components and JSON as it goes. to_json flattens what
 * it ends on, and compare tests such a value against a wanted one. evaluate dereferences type
 * lookups without a check, so it relies on parse_query having accepted the query with the same
 * registry.
 */
#include "query.hpp"

#include <algorithm>
#include <cmath>

#include "platform/data/codec.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/storage.hpp"

namespace gw {

namespace {

// These words are read by Walker::walk, "enabled" on a component and the others on an object. A
// property added there but not here is refused by check_first_word when it comes first in a path.
const char* const kObjectProperties[] = {"active",     "activeSelf", "name",       "path",
                                         "tag",        "layer",      "position",   "localPosition",
                                         "euler",      "localEuler", "localScale", "parent",
                                         "childCount", "child",      "enabled"};

bool is_object_property(const std::string& w, const QuerySources& s) {
    for (const char* p : kObjectProperties)
        if (w == p) return true;
    return std::find(s.property_names.begin(), s.property_names.end(), w) != s.property_names.end();
}

// Runs while pos <= size, so a trailing dot yields a last empty word: "a." gives {"a", ""}, and an
// empty text gives one empty word rather than none.
std::vector<std::string> split_path(const std::string& s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t dot = s.find('.', pos);
        if (dot == std::string::npos) dot = s.size();
        out.push_back(s.substr(pos, dot - pos));
        pos = dot + 1;
    }
    return out;
}

// Takes plain digits only, no sign. Nine digits at most keep the value under the int limit, so
// stoi cannot throw. `out` is untouched on failure.
bool parse_int(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

// Catches a mistyped path before the game is asked. Only the first word can be checked, since what
// the later ones apply to is known only during the walk. A registered type name passes too,
// because a walk can step from a component to another one on the same object. An empty path means
// the component itself.
std::optional<std::string> check_first_word(const TypeInfo& t, const std::vector<std::string>& path,
                                            const TypeRegistry& registry,
                                            const QuerySources& sources) {
    if (path.empty()) return std::nullopt;
    const std::string& w = path[0];
    if (w.empty()) return "empty path word";
    if (t.find_field(w) || is_object_property(w, sources) || registry.find(w)) return std::nullopt;
    return "'" + w + "' is not a field of " + t.name;
}

}  // namespace

std::optional<std::string> parse_query(const std::string& text, const TypeRegistry& registry,
                                       const QuerySources& sources, Query& q) {
    q = Query{};
    q.text = text;
    if (text.empty()) return "empty query";
    using K = Query::Kind;
    // The comma sets the kind and then returns success. These words must match whole: "time.x"
    // falls through and is looked up as a type called "time".
    if (text == "scene") return q.kind = K::Scene, std::nullopt;
    if (text == "time") return q.kind = K::Time, std::nullopt;
    if (text == "unscaledTime") return q.kind = K::UnscaledTime, std::nullopt;
    if (text == "timeScale") return q.kind = K::TimeScale, std::nullopt;
    if (text == "frame") return q.kind = K::Frame, std::nullopt;
    if (text == "sceneTime") return q.kind = K::SceneTime, std::nullopt;
    if (text == "smoothDelta") return q.kind = K::SmoothDelta, std::nullopt;
    auto rest_after = [&](const std::string& prefix) { return text.substr(prefix.size()); };
    if (text.rfind("prefs.", 0) == 0) {
        q.kind = K::Prefs;
        // The key is kept whole, dots included, so "prefs.a.b" asks for the key "a.b". File names
        // below work the same way.
        q.key = rest_after("prefs.");
        return q.key.empty() ? std::optional<std::string>("prefs. needs a key") : std::nullopt;
    }
    if (text == "save" || text.rfind("save.", 0) == 0) {
        q.kind = K::Save;
        if (text != "save") q.path = split_path(rest_after("save."));
        return std::nullopt;
    }
    if (text.rfind("file.", 0) == 0) {
        q.kind = K::File;
        q.key = rest_after("file.");
        return q.key.empty() ? std::optional<std::string>("file. needs a file name") : std::nullopt;
    }
    for (auto [name, kind] :
         {std::pair{"log", K::Log}, std::pair{"audio", K::Audio}, std::pair{"opened", K::Opened},
          std::pair{"notifications", K::Notifications}}) {
        std::string n = name;
        // Testing for the dot as well keeps a type whose name merely starts with "log" from being
        // taken for the log.
        if (text == n || text.rfind(n + ".", 0) == 0) {
            q.kind = kind;
            if (text != n) q.path = split_path(text.substr(n.size() + 1));
            return std::nullopt;
        }
    }
    if (text.rfind("count:", 0) == 0) {
        q.kind = K::Count;
        q.type = rest_after("count:");
        if (!registry.find(q.type)) return "unknown type '" + q.type + "'";
        return std::nullopt;
    }
    std::string body = text;
    bool all = false;
    if (text.rfind("all:", 0) == 0) {
        all = true;
        body = rest_after("all:");
    }
    if (!body.empty() && body[0] == '/') {
        if (all) return "all: takes a type";
        q.kind = K::Object;
        std::size_t slash = body.rfind('/');
        // Searching from the last slash leaves dots in the parents' names alone:
        // "/A.1/B.position.x" gives the key "/A.1/B" and the path {position, x}. A dot in the last
        // name starts the path.
        std::size_t dot = body.find('.', slash);
        q.key = body.substr(0, dot);
        if (dot != std::string::npos) q.path = split_path(body.substr(dot + 1));
        // "/A/B#Type" picks a component of the object.
        if (std::size_t hash = q.key.find('#'); hash != std::string::npos) {
            q.type = q.key.substr(hash + 1);
            q.key = q.key.substr(0, hash);
            const TypeInfo* t = registry.find(q.type);
            if (!t || !t->is_component) return "unknown type '" + q.type + "'";
            if (auto e = check_first_word(*t, q.path, registry, sources)) return e;
        }
        if (q.key.size() < 2) return "an object path names an object";
        return std::nullopt;
    }
    // Type, Type[i], Type#Name, each followed by .PATH
    std::size_t end = body.find_first_of(".[#");
    // The first of '.', '[' and '#' ends the type name. "Type[2].a.b" leaves the tail "[2].a.b",
    // which gives index 2 and then the path {a, b}. An index and an object name exclude each
    // other: after "]" only a '.' may follow.
    q.type = body.substr(0, end);
    q.kind = all ? K::All : K::Component;
    const TypeInfo* t = registry.find(q.type);
    if (!t) return "unknown type '" + q.type + "'";
    std::string tail = end == std::string::npos ? std::string() : body.substr(end);
    if (!tail.empty() && tail[0] == '[') {
        std::size_t close = tail.find(']');
        if (close == std::string::npos || !parse_int(tail.substr(1, close - 1), q.index))
            return "bad index in '" + text + "'";
        tail = tail.substr(close + 1);
    } else if (!tail.empty() && tail[0] == '#') {
        std::size_t dot = tail.find('.');
        // The name ends at the first dot: in "#Door.name" the dot is at 5, so four characters are
        // taken and ".name" remains.
        q.object_name = tail.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
        if (q.object_name.empty()) return "'#' needs an object name";
        tail = dot == std::string::npos ? std::string() : tail.substr(dot);
    }
    if (all && (q.index != 0 || !q.object_name.empty())) return "all: takes a plain type";
    if (!tail.empty()) {
        if (tail[0] != '.') return "expected '.' after the type in '" + text + "'";
        q.path = split_path(tail.substr(1));
    }
    if (all && q.path.empty()) return "all: needs a PATH";
    if (auto e = check_first_word(*t, q.path, registry, sources)) return e;
    return std::nullopt;
}

// The first match in the object's own component order, or null; destroyed components still in the
// list are passed over.
Component* component_of_type(const Object& o, const TypeInfo& type) {
    for (auto& c : o.components())
        if (!c->destroyed() && type.is_instance(*c)) return c.get();
    return nullptr;
}

// Starts at the component's actual type and climbs through its bases, so a field of a derived type
// hides one of the same name further up. `self` is set for the type that declares the field, since
// that is the pointer the field's functions are given; it stays untouched when nothing is found.
const FieldInfo* find_field(const TypeRegistry& registry, Component& c, const std::string& name,
                            void*& self) {
    for (const TypeInfo* cur = registry.type_of(c); cur; cur = cur->base)
        for (auto& field : cur->fields)
            if (field.name == name) {
                self = cur->to_self(c);
                return &field;
            }
    return nullptr;
}

// Sorting by object order decides what "Type[i]" means, and the stable sort keeps the host's order
// among components of equal order. Components on inactive objects are included; a caller that
// doesn't want them has to filter.
std::vector<Component*> live_components(Host& host, const TypeInfo& type) {
    std::vector<Component*> out;
    for (Component* c : host.components())
        if (c && !c->destroyed() && type.is_instance(*c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Component* a, Component* b) {
        return a->object().order() < b->object().order();
    });
    return out;
}

namespace {

// One walk of a query. References met inside field values (a list of objects, a record holding a
// component) are written as {"$ref": i} naming refs[i], so the walk can go on from them; what the
// walk ends on reads them back as their paths.
struct Walker {
    const TypeRegistry& registry;
    const QuerySources& sources;
    // Grows as fields are written during the walk, and an index in a marker stays good as long as
    // the walker lives. Growth may move the elements, though, so a pointer from marker() has to be
    // used up or copied before the next read.
    std::vector<Handed> refs;

    WriteContext wc() { return WriteContext{&registry, &refs}; }

    // Only an object with the single member "$ref" and an index within refs counts; anything else
    // is ordinary data. With refs empty, as in walk_json, nothing is ever taken for a reference.
    const Handed* marker(const Json& j) const {
        if (!j.is_object() || j.size() != 1 || !j.contains("$ref")) return nullptr;
        const Json& i = j["$ref"];
        if (!i.is_number_unsigned() || i.get<std::size_t>() >= refs.size()) return nullptr;
        return &refs[i.get<std::size_t>()];
    }

    // Works on a copy and goes down through lists and records, so a marker at any depth is
    // replaced by its path.
    Json paths(const Json& j) const {
        if (const Handed* h = marker(j))
            return h->component ? Json(ref_path(h->component, &registry))
                                : Json(ref_path(h->object));
        if (!j.is_structured()) return j;
        Json out = j;
        for (auto it = out.begin(); it != out.end(); ++it)
            *it = paths(*it);
        return out;
    }

    static QueryValue from(const Handed& h) { return {Json(), h.object, h.component}; }

    // A field's value; what its getter throws fails this query, not the run.
    Json read(const FieldInfo& f, const void* self) {
        try {
            return f.write(self, wc());
        } catch (const QueryError&) {
            // Passed on first, so that a query error keeps its own text instead of being wrapped
            // as a getter's failure.
            throw;
        } catch (const std::exception& e) {
            throw QueryError("'" + f.name + "' threw: " + e.what());
        }
    }

    QueryValue json(Json j, const std::vector<std::string>& path, std::size_t from_word);
    QueryValue walk(QueryValue v, const std::vector<std::string>& path, std::size_t from_word);
};

// Follows words through plain data: an index into a list, a member of a record, or "len". On
// meeting a marker with words left, it hands the same word to walk, which goes on from the live
// object; walk in turn comes back here for field values.
QueryValue Walker::json(Json j, const std::vector<std::string>& path, std::size_t from_word) {
    for (std::size_t i = from_word; i < path.size(); ++i) {
        if (const Handed* h = marker(j)) return walk(from(*h), path, i);
        const std::string& w = path[i];
        // Tested before members, so a record's own member named "len" cannot be reached. A
        // string's length is counted in bytes.
        if (w == "len" && (j.is_array() || j.is_string() || j.is_object())) {
            j = j.is_string() ? Json(j.get<std::string>().size()) : Json(j.size());
            continue;
        }
        if (j.is_array()) {
            int idx;
            if (!parse_int(w, idx)) throw QueryError("'" + w + "' is not a list index");
            if (idx >= static_cast<int>(j.size()))
                throw QueryError("index " + w + " is past the end of a list of " +
                                 std::to_string(j.size()));
            j = Json(j[static_cast<std::size_t>(idx)]);
        } else if (j.is_object()) {
            if (!j.contains(w)) throw QueryError("no member '" + w + "'");
            j = Json(j[w]);
        } else if (j.is_null()) {
            throw QueryError("'" + w + "' of null");
        } else {
            throw QueryError("'" + w + "' of a value that has no members");
        }
    }
    if (const Handed* h = marker(j)) return from(*h);
    return {paths(j), nullptr, nullptr};
}

QueryValue walk_json(Json j, const std::vector<std::string>& path, std::size_t from,
                     const TypeRegistry& registry) {
    // Walker keeps a reference to its sources, so they must outlive it. They are not consulted
    // here, because a walk without references stays in plain data.
    static const QuerySources none;
    Walker walker{registry, none, {}};
    return walker.json(std::move(j), path, from);
}

// The value is a component, an object or, when both are null, JSON. Each round uses up a word and
// replaces the value; once it is JSON, the remaining words go to json() and its answer is final. A
// path that ends on an object or component returns it live.
QueryValue Walker::walk(QueryValue v, const std::vector<std::string>& path, std::size_t from_word) {
    for (std::size_t i = from_word; i < path.size(); ++i) {
        const std::string& w = path[i];
        if (v.component) {
            Component& c = *v.component;
            if (w == "enabled") {
                v = {Json(c.enabled()), nullptr, nullptr};
                continue;
            }
            void* self = nullptr;
            if (const FieldInfo* f = find_field(registry, c, w, self)) {
                if (f->target) {
                    // A reference is followed straight to its target instead of being written as
                    // JSON. An empty one becomes null: fine as the end of a path, an error if more
                    // words follow.
                    Tracked* target = f->target(self);
                    if (!target) {
                        v = {Json(nullptr), nullptr, nullptr};
                    } else if (f->target_is_object) {
                        v = {Json(), static_cast<Object*>(target), nullptr};
                    } else {
                        v = {Json(), nullptr, static_cast<Component*>(target)};
                    }
                    continue;
                }
                return json(read(*f, self), path, i + 1);
            }
            // Without a `continue`, the same word is tried on the object next. A component's own
            // field called "name" therefore wins over the object's name.
            v = {Json(), &c.object(), nullptr};  // a component stands for its object
        }
        if (v.object) {
            Object& o = *v.object;
            WriteContext cx = wc();
            Json j;
            if (w == "active")
                j = o.active_in_hierarchy();
            else if (w == "activeSelf")
                j = o.active_self();
            else if (w == "name")
                j = o.name();
            else if (w == "path")
                j = o.path();
            else if (w == "tag")
                j = o.tag();
            else if (w == "layer")
                j = o.layer();
            else if (w == "position")
                j = Codec<Vec3>::write(o.position(), cx);
            else if (w == "localPosition")
                j = Codec<Vec3>::write(o.local_position(), cx);
            else if (w == "euler")
                j = Codec<Vec3>::write(o.euler(), cx);
            else if (w == "localEuler")
                j = Codec<Vec3>::write(o.local_euler(), cx);
            else if (w == "localScale")
                j = Codec<Vec3>::write(o.local_scale(), cx);
            else if (w == "childCount")
                j = o.child_count();
            else if (w == "parent") {
                if (!o.parent()) {
                    v = {Json(nullptr), nullptr, nullptr};
                    continue;
                }
                v = {Json(), o.parent(), nullptr};
                continue;
            } else if (w == "child") {
                int idx;
                // "child" uses two words: in "child.2.name" the 2 is taken here, and the extra ++i
                // below makes the next round start at "name". A missing child is an error, whereas
                // a missing parent reads as null.
                if (i + 1 >= path.size() || !parse_int(path[i + 1], idx))
                    throw QueryError("child needs an index");
                Object* ch = o.child(static_cast<std::size_t>(idx));
                if (!ch) throw QueryError("no child " + path[i + 1] + " of " + o.path());
                v = {Json(), ch, nullptr};
                ++i;
                continue;
            } else if (const TypeInfo* t = registry.find(w); t && t->is_component) {
                // A component type name steps sideways to that component on the same object.
                // Built-in property names are tried earlier and win.
                Component* found = component_of_type(o, *t);
                if (!found) throw QueryError("no " + w + " on " + o.path());
                v = {Json(), nullptr, found};
                continue;
            } else {
                std::optional<Json> got;
                // The readers are asked in order and the first one with an answer wins.
                for (auto& reader : sources.properties)
                    if ((got = reader(o, w))) break;
                if (!got) throw QueryError("'" + w + "' of " + o.path() + ": no such property");
                j = *got;
            }
            v = {j, nullptr, nullptr};
            continue;
        }
        return json(v.json, path, i);
    }
    return v;
}

// Among several objects of the same name, the first in object order is taken. The index counts
// from 0 over live components, so [3] needs at least four of them.
Component* pick(const Query& q, GameApp& app) {
    const TypeInfo* t = app.registry().find(q.type);
    auto list = live_components(app.host(), *t);
    if (!q.object_name.empty()) {
        for (Component* c : list)
            if (c->object().name() == q.object_name) return c;
        throw QueryError("no " + q.type + " on an object named " + q.object_name);
    }
    if (q.index >= static_cast<int>(list.size()))
        throw QueryError("no live " + q.type +
                         (q.index ? "[" + std::to_string(q.index) + "]" : ""));
    return list[static_cast<std::size_t>(q.index)];
}

}  // namespace

// A missing entry gives null in both forms. `typed` wraps the number, as in {"int": 1}, because
// compare treats an int 1 and a float 1 as equal.
Json prefs_entry_json(GameApp& app, const std::string& key, bool typed) {
    auto entry = app.host().service<persist::Storage>().prefs().find(key);
    if (!entry) return nullptr;
    bool is_int = entry->kind == persist::ProgressStore::Kind::Int;
    Json v = is_int ? Json(entry->i) : float_json(entry->f);
    if (!typed) return v;
    return Json{{is_int ? "int" : "float", v}};
}

QueryValue evaluate(const Query& q, GameApp& app, const QuerySources& sources) {
    using K = Query::Kind;
    Host& h = app.host();
    const TypeRegistry& reg = app.registry();
    switch (q.kind) {
        case K::Scene:
            return {h.active_scene()};
        case K::Time:
            return {h.time()};
        case K::UnscaledTime:
            return {h.clock().unscaled_time};
        case K::TimeScale:
            return {float_json(h.time_scale())};
        case K::Frame:
            return {h.clock().frame};
        case K::SceneTime:
            return {h.scene_time()};
        case K::SmoothDelta:
            return {h.smooth_delta()};
        case K::Prefs:
            return {prefs_entry_json(app, q.key, false)};
        case K::Save: {
            auto text = persist::read_file(h.service<persist::Storage>().file("gunsData.data"));
            // A missing file reads as null, so "save" alone gives null while "save.x" fails.
            if (!text) return walk_json(nullptr, q.path, 0, reg);
            Json j = Json::parse(*text, nullptr, false);
            if (j.is_discarded()) j = Json(*text);  // a damaged file reads as its text
            return walk_json(j, q.path, 0, reg);
        }
        case K::File: {
            auto text = persist::read_file(h.service<persist::Storage>().file(q.key));
            return {text ? Json(*text) : Json(nullptr)};
        }
        case K::Log: {
            Json lines = Json::array();
            for (auto& l : h.log().lines())
                lines.push_back({{"level", to_string(l.level)}, {"text", l.text}});
            // log.text, log.level: one member of every line, as a list.
            if (q.path.size() == 1 && (q.path[0] == "text" || q.path[0] == "level")) {
                // Only the one-word path yields this list; "log.0.text" goes on to walk_json and
                // reads a single line.
                Json member = Json::array();
                for (auto& l : lines)
                    member.push_back(l[q.path[0]]);
                return {member};
            }
            return walk_json(lines, q.path, 0, reg);
        }
        case K::Audio:
            // Without a source, the audio and opened lists read as empty, so their "len" is 0.
            // Notifications read as null, whose "len" is an error.
            return walk_json(sources.audio ? sources.audio() : Json::array(), q.path, 0, reg);
        case K::Opened:
            return walk_json(sources.opened ? sources.opened() : Json::array(), q.path, 0, reg);
        case K::Notifications:
            return walk_json(sources.notifications ? sources.notifications() : Json(nullptr),
                             q.path, 0, reg);
        case K::Count: {
            // Counts only components on objects active in the hierarchy, so the result can be
            // smaller than the list "all:" gives for the same type.
            int n = 0;
            for (Component* c : live_components(h, *reg.find(q.type)))
                if (c->object().active_in_hierarchy()) ++n;
            return {n};
        }
        case K::All: {
            Json out = Json::array();
            // One walker serves all the components. A path that fails on any of them fails the
            // whole query, so there are no gaps in the list.
            Walker walker{reg, sources, {}};
            for (Component* c : live_components(h, *reg.find(q.type)))
                out.push_back(to_json(walker.walk({Json(), nullptr, c}, q.path, 0), reg));
            return {out};
        }
        case K::Component:
            return Walker{reg, sources, {}}.walk({Json(), nullptr, pick(q, app)}, q.path, 0);
        case K::Object: {
            Object* o = h.find_path(q.key);
            if (!o) throw QueryError("no object at " + q.key);
            if (!q.type.empty()) {
                Component* c = component_of_type(*o, *reg.find(q.type));
                if (!c) throw QueryError("no " + q.type + " on " + q.key);
                return Walker{reg, sources, {}}.walk({Json(), nullptr, c}, q.path, 0);
            }
            return Walker{reg, sources, {}}.walk({Json(), o, nullptr}, q.path, 0);
        }
    }
    return {};
}

// Live references become path strings here, so they can be compared with plain text.
Json to_json(const QueryValue& v, const TypeRegistry& registry) {
    if (v.component) return ref_path(v.component, &registry);
    if (v.object) return v.object->path();
    return v.json;
}

bool is_comparison(const std::string& op) {
    static const char* ops[] = {"eq", "ne", "gt", "ge", "lt", "le", "approx", "contains", "len"};
    return std::any_of(std::begin(ops), std::end(ops), [&](const char* o) { return op == o; });
}

// Numbers are compared as doubles at every depth, so [1] equals [1.0]. For records, equal sizes
// plus every key of one found in the other rule out extra members.
static bool json_equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!json_equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto& [k, v] : a.items())
            if (!b.contains(k) || !json_equal(v, b[k])) return false;
        return true;
    }
    return a == b;
}

// The tolerance is inclusive and applies to each element: with 0.01, [1, 2] matches [1.005, 2].
// Lists of different lengths are an error, not a mismatch.
static bool json_approx(const Json& a, const Json& b, double tol) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tol;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!json_approx(a[i], b[i], tol)) return false;
        return true;
    }
    throw QueryError("approx compares numbers, or lists of numbers of one length");
}

// Returns whether the comparison holds, and throws when the operands do not suit the operator, so
// a wrong kind of value is not mistaken for a plain "no".
bool compare(const std::string& op, const Json& got, const Json& want, double tol) {
    if (op == "eq") return json_equal(got, want);
    if (op == "ne") return !json_equal(got, want);
    if (op == "approx") return json_approx(got, want, tol);
    if (op == "contains") {
        if (got.is_string() && want.is_string())
            return got.get<std::string>().find(want.get<std::string>()) != std::string::npos;
        if (got.is_array())
            return std::any_of(got.begin(), got.end(),
                               [&](const Json& e) { return json_equal(e, want); });
        throw QueryError("contains needs a string or a list");
    }
    if (op == "len") {
        if (!want.is_number_integer()) throw QueryError("len wants an integer");
        std::size_t n;
        if (got.is_string())
            n = got.get<std::string>().size();
        else if (got.is_array() || got.is_object())
            n = got.size();
        else
            throw QueryError("len of a value that is neither a list nor a string");
        // Compared as signed numbers, so a wanted length of -1 is simply unequal instead of
        // turning into a huge unsigned value.
        return static_cast<long long>(n) == want.get<long long>();
    }
    int c;
    if (got.is_number() && want.is_number()) {
        double a = got.get<double>(), b = want.get<double>();
        c = a < b ? -1 : a > b ? 1 : 0;
    } else if (got.is_string() && want.is_string()) {
        // Strings are ordered character by character, not by numeric value: "10" comes before "9".
        // Only the sign of the result is used below.
        c = got.get<std::string>().compare(want.get<std::string>());
    } else {
        throw QueryError(op + " compares two numbers or two strings");
    }
    if (op == "gt") return c > 0;
    if (op == "ge") return c >= 0;
    if (op == "lt") return c < 0;
    if (op == "le") return c <= 0;
    throw QueryError("unknown comparison " + op);
}

}  // namespace gw
