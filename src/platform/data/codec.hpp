// JSON forms of the engine's value types, for scene files, queries and `set`.
// Vectors and colours are arrays, rotations are Euler degrees, enums are member names,
// references are object paths ("/A/B", "B/C" relative, "#Type" to pick a component).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/host/copy_rules.hpp"
#include "platform/host/math.hpp"

namespace gw {

// Tells reference fields apart at compile time; add_field uses it to decide whether a field gets a
// `target` callback that queries can follow.
template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};
template <class T>
inline constexpr bool is_ref_v = is_ref<T>::value;

// The type a field holds, seen through a Fresh wrapper.
template <class T>
struct held {
    using type = T;
};
// Without this unwrapping, a reference held in a Fresh would not pass the is_ref_v test in
// add_field and would get no `target`.
template <class T, auto... Init>
struct held<Fresh<T, Init...>> {
    using type = T;
};
template <class T>
using held_t = typename held<T>::type;

// The phrase brings its own article, since callers append it directly after "got ", as in
// "expected a boolean, got a string".
const char* json_kind(const Json& j);
// What a {"$ref": i} value names through cx.handles, or null when `j` is not one.
const Handed* handed_over(const Json& j, ReadContext& cx);
// Adds `h` to cx.refs and returns the {"$ref": i} that names it.
Json handed_marker(const WriteContext& cx, Handed h);
// Shortest decimal text that reads back as the same float (0.3f -> 0.3).
Json float_json(float f);

// The path a query or a report uses for an object / a component.
std::string ref_path(const Object* o);
std::string ref_path(const Component* c, const TypeRegistry* registry);
// Resolves "PATH" or "PATH#Type" to a component for which `is_wanted` holds; fails on cx.
Component* resolve_component(const Json& j, bool (*is_wanted)(const Component&), ReadContext& cx);

// Accepts only true and false; the numbers 0 and 1 are refused, as is null.
template <>
struct Codec<bool> {
    static void read(const Json& j, bool& v, ReadContext& cx) {
        if (!j.is_boolean()) cx.fail(std::string("expected a boolean, got ") + json_kind(j));
        v = j.get<bool>();
    }
    static Json write(bool v, const WriteContext&) { return v; }
    static void remap(bool&, const RemapContext&) {}
};

// Serves the integer types of every width, with one range check against the limits of I. Enums are
// not integral types, so they go to the primary template instead.
template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static void read(const Json& j, I& v, ReadContext& cx) {
        // A float with no fractional part counts as whole: 3.0 is accepted and 3.5 is refused.
        bool whole = j.is_number_integer() ||
                     (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
        if (!whole) cx.fail(std::string("expected an integer, got ") + json_kind(j));
        // The unsigned test has to come first, because is_number_integer is also true for unsigned
        // values, and reading one above the int64_t maximum as int64_t would turn it negative.
        long double d = j.is_number_unsigned()  ? static_cast<long double>(j.get<uint64_t>())
                        : j.is_number_integer() ? static_cast<long double>(j.get<int64_t>())
                                                : static_cast<long double>(j.get<double>());
        // Checked before the cast, which would otherwise change the value silently: for a uint8_t,
        // 300 and -1 both fail here and 255 passes.
        if (d < static_cast<long double>(std::numeric_limits<I>::min()) ||
            d > static_cast<long double>(std::numeric_limits<I>::max()))
            cx.fail("integer out of range");
        v = static_cast<I>(d);
    }
    static Json write(I v, const WriteContext&) { return v; }
    static void remap(I&, const RemapContext&) {}
};

template <>
struct Codec<float> {
    static void read(const Json& j, float& v, ReadContext& cx) {
        // is_number covers integers as well, so 2 reads as 2.0f.
        if (!j.is_number()) cx.fail(std::string("expected a number, got ") + json_kind(j));
        v = j.get<float>();
    }
    static Json write(float v, const WriteContext&) { return float_json(v); }
    static void remap(float&, const RemapContext&) {}
};

template <>
struct Codec<double> {
    static void read(const Json& j, double& v, ReadContext& cx) {
        if (!j.is_number()) cx.fail(std::string("expected a number, got ") + json_kind(j));
        v = j.get<double>();
    }
    // Needs no detour through float_json, because the JSON library stores its floating-point
    // numbers as double already.
    static Json write(double v, const WriteContext&) { return v; }
    static void remap(double&, const RemapContext&) {}
};

template <>
struct Codec<std::string> {
    static void read(const Json& j, std::string& v, ReadContext& cx) {
        if (!j.is_string()) cx.fail(std::string("expected a string, got ") + json_kind(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v, const WriteContext&) { return v; }
    static void remap(std::string&, const RemapContext&) {}
};

// Fails unless `j` is a list of min_n to max_n numbers; a bad entry is reported under its own
// index.
void read_floats(const Json& j, float* out, std::size_t min_n, std::size_t max_n, ReadContext& cx);

template <>
struct Codec<Vec2> {
    static void read(const Json& j, Vec2& v, ReadContext& cx) {
        float f[2];
        // Reads into a local array, so a list that fails half way leaves `v` as it was. The other
        // fixed-size codecs below do the same.
        read_floats(j, f, 2, 2, cx);
        v = {f[0], f[1]};
    }
    static Json write(const Vec2& v, const WriteContext&) {
        return Json::array({float_json(v.x), float_json(v.y)});
    }
    static void remap(Vec2&, const RemapContext&) {}
};

template <>
struct Codec<Vec3> {
    static void read(const Json& j, Vec3& v, ReadContext& cx) {
        float f[3];
        read_floats(j, f, 3, 3, cx);
        v = {f[0], f[1], f[2]};
    }
    static Json write(const Vec3& v, const WriteContext&) {
        return Json::array({float_json(v.x), float_json(v.y), float_json(v.z)});
    }
    static void remap(Vec3&, const RemapContext&) {}
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
    // Only the rotation is kept, not the three angles, and several triples can describe one
    // rotation, so the numbers written later may differ from the ones read.
    static void read(const Json& j, Quat& v, ReadContext& cx) {
        float f[3];
        read_floats(j, f, 3, 3, cx);
        v = from_euler({f[0], f[1], f[2]});
    }
    static Json write(const Quat& v, const WriteContext& cx) {
        // Going through the Vec3 codec gives the angles the same short decimal text as other
        // floats.
        return Codec<Vec3>::write(to_euler(v), cx);
    }
    static void remap(Quat&, const RemapContext&) {}
};

// Colours: [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct Codec<Color> {
    static void read(const Json& j, Color& v, ReadContext& cx) {
        // The alpha of 1 stays when the list has three entries: [0.5, 0, 0] gives {0.5, 0, 0, 1}.
        // Writing gives four numbers in either case.
        float f[4] = {0, 0, 0, 1};
        read_floats(j, f, 3, 4, cx);
        v = {f[0], f[1], f[2], f[3]};
    }
    static Json write(const Color& v, const WriteContext&) {
        return Json::array({float_json(v.r), float_json(v.g), float_json(v.b), float_json(v.a)});
    }
    static void remap(Color&, const RemapContext&) {}
};

// Reads null, a {"$ref": i} marker or a path; a path with "#Type" yields the object that the part
// before the hash names.
template <>
struct Codec<Ref<Object>> {
    static void read(const Json& j, Ref<Object>& v, ReadContext& cx);
    static Json write(const Ref<Object>& v, const WriteContext& cx) {
        Object* o = v.get();
        // The marker is chosen over the path whenever a refs table is present, since a path cannot
        // tell two objects of one name apart.
        if (o && cx.refs) return handed_marker(cx, Handed{o, nullptr});
        return o ? Json(ref_path(o)) : Json(nullptr);
    }
    // A reference to something outside the copied set has no entry in m.copies and keeps pointing
    // at the original; one to something inside it moves to the copy.
    static void remap(Ref<Object>& v, const RemapContext& m) {
        if (Object* o = v.get())
            if (auto it = m.copies.find(o); it != m.copies.end())
                v = Ref<Object>(static_cast<Object*>(it->second));
    }
};

// One codec for references to every component class. The class matters only in the casts, so the
// search itself stays in the non-template resolve_component.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, Ref<T>& v, ReadContext& cx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // that resolve_component takes.
        auto is_wanted = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        // The cast cannot give null here: resolve_component returns only a component that
        // is_wanted accepted, and otherwise throws.
        v = Ref<T>(dynamic_cast<T*>(resolve_component(j, is_wanted, cx)));
    }
    static Json write(const Ref<T>& v, const WriteContext& cx) {
        T* c = v.get();
        if (c && cx.refs) return handed_marker(cx, Handed{nullptr, c});
        return c ? Json(ref_path(c, cx.registry)) : Json(nullptr);
    }
    // The map is keyed by Tracked address, so the lookup steps from T through Component to
    // Tracked, and the result comes back the same way. The static_cast down to T relies on a copy
    // having the class of its original.
    static void remap(Ref<T>& v, const RemapContext& m) {
        if (T* c = v.get())
            if (auto it =
                    m.copies.find(static_cast<const Tracked*>(static_cast<const Component*>(c)));
                it != m.copies.end())
                v = Ref<T>(static_cast<T*>(static_cast<Component*>(it->second)));
    }
};

// The JSON sets the length. With two entries held and three given, the first two merge into the
// held ones and the third starts from a default T; with one given, the second held entry is
// dropped.
template <class T>
struct Codec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, ReadContext& cx) {
        if (!j.is_array()) cx.fail(std::string("expected a list, got ") + json_kind(j));
        // Built aside and moved in at the end, so a failing entry leaves the old list whole.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext sub = cx.at(i);
            // Records merge into what the entry already holds (defaults of the type).
            if (i < v.size()) out[i] = v[i];
            Codec<T>::read(j[i], out[i], sub);
        }
        v = std::move(out);
    }
    static Json write(const std::vector<T>& v, const WriteContext& cx) {
        Json a = Json::array();
        for (const T& e : v)
            a.push_back(Codec<T>::write(e, cx));
        return a;
    }
    static void remap(std::vector<T>& v, const RemapContext& m) {
        for (T& e : v)
            Codec<T>::remap(e, m);
    }
};

// A list shared by reference between components (one table, several holders).
template <class T>
struct Codec<std::shared_ptr<std::vector<T>>> {
    // Reads into the existing vector instead of replacing the pointer, so other holders of the
    // same list see the new entries. A new vector is made only when there is none yet.
    static void read(const Json& j, std::shared_ptr<std::vector<T>>& v, ReadContext& cx) {
        if (!v) v = std::make_shared<std::vector<T>>();
        Codec<std::vector<T>>::read(j, *v, cx);
    }
    static Json write(const std::shared_ptr<std::vector<T>>& v, const WriteContext& cx) {
        // A null pointer writes as [], the same as an empty list; reading [] back into a null
        // pointer makes an empty vector.
        return v ? Codec<std::vector<T>>::write(*v, cx) : Json::array();
    }
    static void remap(std::shared_ptr<std::vector<T>>& v, const RemapContext& m) {
        if (v) Codec<std::vector<T>>::remap(*v, m);
    }
};

// Working state and shared lists read and write as what they hold.
template <class T, auto... Init>
struct Codec<Fresh<T, Init...>> {
    // The cast selects the codec of the wrapped type, so the wrapper leaves no trace in the JSON.
    static void read(const Json& j, Fresh<T, Init...>& v, ReadContext& cx) {
        Codec<T>::read(j, static_cast<T&>(v), cx);
    }
    static Json write(const Fresh<T, Init...>& v, const WriteContext& cx) {
        return Codec<T>::write(static_cast<const T&>(v), cx);
    }
    static void remap(Fresh<T, Init...>& v, const RemapContext& m) {
        Codec<T>::remap(static_cast<T&>(v), m);
    }
};

template <class T>
struct Codec<SharedList<T>> {
    using Ptr = std::shared_ptr<std::vector<T>>;
    // Goes through the shared_ptr codec, and so keeps its rule of filling a shared vector in
    // place.
    static void read(const Json& j, SharedList<T>& v, ReadContext& cx) {
        Codec<Ptr>::read(j, static_cast<Ptr&>(v), cx);
    }
    static Json write(const SharedList<T>& v, const WriteContext& cx) {
        return Codec<Ptr>::write(v, cx);
    }
    static void remap(SharedList<T>& v, const RemapContext& m) {
        Codec<Ptr>::remap(static_cast<Ptr&>(v), m);
    }
};

// Registered enums (by member name) and records (by field name).
template <class T, class Enable>
struct Codec {
    // A type with no specialisation above lands here and still compiles; if it was never
    // registered, the first use throws logic_error at run time.
    static void read(const Json& j, T& v, ReadContext& cx);
    static Json write(const T& v, const WriteContext& cx);
    static void remap(T& v, const RemapContext& m);
};

const EnumInfo& enum_info(std::type_index type, const TypeRegistry* registry);
const TypeInfo& record_info(std::type_index type, const TypeRegistry* registry);
void read_record(const TypeInfo& info, void* self, const Json& j, ReadContext& cx);
Json write_record(const TypeInfo& info, const void* self, const WriteContext& cx);
void remap_record(const TypeInfo& info, void* self, const RemapContext& m);
long long read_enum(const EnumInfo& info, const Json& j, ReadContext& cx);

// Keeps the per-type code small: typeid(T) finds the registered entry, and the work happens in
// functions that see only that entry and an untyped address.
template <class T, class Enable>
void Codec<T, Enable>::read(const Json& j, T& v, ReadContext& cx) {
    if constexpr (std::is_enum_v<T>)
        v = static_cast<T>(read_enum(enum_info(typeid(T), cx.registry), j, cx));
    else
        read_record(record_info(typeid(T), cx.registry), &v, j, cx);
}

template <class T, class Enable>
Json Codec<T, Enable>::write(const T& v, const WriteContext& cx) {
    if constexpr (std::is_enum_v<T>) {
        const EnumInfo& e = enum_info(typeid(T), cx.registry);
        // A value that matches no member has no name and is written as its number, so it still
        // shows in the output.
        const std::string* n = e.name_of(static_cast<long long>(v));
        return n ? Json(*n) : Json(static_cast<long long>(v));
    } else {
        return write_record(record_info(typeid(T), cx.registry), &v, cx);
    }
}

// Enums hold no references and are skipped. For a record, m.registry must be set, or record_info
// throws.
template <class T, class Enable>
void Codec<T, Enable>::remap(T& v, const RemapContext& m) {
    // Records hold references too (a list of gun records with their preview models).
    if constexpr (!std::is_enum_v<T>) remap_record(record_info(typeid(T), m.registry), &v, m);
}

}  // namespace gw
