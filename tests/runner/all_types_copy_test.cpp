// Every registered component type, copied the way a template is instantiated: each public field
// set to a value other than its default must arrive in the copy, and the copy must not share it
// with the original (a table that is shared by reference would follow the original back).

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game_app.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// Candidate values other than `v`, most plausible first; the field's own codec decides which of
// them it accepts (a range rule, an enum's members, a reference that must resolve).
std::vector<Json> other_values(const Json& v, const std::vector<std::string>& targets) {
    std::vector<Json> out;
    if (v.is_boolean()) return {!v.get<bool>()};
    if (v.is_number_integer()) {
        const long long i = v.get<long long>();
        return {i + 1, i - 1, i + 2};
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        return {d + 0.25, d * 0.5, d - 0.25, 0.5, 2.0};
    }
    if (v.is_string()) {
        // Enums read their members by value too.
        out = {v.get<std::string>() + "x", 0, 1, 2, 3};
        if (v.get<std::string>().empty()) out.insert(out.begin(), "/Targets/Object");
        for (const std::string& t : targets)
            out.push_back(t);
        return out;
    }
    if (v.is_null()) {
        for (const std::string& t : targets)
            out.push_back(t);
        return out;
    }
    if (v.is_array()) {
        if (!v.empty()) {
            Json shorter = v;
            shorter.erase(shorter.size() - 1);
            out.push_back(shorter);
            for (const Json& first : other_values(v[0], targets)) {
                Json changed = v;
                changed[0] = first;
                out.push_back(changed);
            }
        }
        for (Json e : {Json(nullptr), Json::object(), Json(0), Json(1.5), Json("x"), Json(false),
                       Json::array({0, 0, 0}), Json::array({0, 0})})
            out.push_back(Json::array({e}));
        return out;
    }
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            for (const Json& member : other_values(it.value(), targets)) {
                Json changed = v;
                changed[it.key()] = member;
                out.push_back(changed);
            }
        return out;
    }
    return out;
}

// Values of a shape no generic change reaches: bindings, a controller, a clip table, a template,
// an easing that reads by name only.
const Json kShaped[] = {
    Json::parse(R"([{"target": "/Targets/AudioSource", "op": "Stop"}])"),
    Json::parse(R"({"defaultState": "A", "states": [{"name": "A", "length": 1}]})"),
    Json::parse(R"([{"name": "x", "length": 2}])"),
    "templates/Mutent.json",
    "quadraticIn",
};

TEST(TemplateCopy, EveryPublicFieldOfEveryTypeArrivesInTheCopyUnshared) {
    test::TestWorld w(register_all_types);
    const WriteContext wc{&w.registry};

    // Reference targets outside the copied tree, one object per component type, so that a
    // reference to any kind of component resolves and stays pointing at the original.
    std::vector<Object*> roots{&w.host.create_prototype("Targets")};
    std::vector<std::string> targets{"/Targets/Object"};
    w.host.create_prototype("Object", roots[0]);
    for (const TypeInfo* t : w.registry.types()) {
        if (!t->is_component || !t->make) continue;
        Object& holder = w.host.create_prototype(t->name, roots[0]);
        holder.add_component(t->make());
        targets.push_back("/Targets/" + t->name);
    }

    auto context = [&](Object& holder) {
        ReadContext cx;
        cx.registry = &w.registry;
        cx.host = &w.host;
        cx.holder = &holder;
        cx.roots = &roots;
        cx.templates = &w.templates;
        cx.file = "test";
        return cx;
    };

    int types = 0, fields = 0;
    std::vector<std::string> unset;
    for (const TypeInfo* t : w.registry.types()) {
        if (!t->is_component || !t->make || !t->copy) continue;
        SCOPED_TRACE(t->name);
        ++types;
        Object& original = w.host.create_prototype("Original");
        Component& c = original.add_component(t->make());
        void* self = t->to_self(c);
        std::vector<const FieldInfo*> all;
        t->all_fields(all);

        std::vector<std::pair<const FieldInfo*, Json>> set;  // field, its default
        for (const FieldInfo* f : all) {
            if (f->access != FieldAccess::Public || !f->read) continue;
            const Json before = f->write(self, wc);
            bool done = false;
            std::vector<Json> candidates = other_values(before, targets);
            candidates.insert(candidates.end(), std::begin(kShaped), std::end(kShaped));
            for (const Json& candidate : candidates) {
                ReadContext cx = context(original);
                try {
                    f->read(self, candidate, cx);
                } catch (const LoadError&) {
                    continue;
                }
                if (f->write(self, wc) != before) {
                    done = true;
                    break;
                }
            }
            if (done)
                set.emplace_back(f, before);
            else
                unset.push_back(t->name + "." + f->name);
        }
        fields += static_cast<int>(set.size());

        Object& copy = w.host.instantiate_unawake(original);
        ASSERT_EQ(copy.components().size(), 1u);
        const void* copied = t->to_self(*copy.components()[0]);
        std::vector<Json> given;
        for (const auto& [f, before] : set) {
            given.push_back(f->write(self, wc));
            EXPECT_EQ(f->write(copied, wc), given.back()) << f->name << " did not arrive";
        }
        // Back to the defaults on the original: the copy keeps what it was given.
        for (std::size_t i = 0; i < set.size(); ++i) {
            ReadContext cx = context(original);
            set[i].first->read(self, set[i].second, cx);
            EXPECT_EQ(set[i].first->write(copied, wc), given[i])
                << set[i].first->name << " is shared with the original";
        }
        w.host.discard(copy);
        w.host.discard(original);
    }
    // The few fields no generic value fits are named, so a new one shows up here.
    EXPECT_GT(types, 50);
    EXPECT_GT(fields, 200);
    for (const std::string& n : unset)
        ADD_FAILURE() << "no value other than the default could be given to " << n;
}

}  // namespace
}  // namespace gw
