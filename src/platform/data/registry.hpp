// The type registry: every component and record type of the game, with its fields (settable from
// scene files when public, readable by queries always) and its named operations (for bindings,
// animation and timeline events, delayed calls and scenario calls). Each type fills its entry in
// one `reflect` function next to its class.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/host/host.hpp"

namespace gw {

using Json = nlohmann::json;
class TypeRegistry;
class TemplateCache;

// A scene or template file that does not fit the registry: file, JSON path, the name at fault.
class LoadError : public std::runtime_error {
  public:
    LoadError(std::string file, std::string json_path, std::string message)
        : std::runtime_error(file + ": at " + (json_path.empty() ? "/" : json_path) + ": " +
                             message),
          file_(std::move(file)),
          json_path_(std::move(json_path)) {}
    const std::string& file() const { return file_; }
    const std::string& json_path() const { return json_path_; }

  private:
    std::string file_;
    std::string json_path_;
};

// An object or a component handed to an operation directly (a scenario's {"ref": Q}).
struct Handed {
    Object* object = nullptr;
    Component* component = nullptr;
};

// What a value is read against: the registry, the object holding the field (for relative paths),
// the objects of the scene being built, and the template cache.
struct ReadContext {
    const TypeRegistry* registry = nullptr;
    Host* host = nullptr;
    Object* holder = nullptr;
    // Roots to resolve "/A/B" against while a scene is built; empty: the host's loaded roots.
    const std::vector<Object*>* roots = nullptr;
    TemplateCache* templates = nullptr;
    // Things handed over directly (a scenario's {"ref": Q}): {"$ref": i} names handles[i], so
    // two objects of one name are never mixed up.
    const std::vector<Handed>* handles = nullptr;
    std::string file;
    std::string path;  // JSON path of the value being read, for messages

    [[noreturn]] void fail(const std::string& message) const {
        throw LoadError(file, path, message);
    }
    // "/A/B" from the scene root, or "B/C" relative to the holder. Null when nothing is there.
    Object* resolve_object(std::string_view path) const;
    // A nested context for member `key` (or index) of the current value.
    ReadContext at(std::string_view key) const;
    ReadContext at(std::size_t index) const;
};

struct WriteContext {
    const TypeRegistry* registry = nullptr;
    // When set, references write as {"$ref": i} naming refs[i] instead of their path, so a query
    // can walk on through a reference held in a list or a record (and `set` can read the value
    // back through ReadContext::handles without two objects of one name being mixed up).
    std::vector<Handed>* refs = nullptr;
};

// Copies made by instantiate: original -> copy, for objects and components.
using CopyMap = std::unordered_map<const Tracked*, Tracked*>;
struct RemapContext {
    const CopyMap& copies;
    const TypeRegistry* registry;
};

// How a C++ value reads from and writes to JSON. Specialised for the engine's value types below;
// the primary template serves registered records and enums.
template <class T, class Enable = void>
struct Codec;

// Public: a setting a scene file may give. Private: working state, readable and settable by
// scenarios. ReadOnly: a property computed by a getter; queries read it, nothing writes it.
enum class FieldAccess { Public, Private, ReadOnly };

struct FieldInfo {
    std::string name;
    std::string help;
    FieldAccess access = FieldAccess::Public;
    std::function<void(void* self, const Json&, ReadContext&)> read;  // null for a property
    std::function<Json(const void* self, const WriteContext&)> write;
    std::function<void(void* self, const RemapContext&)> remap;
    // Reference fields: the referenced object / component, so a query can walk on.
    std::function<Tracked*(const void* self)> target;
    bool target_is_object = false;
};

struct OpInfo {
    std::string name;
    std::size_t arity = 0;
    // Decodes the arguments, calls, encodes the result (null for void; a Routine is started on
    // the component that the call was made on).
    std::function<Json(void* self, const std::vector<Json>& args, ReadContext&)> invoke;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> members;
    const std::string* name_of(long long v) const;
    const long long* value_of(std::string_view n) const;
};

class TypeInfo {
  public:
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    bool is_component = false;
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::function<bool(const Component&)> is_instance;
    std::function<void*(Component&)> to_self;  // Component -> address of the registered type
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* find_field(std::string_view n) const;
    const OpInfo* find_op(std::string_view n) const;
    // Every field of this type and its bases, bases first.
    void all_fields(std::vector<const FieldInfo*>& out) const;
    bool derives_from(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry : public ComponentCloner {
  public:
    template <class T>
    TypeBuilder<T> component(std::string name);
    template <class T>
    TypeBuilder<T> record(std::string name);
    // Registers T and lets its static `reflect(TypeBuilder<T>&)` fill the entry.
    template <class T>
    void reflect_component(std::string name) {
        auto b = component<T>(std::move(name));
        T::reflect(b);
    }
    template <class T>
    void reflect_record(std::string name) {
        auto b = record<T>(std::move(name));
        T::reflect(b);
    }
    template <class E>
    void enumeration(std::string name, std::vector<std::pair<std::string, E>> members) {
        EnumInfo info{std::move(name), {}};
        for (auto& [n, v] : members)
            info.members.emplace_back(n, static_cast<long long>(v));
        enums_[typeid(E)] = std::move(info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const {
        return find(typeid(T));
    }
    const EnumInfo* find_enum(std::type_index type) const;
    // The most derived registered type of a live component.
    const TypeInfo* type_of(const Component& c) const;
    std::vector<const TypeInfo*> types() const;

    // ComponentCloner
    std::unique_ptr<Component> clone(const Component& c) const override;
    void remap(Component& c, const CopyMap& copies) const override;

  private:
    TypeInfo& add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

// ---------------------------------------------------------------------------------------------
// Registration

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), reg_(registry) {}

    // A setting the scene file may give.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, std::string help) {
        return add_field<M>(std::move(name), member, std::move(help), FieldAccess::Public);
    }
    // Working state: readable by queries and `set`, never given by a scene file.
    template <class M>
    TypeBuilder& state(std::string name, M T::*member, std::string help) {
        return add_field<M>(std::move(name), member, std::move(help), FieldAccess::Private);
    }
    // Working state seen through a view the component makes on request ({this}): queries write
    // the view, `set` reads into it. For state that is not one member (an animator's parameters).
    template <class V>
    TypeBuilder& state_view(std::string name, V (T::*view)(), std::string help) {
        FieldInfo f;
        f.name = std::move(name);
        f.help = std::move(help);
        f.access = FieldAccess::Private;
        f.read = [view](void* self, const Json& j, ReadContext& cx) {
            V v = (static_cast<T*>(self)->*view)();
            Codec<V>::read(j, v, cx);
        };
        f.write = [view](const void* self, const WriteContext& cx) {
            return Codec<V>::write((const_cast<T*>(static_cast<const T*>(self))->*view)(), cx);
        };
        f.remap = [](void*, const RemapContext&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A read-only property: the getter's value, read by queries and `until` like a field; scene
    // files and `set` are refused. A getter that throws fails only the query that read it.
    template <class R>
    TypeBuilder& property(std::string name, R (T::*getter)() const, std::string help) {
        return add_property<R>(
            std::move(name), [getter](const T& t) { return (t.*getter)(); }, std::move(help));
    }
    template <class R>
    TypeBuilder& property(std::string name, R (T::*getter)(), std::string help) {
        return add_property<R>(
            std::move(name), [getter](const T& t) { return (const_cast<T&>(t).*getter)(); },
            std::move(help));
    }
    // A named operation (member function).
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
        OpInfo o;
        o.name = std::move(name);
        o.arity = sizeof...(A);
        o.invoke = [fn](void* self, const std::vector<Json>& args, ReadContext& cx) -> Json {
            return invoke_op<R, A...>(*static_cast<T*>(self), fn, args, cx,
                                      std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    // A named static operation, called through any component of the type.
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (*fn)(A...)) {
        OpInfo o;
        o.name = std::move(name);
        o.arity = sizeof...(A);
        o.invoke = [fn](void*, const std::vector<Json>& args, ReadContext& cx) -> Json {
            if (args.size() != sizeof...(A))
                cx.fail("takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                        std::to_string(args.size()));
            std::tuple<std::decay_t<A>...> values;
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                (Codec<std::decay_t<A>>::read(args[I], std::get<I>(values), cx), ...);
            }
            (std::index_sequence_for<A...>{});
            if constexpr (std::is_same_v<R, void>) {
                std::apply(fn, values);
                return nullptr;
            } else {
                WriteContext wc{cx.registry};
                return Codec<std::decay_t<R>>::write(std::apply(fn, values), wc);
            }
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    template <class B>
    TypeBuilder& base() {
        info_.base = reg_.find<B>();
        return *this;
    }

  private:
    template <class M>
    TypeBuilder& add_field(std::string name, M T::*member, std::string help, FieldAccess access);

    template <class R, class G>
    TypeBuilder& add_property(std::string name, G getter, std::string help) {
        FieldInfo f;
        f.name = std::move(name);
        f.help = std::move(help);
        f.access = FieldAccess::ReadOnly;
        f.write = [getter](const void* self, const WriteContext& cx) {
            return Codec<std::decay_t<R>>::write(getter(*static_cast<const T*>(self)), cx);
        };
        f.remap = [](void*, const RemapContext&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A, std::size_t... I>
    static Json invoke_op(T& self, R (T::*fn)(A...), const std::vector<Json>& args, ReadContext& cx,
                          std::index_sequence<I...>);

    TypeInfo& info_;
    TypeRegistry& reg_;
};

}  // namespace gw

#include "platform/data/codec.hpp"

namespace gw {

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::add_field(std::string name, M T::*member, std::string help,
                                          FieldAccess access) {
    FieldInfo f;
    f.name = std::move(name);
    f.help = std::move(help);
    f.access = access;
    f.read = [member](void* self, const Json& j, ReadContext& cx) {
        T& t = *static_cast<T*>(self);
        Codec<M>::read(j, t.*member, cx);
        // A type whose owner must hear of new settings (a collider's world) says so.
        if constexpr (requires { t.settings_changed(); }) t.settings_changed();
    };
    f.write = [member](const void* self, const WriteContext& cx) {
        return Codec<M>::write(static_cast<const T*>(self)->*member, cx);
    };
    f.remap = [member](void* self, const RemapContext& m) {
        Codec<M>::remap(static_cast<T*>(self)->*member, m);
    };
    if constexpr (is_ref_v<held_t<M>>) {
        f.target = [member](const void* self) -> Tracked* {
            return (static_cast<const T*>(self)->*member).get();
        };
        f.target_is_object = std::is_same_v<held_t<M>, Ref<Object>>;
    }
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R, class... A, std::size_t... I>
Json TypeBuilder<T>::invoke_op(T& self, R (T::*fn)(A...), const std::vector<Json>& args,
                               ReadContext& cx, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A))
        cx.fail("takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                std::to_string(args.size()));
    std::tuple<std::decay_t<A>...> values;
    (Codec<std::decay_t<A>>::read(args[I], std::get<I>(values), cx), ...);
    if constexpr (std::is_same_v<R, void>) {
        (self.*fn)(std::get<I>(values)...);
        return nullptr;
    } else if constexpr (std::is_same_v<R, Routine>) {
        static_assert(std::is_base_of_v<Component, T>, "a routine op must be on a component");
        self.start_routine((self.*fn)(std::get<I>(values)...));
        return nullptr;
    } else {
        WriteContext wc{cx.registry};
        return Codec<std::decay_t<R>>::write((self.*fn)(std::get<I>(values)...), wc);
    }
}

template <class T>
TypeBuilder<T> TypeRegistry::component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = add(std::move(name), typeid(T));
    info.is_component = true;
    if constexpr (std::is_default_constructible_v<T>)
        info.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
        info.copy = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    info.is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info.to_self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    return TypeBuilder<T>(info, *this);
}

template <class T>
TypeBuilder<T> TypeRegistry::record(std::string name) {
    TypeInfo& info = add(std::move(name), typeid(T));
    return TypeBuilder<T>(info, *this);
}

}  // namespace gw
