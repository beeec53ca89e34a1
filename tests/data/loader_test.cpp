/*
 * Loads small JSON scenes into a test world and checks the objects, fields and errors that come
 * out. Stat, Target and Holder describe their members in a static reflect, and register_test_types
 * passes these to the registry of each world built here. One scene, kScene, serves both the field
 * test and the copy test, so its numbers (count 7, Hit with 4) are relied on twice. Scenes that
 * must fail sit in a table beside the JSON path and the message they have to give.
 */
#include <gtest/gtest.h>

#include "support/world.hpp"

namespace gw {
namespace {

enum class Mode { Slow = 0, Fast = 1 };

struct Stat {
    std::string label;
    int value = 0;
    static void reflect(TypeBuilder<Stat>& t) {
        t.field("label", &Stat::label, "shown name").field("value", &Stat::value, "amount");
    }
};

struct Target : Component {
    int hits = 0;
    // Adds instead of setting, so a binding that ran twice with 4 would leave 8 and fail the
    // checks for 4.
    void Hit(int n) { hits += n; }
    static void reflect(TypeBuilder<Target>& t) {
        t.state("hits", &Target::hits, "hits taken").op("Hit", &Target::Hit);
    }
};

struct Holder : Component {
    int count = 3;
    float speed = 1.5f;
    std::string title;
    Mode mode = Mode::Slow;
    Vec3 offset;
    Color tint;
    Ref<Object> panel;
    Ref<Target> target;
    std::vector<Stat> stats;
    Bindings onClick;
    // Registered with state, not field, so a scene that sets it is refused with the "working
    // state" message.
    int secret = 0;
    // Computed from count with nothing to store into, so a scene that sets it is refused as a
    // read-only property.
    int doubled() const { return count * 2; }
    static void reflect(TypeBuilder<Holder>& t) {
        t.field("count", &Holder::count, "a count")
            .field("speed", &Holder::speed, "a speed")
            .field("title", &Holder::title, "a title")
            .field("mode", &Holder::mode, "a mode")
            .field("offset", &Holder::offset, "an offset")
            .field("tint", &Holder::tint, "a colour")
            .field("panel", &Holder::panel, "an object")
            .field("target", &Holder::target, "a component")
            .field("stats", &Holder::stats, "records")
            .field("onClick", &Holder::onClick, "bindings")
            .state("secret", &Holder::secret, "working state")
            .property("doubled", &Holder::doubled, "twice the count");
    }
};

void register_test_types(TypeRegistry& r) {
    r.enumeration<Mode>("Mode", {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
    r.reflect_record<Stat>("Stat");
    r.reflect_component<Target>("Target");
    r.reflect_component<Holder>("Holder");
}

// The root's component refers to Panel before Panel appears under children, so a reference can't
// depend on its object coming first. "panel" gives a full path while "target" gives a bare object
// name, which has to end at the Target component on that object. The second stats entry leaves out
// its label.
const char* kScene = R"([
  {"name": "Root", "components": [
     {"type": "Holder", "count": 7, "speed": 0.3, "title": "hi", "mode": "Fast",
      "offset": [1, 2, 3], "tint": [1, 0, 0], "panel": "/Root/Panel",
      "target": "Panel", "stats": [{"label": "a", "value": 2}, {"value": 5}],
      "onClick": [{"target": "/Root/Panel", "op": "Hit", "args": [4]}]}],
   "children": [
     {"name": "Panel", "active": false, "components": [{"type": "Target"}]}]}
])";

TEST(Loader, ReadsEveryKindOfField) {
    test::TestWorld w(register_test_types);
    w.load(kScene);
    auto& h = w.get<Holder>("/Root");
    EXPECT_EQ(h.count, 7);
    EXPECT_FLOAT_EQ(h.speed, 0.3f);
    EXPECT_EQ(h.title, "hi");
    EXPECT_EQ(h.mode, Mode::Fast);
    EXPECT_EQ(h.offset, (Vec3{1, 2, 3}));
    // The scene gives three numbers for tint; the fourth component comes out as 1.
    EXPECT_EQ(h.tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(h.panel.get(), w.host.find_path("/Root/Panel"));
    const FieldInfo* doubled = w.registry.find<Holder>()->find_field("doubled");
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->write(&h, WriteContext{&w.registry}), 14);
    ASSERT_TRUE(h.target);
    ASSERT_EQ(h.stats.size(), 2u);
    EXPECT_EQ(h.stats[1].value, 5);
    EXPECT_FALSE(h.panel->active_self());
    // Panel is inactive, yet the binding still reaches its Target: hits goes from 0 to 4.
    invoke_all(h.onClick, w.host, "click");
    EXPECT_EQ(h.target->hits, 4);
}

TEST(Loader, RejectsBadInputNamingFilePathAndName) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // Indexes in the paths count from 0, and the message need only be a part of what(). The layer
    // 4294967309 is 2^32 + 13: cut to 32 bits it would become 13 and pass, so the range has to be
    // checked on the wide value.
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "/objects/0/components/0/type",
         "unknown type 'Nope'"},
        {R"([{"name": "A", "components": [{"type": "Holder", "cuont": 1}]}])",
         "/objects/0/components/0/cuont", "unknown field 'cuont' of Holder"},
        {R"([{"name": "A", "components": [{"type": "Holder", "count": "x"}]}])",
         "/objects/0/components/0/count", "expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Holder", "panel": "/B"}]}])",
         "/objects/0/components/0/panel", "no object at path '/B'"},
        {R"([{"name": "A", "components": [{"type": "Holder", "mode": "Medium"}]}])",
         "/objects/0/components/0/mode", "'Medium' is not a member of Mode"},
        {R"([{"name": "A", "components": [{"type": "Holder", "secret": 1}]}])",
         "/objects/0/components/0/secret", "working state"},
        {R"([{"name": "A", "components": [{"type": "Holder", "doubled": 4}]}])",
         "/objects/0/components/0/doubled", "read-only property"},
        {R"([{"name": "A", "components": [{"type": "Holder", "onClick": [{"target": "/A", "op": "Fly"}]}]}])",
         "/objects/0/components/0/onClick/0/op", "unknown operation 'Fly'"},
        {R"([{"name": "A", "layer": 40}])", "/objects/0/layer", "0 to 31"},
        {R"([{"name": "A", "layer": 4294967309}])", "/objects/0/layer", "0 to 31"},
        {R"([{"name": "A", "layer": -1}])", "/objects/0/layer", "0 to 31"},
        {R"([{"name": "A", "colour": 1}])", "/objects/0/colour", "unknown member 'colour'"},
    };
    for (const Case& c : cases) {
        // A new world per case keeps the check for empty roots below about this load alone.
        test::TestWorld w(register_test_types);
        try {
            w.load(c.json);
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "test");
            EXPECT_EQ(e.json_path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(w.host.roots().empty()) << "a failed load leaves nothing behind";
    }
}

TEST(Loader, InstantiateCopiesSettingsAndPointsInnerReferencesAtTheCopy) {
    test::TestWorld w(register_test_types);
    w.load(kScene);
    Object& root = *w.host.find_path("/Root");
    Object& copy = w.host.instantiate(root);
    auto* h = copy.get_component<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 7);
    // child(0) is the copy's own Panel; a reference copied unchanged would still point at the
    // original's.
    EXPECT_EQ(h->panel.get(), copy.child(0));
    EXPECT_EQ(h->target.get(), copy.child(0)->get_component<Target>());
    invoke_all(h->onClick, w.host, "click");
    EXPECT_EQ(copy.child(0)->get_component<Target>()->hits, 4);
    // Still 0, so the copied binding was pointed at the copy too and did not call the original's
    // Target.
    EXPECT_EQ(root.child(0)->get_component<Target>()->hits, 0);
}

}  // namespace
}  // namespace gw
