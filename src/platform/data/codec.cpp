/*
 * Turns JSON into live engine values and back for the parts that need no templates: reference
 * paths, float text, enums and records. Reads carry a ReadContext with the registry, the object
 * that relative paths start from and the JSON path so far; input that does not fit leaves through
 * cx.fail, which throws LoadError. A path goes through resolve_object to an object, and
 * resolve_component then picks a component on it. Records go through their registered FieldInfo
 * callbacks, which lead back into the codecs, so nested values recurse.
 */
#include <charconv>
#include <cstdlib>

#include "platform/data/registry.hpp"

namespace gw {

const char* json_kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Null means "not a marker" and leaves the next step to the caller, while a marker with a bad
// index throws. The one-key test keeps an object that has $ref among other members from counting
// as a marker.
const Handed* handed_over(const Json& j, ReadContext& cx) {
    if (!j.is_object() || j.size() != 1 || !j.contains("$ref")) return nullptr;
    const Json& i = j["$ref"];
    // With two handles, 0 and 1 pass, while 2 and -1 fail.
    if (!cx.handles || !i.is_number_unsigned() || i.get<std::size_t>() >= cx.handles->size())
        cx.fail("a handed-over reference that names nothing");
    return &(*cx.handles)[i.get<std::size_t>()];
}

Json handed_marker(const WriteContext& cx, Handed h) {
    // The push comes first, so the index is the new size minus one: with two entries already
    // there, the marker is {"$ref": 2}. cx.refs must not be null.
    cx.refs->push_back(h);
    return Json{{"$ref", cx.refs->size() - 1}};
}

Json float_json(float f) {
    // JSON has no infinity or NaN, so both become null.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    // to_chars adds no terminating zero, so r.ptr marks the end of the text. Widening 0.3f
    // directly would give about 0.300000012.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // The shortest text that reads back as this float, widened exactly as that text says.
    double d = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
    if (d == std::floor(d) && std::fabs(d) < 1e15) return Json(d);
    return Json(d);
}

std::string ref_path(const Object* o) {
    return o ? o->path() : std::string();
}

std::string ref_path(const Component* c, const TypeRegistry* registry) {
    if (!c) return {};
    const TypeInfo* t = registry ? registry->type_of(*c) : nullptr;
    return c->object().path() + "#" + (t ? t->name : std::string("?"));
}

// `out` needs room for max_n floats. A shorter list leaves the rest of `out` as the caller set it,
// which is how a colour of three numbers keeps its default alpha.
void read_floats(const Json& j, float* out, std::size_t min_n, std::size_t max_n, ReadContext& cx) {
    if (!j.is_array() || j.size() < min_n || j.size() > max_n)
        cx.fail("expected a list of " + std::to_string(min_n) +
                (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers, got " +
                json_kind(j) + (j.is_array() ? " of " + std::to_string(j.size()) : ""));
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            cx.at(i).fail(std::string("expected a number, got ") + json_kind(j[i]));
        out[i] = j[i].get<float>();
    }
}

// Extends a copy, so siblings never see each other's path: at("b") on "/a" gives "/a/b" and leaves
// the caller's context at "/a".
ReadContext ReadContext::at(std::string_view key) const {
    ReadContext c = *this;
    c.path += "/";
    c.path += key;
    return c;
}

ReadContext ReadContext::at(std::size_t index) const {
    return at(std::to_string(index));
}

// Empty segments and "." stay put, so "B//C/" ends at the same object as "B/C". A missing child or
// parent makes `o` null, which ends the loop.
static Object* walk(Object* from, std::string_view rel) {
    Object* o = from;
    std::size_t pos = 0;
    while (o && pos <= rel.size()) {
        std::size_t next = rel.find('/', pos);
        if (next == std::string_view::npos) next = rel.size();
        std::string_view part = rel.substr(pos, next - pos);
        if (part == "..")
            o = o->parent();
        else if (!part.empty() && part != ".")
            o = o->find_child(part);
        pos = next + 1;
    }
    return o;
}

Object* ReadContext::resolve_object(std::string_view p) const {
    // A reference such as "#Type" arrives here with an empty path and so means the holder itself.
    if (p.empty() || p == ".") return holder;
    if (p[0] != '/') return holder ? walk(holder, p) : nullptr;
    std::string_view rest = p.substr(1);
    std::size_t slash = rest.find('/');
    std::string_view root_name = rest.substr(0, slash);
    // "/A/B/C" splits into root name "A" and tail "B/C"; "/A" has an empty tail and the root
    // itself is the answer.
    std::string_view tail =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::vector<Object*> fallback;
    const std::vector<Object*>* list = roots;
    // `fallback` is declared outside this block because `list` points at it during the loop below.
    if (!list) {
        fallback = host->roots();
        list = &fallback;
    }
    for (Object* r : *list) {
        if (r->name() != root_name) continue;
        // Roots may share a name, so one where the tail leads nowhere is passed over for the next.
        if (Object* o = tail.empty() ? r : walk(r, tail)) return o;
    }
    return nullptr;
}

Component* resolve_component(const Json& j, bool (*is_wanted)(const Component&), ReadContext& cx) {
    if (j.is_object()) {
        const Handed* h = handed_over(j, cx);
        if (!h) cx.fail(std::string("expected a reference (path), got ") + json_kind(j));
        // The handed component wins if it fits the field; otherwise the first fitting component on
        // the same object is taken.
        if (h->component && is_wanted(*h->component)) return h->component;
        Object* o = h->component ? &h->component->object() : h->object;
        if (o)
            for (auto& c : o->components())
                if (is_wanted(*c)) return c.get();
        cx.fail("the handed-over reference is not of the field's type");
    }
    if (!j.is_string()) cx.fail(std::string("expected a reference (path), got ") + json_kind(j));
    std::string s = j.get<std::string>();
    std::size_t hash = s.find('#');
    std::string path = s.substr(0, hash);
    Object* o = cx.resolve_object(path);
    if (!o) cx.fail("no object at path '" + path + "'");
    if (hash != std::string::npos) {
        std::string type = s.substr(hash + 1);
        const TypeInfo* t = cx.registry->find(type);
        // Only component entries get an is_instance callback, so a record's name has to stop here,
        // before the loop calls it.
        if (!t || !t->is_component) cx.fail("unknown type '" + type + "'");
        for (auto& c : o->components())
            if (t->is_instance(*c)) {
                // The first instance of the named type decides, and a subclass counts as an
                // instance; later components are not tried.
                if (!is_wanted(*c)) cx.fail("'" + s + "' is not of the field's type");
                return c.get();
            }
        cx.fail("no " + type + " on '" + o->path() + "'");
    }
    for (auto& c : o->components())
        if (is_wanted(*c)) return c.get();
    cx.fail("no component of the field's type on '" + o->path() + "'");
}

void Codec<Ref<Object>>::read(const Json& j, Ref<Object>& v, ReadContext& cx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (j.is_object()) {
        const Handed* h = handed_over(j, cx);
        Object* o = !h ? nullptr : h->component ? &h->component->object() : h->object;
        if (!o) cx.fail(std::string("expected an object path, got ") + json_kind(j));
        v = Ref<Object>(o);
        return;
    }
    if (!j.is_string()) cx.fail(std::string("expected an object path, got ") + json_kind(j));
    std::string s = j.get<std::string>();
    // "PATH#Type" names a component; the field wants its object.
    std::string path = s.substr(0, s.find('#'));
    Object* o = cx.resolve_object(path);
    if (!o) cx.fail("no object at path '" + path + "'");
    v = Ref<Object>(o);
}

const EnumInfo& enum_info(std::type_index type, const TypeRegistry* registry) {
    const EnumInfo* e = registry ? registry->find_enum(type) : nullptr;
    // This is a logic_error, not a LoadError, so handlers for bad data such as the one in
    // Codec<Template>::read let it pass.
    if (!e) throw std::logic_error(std::string("enum not registered: ") + type.name());
    return *e;
}

const TypeInfo& record_info(std::type_index type, const TypeRegistry* registry) {
    const TypeInfo* t = registry ? registry->find(type) : nullptr;
    if (!t) throw std::logic_error(std::string("record type not registered: ") + type.name());
    return *t;
}

long long read_enum(const EnumInfo& info, const Json& j, ReadContext& cx) {
    if (j.is_string()) {
        if (const long long* v = info.value_of(j.get<std::string>())) return *v;
        std::string names;
        for (auto& [n, v] : info.members)
            names += (names.empty() ? "" : ", ") + n;
        cx.fail("'" + j.get<std::string>() + "' is not a member of " + info.name + " (" + names +
                ")");
    }
    // A number must be the value of a member. 1.0 is stored as a float, so it falls through to the
    // last failure.
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        if (info.name_of(v)) return v;
        cx.fail(std::to_string(v) + " is not a value of " + info.name);
    }
    cx.fail(std::string("expected a member name of ") + info.name + ", got " + json_kind(j));
}

// Merges into `self`: fields that the JSON does not mention keep their values. A failure part way
// leaves the fields read before it changed.
void read_record(const TypeInfo& info, void* self, const Json& j, ReadContext& cx) {
    if (!j.is_object()) cx.fail("expected a " + info.name + " record, got " + json_kind(j));
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = info.find_field(key);
        ReadContext sub = cx.at(key);
        if (!f) sub.fail("unknown field '" + key + "' of " + info.name);
        if (!f->read) sub.fail("'" + key + "' of " + info.name + " is a read-only property");
        f->read(self, value, sub);
    }
}

// Read-only properties are left out because read_record would refuse them.
Json write_record(const TypeInfo& info, const void* self, const WriteContext& cx) {
    Json out = Json::object();
    std::vector<const FieldInfo*> fields;
    info.all_fields(fields);
    for (const FieldInfo* f : fields)
        if (f->access != FieldAccess::ReadOnly) out[f->name] = f->write(self, cx);
    return out;
}

// Calls remap on properties too, which works because the builder gives them one that does nothing.
void remap_record(const TypeInfo& info, void* self, const RemapContext& m) {
    std::vector<const FieldInfo*> fields;
    info.all_fields(fields);
    for (const FieldInfo* f : fields)
        f->remap(self, m);
}

}  // namespace gw
