/*
 * Runs scene files from an assets folder under the test world's data directory, covering
 * templates, includes, merges and failed loads. SetUp writes the files, loads the build list and
 * gives the SceneFiles to the host as its scene source, after which scenes are loaded by name. The
 * tests overwrite Bad.json or Other.json through write before loading them. They either call
 * load_scene and run a frame, or call load_scene_now and check at once. Failed scene loads show up
 * in the host's log, while a direct read_asset_json throws a LoadError.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/world.hpp"

namespace gw {
namespace {

namespace fs = std::filesystem;

struct Marker : Component {
    int value = 0;
    // Filled from a path to a template file; the test then passes the object it holds to
    // instantiate.
    Template spawn;
    static void reflect(TypeBuilder<Marker>& t) {
        t.field("value", &Marker::value, "a number").field("spawn", &Marker::spawn, "a template");
    }
};

void register_marker(TypeRegistry& r) {
    r.reflect_component<Marker>("Marker");
}

// An assets folder of its own: build list, scenes, a template and an include.
class SceneFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets = world.data_dir / "assets";
        // An ofstream does not create folders, so these must exist before the first write, and
        // assets must be set before either.
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "templates");
        fs::create_directories(assets / "data");
        // Bad is listed here but gets no file in SetUp; the test that needs it writes one first.
        write("scenes/build.json", R"({"version": 1, "scenes": ["Good", "Bad", "Other"]})");
        write("data/numbers.json", R"([{"value": 1}, {"value": 2}])");
        write(
            "templates/Thing.json",
            R"({"version": 1, "object": {"name": "Thing", "components": [{"type": "Marker", "value": 9}]}})");
        write("scenes/Good.json", R"({"version": 1, "name": "Good", "objects": [
            {"name": "A", "components": [{"type": "Marker", "value": 3, "spawn": "templates/Thing.json"}]},
            {"name": "B", "template": "templates/Thing.json", "position": [1, 2, 3]}]})");
        write("scenes/Other.json",
              R"({"version": 1, "name": "Other", "objects": [{"name": "O"}]})");
        files = std::make_unique<SceneFiles>(world.host, world.registry, assets);
        files->load_build_list();
        // The host gets a plain pointer; the fixture's unique_ptr keeps the ownership.
        world.host.set_scene_source(files.get());
    }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // write returns. An existing file is replaced, which is how tests swap a scene's content.
        std::ofstream(assets / name) << text;
    }

    test::TestWorld world{register_marker};
    fs::path assets;
    // Declared after world, so it is destroyed before the host and registry it was built with.
    std::unique_ptr<SceneFiles> files;
};

TEST_F(SceneFilesTest, LoadsScenesWithTemplatesAndInstantiatesCopies) {
    world.host.load_scene_now("Good");
    EXPECT_EQ(world.host.active_scene(), "Good");
    auto& a = world.get<Marker>("/A");
    EXPECT_EQ(a.value, 3);
    ASSERT_TRUE(a.spawn);
    // 9 comes from Thing.json, while the position is set beside "template" in the scene, so B
    // combines both.
    EXPECT_EQ(world.get<Marker>("/B").value, 9);
    EXPECT_EQ(world.host.find_path("/B")->position(), (Vec3{1, 2, 3}));
    Object& copy = world.host.instantiate(*a.spawn.get());
    EXPECT_EQ(copy.get_component<Marker>()->value, 9);
    // The copy has to be an ordinary active object, not another prototype like a template's.
    EXPECT_FALSE(copy.is_prototype());
    EXPECT_TRUE(copy.active_in_hierarchy());
}

TEST_F(SceneFilesTest, ASceneThatDoesNotLoadLeavesTheCurrentOneRunning) {
    world.host.load_scene_now("Good");
    struct Case {
        const char* text;
        const char* says;
    };
    // Each text breaks one thing, and says is a part of the log line it must cause. 1e309 is above
    // the largest double (about 1.8e308), so it fails in parsing and is reported at "/" instead of
    // at the position. The ping, pong and chain files these cases include are written further
    // down, before the loop runs.
    const Case cases[] = {
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": "x"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/value: expected an integer"},
        {R"({"version": 2, "name": "Bad", "objects": []})", "unsupported version"},
        {R"({"version": 1, "name": "Wrong", "objects": []})", "names another scene"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "template": "templates/None.json"}]})",
         "template does not load"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": {"include": "../secret.json"}}]}]})",
         "not a file of the assets folder"},
        {R"({"version": 1, "name": "Bad", "objects": [)", "not valid JSON"},
        {R"({"version": "1", "name": "Bad", "objects": []})",
         "scenes/Bad.json: at /version: unsupported version \"1\""},
        {R"({"version": 1, "name": 7, "objects": []})", "scenes/Bad.json: at /name"},
        {R"({"version": 1, "name": "Bad", "objects": {}})", "scenes/Bad.json: at /objects"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "position": [1e309, 0, 0]}]})",
         "scenes/Bad.json: at /: not valid JSON"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": {"include": "scenes/Bad.json"}}]}]})",
         "includes form a cycle: scenes/Bad.json -> scenes/Bad.json"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": {"include": "data/ping.json"}}]}]})",
         "includes form a cycle: data/ping.json -> data/pong.json -> data/ping.json"},
        {R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": {"include": "data/chain0.json"}}]}]})",
         "includes nest too deep"},
    };
    // A link inside the assets folder that leads out of it is refused like "..".
    std::ofstream(world.data_dir / "outside.json") << "1";
    // The linked file holds a valid integer and the include path has no "..", so the load can fail
    // here only if the link's real location is checked.
    fs::create_symlink(world.data_dir / "outside.json", assets / "data" / "link.json");
    write(
        "scenes/Bad.json",
        R"({"version": 1, "name": "Bad", "objects": [{"name": "X", "components": [{"type": "Marker", "value": {"include": "data/link.json"}}]}]})");
    world.host.load_scene("Bad");
    world.host.frame();
    EXPECT_EQ(world.host.active_scene(), "Good");
    EXPECT_NE(world.host.log().lines().back().text.find("not a file of the assets folder"),
              std::string::npos);
    write("data/ping.json", R"({"include": "data/pong.json"})");
    write("data/pong.json", R"({"include": "data/ping.json"})");
    // chain0 to chain17 each include the next and chain18 holds a plain 4. That makes 19 nested
    // includes, each valid by itself, so the depth is all there is to refuse.
    for (int i = 0; i < 18; ++i)
        write("data/chain" + std::to_string(i) + ".json",
              R"({"include": "data/chain)" + std::to_string(i + 1) + R"(.json"})");
    write("data/chain18.json", "4");
    for (const Case& c : cases) {
        write("scenes/Bad.json", c.text);
        // Cleared for each case so that the count below proves a failed load logs exactly one
        // line.
        world.host.log().clear();
        world.host.load_scene("Bad");
        world.host.frame();
        EXPECT_EQ(world.host.active_scene(), "Good") << c.text;
        // A belongs to Good, so finding it shows that the scene's objects survived, not just its
        // name.
        EXPECT_NE(world.host.find_path("/A"), nullptr);
        ASSERT_EQ(world.host.log().lines().size(), 1u) << c.text;
        EXPECT_NE(world.host.log().lines()[0].text.find(c.says), std::string::npos)
            << world.host.log().lines()[0].text;
    }
    // A good load after all the failures still replaces the scene: A is gone.
    world.host.load_scene("Other");
    world.host.frame();
    EXPECT_EQ(world.host.active_scene(), "Other");
    EXPECT_EQ(world.host.find_path("/A"), nullptr);
}

TEST_F(SceneFilesTest, NestingIsLimitedByIncludesNotByPlainValues) {
    // Ten levels of plain objects and a chain of includes within the limit both load.
    std::string deep = "5";
    for (int i = 0; i < 10; ++i)
        deep = R"({"a": )" + deep + "}";
    write("data/deep.json", deep);
    // link0 to link14 include the next and link15 holds 6, so 16 nested includes load. With the 19
    // refused in the test above, the limit lies from 16 to 18.
    for (int i = 0; i < 15; ++i)
        write("data/link" + std::to_string(i) + ".json",
              R"({"include": "data/link)" + std::to_string(i + 1) + R"(.json"})");
    write("data/link15.json", "6");
    write("scenes/Other.json", R"({"version": 1, "name": "Other", "objects": [
        {"name": "O", "components": [{"type": "Marker", "value": {"include": "data/link0.json"}}]}]})");
    world.host.load_scene_now("Other");
    EXPECT_EQ(world.get<Marker>("/O").value, 6);
    EXPECT_EQ(
        read_asset_json(assets, "data/deep.json")["a"]["a"]["a"]["a"]["a"]["a"]["a"]["a"]["a"]["a"],
        5);
    // The same file twice side by side is no cycle.
    Json twice =
        Json::parse(R"([{"include": "data/numbers.json"}, {"include": "data/numbers.json"}])");
    // Both entries become the two-element list, so twice[1][1] is its second record, with value 2.
    // A cycle means a file included from within itself, not one used before.
    expand_includes(twice, assets, "x");
    EXPECT_EQ(twice[1][1]["value"], 2);
    // Past a generous limit plain nesting is refused before anything walks it.
    write("data/abyss.json", std::string(100000, '[') + std::string(100000, ']'));
    try {
        read_asset_json(assets, "data/abyss.json");
        ADD_FAILURE() << "a 100,000-deep value loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("nest deeper than"), std::string::npos) << e.what();
    }
}

TEST_F(SceneFilesTest, IncludesMergeMembersByIndex) {
    write("scenes/Other.json", R"({"version": 1, "name": "Other", "objects": [
        {"name": "O", "components": [{"type": "Marker", "value": {"include": "data/numbers.json", "with": {"1": 5}}}]}]})");
    // `with` on a list patches entries by index; here entry 1 is replaced by 5 and the field
    // reads an int from a list: an error that names the include's place.
    world.host.load_scene_now("Other");
    EXPECT_NE(world.host.log().lines().back().text.find("expected an integer"), std::string::npos);
    // The keys of "with" are list indexes written as strings, counted from 0. Key "1" changes the
    // second record from 2 to 7 and leaves the first at 1.
    Json j =
        Json::parse(R"({"list": {"include": "data/numbers.json", "with": {"1": {"value": 7}}}})");
    expand_includes(j, assets, "x");
    EXPECT_EQ(j["list"][0]["value"], 1);
    EXPECT_EQ(j["list"][1]["value"], 7);
}

}  // namespace
}  // namespace gw
