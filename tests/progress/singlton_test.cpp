#include <gtest/gtest.h>

#include "ads/ads_singlton.hpp"
#include "progress/progress_keys.hpp"
#include "progress/singlton.hpp"
#include "support/code_scenes.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

struct Level : Singlton<Level> {};
struct Mediator : Single<Mediator> {};
struct AdsThing : CoustomAdsScriptsByKorv::Singlton<AdsThing> {};

// Scenes made of named objects carrying the component `T` (or nothing).
using Scenes = test::CodeScenes;

template <class T>
std::vector<Object*> with(Host& h, const char* name) {
    Object& o = h.create_unawake(name);
    o.add_component<T>();
    return {&o};
}

TEST(Singlton, TwoInOneSceneKeepTheFirstAndDestroyTheOtherOnlyWhenALookupReturnsIt) {
    Host h;
    Object& a = h.create_object("A");
    Level& first = a.add_component<Level>();
    EXPECT_EQ(Level::Instance(h), &first);
    // A second one, found ahead of the kept one only once the first is switched off.
    Object& b = h.create_object("B");
    Level& second = b.add_component<Level>();
    EXPECT_EQ(Level::Instance(h), &first);  // lookup returns the first: nothing destroyed
    h.frame();
    EXPECT_FALSE(second.destroyed());
    first.set_enabled(false);
    EXPECT_EQ(Level::Instance(h), &first) << "the kept instance is returned";
    h.frame();
    EXPECT_EQ(b.get_component<Level>(), nullptr) << "the other's component was destroyed";
    EXPECT_NE(h.find_path("/B"), nullptr) << "its object stays";
}

TEST(Singlton, ReadBeforeAnyExistsCachesNothingAndSceneChangeClearsIt) {
    Host h;
    Scenes scenes;
    scenes.scenes["One"] = [](Host& host) { return with<Level>(host, "L1"); };
    scenes.scenes["Two"] = [](Host& host) { return with<Level>(host, "L2"); };
    h.set_scene_source(&scenes);
    h.set_build_list({"One", "Two"});
    EXPECT_EQ(Level::Instance(h), nullptr);
    h.load_scene_now("One");
    Level* one = Level::Instance(h);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->object().name(), "L1");
    h.load_scene("Two");
    h.frame();
    Level* two = Level::Instance(h);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->object().name(), "L2");
}

template <class M>
void persistent_cases() {
    // Read once, then change scene: the first dies with its scene.
    {
        Host h;
        Scenes scenes;
        scenes.scenes["One"] = [](Host& host) { return with<M>(host, "M1"); };
        scenes.scenes["Two"] = [](Host&) { return std::vector<Object*>{}; };
        h.set_scene_source(&scenes);
        h.set_build_list({"One", "Two"});
        h.load_scene_now("One");
        ASSERT_NE(M::Instance(h), nullptr);
        h.load_scene("Two");
        h.frame();
        EXPECT_EQ(M::Instance(h), nullptr);
    }
    // Read twice: it survives, and a later scene's copy is destroyed as a component.
    {
        Host h;
        Scenes scenes;
        scenes.scenes["One"] = [](Host& host) { return with<M>(host, "M1"); };
        scenes.scenes["Two"] = [](Host& host) { return with<M>(host, "M2"); };
        h.set_scene_source(&scenes);
        h.set_build_list({"One", "Two"});
        h.load_scene_now("One");
        M* first = M::Instance(h);
        EXPECT_EQ(M::Instance(h), first);
        EXPECT_TRUE(first->object().survives_scene_loads());
        h.load_scene("Two");
        h.frame();
        EXPECT_EQ(M::Instance(h), first);
        // The survivor is found first, so the new scene's copy is never ahead of it...
        EXPECT_NE(h.find_path("/M2")->template get_component<M>(), nullptr);
        // ...until the survivor is switched off; then the copy is what a lookup returns.
        first->set_enabled(false);
        EXPECT_EQ(M::Instance(h), first);
        h.frame();
        EXPECT_EQ(h.find_path("/M2")->template get_component<M>(), nullptr);
    }
}

TEST(Single, PersistsOnTheSecondReadOnly) {
    persistent_cases<Mediator>();
}
TEST(AdsSinglton, BehavesLikeSingleWithItsOwnInstance) {
    persistent_cases<AdsThing>();
    Host h;
    h.create_object("x").add_component<AdsThing>();
    h.create_object("y").add_component<Mediator>();
    EXPECT_EQ(AdsThing::Instance(h)->object().name(), "x");
    EXPECT_EQ(Mediator::Instance(h)->object().name(), "y");
}

TEST(ProgressKeys, CompositeKeysAreConcatenatedExactly) {
    EXPECT_EQ(keys::levelStart(7), "levelStart7");
    EXPECT_EQ(keys::levelStart(12), "levelStart12");
    EXPECT_EQ(keys::GunsData(0, keys::DamageSuffix), "GunsData_0_Damage");
    EXPECT_EQ(keys::GunsData(10, keys::IsGunBaughtedSuffix), "GunsData_10_IsGunBaughted");
}

}  // namespace
}  // namespace gw
