/*
 * Looks up registered types, enums, fields and operations at run time and copies live components
 * with them. Entries start in add and are filled through the TypeBuilder of the header. Copying
 * has two halves: clone duplicates a component by its runtime type, and remap passes the
 * original-to-copy map to its registered fields.
 */
#include "platform/data/registry.hpp"

#include <algorithm>

namespace gw {

const std::string* EnumInfo::name_of(long long v) const {
    for (auto& [n, val] : members)
        if (val == v) return &n;
    return nullptr;
}

const long long* EnumInfo::value_of(std::string_view n) const {
    for (auto& [name, val] : members)
        if (name == n) return &val;
    return nullptr;
}

// Searches from this type towards its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::find_op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

void TypeInfo::all_fields(std::vector<const FieldInfo*>& out) const {
    if (base) base->all_fields(out);
    for (auto& f : fields)
        out.push_back(&f);
}

bool TypeInfo::derives_from(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    // A type registered again gets its first entry back, and the new name is dropped.
    if (auto it = by_type_.find(type); it != by_type_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // The entry lives on the heap, so the raw pointers in both maps stay valid while types_ grows.
    TypeInfo& ref = *info;
    by_name_[ref.name] = &ref;
    by_type_[type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::find_enum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::type_of(const Component& c) const {
    // Matches the exact dynamic type: an unregistered class gives null even if its base is
    // registered.
    return find(typeid(c));
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_)
        out.push_back(t.get());
    return out;
}

std::unique_ptr<Component> TypeRegistry::clone(const Component& c) const {
    const TypeInfo* t = type_of(c);
    // copy is empty for types that are not copy-constructible.
    if (!t || !t->copy) return nullptr;
    return t->copy(c);
}

void TypeRegistry::remap(Component& c, const CopyMap& copies) const {
    const TypeInfo* t = type_of(c);
    RemapContext m{copies, this};
    for (const TypeInfo* cur = t; cur; cur = cur->base) {
        // Field functions cast self to the type that registered them, so each level of the chain
        // needs its own address.
        void* self = cur->to_self ? cur->to_self(c) : nullptr;
        if (!self) continue;
        for (auto& f : cur->fields)
            f.remap(self, m);
    }
}

}  // namespace gw
